/*
 * Tests for laundry baskets and laundry machines in a small built world. The fixture builds a
 * laundry room and a cell block joined by a yard, then places baskets and forces a decision with
 * Decide. It reads back what each basket asked for from the store and move jobs in the shared work
 * queue. The two static sector cursors on LaundryBasket are shared by every basket, so SetUp
 * resets them for each test. Machine tests step Update in fixed kDt slices and count the sounds
 * still playing through SoundSpy.
 */
#include <gtest/gtest.h>

#include <vector>

#include "math/random.h"
#include "navigation_fixture.h"
#include "power_fixture.h"
#include "world/facilities/laundry_basket.h"
#include "world/facilities/laundry_machine.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/security/sector_system.h"
#include "world/stack.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"

// Laundry baskets deciding where to go and what to take, read back from the
// jobs they ask for, and a laundry machine washing what is stored in it.
namespace
{

using W = WorldObject;
using Job = WorkQueueItem;
using Library = MaterialLibrary;

// The step for every Update in these tests. Run converts seconds to steps with rounding, so
// Run(19.5f) is 195 updates.
constexpr float kDt = 0.1f;
// With a fixed seed, random draws such as the 10 to 20 second decision wait and the choice of
// where an empty basket goes repeat from run to run.
constexpr unsigned kSeed = 4711;

// A walled Laundry room (inside 2..10 x 2..8) and a walled cell block
// (inside 15..27 x 2..8, no room, a small Cell room in its corner), each
// with a door onto the yard between them.
class LaundryTest : public NavigationFixture
{
protected:
    static constexpr int kWorldW = 40;
    static constexpr int kWorldH = 14;

    void SetUp() override
    {
        NavigationFixture::SetUp();
        MakeWorld(kWorldW, kWorldH);
        // The seed is reset after the world is built, so each test draws the same sequence
        // whatever ran before it.
        g_random.Seed(kSeed);
        // The cursors are static, so one test's stepping would otherwise carry into the next. From
        // -1 the first search lands on slot 0, as TheCursorsStepThroughTheSectorTableOneSlotACall
        // checks.
        LaundryBasket::s_nextLoadCellblock = -1;
        LaundryBasket::s_nextUnloadCellblock = -1;
        CreateZone(1, 1, 10, 8, Library::MaterialConcreteTiles, Library::MaterialConcreteWall, Library::ZoneLaundry);
        // A zone of -1 gives the block walls and floor but no room; only the corner cells set
        // below become a Cell room.
        CreateZone(14, 1, 14, 8, Library::MaterialConcreteFloor, Library::MaterialConcreteWall, -1);
        Library::SetZone(15, 2, 2, 1, Library::ZoneCell);
        // Row 5 of each wall (x 11 and 14) gets floor and a door, so the laundry and the block
        // each open onto the yard.
        for (int x : {11, 14})
        {
            SetMaterial(x, 5, Library::MaterialConcreteFloor);
            Place(W::TypeDoor, x + 0.5f, 5.5f);
        }
        // Runs after all building, so SectorAt and GetSector reflect the finished walls and doors.
        RebuildSectors();
    }
    void TearDown() override
    {
        m_sounds.Stop();
        NavigationFixture::TearDown();
    }

    WorkQueue& Work() { return *m_world->m_workQueue; }
    int SectorAt(int x, int y) { return Sectors()->GetCell(x, y).m_sectorId; }
    ObjectId LaundryRoom() { return m_world->GetCell(5, 5)->m_room; }

    LaundryBasket* Basket(float x, float y) { return static_cast<LaundryBasket*>(Place(W::TypeLaundryBasket, x, y)); }
    // Always loads into slot 0 of the object.
    Stack* Load(W& into, int contents, int quantity) { return LoadStack(into, 0, contents, quantity); }
    // The basket decides now.
    static void Decide(LaundryBasket& basket)
    {
        // Clearing the timer makes the next Update decide, whatever wait was left.
        basket.m_decisionTimer = 0.0f;
        basket.Update(kDt);
    }

    // The jobs of a type, in queue order.
    std::vector<Job*> Jobs(int type)
    {
        // Queue order is kept because tests compare whole vectors of jobs or ids.
        std::vector<Job*> jobs;
        for (int i = 0; i < Work().Size(); ++i)
            if (Work().GetJob(i)->m_type == type)
                jobs.push_back(Work().GetJob(i));
        return jobs;
    }
    // The sectors towards which the basket is to be moved.
    std::vector<int> BasketMoves(const LaundryBasket& basket)
    {
        // One entry per move job assigned to the basket: the sector of its target cell, not the
        // cell itself.
        std::vector<int> sectors;
        for (Job* job : Jobs(Job::TypeMoveObject))
            if (job->AssignedObject() == basket.m_id)
                sectors.push_back(SectorAt(job->m_cellX, job->m_cellY));
        return sectors;
    }

    SoundSpy m_sounds;
};

TEST_F(LaundryTest, ABasketDecidesWhenPutDownAndASecondAfterBeingLoaded)
{
    LaundryBasket* basket = Basket(5.5f, 5.5f);
    // A newly placed basket decides on its first update.
    EXPECT_EQ(basket->m_decisionTimer, 0.0f);
    basket->m_decisionTimer = 12.0f;
    basket->NotifyDropped();
    EXPECT_EQ(basket->m_decisionTimer, 0.0f);
    Load(*basket, W::TypePrisonerUniform, 3);
    // Loading sets a one second wait rather than an immediate decision.
    EXPECT_EQ(basket->m_decisionTimer, 1.0f);

    // Nothing to do anywhere: it looks again a second later.
    basket->Update(1.0f);
    EXPECT_EQ(Work().Size(), 0);
    EXPECT_EQ(basket->m_decisionTimer, 1.0f);

    // A decision that asks for something waits 10 to 20 seconds.
    PlaceStack(W::TypePrisonerUniform, 10, 8.5f, 6.5f);
    basket->Update(1.0f);
    ASSERT_EQ(Jobs(Job::TypeStoreObject).size(), 1u);
    EXPECT_GE(basket->m_decisionTimer, 10.0f);
    EXPECT_LT(basket->m_decisionTimer, 20.0f);

    // While a job holds the basket, or someone pushes it, it decides nothing.
    Work().Request_MoveObject(20, 5, basket->m_id, false, false);
    const int jobs = Work().Size();
    Decide(*basket);
    EXPECT_EQ(Work().Size(), jobs);
}

TEST_F(LaundryTest, APushedBasketPlaysItsPushSoundUntilLetGo)
{
    m_sounds.Start("LaundryBasket", {"Push"});
    LaundryBasket* basket = Basket(5.5f, 5.5f);
    m_sounds.Hear(*basket);
    W* workman = Place(W::TypeEntityWorkman, 5.5f, 6.5f);
    // Carried twice with an update between. The push sound must still be a single instance, not
    // one per notification.
    basket->NotifyCarried(workman->m_id);
    basket->Update(kDt);
    basket->NotifyCarried(workman->m_id);
    basket->Update(kDt);
    EXPECT_EQ(m_sounds.Played("Push"), 1);
    // CarriedUpdates + 1 updates with no new NotifyCarried, so the basket counts as let go and its
    // sound stops.
    for (int i = 0; i <= W::CarriedUpdates; ++i)
        basket->Update(kDt);
    EXPECT_EQ(m_sounds.Played("Push"), 0);
}

TEST_F(LaundryTest, InTheLaundryNineCleanUniformsAreToppedUpAndTenGoOut)
{
    for (int beds = 0; beds < 3; ++beds)
        Place(W::TypeBed, 20.5f + 2.0f * beds, 5.0f);
    // The three beds in the block need uniforms, and this spare stack in the laundry can fill the
    // basket.
    Stack* spare = PlaceStack(W::TypePrisonerUniform, 10, 8.5f, 6.5f);

    LaundryBasket* basket = Basket(5.5f, 5.5f);
    // With 9 clean uniforms in the laundry, the basket fetches the spare stack instead of leaving.
    Stack* clean = Load(*basket, W::TypePrisonerUniform, 9);
    Decide(*basket);
    std::vector<Job*> stores = Jobs(Job::TypeStoreObject);
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0]->AssignedObject(), spare->m_id);
    EXPECT_EQ(stores[0]->m_targetObj, basket->m_id);
    EXPECT_TRUE(BasketMoves(*basket).empty());

    // While the store job ends on its cell the basket waits for it.
    Decide(*basket);
    EXPECT_EQ(Jobs(Job::TypeStoreObject).size(), 1u);
    Work().CancelJob(stores[0]->m_id, false);

    // With 10 it goes out. Each decision looks at one slot of the sector table, so the loop makes
    // at most NumSectors decisions before the move to the block with the beds should appear.
    clean->m_quantity = 10;
    for (int i = 0; i < Sectors()->NumSectors() && BasketMoves(*basket).empty(); ++i)
        Decide(*basket);
    EXPECT_EQ(BasketMoves(*basket), std::vector<int>{SectorAt(20, 5)});
}

TEST_F(LaundryTest, ADirtyLoadInTheLaundryGoesIntoAFreeMachineOnce)
{
    // This machine already holds a load, so the store job must target the empty second machine.
    W* busy = Place(W::TypeLaundryMachine, 4.0f, 4.0f);
    Load(*busy, W::TypeDirtyPrisonerUniform, 2);
    W* machine = Place(W::TypeLaundryMachine, 8.0f, 4.0f);
    LaundryBasket* basket = Basket(5.5f, 7.5f);
    Stack* dirty = Load(*basket, W::TypeDirtyPrisonerUniform, 6);

    Decide(*basket);
    std::vector<Job*> stores = Jobs(Job::TypeStoreObject);
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0]->m_targetObj, machine->m_id);
    EXPECT_EQ(stores[0]->AssignedObject(), dirty->m_id);
    EXPECT_EQ(stores[0]->m_matType, 0);

    // The stack has its job: it is not offered again.
    Decide(*basket);
    EXPECT_EQ(Jobs(Job::TypeStoreObject).size(), 1u);
    // The repeated decision adds no job and still leaves a wait of at least ten seconds.
    EXPECT_GE(basket->m_decisionTimer, 10.0f);
}

TEST_F(LaundryTest, InACellBlockABasketCollectsEveryFreeDirtyUniform)
{
    std::vector<W*> uniforms;
    for (int i = 0; i < 4; ++i)
        uniforms.push_back(Place(W::TypeDirtyPrisonerUniform, 18.5f + i, 6.5f));
    // One is already on its way somewhere; one lies in another sector.
    Work().Request_MoveObject(19, 7, uniforms[0]->m_id, false, false);
    Place(W::TypeDirtyPrisonerUniform, 5.5f, 3.5f);

    LaundryBasket* basket = Basket(22.5f, 4.5f);
    Decide(*basket);
    std::vector<ObjectId> collected;
    for (Job* job : Jobs(Job::TypeStoreObject))
    {
        EXPECT_EQ(job->m_targetObj, basket->m_id);
        // Every store job ends on the basket's own cell: 22.5, 4.5 truncates to 22, 4.
        EXPECT_EQ(job->m_cellX, 22);
        EXPECT_EQ(job->m_cellY, 4);
        collected.push_back(job->AssignedObject());
    }
    // The three free uniforms, in placement order.
    EXPECT_EQ(collected, (std::vector<ObjectId>{uniforms[1]->m_id, uniforms[2]->m_id, uniforms[3]->m_id}));
}

TEST_F(LaundryTest, CleanUniformsGoOneToEachBedThatLacksOne)
{
    std::vector<W*> beds;
    for (int i = 0; i < 5; ++i)
        beds.push_back(Place(W::TypeBed, 18.5f + 2.0f * i, 4.0f));
    // A bed's target is the cell under its slot 1 position, truncated to whole cells.
    auto spot = [&](int bed) {
        Vector2 pos, facing;
        beds[bed]->GetSlotPosition(1, pos, facing);
        return WorldPosition(static_cast<int>(pos.x), static_cast<int>(pos.y));
    };
    // Bed 0 has its uniform near; one is already on its way to bed 1.
    Place(W::TypePrisonerUniform, spot(0).x + 0.9f, spot(0).y + 0.5f);
    W* coming = Place(W::TypePrisonerUniform, 25.5f, 7.5f);
    Work().Request_MoveObject(spot(1).x, spot(1).y, coming->m_id, false, false);

    LaundryBasket* basket = Basket(22.5f, 7.5f);
    Stack* clean = Load(*basket, W::TypePrisonerUniform, 2);
    // Two uniforms, with beds 0 and 1 covered: beds 2 and 3 get one each, and bed 4 gets none
    // because the stack runs out.
    EXPECT_TRUE(basket->SearchForCellsNeedingUniform());
    EXPECT_EQ(clean->m_quantity, 0);
    std::vector<WorldPosition> targets;
    for (Job* job : Jobs(Job::TypeMoveObject))
    {
        W* uniform = m_world->GetObject(job->AssignedObject());
        if (uniform != coming)
        {
            ASSERT_NE(uniform, nullptr);
            EXPECT_EQ(uniform->m_type, W::TypePrisonerUniform);
            targets.emplace_back(job->m_cellX, job->m_cellY);
        }
    }
    EXPECT_EQ(targets, (std::vector<WorldPosition>{spot(2), spot(3)})) << "handing out stops when the stack is empty";
    // With the stack spent, a second search asks for nothing.
    EXPECT_FALSE(basket->SearchForCellsNeedingUniform());
}

TEST_F(LaundryTest, TheCursorsStepThroughTheSectorTableOneSlotACall)
{
    const int slots = Sectors()->NumSectors();
    ASSERT_GE(slots, 3);
    LaundryBasket* first = Basket(5.5f, 5.5f);
    LaundryBasket* second = Basket(6.5f, 5.5f);
    // Nothing to collect anywhere: every call fails, and still steps on.
    EXPECT_FALSE(first->SearchForCellBlockToCollect());
    EXPECT_EQ(LaundryBasket::s_nextLoadCellblock, 0);
    EXPECT_FALSE(second->SearchForCellBlockToCollect());
    EXPECT_EQ(LaundryBasket::s_nextLoadCellblock, 1);
    // The unload cursor moves separately and leaves the collect cursor at 1.
    EXPECT_FALSE(first->SearchForCellBlockToUnload());
    EXPECT_EQ(LaundryBasket::s_nextUnloadCellblock, 0);
    EXPECT_EQ(LaundryBasket::s_nextLoadCellblock, 1);

    // A world without sectors leaves the cursors where they are.
    MakeWorld(kWorldW, kWorldH);
    LaundryBasket* lone = Basket(5.5f, 5.5f);
    EXPECT_FALSE(lone->SearchForCellBlockToCollect());
    EXPECT_FALSE(lone->SearchForCellBlockToUnload());
    EXPECT_EQ(LaundryBasket::s_nextLoadCellblock, 1);
    EXPECT_EQ(LaundryBasket::s_nextUnloadCellblock, 0);
}

TEST_F(LaundryTest, ASectorWithABasketOrOneOnItsWayIsNeverChosen)
{
    Place(W::TypeDirtyPrisonerUniform, 20.5f, 6.5f);
    const int block = SectorAt(20, 5);
    LaundryBasket* basket = Basket(5.5f, 5.5f);
    LaundryBasket* other = Basket(24.5f, 4.5f);
    const int slots = Sectors()->NumSectors();
    // One call per slot, so the shared cursor passes every sector once before the move jobs are
    // read.
    auto chosen = [&]() {
        for (int i = 0; i < slots; ++i)
            basket->SearchForCellBlockToCollect();
        return BasketMoves(*basket);
    };
    EXPECT_EQ(LaundryBasket::CountSectorLaundryBaskets(block), 1);
    EXPECT_TRUE(chosen().empty());

    // The other basket is on its way out of the block, and another on its way in.
    other->m_pos.Set(5.5f, 6.5f);
    other->m_decisionTimer = 100.0f;
    other->Update(kDt);
    LaundryBasket* third = Basket(7.5f, 6.5f);
    Work().Request_MoveObject(20, 3, third->m_id, false, false);
    EXPECT_EQ(LaundryBasket::CountSectorLaundryBaskets(block), 1);
    EXPECT_TRUE(chosen().empty());

    // The only move job is the third basket's. Cancelling it leaves the block with no basket
    // present or coming.
    Work().CancelJob(Jobs(Job::TypeMoveObject)[0]->m_id, false);
    EXPECT_EQ(LaundryBasket::CountSectorLaundryBaskets(block), 0);
    std::vector<int> moves = chosen();
    EXPECT_EQ(moves, std::vector<int>{block});
    // The spot is free floor of the block, outside its cells.
    Job* move = Jobs(Job::TypeMoveObject)[0];
    Room* room = m_world->GetCell(move->m_cellX, move->m_cellY)->GetRoom();
    EXPECT_TRUE(room == nullptr || room->m_roomType != Library::ZoneCell);
    EXPECT_FALSE(Blocks(move->m_cellX, move->m_cellY));
}

TEST_F(LaundryTest, BasketPositionsAvoidWallsObjectsAndCells)
{
    Sector* block = Sectors()->GetSector(20, 5);
    ASSERT_NE(block, nullptr);
    // Fifty draws, so any of the random positions that breaks a rule is likely to show.
    for (int i = 0; i < 50; ++i)
    {
        WorldPosition cell;
        ASSERT_TRUE(LaundryBasket::SearchForBasketPosition(block, cell));
        EXPECT_EQ(SectorAt(cell.x, cell.y), block->m_id);
        EXPECT_FALSE(Blocks(cell.x, cell.y));
        EXPECT_FALSE(m_world->LookupObject(cell.x, cell.y, -1).IsValid());
        Room* room = m_world->GetCell(cell.x, cell.y)->GetRoom();
        EXPECT_TRUE(room == nullptr || room->m_roomType != Library::ZoneCell);
    }
    WorldPosition unused;
    // No sector, no position.
    EXPECT_FALSE(LaundryBasket::SearchForBasketPosition(nullptr, unused));
}

TEST_F(LaundryTest, AnEmptyBasketAwayFromTheLaundrySometimesGoesBack)
{
    LaundryBasket* basket = Basket(22.5f, 4.5f);
    int decisions = 0;
    // Capped at 200 decisions. With the fixed seed the basket must choose to go back within that
    // many.
    while (BasketMoves(*basket).empty() && decisions < 200)
    {
        Decide(*basket);
        ++decisions;
        if (BasketMoves(*basket).empty())
        {
            // A decision that moves nothing rechecks one second later.
            EXPECT_EQ(basket->m_decisionTimer, 1.0f);
        }
    }
    ASSERT_EQ(BasketMoves(*basket), std::vector<int>{SectorAt(5, 5)});
    Job* move = Jobs(Job::TypeMoveObject)[0];
    // The target cell lies inside the laundry room itself, not just its sector.
    EXPECT_EQ(m_world->GetCell(move->m_cellX, move->m_cellY)->m_room, LaundryRoom());
}

// A 2 x 2 machine in the laundry, on with the world's electricity off.
class LaundryMachineTest : public LaundryTest
{
protected:
    void SetUp() override
    {
        LaundryTest::SetUp();
        // Centred at 5.0, 5.0, the 2 x 2 machine stands on cells 4..5 by 4..5 in the laundry.
        m_machine = static_cast<LaundryMachine*>(Place(W::TypeLaundryMachine, 5.0f, 5.0f));
        m_sounds.Start("LaundryMachine", {"DoorClose", "DoorOpen", "Wash"});
        m_sounds.Hear(*m_machine);
    }
    void Run(float seconds)
    {
        // 30 - kDt gives 299.5, which truncates to 299 updates. The + 0.5 guards against float
        // division landing just under a whole count.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i)
            m_machine->Update(kDt);
    }

    LaundryMachine* m_machine = nullptr;
};

TEST_F(LaundryMachineTest, FiveUniformsTakeFiftySecondsOfWashingWhileOn)
{
    Stack* load = Load(*m_machine, W::TypeDirtyPrisonerUniform, 5);
    // One update closes the door, hides the load and starts washing.
    Run(kDt);
    EXPECT_TRUE(load->m_hidden);
    EXPECT_EQ(m_sounds.Played("DoorClose"), 1);
    EXPECT_EQ(m_sounds.Played("Wash"), 1);

    // Thirty seconds of washing in all. The fifteen switched off add no progress.
    Run(30.0f - kDt);
    m_machine->Switch(false);
    Run(15.0f);
    EXPECT_EQ(load->m_contents, W::TypeDirtyPrisonerUniform);
    EXPECT_EQ(m_sounds.Played("Wash"), 0) << "paused";

    m_machine->Switch(true);
    // 49.5 seconds on: still dirty. One more second passes the 50 second mark, and the load
    // becomes crumpled and is marked for redraw.
    Run(19.5f);
    EXPECT_EQ(load->m_contents, W::TypeDirtyPrisonerUniform);
    Run(1.0f);
    EXPECT_EQ(load->m_contents, W::TypeCrumpledPrisonerUniform);
    EXPECT_TRUE(load->m_redraw);
    EXPECT_EQ(m_sounds.Played("Wash"), 0) << "a crumpled load is not washed";
    EXPECT_EQ(m_sounds.Played("DoorClose"), 1);

    // Unloading shows the stack again, frees slot 0 and opens the door.
    load->NotifyUnloaded();
    EXPECT_FALSE(load->m_hidden);
    EXPECT_FALSE(m_machine->m_slots[0].IsValid());
    EXPECT_EQ(m_sounds.Played("DoorOpen"), 1);
}

TEST_F(LaundryMachineTest, ALoadTakenOutHalfWashedLeavesNoProgressToTheNext)
{
    Stack* first = Load(*m_machine, W::TypeDirtyPrisonerUniform, 5);
    Run(30.0f);
    // Taken out after 30 of its 50 seconds, the load is still dirty.
    first->NotifyUnloaded();
    EXPECT_EQ(first->m_contents, W::TypeDirtyPrisonerUniform);
    EXPECT_EQ(m_sounds.Played("DoorOpen"), 1);

    Stack* second = Load(*m_machine, W::TypeDirtyPrisonerUniform, 2);
    // The two uniform load finishes between 19.5 and 20.5 seconds, its own full time. None of the
    // first load's 30 seconds carries over.
    Run(19.5f);
    EXPECT_EQ(second->m_contents, W::TypeDirtyPrisonerUniform);
    Run(1.0f);
    EXPECT_EQ(second->m_contents, W::TypeCrumpledPrisonerUniform);
}

}  // namespace
