/*
 * Follows jobs to completion. ProgressJob adds work until m_workTotal is reached, and
 * NotifyFinished, called through Finish, applies the result to the world: a repair, a wall built
 * from a pile, cleaning around a cell, dumping, storing into a slot, and shackling or unshackling
 * prisoners. Each test raises its job through a Request_ call, attaches objects with AssignObject
 * where needed, finishes the job and checks the world. CountType counts live objects of one type
 * to show what finishing creates or consumes.
 */
#include <gtest/gtest.h>

#include "people/people_fixture.h"
#include "world/people/prisoner.h"
#include "world/security/escape_map.h"
#include "world/stack.h"

namespace
{

class WorkQueueProgressTest : public PeopleFixture
{
protected:
    // Ends the job as its worker would once the work is done.
    void Finish(WorkQueueItem& job) { Queue().NotifyFinished(job.m_id); }

    int CountType(int type)
    {
        int count = 0;
        // ValidIndex skips freed slots in the object list.
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
            if (m_world->m_objects.ValidIndex(i) && m_world->m_objects[i]->m_type == type)
                ++count;
        return count;
    }
};

TEST_F(WorkQueueProgressTest, WorkAddsUpToTheTotal)
{
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 5.5f, 5.5f);
    WorldObject* bed = Place(WorldObject::TypeBed, 8.5f, 8.5f);
    bed->m_damage = 0.8f;
    Queue().Request_RepairObject(bed->m_id);
    WorkQueueItem* job = Queue().LookupJob(bed->m_id, WorkQueueItem::TypeRepairObject);
    ASSERT_NE(job, nullptr);
    // A total of 6 needs six steps of 1.0, so ProgressJob returns false for steps 1 to 5 and true
    // on the sixth.
    job->m_workTotal = 6.0f;
    for (int step = 1; step <= 6; ++step)
        EXPECT_EQ(job->ProgressJob(workman, 1.0f), step == 6) << "step " << step;
    // No work sound remains set once the work is done.
    EXPECT_EQ(job->m_workSound, -1);
    Finish(*job);
    // Finishing restores the bed from damage 0.8 to 0.
    EXPECT_EQ(bed->m_damage, 0.0f);

    WorkQueueItem instant;
    // A default item has nothing to do, so even a zero step completes it.
    EXPECT_TRUE(instant.ProgressJob(workman, 0.0f)) << "no work to do is done at once";
}

TEST_F(WorkQueueProgressTest, AWallUsesOneBrickOfItsPile)
{
    auto* bricks = dynamic_cast<Stack*>(Place(WorldObject::TypeStack, 6.5f, 6.5f));
    bricks->m_contents = WorldObject::TypeBrick;
    bricks->m_quantity = 5;
    Queue().Request_Construction(6, 6, kWall);
    WorkQueueItem* job = Queue().LookupJob(6, 6, WorkQueueItem::TypeConstruct, -1);
    // The pile is attached to the job as its material before finishing.
    Queue().AssignObject(job, bricks->m_id);
    Finish(*job);
    EXPECT_EQ(m_world->GetCell(6, 6)->m_material, kWall);
    // One brick is taken from the pile of 5, and no loose brick object is left behind.
    EXPECT_EQ(bricks->m_quantity, 4);
    EXPECT_EQ(CountType(WorldObject::TypeBrick), 0);
}

TEST_F(WorkQueueProgressTest, CleaningReachesTheNeighboursOnTheGridOnly)
{
    // Two opposite corners and one inner cell; the corners have neighbours that lie off the grid.
    for (WorldPosition cell : {WorldPosition(0, 0), WorldPosition(kWidth - 1, kHeight - 1), WorldPosition(5, 5)})
    {
        SCOPED_TRACE(testing::Message() << cell.x << "," << cell.y);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                m_world->GetCell(x, y)->m_condition = 10.0f;
        // The x neighbour toward the inside of the grid starts at 90; every other cell starts at
        // 10.
        m_world->GetCell(cell.x + (cell.x == 0 ? 1 : -1), cell.y)->m_condition = 90.0f;
        Queue().Request_ImproveCell(cell.x, cell.y);
        ASSERT_GT(Queue().Size(), 0);
        Finish(*Queue().GetJob(Queue().Size() - 1));
        // Neighbours off the grid map to the shared outside cell, which must stay untouched.
        EXPECT_TRUE(WorldCell::s_outsideCell.IsPristine()) << "nothing written off the grid";
        EXPECT_EQ(m_world->GetCell(cell.x, cell.y)->m_condition, 100.0f);
        EXPECT_EQ(m_world->GetCell(cell.x + (cell.x == 0 ? 1 : -1), cell.y)->m_condition, 100.0f) << "clamped";
        // Finishing sets the cell to 100 and raises its grid neighbours: the one at 90 stops at
        // 100, and the y neighbour goes from 10 to 35. A cell three away along x stays at 10.
        EXPECT_EQ(m_world->GetCell(cell.x, cell.y + (cell.y == 0 ? 1 : -1))->m_condition, 35.0f);
        EXPECT_EQ(m_world->GetCell(cell.x + 3 > kWidth - 1 ? cell.x - 3 : cell.x + 3, cell.y)->m_condition, 10.0f);
    }
}

TEST_F(WorkQueueProgressTest, DumpedRubbishGoesIntoTheGarbage)
{
    WorldObject* rubbish = Place(WorldObject::TypeBrick, 4.5f, 4.5f);
    Queue().Request_DumpObject(rubbish->m_id);
    WorkQueueItem* job = Queue().LookupJob(rubbish->m_id, WorkQueueItem::TypeDumpObject);
    ASSERT_NE(job, nullptr);
    // The id is kept because the object itself is gone after finishing.
    const ObjectId id = rubbish->m_id;
    Finish(*job);
    EXPECT_EQ(m_world->GetObject(id), nullptr);
    EXPECT_EQ(CountType(WorldObject::TypeGarbage), 1);
}

TEST_F(WorkQueueProgressTest, AStoredPileLeavesTheContainerItWasIn)
{
    // Stored straight from a washer into an ironing board, as a worker does
    // who takes it without carrying it: the washer must let it go.
    WorldObject* washer = Place(WorldObject::TypeLaundryMachine, 5.0f, 5.0f);
    WorldObject* board = Place(WorldObject::TypeIroningBoard, 10.5f, 5.5f);
    // Three crumpled uniforms in washer slot 0, hidden as they are inside the machine.
    Stack* load = LoadStack(*washer, 0, WorldObject::TypeCrumpledPrisonerUniform, 3);
    load->m_hidden = true;
    Vector2 slot, facing;
    board->GetSlotPosition(0, slot, facing);
    // The store job targets the cell of the board's slot 0.
    Queue().Request_StoreObject(static_cast<int>(slot.x), static_cast<int>(slot.y), board->m_id, 0, load->m_id);
    WorkQueueItem* job = Queue().LookupJob(load->m_id, WorkQueueItem::TypeStoreObject);
    ASSERT_NE(job, nullptr);
    Finish(*job);
    EXPECT_FALSE(washer->m_slots[0].IsValid());
    EXPECT_FALSE(load->m_hidden) << "the washer opened to give it up";
    EXPECT_EQ(board->m_slots[0], load->m_id);
    EXPECT_EQ(load->m_carrierId, board->m_id);
}

TEST_F(WorkQueueProgressTest, PunishingShacklesTheLivingAndASecureEscortUnshacklesThem)
{
    auto* alive = Person<Prisoner>(WorldObject::TypeEntityPrisoner, 4.5f, 4.5f);
    auto* dead = Person<Prisoner>(WorldObject::TypeEntityPrisoner, 6.5f, 4.5f);
    // Damage 1.0 counts as dead, and a dead prisoner is not shackled.
    dead->m_damage = 1.0f;
    for (Prisoner* prisoner : {alive, dead})
    {
        const int id = Queue().Request_PunishPrisoner(prisoner->m_id);
        ASSERT_NE(Queue().LookupJob(id), nullptr);
        Finish(*Queue().LookupJob(id));
    }
    EXPECT_TRUE(alive->m_shackled);
    EXPECT_FALSE(dead->m_shackled);

    // Escorted to where there is no way out, he loses the shackles.
    ASSERT_TRUE(m_world->m_escapeMap->IsSecure(4, 4));
    const int escort = Queue().Request_EscortPrisoner(alive->m_id, 10, 10);
    ASSERT_NE(Queue().LookupJob(escort), nullptr);
    // The prisoner is attached as the escort's object before the job is finished.
    Queue().AssignObject(Queue().LookupJob(escort), alive->m_id);
    Finish(*Queue().LookupJob(escort));
    EXPECT_FALSE(alive->m_shackled);
}

}  // namespace
