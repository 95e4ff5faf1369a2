/*
 * Checks how the work queue hands jobs to workers. AssignJob prefers the nearest job unless a
 * farther one is marked urgent. CapableOfJob decides which entity types may take each job under
 * the current regime. Materials are reserved from loose objects or piles before a job is handed
 * out. Each test builds a small world through PeopleFixture, places people and objects with
 * Person, Place and Pile, raises jobs through the Request_ calls and then assigns them. The clock
 * in m_world->m_timeIndex matters, because a distant job stays out of reach until time moves on.
 */
#include <gtest/gtest.h>

#include "people/people_fixture.h"
#include "world/room.h"
#include "world/stack.h"
#include "world/work/regime.h"
#include "world/work/supply_chain.h"

namespace
{

class WorkQueueAssignmentTest : public PeopleFixture
{
protected:
    // Used only for the Build job in WhoMayDoWhichJob.
    static constexpr int kFloor = MaterialLibrary::MaterialConcreteFloor;

    // A floor job at the cell that needs no materials brought.
    int FreeJob(int x, int y)
    {
        Queue().Request_Construction(x, y, MaterialLibrary::MaterialDirt);
        // Looks the new job up by its cell and type straight after the request, and returns its id
        // so tests can compare it with what AssignJob returns.
        return Queue().LookupJob(x, y, WorkQueueItem::TypeConstruct, -1)->m_id;
    }

    Stack* Pile(int contents, int quantity, float x, float y)
    {
        // Place returns a WorldObject pointer, and the cast reaches the Stack fields; it yields
        // null if the placed object is not a Stack.
        auto* stack = dynamic_cast<Stack*>(Place(WorldObject::TypeStack, x, y));
        stack->m_contents = contents;
        // One job per item: PileServesOnlyAsManyJobsAsItHasItems shows that a pile of 3 backs only
        // 3 jobs.
        stack->m_quantity = quantity;
        return stack;
    }
};

TEST_F(WorkQueueAssignmentTest, NearestJobWinsUnlessAFartherOneIsUrgent)
{
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 5.0f, 5.0f);
    // The far job is raised first, so queue order alone would favour it; getting near back from
    // AssignJob shows that distance decides. From the workman at x 5, near is 3 cells away and far
    // is 4.
    int far = FreeJob(9, 5);
    int near = FreeJob(8, 5);
    EXPECT_EQ(Queue().AssignJob(workman), near);
    EXPECT_TRUE(Queue().LookupJob(near)->m_inProgress);
    // Gives the job back to the queue so it can be assigned again.
    Queue().NotifyInterupted(near);

    Queue().LookupJob(far)->m_highPri = true;
    EXPECT_EQ(Queue().AssignJob(workman), far);
    // Held jobs are nobody else's.
    EXPECT_EQ(Queue().AssignJob(workman), near);
    // Both jobs are now held, so nothing is left for this worker and AssignJob returns -1.
    EXPECT_EQ(Queue().AssignJob(workman), -1);
}

TEST_F(WorkQueueAssignmentTest, DistantJobsWaitUntilTheirReachGrows)
{
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 5.0f, 5.0f);
    // Six cells from the workman at (5, 5). The first AssignJob refuses it; after the clock moves
    // on by 1.0, the same call hands it out.
    int id = FreeJob(11, 5);
    EXPECT_EQ(Queue().AssignJob(workman), -1);
    m_world->m_timeIndex += 1.0;
    EXPECT_EQ(Queue().AssignJob(workman), id);
}

TEST_F(WorkQueueAssignmentTest, WhoMayDoWhichJob)
{
    WorldObject* door = Place(WorldObject::TypeJailDoor, 12.5f, 12.5f);
    WorldObject* meal = Place(WorldObject::TypeMeal, 14.5f, 12.5f);
    WorldObject* chair = Place(WorldObject::TypeBed, 16.5f, 12.5f);
    Queue().Request_Construction(1, 1, kFloor);
    Queue().Request_UnlockDoor(door->m_id);
    Queue().Request_ImproveCell(3, 1);
    Queue().Request_MoveObject(2, 2, meal->m_id, false, false);
    Queue().Request_MoveObject(2, 3, chair->m_id, false, false);
    // Marking (4, 1) indoor before the second ImproveCell request makes it an indoor Mop job,
    // while (3, 1) stays outdoor and becomes Rake.
    m_world->GetCell(4, 1)->m_indoor = true;
    Queue().Request_ImproveCell(4, 1);
    // Named in the order of the six requests above, so each name is that job's index in the queue;
    // the ASSERT on Size below guards this alignment.
    enum
    {
        Build,
        Open,
        Rake,
        MoveMeal,
        MoveBed,
        Mop,
        NumJobs
    };
    // One row per entity type: may[j] says whether that type may take job j.
    const struct
    {
        int type;
        bool may[NumJobs];
    } cases[] = {
        {WorldObject::TypeEntityWorkman, {true, false, false, true, true, false}},
        {WorldObject::TypeEntityGuard, {false, true, false, false, false, false}},
        {WorldObject::TypeEntityRiotGuard, {false, false, false, false, false, false}},
        {WorldObject::TypeEntityGardener, {false, false, true, false, false, false}},
        {WorldObject::TypeEntityJanitor, {false, false, false, false, false, true}},
        {WorldObject::TypeEntityCook, {false, false, false, false, false, false}},
        {WorldObject::TypeEntityPrisoner, {false, false, false, true, false, true}},
        {WorldObject::TypeEntityDoctor, {false, false, false, false, false, false}},
    };
    // Set before any check, because capability can depend on the regime's current activity, as the
    // locked-cell test shows.
    m_world->m_regime->m_currentActivity = Regime::ActivityWork;
    ASSERT_EQ(Queue().Size(), NumJobs);
    for (const auto& c : cases)
    {
        Entity* worker = Person(c.type, 6.5f, 6.5f);
        for (int job = 0; job < NumJobs; ++job)
            EXPECT_EQ(Queue().CapableOfJob(Queue().GetJob(job), worker), c.may[job])
                << WorldObject::s_objectNames[c.type] << " job " << job;
        // Removed before the next row so each row is checked with only its own worker present.
        m_world->RemoveObject(worker->m_id);
    }

    // Once a cook works here, food is his and no longer the workmen's.
    m_world->m_supplyChain->m_onSite[WorldObject::TypeEntityCook] = 1;
    // m_onSite is set directly, without hiring anyone; the count alone changes who may take the
    // MoveMeal job that the table gave to workmen.
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 6.5f, 6.5f);
    Entity* cook = Person(WorldObject::TypeEntityCook, 6.5f, 6.5f);
    EXPECT_FALSE(Queue().CapableOfJob(Queue().GetJob(MoveMeal), workman));
    EXPECT_TRUE(Queue().CapableOfJob(Queue().GetJob(MoveMeal), cook));
}

TEST_F(WorkQueueAssignmentTest, NobodyMopsALockedCellWhilePrisonersMustBeInside)
{
    // A one-cell room of the cell zone on an indoor cell, so the request becomes a Mop job for the
    // janitor.
    Room* room = m_world->CreateRoom();
    room->m_roomType = MaterialLibrary::ZoneCell;
    room->AddCell(4, 4);
    m_world->GetCell(4, 4)->m_room = room->m_id;
    m_world->GetCell(4, 4)->m_indoor = true;
    Queue().Request_ImproveCell(4, 4);
    Entity* janitor = Person(WorldObject::TypeEntityJanitor, 6.5f, 6.5f);
    // While prisoners sleep the janitor is refused this cell; once the activity is yard, he may
    // take it.
    m_world->m_regime->m_currentActivity = Regime::ActivitySleep;
    EXPECT_FALSE(Queue().CapableOfJob(Queue().GetJob(0), janitor));
    m_world->m_regime->m_currentActivity = Regime::ActivityYard;
    EXPECT_TRUE(Queue().CapableOfJob(Queue().GetJob(0), janitor));
}

TEST_F(WorkQueueAssignmentTest, JobWhoseObjectVanishedIsCancelledWithoutSkippingTheNext)
{
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 5.0f, 5.0f);
    WorldObject* crate = Place(WorldObject::TypeBed, 3.5f, 3.5f);
    Queue().Request_MoveObject(6, 5, crate->m_id, false, false);
    int next = FreeJob(6, 6);
    // The move job's object is removed after both jobs exist, so AssignJob meets the stale job
    // first. It must cancel that job and still return the following one rather than -1, which
    // leaves one job in the queue.
    m_world->RemoveObject(crate->m_id);
    EXPECT_EQ(Queue().AssignJob(workman), next);
    EXPECT_EQ(Queue().Size(), 1);
}

TEST_F(WorkQueueAssignmentTest, MaterialsAreReservedBeforeAJobIsHandedOut)
{
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 5.0f, 5.0f);
    Queue().Request_Construction(6, 5, MaterialLibrary::MaterialBrickWall);
    int id = Queue().GetJob(0)->m_id;
    // No brick exists yet, so assignment is refused. m_numFails stays 0, so a missing material is
    // not counted as the job failing.
    EXPECT_EQ(Queue().AssignJob(workman), -1);
    EXPECT_EQ(Queue().GetJob(0)->m_numFails, 0);

    // A single loose brick far from the job; AssignJob reserves it as the job's assigned object
    // before handing the job out.
    WorldObject* brick = Place(WorldObject::TypeBrick, 9.5f, 9.5f);
    EXPECT_EQ(Queue().AssignJob(workman), id);
    EXPECT_EQ(Queue().GetJob(0)->AssignedObject(), brick->m_id);

    // The reservation holds only while the brick is there.
    m_world->RemoveObject(brick->m_id);
    EXPECT_FALSE(Queue().GetJob(0)->HasMaterialsAssigned());
}

TEST_F(WorkQueueAssignmentTest, PileServesOnlyAsManyJobsAsItHasItems)
{
    Stack* bricks = Pile(WorldObject::TypeBrick, 3, 9.5f, 9.5f);
    // Four brick-wall jobs in row 2 against a pile of only three bricks.
    for (int x = 2; x < 6; ++x)
        Queue().Request_Construction(x, 2, MaterialLibrary::MaterialBrickWall);
    // Each item backs at most one job: three jobs take from the pile, and the fourth, GetJob(3),
    // is left without material.
    EXPECT_EQ(Queue().CountJobsTakingFromStack(bricks), 3);
    EXPECT_FALSE(Queue().GetJob(3)->AssignedObject().IsValid());
}

TEST_F(WorkQueueAssignmentTest, NewMaterialsReleaseJobsWaitingForThem)
{
    for (int x = 2; x < 6; ++x)
    {
        Queue().Request_Construction(x, 2, MaterialLibrary::MaterialBrickWall);
        // Each job is failed for lack of materials with the blocking flag set, so all four are
        // blocked before any brick exists.
        Queue().NotifyFailed(Queue().GetJob(x - 2)->m_id, NoMaterials, true);
    }
    Stack* bricks = Pile(WorldObject::TypeBrick, 3, 9.5f, 9.5f);
    // Announcing the three-brick pile unblocks one waiting job per item: 3 are released and 1
    // stays blocked.
    Queue().NotifyObjectAvailable(bricks);
    int released = 0;
    for (int i = 0; i < Queue().Size(); ++i)
        released += !Queue().GetJob(i)->FailureBlocked();
    EXPECT_EQ(released, 3);
}

TEST_F(WorkQueueAssignmentTest, KitchensRotateTheVarietiesTheyCook)
{
    WorldObject* cooker = Place(WorldObject::TypeCooker, 12.5f, 12.5f);
    WorldObject* food[4];
    for (int variety = 0; variety < 4; ++variety)
    {
        // One loose ingredient object per variety 0 to 3, kept in m_subType, spread one cell apart
        // on row 2.
        food[variety] = Place(WorldObject::TypeIngredients, 2.5f + variety, 2.5f);
        food[variety]->m_subType = variety;
    }
    // Per case, variation and time set the world's food variation and clock. held first puts that
    // variety in cooker slot 0. allowed lists the varieties that loose draws may pick. Variation 3
    // at time 600 allows only 2 and 3, and variation 0 or -1 allows only 0. With variety 1 held,
    // no other variety may be drawn.
    const struct
    {
        int variation;
        double time;
        int held;  // the variety in the slot, or -1
        bool allowed[4];
    } cases[] = {
        {3, 600.0, -1, {false, false, true, true}},
        {3, 600.0, 1, {false, true, false, false}},
        {0, 600.0, -1, {true, false, false, false}},
        {-1, 600.0, -1, {true, false, false, false}},
    };
    for (const auto& c : cases)
    {
        m_world->m_foodVariation = c.variation;
        m_world->m_timeIndex = c.time;
        cooker->m_slots[0] = c.held == -1 ? ObjectId() : food[c.held]->m_id;
        bool chosen[4] = {};
        // Forty requests per case, each cancelled after its draw, give a varying choice many
        // chances to reach every allowed variety.
        for (int draw = 0; draw < 40; ++draw)
        {
            Queue().Request_LoadObjectInto(12, 12, cooker->m_id, 0, WorldObject::TypeIngredients);
            WorkQueueItem* job = Queue().GetJob(Queue().Size() - 1);
            // Only draws where resources were found are recorded; a failed draw leaves chosen
            // unchanged.
            if (Queue().AssignJobResources(job))
                chosen[m_world->GetObject(job->AssignedObject())->m_subType] = true;
            // Cancelling each job after its draw keeps the queue at one load job at a time.
            Queue().CancelJob(job->m_id, false);
        }
        for (int variety = 0; variety < 4; ++variety)
        {
            if (variety == c.held)
                continue;  // the held item is in the slot, not loose
            EXPECT_EQ(chosen[variety], c.allowed[variety])
                << "variation " << c.variation << " held " << c.held << " variety " << variety;
        }
    }
}

TEST_F(WorkQueueAssignmentTest, WorkerTakesTheJobAndWalksThereAroundAWall)
{
    for (int y = 0; y < 12; ++y)
        Wall(8, y);
    // Sectors are rebuilt after the walls go up so the wall is taken into account.
    RebuildSectors();
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 4.5f, 3.5f);
    Entity* farther = Person(WorldObject::TypeEntityWorkman, 1.5f, 14.5f);
    int id = FreeJob(12, 3);
    // Moves the clock on so the job is within reach, as in DistantJobsWaitUntilTheirReachGrows.
    m_world->m_timeIndex += 10.0;

    EXPECT_TRUE(workman->SearchForJob());
    EXPECT_EQ(workman->m_jobId, id);
    // The only job is already held by the first workman, so the second finds nothing, and
    // LookupWorker names the first.
    EXPECT_FALSE(farther->SearchForJob());
    EXPECT_EQ(Queue().LookupWorker(id), workman->m_id);

    // The centre of the job cell (12, 3).
    workman->m_dest.Set(12.5f, 3.5f);
    bool touchedWall = false;
    // Up to 2000 steps; touchedWall reports any contact with the wall on the way.
    EXPECT_TRUE(WalkThere(*workman, 2000, &touchedWall));
    EXPECT_FALSE(touchedWall);
    EXPECT_NEAR(workman->m_pos.x, 12.5f, 0.3f);
    EXPECT_NEAR(workman->m_pos.y, 3.5f, 0.3f);
}

}  // namespace
