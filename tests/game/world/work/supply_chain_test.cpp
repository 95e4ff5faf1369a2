/*
 * Tests the supply chain: which orders are accepted, how trucks are loaded and timed, how
 * shortages are bought and paid, the hourly consumable targets, garbage trucks and hearses, direct
 * delivery to storage, saving the order, and a long randomized run. The chain keeps per-type
 * counters (on site, available, in use, required, and ingredient counts) that it refreshes in
 * CalculateShortages; Census snapshots them with CensusOf and Recount rebuilds them object by
 * object through the work queue so the two can be compared. Run steps the whole world and calls
 * NoteArrivals after each step to record every new truck once with its cargo.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "math/random.h"
#include "save_text.h"
#include "tosser/directory.h"
#include "world/container.h"
#include "world/facilities/supply_truck.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/stack.h"
#include "world/work/finance_system.h"
#include "world/work/supply_chain.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world_fixture.h"

namespace
{

// The step handed to every Update call in these tests.
constexpr float kStep = 0.1f;

// The five counters of every type, as the supply chain keeps them.
struct Census
{
    std::vector<int> onSite, available, inUse, required;
    std::vector<int> ingredients;
    // The defaulted comparison compares all five vectors element by element, so ASSERT_EQ fails on
    // any single mismatching counter.
    bool operator==(const Census&) const = default;
};

Census CensusOf(const Supplychain& chain)
{
    // Copies a raw counter array of n entries into a vector so snapshots can be compared after the
    // chain moves on.
    auto copy = [](const int* counts, int n) { return std::vector<int>(counts, counts + n); };
    return {copy(chain.m_onSite, Supplychain::NumObjectTypes), copy(chain.m_available, Supplychain::NumObjectTypes),
            copy(chain.m_inUse, Supplychain::NumObjectTypes), copy(chain.m_required, Supplychain::NumObjectTypes),
            copy(chain.m_ingredientCounts, Supplychain::NumIngredients)};
}

// The census the slow way: every object asks the work queue about itself.
Census Recount(World& world)
{
    Census census{std::vector<int>(Supplychain::NumObjectTypes), std::vector<int>(Supplychain::NumObjectTypes),
                  std::vector<int>(Supplychain::NumObjectTypes), std::vector<int>(Supplychain::NumObjectTypes),
                  std::vector<int>(Supplychain::NumIngredients)};
    auto valid = [](int type) { return type >= 0 && type < Supplychain::NumObjectTypes; };
    WorkQueue& queue = *world.m_workQueue;
    for (int i = 0; i < world.m_objects.Size(); ++i)
    {
        // Empty slots and objects flagged as garbage are left out of every counter.
        if (!world.m_objects.ValidIndex(i) || world.m_objects[i]->m_garbage)
            continue;
        WorldObject* object = world.m_objects[i];
        if (auto* stack = object->m_type == WorldObject::TypeStack ? dynamic_cast<Stack*>(object) : nullptr)
        {
            int c = stack->m_contents;
            if (!valid(c))
                continue;
            int taken = queue.CountJobsTakingFromStack(stack);
            census.onSite[c] += stack->m_quantity;
            // Items claimed by jobs move from available to in use; for a stack of 10 bricks with 3
            // taken, on site gets 10, available 7 and in use 3. The clamp keeps available from
            // going negative if more is claimed than the stack holds.
            census.available[c] += std::max(0, stack->m_quantity - taken);
            census.inUse[c] += taken;
            // The pile itself also counts as one object of type Stack.
            census.onSite[WorldObject::TypeStack] += 1;
            // Only ingredient subtypes 0 to 3 have a counter; subtype 4, which the churn test can
            // create, is counted on site but not as an ingredient.
            if (c == WorldObject::TypeIngredients && object->m_subType >= 0 && object->m_subType < 4)
                census.ingredients[object->m_subType] += std::max(0, stack->m_quantity - taken);
        }
        else if (auto* box = object->m_type == WorldObject::TypeBox ? dynamic_cast<Container*>(object) : nullptr)
        {
            int c = box->m_contents;
            if (!valid(c))
                continue;
            // A box holds one item of its contents and, like a stack, also counts as one Stack.
            census.onSite[c] += 1;
            census.onSite[WorldObject::TypeStack] += 1;
            (queue.IsObjectDueToBeConsumed(box) ? census.inUse : census.available)[c] += 1;
        }
        else if (WorldObject::IsMaterial(object->m_type))
        {
            census.onSite[object->m_type] += 1;
            (queue.IsObjectDueToBeConsumed(object) ? census.inUse : census.available)[object->m_type] += 1;
        }
        else if (!WorldObject::IsEntity(object->m_type) || object->m_damage < 1.0f)
            census.onSite[object->m_type] += 1;
    }
    for (int i = 0; i < queue.Size(); ++i)
    {
        const WorkQueueItem* job = queue.GetJob(i);
        int r = WorkQueue::DetermineResourceRequired(job);
        // Only jobs still waiting for materials add to required, and resource types below 1 are
        // skipped.
        if (!job->HasMaterialsAssigned() && r >= 1 && r < Supplychain::NumObjectTypes)
            census.required[r] += 1;
    }
    return census;
}

// A truck as it was when it came: the types of its cargo in order, and
// how many items each object held.
struct Arrival
{
    // Game minutes when the truck was first seen.
    double time;
    std::vector<int> types;
    std::vector<int> quantities;
};

class SupplyChainTest : public WorldFixture
{
protected:
    static constexpr int kMapWidth = 40;
    static constexpr int kMapHeight = 60;

    void SetUp() override
    {
        MakeWorld(kMapWidth, kMapHeight);
        // Land of the whole map, so the road runs down it.
        m_world->m_originW = kMapWidth;
        m_world->m_originH = kMapHeight;
        // A fixed seed makes the game's own random choices repeat from run to run.
        g_random.Seed(24);
    }

    Supplychain& Chain() { return *m_world->m_supplyChain; }
    FinanceSystem& Finance() { return *m_world->m_financeSystem; }

    Stack* Pile(int contents, int quantity, float x, float y)
    {
        // The cast assumes Place returned a Stack for TypeStack; the helper sets its contents and
        // size directly.
        auto* stack = dynamic_cast<Stack*>(Place(WorldObject::TypeStack, x, y));
        stack->m_contents = contents;
        stack->m_quantity = quantity;
        return stack;
    }

    // Runs the world for the game minutes, noting each truck as it comes.
    void Run(double minutes)
    {
        double end = m_world->m_timeIndex + minutes;
        // Stepping stops at the first step that reaches the end time, so a run may overshoot by
        // one step.
        while (m_world->m_timeIndex < end)
        {
            m_world->Update(kStep);
            NoteArrivals();
        }
    }

    void NoteArrivals()
    {
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
        {
            auto* truck = m_world->m_objects.ValidIndex(i) ? dynamic_cast<SupplyTruck*>(m_world->m_objects[i]) : nullptr;
            // Trucks are keyed by unique id, so a truck that stays for many steps is recorded
            // once, with the time and cargo seen on its first step.
            if (!truck || m_seen.count(truck->m_id.m_uniqueId))
                continue;
            m_seen[truck->m_id.m_uniqueId] = true;
            Arrival arrival{m_world->m_timeIndex, {}, {}};
            for (int c = 0; c < truck->m_cargo.Size(); ++c)
            {
                WorldObject* item = m_world->GetObject(truck->m_cargo[c]);
                // ASSERT_NE returns only from this helper, so the test keeps running but is marked
                // failed.
                ASSERT_NE(item, nullptr);
                auto* stack = dynamic_cast<Stack*>(item);
                // Stacks are recorded by what they hold and how many; any other cargo object is
                // one item of its own type.
                arrival.types.push_back(stack ? stack->m_contents : item->m_type);
                arrival.quantities.push_back(stack ? stack->m_quantity : 1);
            }
            m_arrivals.push_back(arrival);
        }
    }

    int CountTrucks()
    {
        int trucks = 0;
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
            trucks += m_world->m_objects.ValidIndex(i) && m_world->m_objects[i]->m_type == WorldObject::TypeSupplyTruck;
        return trucks;
    }

    std::map<int, bool> m_seen;
    std::vector<Arrival> m_arrivals;
};

TEST_F(SupplyChainTest, OrdersOutsideTheTypesOrOfNothingChangeNothing)
{
    const struct
    {
        int type;
        int count;
    } ignored[] = {{0, 5}, {106, 5}, {-1, 5}, {WorldObject::TypeBrick, 0}, {WorldObject::TypeBrick, -3}};
    for (const auto& order : ignored)
        Chain().OrderObject(order.type, order.count);
    EXPECT_EQ(Chain().m_order.CountTotalItems(), 0);
    for (int type : {-1, 106, 1000})
        EXPECT_EQ(Chain().CountAvailableObjects(type), 0) << type;

    // The caller's need comes with its supply: nothing spare appears.
    Chain().OrderObject(WorldObject::TypeBrick, 5);
    EXPECT_EQ(Chain().m_order.m_counts[WorldObject::TypeBrick], 5);
    EXPECT_EQ(Chain().m_onOrder[WorldObject::TypeBrick], 5);
    EXPECT_EQ(Chain().CountAvailableObjects(WorldObject::TypeBrick), 0);

    // Names the campaign cannot find arrive as -1: no truck for them.
    Chain().ImmediateDelivery(-1, 3, "Lost");
    Chain().ImmediateDelivery(106, 3, "Lost");
    EXPECT_EQ(CountTrucks(), 0);
}

TEST_F(SupplyChainTest, TrucksCarryEightInPriorityOrderTenMinutesApart)
{
    // With immediate materials off everything must come by truck.
    m_world->m_immediateMaterials = false;
    Chain().OrderObject(WorldObject::TypeBrick, 25);
    Chain().OrderObject(WorldObject::TypeEntityGuard, 1);
    Chain().OrderObject(WorldObject::TypeEntityWorkman, 20);
    Run(35.0);

    ASSERT_EQ(m_arrivals.size(), 3u);
    const int workman = WorldObject::TypeEntityWorkman;
    const int brick = WorldObject::TypeBrick;
    // Workmen are loaded first: 20 of them fill two trucks of eight and four places of the third,
    // then the guard, then bricks.
    EXPECT_EQ(m_arrivals[0].types, std::vector<int>(8, workman));
    EXPECT_EQ(m_arrivals[1].types, std::vector<int>(8, workman));
    EXPECT_EQ(m_arrivals[2].types,
              (std::vector<int>{workman, workman, workman, workman, WorldObject::TypeEntityGuard, brick, brick, brick}));
    // 25 bricks of a data stack size of 10 take three places.
    EXPECT_EQ(m_arrivals[2].quantities, (std::vector<int>{1, 1, 1, 1, 1, 10, 10, 5}));
    for (size_t i = 1; i < m_arrivals.size(); ++i)
        EXPECT_NEAR(m_arrivals[i].time - m_arrivals[i - 1].time, 10.0, 0.2) << i;
    EXPECT_EQ(Chain().m_order.CountTotalItems(), 0);
}

TEST_F(SupplyChainTest, AnOccupiedSpawnPointHoldsTheOrderToTheNextSlot)
{
    m_world->m_immediateMaterials = false;
    Chain().OrderObject(WorldObject::TypeBrick, 10);
    // The spawned truck is never driven, so it keeps blocking the spawn point.
    SupplyTruck* parked = Chain().SpawnDeliveryTruck();
    // Left standing: the world does not drive it.
    Chain().Update(kStep);
    // With the spawn point taken the order is not loaded and stays whole.
    EXPECT_EQ(Chain().m_order.m_counts[WorldObject::TypeBrick], 10);
    parked->m_delete = true;
    // The world update removes the deleted truck, and moving the clock on 10 minutes reaches the
    // next delivery slot, where the whole order goes out.
    m_world->Update(kStep);
    m_world->m_timeIndex += 10.0;
    Chain().Update(kStep);
    EXPECT_EQ(Chain().m_order.CountTotalItems(), 0);
}

TEST_F(SupplyChainTest, AShortageIsOrderedAndPaidForOnce)
{
    for (int x = 5; x < 11; ++x)
        m_world->m_workQueue->Request_Construction(x, 20, MaterialLibrary::MaterialBrickWall);
    int balance = Finance().m_balance;
    for (int tick = 0; tick < 50; ++tick)
    {
        m_world->m_timeIndex += kStep;
        Chain().Update(kStep);
    }
    int price = MaterialLibrary::GetObject(WorldObject::TypeBrick).m_price;
    ASSERT_LT(price, 0);
    // Prices are stored as negative amounts, so six bricks change the balance by six times the
    // price, charged once over all 50 ticks.
    EXPECT_EQ(Finance().m_balance, balance + 6 * price);
    ASSERT_EQ(Finance().m_recent.size(), 1u);
    // The whole purchase is a single finance entry labelled with the type's name.
    EXPECT_EQ(Finance().m_recent.front().m_label, "Brick");
    // The order left at once: the bricks on the truck now count as available.
    ASSERT_EQ(CountTrucks(), 1);
    // Bricks on the waiting truck already count as available, which stops the next ticks from
    // buying them again.
    EXPECT_EQ(Chain().m_available[WorldObject::TypeBrick], 6);
    EXPECT_EQ(Chain().m_order.CountTotalItems(), 0);

    // Whatever cannot be paid for is not ordered.
    m_world->m_workQueue->Request_Construction(12, 20, MaterialLibrary::MaterialBrickWall);
    // With no money the new shortage is not ordered and the balance is not touched.
    Finance().m_balance = 0;
    Chain().Update(kStep);
    EXPECT_EQ(Chain().m_order.CountTotalItems(), 0);
    EXPECT_EQ(Finance().m_balance, 0);
}

TEST_F(SupplyChainTest, HourlyConsumablesHaveTheirFloors)
{
    m_world->m_enabledFood = true;
    m_world->m_timeIndex = 9 * 60.0;
    // The hour recorded as last handled is one behind the clock, so this update runs the hourly
    // consumables check.
    Chain().m_previousConsumablesHour = 8;
    Finance().m_balance = 0;  // nothing is bought, so the targets stay visible
    Chain().Update(kStep);
    // Both food types get a floor of 10 required, visible here because nothing could be bought to
    // meet it.
    EXPECT_EQ(Chain().m_required[WorldObject::TypeIngredients], 10);
    EXPECT_EQ(Chain().m_required[WorldObject::TypeFoodTray], 10);
    EXPECT_EQ(Chain().m_previousConsumablesHour, 9);
}

TEST_F(SupplyChainTest, GarbageTrucksAndHearsesComeForEnoughToCarry)
{
    const struct
    {
        int garbage;
        int trucksAlready;
        int trucksAfter;
    } garbageCases[] = {{3, 0, 0}, {4, 0, 1}, {9, 1, 2}, {8, 1, 1}};
    for (const auto& c : garbageCases)
    {
        // Each case starts from a fresh world so trucks from earlier cases do not count.
        MakeWorld(kMapWidth, kMapHeight);
        CreateZone(2, 2, 6, 6, MaterialLibrary::MaterialConcreteFloor, -1, MaterialLibrary::ZoneGarbage);
        for (int i = 0; i < c.garbage; ++i)
            Place(WorldObject::TypeGarbage, 3.5f + i % 4, 3.5f + i / 4)->m_garbage = true;
        for (int i = 0; i < c.trucksAlready; ++i)
            Place(WorldObject::TypeSupplyTruck, 30.0f, 40.0f);
        Chain().HandleGarbage();
        EXPECT_EQ(CountTrucks(), c.trucksAfter) << c.garbage << " garbage, " << c.trucksAlready << " trucks";
    }

    const struct
    {
        int dead;
        int hearses;
        int hearsesAfter;
    } hearseCases[] = {{5, 0, 1}, {5, 1, 2}, {4, 1, 1}};
    for (const auto& c : hearseCases)
    {
        MakeWorld(kMapWidth, kMapHeight);
        for (int i = 0; i < c.dead; ++i)
            Place(WorldObject::TypeEntityPrisoner, 5.5f + i, 30.5f)->m_damage = Entity::DeadDamage;
        for (int i = 0; i < c.hearses; ++i)
            Place(WorldObject::TypeHearse, 30.0f, 40.0f);
        // On-site counts come from CalculateShortages, so it runs before HandleHearses reads them
        // and again afterwards so the new hearse is counted.
        Chain().CalculateShortages();
        Chain().HandleHearses();
        Chain().CalculateShortages();
        EXPECT_EQ(Chain().m_onSite[WorldObject::TypeHearse], c.hearsesAfter) << c.dead << " dead";
    }
}

TEST_F(SupplyChainTest, LaterMaterialsGoStraightToStorageButPeopleStillComeByTruck)
{
    CreateZone(2, 2, 5, 5, MaterialLibrary::MaterialConcreteFloor, -1, MaterialLibrary::ZoneStorage);
    Chain().OrderObject(WorldObject::TypeBrick, 15);
    Chain().OrderObject(WorldObject::TypeEntityWorkman, 1);
    // Past the first hour after the default start, ordered materials are placed straight into the
    // storage zone while the workman still needs a truck.
    m_world->m_timeIndex = World::DefaultTimeIndex + 61.0;
    Chain().Update(kStep);

    int bricksInStorage = 0;
    for (int i = 0; i < m_world->m_objects.Size(); ++i)
    {
        auto* stack = m_world->m_objects.ValidIndex(i) ? dynamic_cast<Stack*>(m_world->m_objects[i]) : nullptr;
        // Piles still inside a truck are skipped, so only bricks already in storage are summed.
        if (stack && stack->m_contents == WorldObject::TypeBrick && !stack->IsInsideDeliveryTruck())
            bricksInStorage += stack->m_quantity;
    }
    EXPECT_EQ(bricksInStorage, 15);
    ASSERT_EQ(CountTrucks(), 1);
    EXPECT_EQ(Chain().m_order.CountTotalItems(), 0);
}

TEST_F(SupplyChainTest, TheOrderAndTimersSurviveSaveAndLoad)
{
    Chain().OrderObject(WorldObject::TypeBrick, 25);
    Chain().OrderObject(WorldObject::TypeEntityWorkman, 3);
    Chain().m_previousDeliverySlot = 7;
    Chain().m_previousGarbageHour = 5;
    Chain().m_previousConsumablesHour = 6;
    Directory saved;
    Chain().Write(&saved);
    // The order is saved as an Order directory keyed by type name.
    ASSERT_TRUE(saved.GetDirectory("Order"));
    EXPECT_EQ(saved.GetDirectory("Order")->GetDataInt("Brick"), 25);

    // Damaged entries: a name of no type, a negative count.
    saved.GetDirectory("Order")->CreateData("Spaceship", 4);
    // Steel gets a negative count to check that Read drops it.
    saved.GetDirectory("Order")->CreateData("Steel", -9);
    Supplychain loaded;
    // The unknown name is ignored and the negative count reads as 0, leaving 25 bricks plus 3
    // workmen for 28 in all.
    loaded.Read(&saved);
    EXPECT_EQ(loaded.m_order.m_counts[WorldObject::TypeBrick], 25);
    EXPECT_EQ(loaded.m_order.m_counts[WorldObject::TypeEntityWorkman], 3);
    EXPECT_EQ(loaded.m_order.m_counts[WorldObject::TypeSteel], 0);
    EXPECT_EQ(loaded.m_order.CountTotalItems(), 28);
    EXPECT_EQ(loaded.m_previousDeliverySlot, 7);
    EXPECT_EQ(loaded.m_previousGarbageHour, 5);
    EXPECT_EQ(loaded.m_previousConsumablesHour, 6);

    // No section at all: the constructed state stays.
    Supplychain fresh;
    // Reading no section leaves the constructed state, whose last delivery slot is -1.
    fresh.Read(nullptr);
    EXPECT_EQ(fresh.m_order.CountTotalItems(), 0);
    EXPECT_EQ(fresh.m_previousDeliverySlot, -1);
}

TEST_F(SupplyChainTest, AStackSizeOfNothingStillDeliversAndEnds)
{
    // A pile of zero from the data file would otherwise never empty the order.
    MaterialLibrary::ReadMaterials("tests/data/supply_chain_flat_bricks.txt");
    Chain().OrderObject(WorldObject::TypeBrick, 3);
    SupplyTruck* truck = Chain().SpawnDeliveryTruck();
    // Each brick still takes one cargo place, giving three, and the order empties.
    Chain().LoadDeliveryTruck(truck, Chain().m_order);
    // The normal material data is restored at once so later tests see the usual stack sizes.
    MaterialLibrary::ReadMaterials("data/materials.txt");
    EXPECT_EQ(truck->m_cargo.Size(), 3);
    EXPECT_EQ(Chain().m_order.CountTotalItems(), 0);
}

// Thirty game days of building, stocking and clearing, saved and loaded every
// day: the counters kept in one pass always match a recount object by object.
TEST_F(SupplyChainTest, ThirtyDaysOfChurnKeepTheCensusEqualToARecount)
{
    // 30 days of 1440 minutes at 20 minutes a tick is 2160 ticks of random actions.
    constexpr double kMinutesPerTick = 20.0;
    constexpr int kDays = 30;
    const int stocked[] = {WorldObject::TypeBrick, WorldObject::TypeSteel, WorldObject::TypeIngredients,
                           WorldObject::TypeBed, WorldObject::TypeFoodTray};
    // A separate generator picks the actions, so the game's own random draws do not shift the
    // sequence.
    FastRandom random;
    random.Seed(2024);
    m_world->m_immediateMaterials = false;
    double day = 0;
    while (m_world->m_timeIndex < World::DefaultTimeIndex + kDays * 1440.0)
    {
        World& world = *m_world;
        // x in 2 to 31 and y in 2 to 51 keep everything inside the 40 by 60 map.
        int x = 2 + static_cast<int>(random.rand() % 30);
        int y = 2 + static_cast<int>(random.rand() % 50);
        switch (random.rand() % 7)
        {
        case 0:
            // Brick, steel or ingredients in piles of 1 to 10, with subtype 0 to 4 so that some
            // ingredient piles fall outside the four counters.
            Pile(stocked[random.rand() % 3], 1 + static_cast<int>(random.rand() % 10), x + 0.5f, y + 0.5f)->m_subType =
                static_cast<int>(random.rand() % 5);
            break;
        case 1:
        {
            auto* box = dynamic_cast<Container*>(Place(WorldObject::TypeBox, x + 0.5f, y + 0.5f));
            // Boxes hold a bed or a food tray.
            box->m_contents = stocked[3 + random.rand() % 2];
            break;
        }
        case 2:
            // About one workman in three is placed at damage 1.0, which the counts treat as dead.
            Place(WorldObject::TypeEntityWorkman, x + 0.5f, y + 0.5f)->m_damage = random.rand() % 3 == 0 ? 1.0f : 0.0f;
            break;
        case 3:
            world.m_workQueue->Request_Construction(x, y, MaterialLibrary::MaterialBrickWall);
            break;
        case 4:
        {
            // A job takes its materials from the first pile or box it finds.
            for (int j = 0; j < world.m_workQueue->Size(); ++j)
            {
                if (!world.m_workQueue->GetJob(j)->AssignedObject().IsValid())
                {
                    world.m_workQueue->AssignJobResources(world.m_workQueue->GetJob(j));
                    break;
                }
            }
            break;
        }
        case 5:
        {
            int slot = static_cast<int>(random.rand() % std::max(1, world.m_objects.Size()));
            // Supply trucks are left alone; any other object either has its garbage flag flipped
            // or is removed from the world.
            if (world.m_objects.ValidIndex(slot) && world.m_objects[slot]->m_type != WorldObject::TypeSupplyTruck)
            {
                if (random.rand() % 2)
                    world.m_objects[slot]->m_garbage = !world.m_objects[slot]->m_garbage;
                else
                    world.RemoveObject(world.m_objects[slot]->m_id);
            }
            break;
        }
        default:
            // Cancels the oldest job, if any, so required and in-use counts shrink as well as
            // grow.
            if (world.m_workQueue->Size() > 0)
                world.m_workQueue->CancelJob(world.m_workQueue->GetJob(0)->m_id, false);
            break;
        }

        world.m_timeIndex += kMinutesPerTick;
        // The counters are only refreshed here, so they are compared straight after this call and
        // before Update changes anything.
        Chain().CalculateShortages();
        ASSERT_EQ(CensusOf(Chain()), Recount(world)) << "at minute " << world.m_timeIndex;
        Chain().Update(kStep);

        // At each day boundary the world is saved and loaded, and the recomputed counters must
        // equal those from before the reload.
        if (world.m_timeIndex - World::DefaultTimeIndex >= (day + 1) * 1440.0)
        {
            ++day;
            Chain().CalculateShortages();
            Census before = CensusOf(Chain());
            ASSERT_TRUE(ReloadWorld(m_app));
            m_world = m_app.m_world;
            Chain().CalculateShortages();
            ASSERT_EQ(CensusOf(Chain()), before) << "day " << day;
        }
    }
    // The day counter reaching 30 shows that every daily reload ran.
    EXPECT_EQ(day, kDays);
}

}  // namespace
