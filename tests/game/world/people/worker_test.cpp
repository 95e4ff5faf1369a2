/*
 * Checks the Worker's behaviour: which service room an idle worker goes to, a cook keeping to his
 * kitchen, jobs given up to danger or to the player's orders, a janitor queuing cleaning where he
 * is sent, a saved room cleared on the first update, and a wall built by three workmen with their
 * hauling sounds. WorkerTest adds hiring, brick piles and a brick count to PeopleFixture, and its
 * Frame steps the chosen workers, then the route finder, then the clock, in that order.
 * WorkerSoundTest adds a recording sound system with a single hauling event, started before each
 * test and stopped only after the world is gone.
 */
#include <gtest/gtest.h>

#include <map>

#include "people_fixture.h"
#include "sound/sound_fixture.h"
#include "world/people/worker.h"
#include "world/room.h"
#include "world/security/danger_map.h"
#include "world/security/escape_map.h"
#include "world/stack.h"
#include "world/world_access.h"
#include "world_sound_game.h"

namespace
{

class WorkerTest : public PeopleFixture
{
protected:
    // Places a person of the given type as a Worker.
    Worker* Hire(int type, float x, float y) { return Person<Worker>(type, x, y); }

    // A frame of the given workers' updates and of the route finder.
    void Frame(std::initializer_list<Worker*> workers)
    {
        // Only the workers passed in are updated, so other objects stay still; routes are then
        // found for what they asked.
        for (Worker* worker : workers)
            worker->Update(kFrame);
        RunRoutes();
        // Jobs reach further as they age.
        m_world->m_timeIndex += kFrame;
    }

    // A pile of bricks at (x, y).
    Stack* Bricks(float x, float y, int quantity)
    {
        // The placed object is taken as a Stack and given bricks as its contents.
        auto* pile = dynamic_cast<Stack*>(Place(WorldObject::TypeStack, x, y));
        pile->m_contents = WorldObject::TypeBrick;
        pile->m_quantity = quantity;
        return pile;
    }

    // A workman holding a wall job, its pile of bricks in his arms.
    Worker* CarryingToAWall(WorkQueueItem*& job)
    {
        Worker* workman = Hire(WorldObject::TypeEntityWorkman, 5.5f, 5.5f);
        Stack* bricks = Bricks(5.5f, 5.5f, 3);
        // A wall job at cell (12, 5), looked up again to get the queue item itself.
        Queue().Request_Construction(12, 5, kWall);
        job = Queue().LookupJob(12, 5, WorkQueueItem::TypeConstruct, -1);
        // The workman holds the job, and its id is kept on him.
        workman->m_jobId = Queue().AssignJob(workman, job);
        // Picks up the whole pile, so he is carrying when the test starts.
        workman->Pickup(bricks->m_id);
        return workman;
    }

    // Counts bricks wherever they are: a loose brick counts one and a stack counts its quantity,
    // so hauling moves bricks without changing the total.
    int CountBricks()
    {
        int count = 0;
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
        {
            // Removed slots in the object list are skipped.
            WorldObject* object = m_world->m_objects.ValidIndex(i) ? m_world->m_objects[i] : nullptr;
            if (object && object->m_type == WorldObject::TypeBrick)
                ++count;
            if (auto* stack = dynamic_cast<Stack*>(object))
                count += stack->m_quantity;
        }
        return count;
    }
};

TEST_F(WorkerTest, IdleWorkersSpreadOverTheServiceRoomsBySlot)
{
    // The idle zone comes from the worker's type and slot index: workmen in slots 8, 9 and 10 get
    // deliveries, garbage and storage, a janitor in slot 23 storage, and a cook in slot 9 the
    // kitchen.
    const struct
    {
        int type;
        int slot;
        int zone;
    } cases[] = {
        {WorldObject::TypeEntityWorkman, 8, MaterialLibrary::ZoneDeliveries},
        {WorldObject::TypeEntityWorkman, 9, MaterialLibrary::ZoneGarbage},
        {WorldObject::TypeEntityWorkman, 10, MaterialLibrary::ZoneStorage},
        {WorldObject::TypeEntityJanitor, 23, MaterialLibrary::ZoneStorage},
        {WorldObject::TypeEntityCook, 9, MaterialLibrary::ZoneKitchen},
    };
    for (const auto& c : cases)
    {
        Worker* worker = Hire(c.type, 5.5f, 5.5f);
        // Overrides only the slot index, to pick the case.
        worker->m_id.m_index = c.slot;
        EXPECT_EQ(worker->IdleZone(), c.zone) << WorldObject::s_objectNames[c.type] << " in slot " << c.slot;
        // Gives the worker back the real id of the last object placed before the next hire.
        worker->m_id = m_world->m_objects[m_world->m_objects.Size() - 1]->m_id;
    }
}

TEST_F(WorkerTest, ACookWalksIntoAReachableKitchenAndStaysThere)
{
    // A 5 by 5 kitchen from cell (12, 4); the cook starts outside it at (3.5, 12.5).
    MaterialLibrary::SetZone(12, 4, 5, 5, MaterialLibrary::ZoneKitchen);
    RebuildSectors();
    Worker* cook = Hire(WorldObject::TypeEntityCook, 3.5f, 12.5f);
    Room* kitchen = m_world->GetCell(14, 6)->GetRoom();
    ASSERT_NE(kitchen, nullptr);
    int inside = 0;
    for (int frame = 0; frame < 1500; ++frame)
    {
        Frame({cook});
        // Counts the frames the cook stands in the kitchen.
        if (m_world->GetCell(static_cast<int>(cook->m_pos.x), static_cast<int>(cook->m_pos.y))->GetRoom() == kitchen)
            ++inside;
        else
            EXPECT_EQ(inside, 0) << "left the kitchen at frame " << frame;
    }
    // Inside for more than 1000 of the 1500 frames.
    EXPECT_GT(inside, 1000);
}

TEST_F(WorkerTest, DangerFailsTheJobAndDropsTheLoad)
{
    WorkQueueItem* job = nullptr;
    Worker* workman = CarryingToAWall(job);
    ASSERT_TRUE(workman->IsCarryingSomething());

    // Danger at the workman's own cell, (5, 5).
    m_world->m_dangerMap->AddDanger(5, 5, 0.7f);
    workman->Update(kFrame);
    EXPECT_EQ(workman->m_jobId, -1);
    EXPECT_FALSE(workman->IsCarryingSomething());
    // The job stays queued, marked too dangerous with a timer before it is tried again.
    ASSERT_NE(Queue().LookupJob(12, 5, WorkQueueItem::TypeConstruct, -1), nullptr);
    EXPECT_EQ(job->m_failureReason, TooDangerous);
    EXPECT_GT(job->m_failureTimer, 0.0f) << "retried later";
}

TEST_F(WorkerTest, AfterFinishingAJobTheNextIsTakenAtOnce)
{
    Worker* workman = Hire(WorldObject::TypeEntityWorkman, 5.5f, 5.5f);
    WorldObject* bed = Place(WorldObject::TypeBed, 5.5f, 6.5f);
    WorldObject* table = Place(WorldObject::TypeTable, 7.5f, 6.5f);
    bed->m_damage = 0.5f;
    table->m_damage = 0.5f;
    Queue().Request_RepairObject(bed->m_id);
    Queue().Request_RepairObject(table->m_id);
    // No wait left, so he starts on the first repair at once.
    workman->m_timer = 0.0f;
    int frame = 0;
    // Runs until either object is fully repaired, at most 2000 frames.
    for (; frame < 2000 && bed->m_damage > 0.0f && table->m_damage > 0.0f; ++frame)
        Frame({workman});
    ASSERT_LT(frame, 2000);
    EXPECT_EQ(workman->m_jobId, -1);
    // His timer is zero after the first job, so nothing holds the next one back.
    EXPECT_EQ(workman->m_timer, 0.0f);
    Frame({workman});
    EXPECT_NE(workman->m_jobId, -1) << "the second repair is taken in the next update";
}

TEST_F(WorkerTest, TheOrderedWalkGivesUpWorkAndLoad)
{
    WorkQueueItem* job = nullptr;
    Worker* workman = CarryingToAWall(job);
    // A wait the player's order must clear.
    workman->m_timer = 3.0f;

    // The player's order: walk to (9.5, 10.5).
    workman->PlayerSetsTarget(9.5f, 10.5f, ObjectId());
    EXPECT_EQ(workman->m_jobId, -1);
    EXPECT_FALSE(workman->IsCarryingSomething());
    EXPECT_FALSE(job->m_inProgress) << "the job is back in the queue unharmed";
    // A negative failure timer: the job can be taken again at once, with no retry delay.
    EXPECT_LT(job->m_failureTimer, 0.0f);
    EXPECT_TRUE(workman->m_aiSetTarget);
    EXPECT_EQ(workman->m_dest, Vector2(9.5f, 10.5f));
    EXPECT_EQ(workman->m_timer, 0.0f);
}

TEST_F(WorkerTest, AJanitorSentToASpotQueuesCleaningOfItsWornCells)
{
    // A room behind a closed door, its floor worn but for one cell.
    WallBox(8, 3, 16, 12);
    for (int y = 4; y < 12; ++y)
        for (int x = 9; x < 16; ++x)
        {
            SetMaterial(x, y, MaterialLibrary::MaterialConcreteFloor);
            m_world->GetCell(x, y)->m_condition = 40.0f;
        }
    m_world->GetCell(12, 8)->m_condition = 90.0f;
    SetMaterial(8, 8, MaterialLibrary::MaterialConcreteFloor);
    // The only way in is a door at (8, 8).
    Place(WorldObject::TypeDoor, 8.5f, 8.5f);
    RebuildSectors();
    // Enough escape map passes for its values to settle across the grid.
    for (int i = 0; i < 20 * m_world->m_numCellsY; ++i)
        m_world->m_escapeMap->Update();
    // The cell (12, 8) is counted as lying behind a door.
    ASSERT_GT(m_world->m_escapeMap->GetValue(12, 8)->m_doors, 0);

    Worker* janitor = Hire(WorldObject::TypeEntityJanitor, 3.5f, 8.5f);
    // Sent to (11.5, 7.5), cell (11, 7).
    janitor->PlayerSetsTarget(11.5f, 7.5f, ObjectId());
    // The 3 by 3 cells around his target are each queued for cleaning, indoor or outdoor, except
    // the one in good condition.
    for (int y = 6; y <= 8; ++y)
        for (int x = 10; x <= 12; ++x)
        {
            const bool queued = Queue().LookupJob(x, y, WorkQueueItem::TypeImproveCellIndoor, -1) ||
                                Queue().LookupJob(x, y, WorkQueueItem::TypeImproveCellOutdoor, -1);
            EXPECT_EQ(queued, x != 12 || y != 8) << "cell " << x << "," << y;
        }
    // Eight jobs: the nine cells less the unworn one.
    EXPECT_EQ(Queue().Size(), 8);
}

TEST_F(WorkerTest, ASavedDesignatedRoomIsClearedByTheFirstUpdate)
{
    // A 4 by 4 storage zone from cell (12, 4), whose room the workman is given.
    MaterialLibrary::SetZone(12, 4, 4, 4, MaterialLibrary::ZoneStorage);
    Worker* workman = Hire(WorldObject::TypeEntityWorkman, 5.5f, 5.5f);
    workman->m_room = m_world->GetCell(13, 5)->m_room;
    ASSERT_TRUE(workman->m_room.IsValid());
    const ObjectId id = workman->m_id;
    Reload();
    auto* loaded = dynamic_cast<Worker*>(m_world->GetObject(id));
    ASSERT_NE(loaded, nullptr);
    // The room survives the load and is dropped only by the first update.
    EXPECT_TRUE(loaded->m_room.IsValid());
    loaded->Update(kFrame);
    EXPECT_FALSE(loaded->m_room.IsValid());
}

class WorkerSoundTest : public WorkerTest
{
protected:
    void SetUp() override
    {
        WorkerTest::SetUp();
        // The sound system starts before its samples and designs are added.
        m_sound.Start(&m_game);
        m_sound.m_samples->AddSample("beep", 1, 1000, 1000);
        // One event for the workman while hauling, using the beep sample.
        ReadDesign(g_soundSystem->GetBlueprints(),
                   OneEvent("Workman", Worker::HaulingState, "  SOUNDNAME beep\n  POSITIONTYPE 2\n  LOOPTYPE 1\n"));
    }
    void TearDown() override
    {
        // The workmen silence their sounds as they go, while the system lives.
        WorkerTest::TearDown();
        m_sound.Stop();
    }

    // The wall runs along row 8 from x = 25 to 30, well away from the pile at (3.5, 12.5).
    static constexpr int kWallX = 25;

    WorldSoundGame m_game;
    RecordingSoundSystem m_sound;
};

TEST_F(WorkerSoundTest, WorkmenBuildAWallFromTheQueueWithOneHaulingSoundPerHaul)
{
    // The pile lies far enough from the wall to be hauled whole.
    MakeWorld(40, 16);
    // Materials are not placed at once: each wall cell needs a brick carried to it.
    m_world->m_immediateMaterials = false;
    Bricks(3.5f, 12.5f, 10);
    const int bricksBefore = CountBricks();
    std::vector<Worker*> workmen;
    for (int i = 0; i < 3; ++i)
        workmen.push_back(Hire(WorldObject::TypeEntityWorkman, 4.5f + i, 3.5f));
    for (int x = kWallX; x < kWallX + 6; ++x)
        Queue().Request_Construction(x, 8, kWall);

    // Per workman: hauls begun, sound handles started, whether he hauled in the last frame, and
    // his last sound handle.
    std::map<Worker*, int> hauls;
    std::map<Worker*, int> soundStarts;
    std::map<Worker*, bool> hauling;
    std::map<Worker*, int> handle;
    int frame = 0;
    // Runs until every wall job is done, at most 6000 frames.
    for (; frame < 6000 && Queue().Size() > 0; ++frame)
    {
        for (Worker* workman : workmen)
            workman->Update(kFrame);
        RunRoutes();
        m_world->m_timeIndex += kFrame;
        for (Worker* workman : workmen)
        {
            WorldObject* load = m_world->GetObject(workman->m_carrying);
            // A haul begins on the frame a haul-type object first shows in his arms.
            const bool now = load && Entity::IsHaul(load->m_type);
            if (now && !hauling[workman])
                ++hauls[workman];
            hauling[workman] = now;
            // Each new valid handle counts as one sound started.
            if (workman->m_soundHandle != -1 && workman->m_soundHandle != handle[workman])
                ++soundStarts[workman];
            handle[workman] = workman->m_soundHandle;
        }
    }
    ASSERT_EQ(Queue().Size(), 0) << "the wall was not finished in " << frame << " frames";
    for (int x = kWallX; x < kWallX + 6; ++x)
        EXPECT_EQ(m_world->GetCell(x, 8)->m_material, kWall) << "cell " << x;
    // Six wall cells used exactly six bricks.
    EXPECT_EQ(CountBricks(), bricksBefore - 6);
    int totalHauls = 0;
    for (Worker* workman : workmen)
    {
        // A haul is sounded at the next check, unless it ends first.
        EXPECT_LE(soundStarts[workman], hauls[workman]);
        EXPECT_GE(soundStarts[workman], hauls[workman] - 1);
        totalHauls += hauls[workman];
    }
    // At least one haul took place, so the bounds above were tested.
    EXPECT_GE(totalHauls, 1);
}

}  // namespace
