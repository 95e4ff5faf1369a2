/*
 * Exercises the work queue: how job ids are issued and carried over, lookups by cell, type,
 * subtype and object, the back-off after failures, writing and reading the queue through a
 * Directory tree, and what happens to jobs held by workers who leave. Each test starts from a
 * fresh world made by the fixture, and Queue() reaches that world's queue. Tests on saved text
 * parse it with ParseTree and read it into a newly made world, so no jobs from before remain. Many
 * checks compare the id the next Wall gets, because that shows where the id counter stands.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "people/people_fixture.h"
#include "save_text.h"
#include "tosser/directory.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"

namespace
{

class WorkQueueTest : public PeopleFixture
{
protected:
    // Requests a brick wall at the cell and returns the new job's id by looking it up there; a
    // subtype of -1 matches any subtype, as the lookup table below shows.
    int Wall(int x, int y)
    {
        Queue().Request_Construction(x, y, MaterialLibrary::MaterialBrickWall);
        return Queue().LookupJob(x, y, WorkQueueItem::TypeConstruct, -1)->m_id;
    }

    // The queue's section read into a fresh world's queue.
    void ReadInto(const std::string& text)
    {
        Directory root;
        // ASSERT_TRUE returns from this helper on a parse failure, so the caller carries on with
        // the old world; the tests then fail on the sizes they check.
        ASSERT_TRUE(ParseTree(text, root));
        // A new world is made before reading so the loaded jobs do not join jobs made earlier in
        // the test.
        MakeWorld(kWidth, kHeight);
        Queue().Read(&root);
    }
};

TEST_F(WorkQueueTest, IdsStartAtOneAndAreNeverReused)
{
    int first = Wall(1, 1);
    int second = Wall(2, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // Of the two jobs, one is cancelled and one finished: both ways of leaving the queue are
    // covered.
    Queue().CancelJob(second, false);
    Queue().NotifyFinished(first);
    EXPECT_EQ(Queue().Size(), 0);
    // The queue is empty, but the next id is 3, not 1: the counter does not follow the queue's
    // size.
    EXPECT_EQ(Wall(3, 1), 3);
    EXPECT_EQ(Queue().LookupJob(-1), nullptr);
    EXPECT_EQ(Queue().LookupJob(first), nullptr);
}

TEST_F(WorkQueueTest, LookupsMatchCellTypeAndSubType)
{
    // The box's centre is in cell (4, 4); the two move jobs below take it to (4, 3) and then to
    // (3, 3).
    WorldObject* box = Place(WorldObject::TypeBox, 4.5f, 4.5f);
    Queue().Request_Construction(3, 3, 5);
    Queue().Request_PlaceObject(4, 3, Vector2(0.0f, 1.0f), 5);
    Queue().Request_MoveObject(4, 3, box->m_id, false, false);
    Queue().Request_MoveObject(3, 3, box->m_id, false, false);

    const struct
    {
        int x, y, type, subType;
        // The expected value is a job type, not an id; -1 means the lookup returns null.
        int found;  // the type of the job found, or -1 for none
    } cases[] = {
        {3, 3, -1, 5, WorkQueueItem::TypeConstruct},
        {4, 3, -1, 5, WorkQueueItem::TypeInstallObject},
        {4, 3, WorkQueueItem::TypeMoveObject, 5, -1},
        {4, 3, WorkQueueItem::TypeMoveObject, -1, WorkQueueItem::TypeMoveObject},
        {3, 3, -1, 6, -1},
        {5, 5, -1, -1, -1},
    };
    for (const auto& c : cases)
    {
        const WorkQueueItem* job = Queue().LookupJob(c.x, c.y, c.type, c.subType);
        EXPECT_EQ(job ? job->m_type : -1, c.found) << c.x << "," << c.y << " " << c.type << "/" << c.subType;
    }
    // Both move jobs hold the box, and the lookup by object returns the earlier one, whose target
    // is (4, 3).
    EXPECT_EQ(Queue().LookupJob(box->m_id, -1)->m_cellX, 4);
    LList<int> ids;
    Queue().LookupJobs(box->m_id, ids);
    EXPECT_EQ(ids.Size(), 2);
    EXPECT_EQ(Queue().CountJobsMovingObjectTo(3, 3), 1);
    // Ids run construct 1, place 2, first move 3, so the result is the id of the earliest job
    // holding the box.
    EXPECT_EQ(Queue().IsObjectAssignedToJob(box), 3);
    EXPECT_EQ(Queue().LookupJob(ObjectId(), -1), nullptr);
}

TEST_F(WorkQueueTest, FailedJobsWaitLongerEachTime)
{
    int id = Wall(5, 5);
    WorkQueueItem* job = Queue().LookupJob(id);
    // Each failure adds 5 to the wait: the first waits 25, the second 30, the third 35.
    for (float wait : {25.0f, 30.0f, 35.0f})
    {
        job->m_inProgress = true;
        float now = static_cast<float>(m_world->m_timeIndex);
        Queue().NotifyFailed(id, NoRoute, true);
        EXPECT_FALSE(job->m_inProgress);
        EXPECT_FLOAT_EQ(job->m_failureTimer, now + wait);
        EXPECT_TRUE(job->FailureBlocked());
        // Moving the clock half a unit past the timer is enough to lift the block.
        m_world->m_timeIndex += wait + 0.5;
        EXPECT_FALSE(job->FailureBlocked());
    }
    // A failure that is not to be retried removes the job at once.
    Queue().NotifyFailed(id, NoRoute, false);
    EXPECT_EQ(Queue().LookupJob(id), nullptr);
}

TEST_F(WorkQueueTest, JobShortOfMaterialsWaitsForThemPastItsTimer)
{
    int id = Wall(5, 5);
    WorkQueueItem* job = Queue().LookupJob(id);
    Queue().NotifyFailed(id, NoMaterials, true);
    // 100 is well past the first wait of 25: a job short of materials stays blocked by that
    // shortage, not by its timer.
    m_world->m_timeIndex += 100.0;
    EXPECT_TRUE(job->FailureBlocked());

    WorldObject* brick = Place(WorldObject::TypeBrick, 2.5f, 2.5f);
    // Only the notice that a usable object is available lifts the block.
    Queue().NotifyObjectAvailable(brick);
    EXPECT_FALSE(job->FailureBlocked());
}

TEST_F(WorkQueueTest, InterruptedJobIsOfferedAgainAtOnce)
{
    int id = Wall(5, 5);
    WorkQueueItem* job = Queue().LookupJob(id);
    job->m_inProgress = true;
    Queue().NotifyInterupted(id);
    EXPECT_FALSE(job->m_inProgress);
    EXPECT_FALSE(job->FailureBlocked());
    // An interruption does not count as a failure, so no back-off follows it.
    EXPECT_EQ(job->m_numFails, 0);
}

TEST_F(WorkQueueTest, QueueSavesAndLoadsWhole)
{
    // Jobs get ids 1 to 5 in order: wall, load into the oven, held wall, failed wall, cancelled
    // wall.
    WorldObject* oven = Place(WorldObject::TypeCooker, 8.5f, 8.5f);
    Wall(2, 2);
    Queue().Request_LoadObjectInto(8, 8, oven->m_id, 2, WorldObject::TypeIngredients);
    int held = Wall(3, 2);
    Queue().LookupJob(held)->m_inProgress = true;
    Queue().NotifyFailed(Wall(4, 2), NoRoute, true);
    Queue().CancelJob(Wall(5, 2), false);

    Directory section;
    Queue().Write(&section);
    Directory* items = section.GetDirectory("Items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->GetDirectory("[i 1]")->GetDataString("MatType"), "Demolish");
    EXPECT_EQ(items->GetDirectory("[i 1]")->GetDataString("Type"), "LoadObjectInto");

    MakeWorld(kWidth, kHeight);
    Queue().Read(&section);
    // Four jobs are left, since the cancelled wall is gone; the failed one keeps its place and its
    // fail count.
    ASSERT_EQ(Queue().Size(), 4);
    const int types[] = {WorkQueueItem::TypeConstruct, WorkQueueItem::TypeLoadObjectInto,
                         WorkQueueItem::TypeConstruct, WorkQueueItem::TypeConstruct};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Queue().GetJob(i)->m_type, types[i]);
    EXPECT_EQ(Queue().GetJob(1)->m_matType, 2);
    EXPECT_TRUE(Queue().LookupJob(held)->m_inProgress);
    EXPECT_EQ(Queue().GetJob(3)->m_numFails, 1);
    // Id 5 went to the cancelled job and is not issued again, so the next wall gets 6.
    EXPECT_EQ(Wall(9, 9), 6);

    Directory again;
    Queue().Write(&again);
    EXPECT_EQ(again.GetDirectory("Items")->GetDataInt("Size"), 5);
}

// On reading, the next id becomes the larger of the saved Next value and one above the highest
// saved id.
TEST_F(WorkQueueTest, ReadingDropsEmptyJobsAndNumbersNewOnesAboveEverySavedId)
{
    const struct
    {
        const char* next;  // the "Next" line, or empty for none
        int expected;
    } cases[] = {
        {"Next 57\n", 57},
        {"", 13},
        {"Next 4\n", 13},
        {"Next -8\n", 13},
    };
    for (const auto& c : cases)
    {
        std::string text = std::string(c.next) +
                           "BEGIN Items\n Size 3\n"
                           " BEGIN \"[i 0]\" Id 5 Type Construct CellX 1 CellY 1 END\n"
                           " BEGIN \"[i 1]\" Id 9 Type None END\n"
                           " BEGIN \"[i 2]\" Id 12 Type OpenDoor CellX 2 CellY 1 END\n"
                           "END\n";
        ReadInto(text);
        ASSERT_EQ(Queue().Size(), 2) << c.next;
        EXPECT_EQ(Queue().GetJob(0)->m_id, 5);
        EXPECT_EQ(Queue().GetJob(1)->m_type, WorkQueueItem::TypeOpenDoor);
        EXPECT_EQ(Wall(7, 7), c.expected) << c.next;
    }
}

// A damaged save may give two jobs one id: the earlier is found, and once it
// is gone the later one.
TEST_F(WorkQueueTest, ARepeatedSavedIdFindsItsJobsInQueueOrder)
{
    // The first pass removes the earlier job by finishing it and the second by cancelling it; the
    // later job with the same id must turn up in both.
    for (bool finish : {true, false})
    {
        ReadInto("BEGIN Items\n Size 3\n"
                 " BEGIN \"[i 0]\" Id 4 Type Construct CellX 1 CellY 1 END\n"
                 " BEGIN \"[i 1]\" Id 7 Type Construct CellX 2 CellY 1 END\n"
                 " BEGIN \"[i 2]\" Id 4 Type OpenDoor CellX 3 CellY 1 END\n"
                 "END\n");
        ASSERT_EQ(Queue().Size(), 3);
        ASSERT_NE(Queue().LookupJob(4), nullptr);
        EXPECT_EQ(Queue().LookupJob(4)->m_cellX, 1);
        if (finish)
            Queue().NotifyFinished(4);
        else
            Queue().CancelJob(4, false);
        ASSERT_NE(Queue().LookupJob(4), nullptr) << finish;
        EXPECT_EQ(Queue().LookupJob(4)->m_cellX, 3) << finish;
        EXPECT_EQ(Queue().LookupJob(7)->m_cellX, 2);
        // Cancelling id 4 again removes the second job too, leaving only job 7.
        Queue().CancelJob(4, false);
        EXPECT_EQ(Queue().LookupJob(4), nullptr);
        EXPECT_EQ(Queue().Size(), 1);
    }
}

TEST_F(WorkQueueTest, DamagedSizeReadsOnlyTheItemsThere)
{
    // The Size line claims far more items than exist; reading stops at the one item that is there.
    ReadInto("Next 3\nBEGIN Items\n Size 2000000000\n BEGIN \"[i 0]\" Id 2 Type Construct CellX 1 CellY 1 END\nEND\n");
    EXPECT_EQ(Queue().Size(), 1);
    // Reading with no section leaves the queue as it was.
    Queue().Read(nullptr);
    EXPECT_EQ(Queue().Size(), 1);
}

TEST_F(WorkQueueTest, DamagedJobsOffTheMapOrWithNegativeWorkAreDroppedWithALogLine)
{
    testing::internal::CaptureStderr();
    // Jobs 2 and 3 lie off the map, job 4 has no cell and is logged at (-1, -1), and job 9 has
    // negative work; only jobs 1 and 5 are kept.
    ReadInto("Next 3\nBEGIN Items\n Size 6\n"
             " BEGIN \"[i 0]\" Id 1 Type Construct CellX 2 CellY 2 WorkDone 1.5 END\n"
             " BEGIN \"[i 1]\" Id 2 Type Construct CellX 3 CellY 100000 END\n"
             " BEGIN \"[i 2]\" Id 3 Type ImproveCellOutdoor CellX -7 CellY 4 END\n"
             " BEGIN \"[i 3]\" Id 4 Type OpenDoor END\n"
             " BEGIN \"[i 4]\" Id 9 Type Construct CellX 4 CellY 2 WorkDone -20 END\n"
             " BEGIN \"[i 5]\" Id 5 Type OpenDoor CellX 3 CellY 2 END\n"
             "END\n");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Queue().Size(), 2);
    EXPECT_EQ(Queue().GetJob(0)->m_id, 1);
    EXPECT_EQ(Queue().GetJob(1)->m_id, 5);
    for (const char* line : {"job 2 (Construct) at (3, 100000), off the map", "job 3 (ImproveCellOutdoor) at (-7, 4)",
                             "job 4 (OpenDoor) at (-1, -1)", "job 9 (Construct) at (4, 2) with negative work done -20"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Next is 3 but dropped job 9 is the highest saved id, so the next wall is 10.
    EXPECT_EQ(Wall(7, 7), 10) << "a worker may still hold a dropped job's id";
}

TEST_F(WorkQueueTest, WorkerHoldingAJobIsFoundAndHandsItBackWhenHeGoes)
{
    int id = Wall(5, 5);
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 2.5f, 2.5f);
    Queue().LookupJob(id)->m_inProgress = true;
    workman->m_jobId = id;
    // The worker is found through his m_jobId, and an id of -1 finds nobody.
    EXPECT_EQ(Queue().LookupWorker(id), workman->m_id);
    EXPECT_FALSE(Queue().LookupWorker(-1).IsValid());

    // Removing the worker hands his job back, so it can be taken again.
    m_world->RemoveObject(workman->m_id);
    EXPECT_FALSE(Queue().LookupJob(id)->m_inProgress);
}

// Reload is the fixture's; each call replaces the world, and the workman of the old world must not
// clear a job in the new one.
TEST_F(WorkQueueTest, ReplacedWorldsPeopleNeverTouchTheNewWorldsQueue)
{
    int id = Wall(5, 5);
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 2.5f, 2.5f);
    Queue().LookupJob(id)->m_inProgress = true;
    workman->m_jobId = id;

    // The loaded world holds the same job, in progress by a worker of its own.
    Reload();
    EXPECT_TRUE(Queue().LookupJob(id)->m_inProgress);

    // Replacing it again: the outgoing worker hands his job to his own queue.
    Reload();
    // Had the outgoing worker handed his job to the current world's queue, this job would no
    // longer be in progress.
    EXPECT_TRUE(Queue().LookupJob(id)->m_inProgress);
}

// A half-built wall in a saved game is finished from where its builder left off.
TEST_F(WorkQueueTest, WorkDoneOnAJobSurvivesASave)
{
    int id = Wall(5, 5);
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 5.5f, 4.5f);
    const ObjectId workmanId = workman->m_id;
    WorkQueueItem* job = Queue().LookupJob(id);
    // With a total of 6, four steps of 1 leave 2 units of work; ProgressJob returns true only when
    // the job is complete.
    job->m_workTotal = 6.0f;
    for (int step = 0; step < 4; ++step)
        ASSERT_FALSE(job->ProgressJob(workman, 1.0f));

    Reload();
    job = Queue().LookupJob(id);
    ASSERT_NE(job, nullptr);
    EXPECT_FLOAT_EQ(job->m_workDone, 4.0f);
    workman = dynamic_cast<Entity*>(m_world->GetObject(workmanId));
    ASSERT_NE(workman, nullptr);
    EXPECT_FALSE(job->ProgressJob(workman, 1.0f));
    EXPECT_TRUE(job->ProgressJob(workman, 1.0f)) << "two units of work were left";
}

// Lookups by object follow every way a job gains, changes or loses its
// object, and keep the queue's order where two jobs share one.
TEST_F(WorkQueueTest, JobsAreFoundByTheirObjectThroughEveryChange)
{
    const ObjectId first = Place(WorldObject::TypeBox, 4.5f, 4.5f)->m_id;
    const ObjectId second = Place(WorldObject::TypeBox, 6.5f, 4.5f)->m_id;
    // Copies the LList of ids into a vector so that order and contents can be compared with
    // EXPECT_EQ.
    auto ids = [&](const ObjectId& object) {
        LList<int> found;
        Queue().LookupJobs(object, found);
        std::vector<int> out;
        for (int i = 0; i < found.Size(); ++i)
            out.push_back(found[i]);
        return out;
    };

    Queue().Request_MoveObject(1, 1, first, false, false);
    const int early = Queue().GetJob(0)->m_id;
    Queue().Request_MoveObject(2, 1, second, false, false);
    const int late = Queue().GetJob(1)->m_id;
    EXPECT_EQ(ids(first), std::vector<int>{early});

    // The earlier job moved onto the second box comes before the later one.
    Queue().AssignObject(Queue().LookupJob(early), second);
    EXPECT_TRUE(ids(first).empty());
    EXPECT_EQ(ids(second), (std::vector<int>{early, late}));
    EXPECT_EQ(Queue().LookupJob(second, -1)->m_id, early);

    // An empty ObjectId detaches the job, and a lookup by the empty id never finds it.
    Queue().AssignObject(Queue().LookupJob(early), ObjectId());
    EXPECT_EQ(ids(second), std::vector<int>{late});
    EXPECT_EQ(Queue().LookupJob(ObjectId(), -1), nullptr);

    Queue().AssignObject(Queue().LookupJob(early), first);
    // Cancelling every job of the second box removes the late job only; the early one holds the
    // first box again.
    Queue().CancelAllJobs(second);
    EXPECT_TRUE(ids(second).empty());
    EXPECT_EQ(Queue().Size(), 1);

    // A loaded queue is found by object as well, and a finished job is not.
    Reload();
    EXPECT_EQ(ids(first), std::vector<int>{early});
    Queue().NotifyFinished(early);
    EXPECT_TRUE(ids(first).empty());
    // -1 is the result for an object that no job holds.
    EXPECT_EQ(Queue().IsObjectAssignedToJob(m_world->GetObject(first)), -1);
}

}  // namespace

// Checks the raised-notification flag of each job: set when a job is made and when it is taken,
// cleared by hand, not saved, and counted across the queue.
TEST_F(WorkQueueTest, NotificationsAreRaisedWhenJobsAreMadeAndTakenAndCountedUntilCleared)
{
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 2.5f, 2.5f);
    WorkQueueItem* first = Queue().LookupJob(Wall(1, 1));
    WorkQueueItem* second = Queue().LookupJob(Wall(2, 1));
    EXPECT_TRUE(first->IsNotificationRaised());
    EXPECT_EQ(Queue().CountRaisedNotifications(), 2);

    Queue().ClearNotification(first);
    // Clearing twice lowers the count by one, not two.
    Queue().ClearNotification(first);
    EXPECT_FALSE(first->IsNotificationRaised());
    EXPECT_EQ(Queue().CountRaisedNotifications(), 1);

    // Taking a job raises its flag again, once however often it is raised.
    Queue().AssignJob(workman, first);
    // Assigning twice raises the flag once, so the count goes back to 2, not 3.
    Queue().AssignJob(workman, first);
    EXPECT_TRUE(first->IsNotificationRaised());
    EXPECT_EQ(Queue().CountRaisedNotifications(), 2);

    // Jobs leaving the queue take their raised flags with them.
    Queue().CancelJob(second->m_id, false);
    Queue().NotifyFinished(first->m_id);
    EXPECT_EQ(Queue().CountRaisedNotifications(), 0);

    // Flags are not saved: loaded jobs have nothing to announce.
    Wall(3, 1);
    Directory section;
    Queue().Write(&section);
    MakeWorld(kWidth, kHeight);
    // Reading rebuilds the one job with its flag lowered, since the written section does not carry
    // it.
    Queue().Read(&section);
    ASSERT_EQ(Queue().Size(), 1);
    EXPECT_FALSE(Queue().GetJob(0)->IsNotificationRaised());
    EXPECT_EQ(Queue().CountRaisedNotifications(), 0);
}
