/*
 * Exercises cookers, kitchen sinks and serving tables in a WorldFixture with food enabled, a fixed
 * random seed and a regime whose only activity is eating at noon, with the clock starting at
 * 10:00. The tests call the objects' Update, UpdateHotplate, LoadObjectInto and GenerateMeal
 * directly, then read back from the WorkQueue the load, operate and dump jobs those calls post.
 * The sink's Run helper advances its job's work by hand in place of a worker. A SoundSpy counts
 * each group's sound events, and the last test reads shipped object templates and sprite banks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "math/random.h"
#include "power_fixture.h"
#include "render/effects_system.h"
#include "render/sprite_bank.h"
#include "tosser/directory.h"
#include "world/facilities/cooker.h"
#include "world/facilities/kitchen_sink.h"
#include "world/facilities/serving_table.h"
#include "world/material_library.h"
#include "world/meal.h"
#include "world/stack.h"
#include "world/work/regime.h"
#include "world/work/supply_chain.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world_fixture.h"

// Cookers, sinks and serving tables on their own, with the work queue's jobs
// read back instead of workers doing them.
namespace
{

using W = WorldObject;
using Job = WorkQueueItem;

// Thirty frames a second. The Run and visits helpers turn seconds into frame counts with it, e.g.
// 12 s becomes 360 frames.
constexpr float kDt = 1.0f / 30.0f;
// A fixed seed makes the random cook timer and the ingredient spills repeat from run to run.
constexpr unsigned kSeed = 20261213;
constexpr int kMealHour = 12;

class KitchenTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        g_random.Seed(kSeed);
        m_world->m_enabledFood = true;
        // One meal a day at noon; the morning is two hours before it.
        Regime& regime = *m_world->m_regime;
        // Every hour is cleared to do nothing before noon is set to eating, so the noon meal is
        // the only one in the day.
        for (int& hour : regime.m_schedule)
            hour = Regime::ActivityNothing;
        regime.m_schedule[kMealHour] = Regime::ActivityEat;
        SetHour(10);
    }
    // The spy is stopped before the world is torn down.
    void TearDown() override
    {
        m_sounds.Stop();
        WorldFixture::TearDown();
    }

    // m_timeIndex counts game minutes, so hour 10 is 600.
    void SetHour(int hour) { m_world->m_timeIndex = hour * 60.0; }
    Supplychain& Supply() { return *m_world->m_supplyChain; }
    WorkQueue& Work() { return *m_world->m_workQueue; }

    W* Ingredient(int kind, float x = 10.5f, float y = 8.5f)
    {
        W* ingredient = Place(W::TypeIngredients, x, y);
        // The subtype picks the ingredient kind. The loading test shows that kind 1 cooks in a pot
        // and kind 2 in a pan.
        ingredient->m_subType = kind;
        return ingredient;
    }

    SoundSpy m_sounds;
};

// A three-hotplate cooker whose hotplates sit in cells (9, 5), (10, 5) and
// (11, 5), facing +y.
class CookerTest : public KitchenTest
{
protected:
    static constexpr int kHotplateY = 5;
    static constexpr int kFirstHotplateX = 9;

    void SetUp() override
    {
        KitchenTest::SetUp();
        // The cooker is centred at (10.5, 5.5), which puts its three hotplates in cells 9 to 11 of
        // row 5.
        m_cooker = static_cast<Cooker*>(Place(W::TypeCooker, 10.5f, 5.5f));
        // Short of food unless a test says otherwise.
        Supply().m_onSite[W::TypeEntityPrisoner] = 20;
    }

    Job* LoadJob(int slot)
    {
        // Load jobs are found by the hotplate's cell. Slot 0 is cell (9, 5).
        return Work().LookupJob(kFirstHotplateX + slot, kHotplateY, Job::TypeLoadObjectInto, -1);
    }
    // A pot of the quantity put straight onto the hotplate.
    Stack* PutPot(int slot, int quantity)
    {
        // Sets up the same state that LoadObjectInto leaves behind, as the loading test checks:
        // the stack is on the hotplate's cell, recorded as loaded into the cooker, locked, and
        // held in the cooker's slot.
        Stack* pot = PlaceStack(W::TypeIngredientsCooking, quantity, kFirstHotplateX + slot + 0.5f, kHotplateY + 0.5f);
        pot->NotifyLoadedInto(m_cooker->m_id);
        pot->m_locked = true;
        m_cooker->m_slots[slot] = pot->m_id;
        return pot;
    }
    // A full pot is the largest stack the template allows for cooking ingredients.
    int FullPot() const { return MaterialLibrary::GetObject(W::TypeIngredientsCooking).m_maxStackSize; }

    Cooker* m_cooker = nullptr;
};

TEST_F(CookerTest, FoodNeededIsPrisonersTimesFoodQuantityWithAFloorOfTen)
{
    struct Case
    {
        int prisoners, foodQuantity, cooking, cooked;
        bool short_;
    };
    // Food is short when cooking plus cooked units come to no more than max(prisoners ×
    // foodQuantity, 10). A load job is posted only while food is short.
    const Case cases[] = {
        {4, 2, 9, 0, true},    // 8 needed but the floor is 10
        {4, 2, 6, 5, false},   // cooked food counts with cooking food
        {0, 2, 10, 0, true},   // enough only above what is needed
        {6, 2, 13, 0, false},  // 12 needed
        {6, 3, 12, 5, true},   // 18 needed
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.prisoners << " prisoners, " << c.cooking << "+" << c.cooked);
        Supply().m_onSite[W::TypeEntityPrisoner] = c.prisoners;
        m_world->m_foodQuantity = c.foodQuantity;
        Supply().m_available[W::TypeIngredientsCooking] = c.cooking;
        Supply().m_available[W::TypeIngredientsCooked] = c.cooked;
        // Cancels the job left by the previous case, so each case starts with none waiting.
        if (Job* stale = LoadJob(0))
            Work().CancelJob(stale->m_id, false);
        m_cooker->UpdateHotplate(0);
        Job* load = LoadJob(0);
        ASSERT_EQ(load != nullptr, c.short_);
        if (load)
        {
            EXPECT_EQ(load->m_targetObj, m_cooker->m_id);
            // Material type 0 and object type Ingredients: the job asks for ingredients of any
            // kind.
            EXPECT_EQ(load->m_matType, 0);
            EXPECT_EQ(load->m_objType, W::TypeIngredients);
        }
    }
    // Food enough again: the waiting load job is called off.
    m_cooker->UpdateHotplate(0);
    // 100 cooked units exceed every need in the table above, so the next update calls the load job
    // off.
    Supply().m_available[W::TypeIngredientsCooked] = 100;
    m_cooker->UpdateHotplate(0);
    EXPECT_EQ(LoadJob(0), nullptr);
}

TEST_F(CookerTest, HotplatesAreVisitedInTurnEveryTwoSecondsWhileOnAndFoodIsEnabled)
{
    // Full pots cook at every visit, which shows which hotplate was visited.
    Stack* pots[3];
    for (int i = 0; i < 3; ++i)
        pots[i] = PutPot(i, FullPot());
    // Runs the cooker frame by frame and records the hotplate index and time of each pot that
    // turns cooked. The pot is then set back to cooking, so its next visit shows up too.
    auto visits = [&](float seconds) {
        std::vector<std::pair<int, float>> seen;
        for (int frame = 1; frame <= static_cast<int>(seconds / kDt + 0.5f); ++frame)
        {
            m_cooker->Update(kDt);
            for (int i = 0; i < 3; ++i)
            {
                if (pots[i]->m_contents != W::TypeIngredientsCooked)
                    continue;
                seen.emplace_back(i, frame * kDt);
                pots[i]->m_contents = W::TypeIngredientsCooking;
            }
        }
        return seen;
    };

    // The cook timer starts at a random value in [0, 1).
    EXPECT_GE(m_cooker->m_cookTimer, 0.0f);
    EXPECT_LT(m_cooker->m_cookTimer, 1.0f);
    // With the timer at 0.5 the first visit comes at 1.5 s and then one every 2 s: six visits in
    // 12 s, at 1.5, 3.5 and so on up to 11.5.
    m_cooker->m_cookTimer = 0.5f;
    std::vector<std::pair<int, float>> seen = visits(12.0f);
    ASSERT_EQ(seen.size(), 6u);
    for (size_t i = 0; i < seen.size(); ++i)
    {
        // The visits run 1, 2, 0, 1, 2, 0: the first goes to hotplate 1, and each later one moves
        // on, wrapping after 2.
        EXPECT_EQ(seen[i].first, static_cast<int>((i + 1) % 3));
        // A tolerance of one and a half frames allows for rounding to whole frames.
        EXPECT_NEAR(seen[i].second, 1.5f + 2.0f * static_cast<float>(i), kDt * 1.5f);
    }

    // Off, or with food disabled, nothing is visited, but the pots still steam.
    const int steamBefore = m_world->m_effectsSystem->NumEffects();
    m_cooker->Switch(false);
    EXPECT_TRUE(visits(10.0f).empty());
    // Steam effects keep being added while the cooker is switched off.
    EXPECT_GT(m_world->m_effectsSystem->NumEffects(), steamBefore);
    m_cooker->Switch(true);
    m_world->m_enabledFood = false;
    EXPECT_TRUE(visits(10.0f).empty());
}

TEST_F(CookerTest, AHotplateFinishesDumpsOrWaitsForMore)
{
    struct Case
    {
        const char* name;
        // A quantity of -1 stands for a full pot.
        int quantity;  // 0: no pot
        bool enoughFood;
        int hour;
        int activity;
        bool cooked, dumped, loadJob;
    };
    const Case cases[] = {
        {"a full pot while food is short", -1, false, 10, Regime::ActivityNothing, true, false, false},
        {"half a pot while food is short", 3, false, 10, Regime::ActivityNothing, false, false, true},
        {"half a pot once there is enough", 3, true, 10, Regime::ActivityNothing, true, false, false},
        {"half a pot when the meal begins", 3, false, 12, Regime::ActivityEat, true, false, false},
        {"half a pot with no meal in four hours", 3, false, 6, Regime::ActivityNothing, false, true, false},
        {"no pot with no meal in four hours", 0, false, 6, Regime::ActivityNothing, false, false, false},
        {"no pot at meal time", 0, false, 12, Regime::ActivityEat, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // SetUp runs again for each case, so every case starts from the fixture's state with a
        // newly placed cooker.
        SetUp();
        Stack* pot = c.quantity != 0 ? PutPot(0, c.quantity < 0 ? FullPot() : c.quantity) : nullptr;
        if (c.enoughFood)
            Supply().m_available[W::TypeIngredientsCooked] = 1000;
        SetHour(c.hour);
        m_world->m_regime->m_currentActivity = c.activity;
        // A load job already waiting is called off unless more is wanted.
        Work().Request_LoadObjectInto(kFirstHotplateX, kHotplateY, m_cooker->m_id, 0, W::TypeIngredients);

        // Half a pot cooks as soon as food is enough or the meal begins. At 10:00, with the meal
        // two hours off, it waits for more. At 06:00, six hours before noon, it is dumped instead.
        m_cooker->UpdateHotplate(0);
        EXPECT_EQ(LoadJob(0) != nullptr, c.loadJob);
        if (!pot)
            continue;
        EXPECT_EQ(pot->m_contents == W::TypeIngredientsCooked, c.cooked);
        EXPECT_EQ(pot->m_garbage, c.dumped);
        EXPECT_EQ(Work().LookupJob(pot->m_id, Job::TypeDumpObject) != nullptr, c.dumped);
        // The pot stays locked only while it is waiting on the hotplate, neither cooked nor
        // dumped.
        EXPECT_EQ(pot->m_locked, !c.cooked && !c.dumped);
    }
}

TEST_F(CookerTest, AHotplateHoldingSomethingElseStaysIdle)
{
    // A probe object sits in slot 0 in place of a pot.
    W* box = AddProbe(9.5f, 5.5f);
    m_cooker->m_slots[0] = box->m_id;
    m_cooker->UpdateHotplate(0);
    EXPECT_EQ(LoadJob(0), nullptr);
    // Loading into a slot that holds something else is refused: the slot keeps the probe and no
    // job is made.
    m_cooker->LoadObjectInto(Ingredient(0)->m_id, 0);
    EXPECT_EQ(m_cooker->m_slots[0], box->m_id);
    EXPECT_EQ(m_cooker->GetJob(0), -1);
}

TEST_F(CookerTest, IngredientsGoIntoAPotOrPanWithTheirSounds)
{
    m_sounds.Start("Cooker", {"PotCooking", "PanCooking", "PotAddIngredient", "PanAddIngredient", "PotSpawned",
                              "PanSpawned", "PotRemoved", "PanRemoved"});
    m_cooker->LoadObjectInto(Ingredient(1)->m_id, 0);
    // The first ingredient creates a pot stack and puts it in slot 0.
    auto* pot = dynamic_cast<Stack*>(m_world->GetObject(m_cooker->m_slots[0]));
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ(pot->m_contents, W::TypeIngredientsCooking);
    EXPECT_EQ(pot->m_subType, 1);
    EXPECT_TRUE(pot->m_locked);
    EXPECT_TRUE(pot->m_loaded);
    EXPECT_EQ(m_sounds.Played("PotSpawned"), 1);
    EXPECT_EQ(m_sounds.Played("PotCooking"), 1);
    // Someone is to stand in front of the hotplate and cook.
    Job* operate = Work().LookupJob(m_cooker->GetJob(0));
    ASSERT_NE(operate, nullptr);
    EXPECT_EQ(operate->m_type, Job::TypeOperateEquipment);
    EXPECT_EQ(operate->m_cellX, kFirstHotplateX);
    // The cook stands one row in front of the hotplate, on the side the cooker faces (+y).
    EXPECT_EQ(operate->m_cellY, kHotplateY + 1);

    // Damage is set here to show that adding ingredients resets it to 0.
    pot->m_damage = 0.5f;
    for (int i = 0; i < 4; ++i)
        m_cooker->LoadObjectInto(Ingredient(1)->m_id, 0);
    // The first ingredient plus four more gives 5.
    EXPECT_EQ(pot->m_quantity, 5);
    EXPECT_EQ(pot->m_damage, 0.0f);
    EXPECT_EQ(m_sounds.Played("PotAddIngredient"), 4);
    EXPECT_EQ(m_sounds.Played("PotCooking"), 1) << "one loop a hotplate";
    EXPECT_EQ(Work().CountJobs(Job::TypeOperateEquipment, false, false), 1);

    // The larger kinds cook in a pan.
    m_cooker->LoadObjectInto(Ingredient(2)->m_id, 1);
    EXPECT_EQ(m_sounds.Played("PanSpawned"), 1);
    EXPECT_EQ(m_sounds.Played("PanCooking"), 1);

    // Requests the cooker ignores.
    const int jobs = Work().Size();
    // A tray is not an ingredient, slots 3 and -1 are outside the three hotplates, and id (999,
    // 999) names no object. Each request must change neither the slots nor the job count.
    W* tray = Place(W::TypeFoodTray, 10.5f, 8.5f);
    m_cooker->LoadObjectInto(tray->m_id, 2);
    m_cooker->LoadObjectInto(Ingredient(0)->m_id, 3);
    m_cooker->LoadObjectInto(Ingredient(0)->m_id, -1);
    m_cooker->LoadObjectInto(ObjectId(999, 999), 2);
    EXPECT_FALSE(m_cooker->m_slots[2].IsValid());
    EXPECT_FALSE(tray->m_delete);
    EXPECT_EQ(Work().Size(), jobs);

    // Taken off the hotplate, the pot stops cooking.
    pot->NotifyUnloaded();
    EXPECT_FALSE(m_cooker->m_slots[0].IsValid());
    EXPECT_EQ(m_sounds.Played("PotCooking"), 0);
    EXPECT_EQ(m_sounds.Played("PotRemoved"), 1);
    // A value of -1 means no cooking loop remains for the hotplate.
    EXPECT_EQ(m_cooker->GetCookingSound(0), -1);
}

TEST_F(CookerTest, AboutOneIngredientInTenIsSpilledInFrontOfTheCooker)
{
    // Out of 400 loads, the spill count must fall strictly between 20 and 80.
    constexpr int kIngredients = 400;
    const Vector2 start(10.5f, 8.5f);
    int spilled = 0;
    for (int i = 0; i < kIngredients; ++i)
    {
        W* ingredient = Ingredient(0, start.x, start.y);
        m_cooker->LoadObjectInto(ingredient->m_id, 0);
        // Each ingredient is either used up (deleted) or spilled (garbage), never both and never
        // neither.
        EXPECT_NE(ingredient->m_delete, ingredient->m_garbage);
        if (!ingredient->m_garbage)
            continue;
        ++spilled;
        // Spilled ingredients land between 0.75 and 1.5 from where they started.
        Vector2 offset = ingredient->m_pos - start;
        EXPECT_GE(offset.Mag(), 0.75f - 1e-4f);
        EXPECT_LT(offset.Mag(), 1.5f + 1e-4f);
        // Within a quarter turn of the way the cooker faces.
        EXPECT_GE(offset.y / offset.Mag(), std::cos(0.7854f) - 1e-4f);
    }
    EXPECT_GT(spilled, kIngredients / 20);
    EXPECT_LT(spilled, kIngredients / 5);
    // The pot holds all 400 units, so a spilled ingredient still counts towards the pot.
    EXPECT_EQ(static_cast<Stack*>(m_world->GetObject(m_cooker->m_slots[0]))->m_quantity, kIngredients);
}

TEST_F(CookerTest, ALoadedCookerKeepsItsJobsAndItsDestructionCancelsThem)
{
    m_cooker->LoadObjectInto(Ingredient(0)->m_id, 0);
    m_cooker->LoadObjectInto(Ingredient(0)->m_id, 2);
    ASSERT_NE(m_cooker->GetJob(0), -1);
    ASSERT_NE(m_cooker->GetJob(2), -1);

    Directory saved;
    // Writes the cooker to a Directory and reads it into a new object, so each hotplate's job id
    // must survive the round trip.
    m_cooker->Write(&saved);
    Cooker* loaded = static_cast<Cooker*>(W::Create(W::TypeCooker));
    loaded->Read(&saved);
    for (int i = 0; i < Cooker::MaxHotplates; ++i)
        EXPECT_EQ(loaded->GetJob(i), m_cooker->GetJob(i)) << "hotplate " << i;

    // The loaded copy holds the same job ids, so deleting it cancels those jobs in the queue.
    delete loaded;
    EXPECT_EQ(Work().LookupJob(m_cooker->GetJob(0)), nullptr);
    EXPECT_EQ(Work().LookupJob(m_cooker->GetJob(2)), nullptr);
}

// A sink in cells 4 to 6 of row 5, its dirty trays in slot 0.
class KitchenSinkTest : public KitchenTest
{
protected:
    void SetUp() override
    {
        KitchenTest::SetUp();
        // The sink is centred at (5.5, 5.5), so it spans cells 4 to 6 of row 5.
        m_sink = static_cast<KitchenSink*>(Place(W::TypeSink, 5.5f, 5.5f));
        m_input = LoadStack(*m_sink, KitchenSink::InputSlot, W::TypeFoodTrayDirty, 3);
        // The dirty trays are locked while they wait to be washed.
        m_input->m_locked = true;
        m_sounds.Start("Sink", {"AddTrayToWater", "Cleaning"});
    }

    Job* SinkJob() { return Work().LookupJob(m_sink->GetJob()); }
    W* InWater() { return m_world->GetObject(m_sink->m_slots[KitchenSink::WaterSlot]); }
    Stack* Output() { return dynamic_cast<Stack*>(m_world->GetObject(m_sink->m_slots[KitchenSink::OutputSlot])); }
    // Frames of the world in which the worker at the sink works, if any.
    void Run(float seconds, bool working)
    {
        // Each frame, when working, the job is marked in progress and kDt of work is added before
        // the world updates. When not working, the job is left untouched.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i)
        {
            if (Job* job = SinkJob(); job && working)
            {
                job->m_inProgress = true;
                job->m_workDone += kDt;
            }
            m_world->Update(kDt);
        }
    }

    KitchenSink* m_sink = nullptr;
    Stack* m_input = nullptr;
};

TEST_F(KitchenSinkTest, TraysAreWashedOnlyWhileTheWorkerWorks)
{
    Run(kDt, false);
    Job* job = SinkJob();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->m_type, Job::TypeOperateEquipment);
    EXPECT_EQ(job->m_cellX, 5);
    EXPECT_EQ(job->m_cellY, 6);

    // Held by a worker who is still walking over: nothing is washed.
    job->m_inProgress = true;
    Run(3.0f, false);
    // Being in progress alone washes nothing: the clean timer stays at 0 until work is added.
    EXPECT_EQ(m_sink->m_cleanTimer, 0.0f);
    EXPECT_EQ(InWater(), nullptr);

    // About a second of work puts the first dirty tray in the water and takes one from the input.
    Run(1.1f, true);
    W* tray = InWater();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->m_type, W::TypeFoodTrayDirty);
    EXPECT_TRUE(tray->m_locked);
    EXPECT_EQ(m_input->m_quantity, 2);
    EXPECT_EQ(m_sounds.Played("AddTrayToWater"), 1);
    EXPECT_EQ(m_sounds.Played("Cleaning"), 1);

    // Seven more seconds finish the first tray, which starts a clean pile of 1. The pile stays
    // locked while trays remain to wash.
    Run(7.0f, true);
    ASSERT_NE(Output(), nullptr);
    EXPECT_EQ(Output()->m_contents, W::TypeFoodTray);
    EXPECT_EQ(Output()->m_quantity, 1);
    EXPECT_TRUE(Output()->m_locked);
    // The job never finishes while there is work.
    EXPECT_EQ(SinkJob(), job);

    // After 17 more seconds the other two trays are done too, making a pile of 3. The job ends and
    // the pile is unlocked.
    Run(17.0f, true);
    EXPECT_EQ(Output()->m_quantity, 3);
    EXPECT_FALSE(Output()->m_locked) << "the last tray unlocks the clean pile";
    EXPECT_EQ(SinkJob(), nullptr);
    EXPECT_EQ(m_sink->GetJob(), -1);
    // The spy reads 0 for Cleaning once the washing has ended.
    EXPECT_EQ(m_sounds.Played("Cleaning"), 0);
}

// The last dirty tray washed into an empty output makes a new pile; with
// nothing left to wash it must be free to be carried to the tables.
TEST_F(KitchenSinkTest, ALoneLastTrayIsLeftFreeOnceTheWashingEnds)
{
    m_input->m_quantity = 1;
    Run(1.1f, true);
    ASSERT_NE(InWater(), nullptr);
    Run(7.0f, true);
    ASSERT_NE(Output(), nullptr);
    EXPECT_EQ(Output()->m_quantity, 1);
    // One more second lets the sink notice there is nothing left to wash, end its job and free the
    // single clean tray.
    Run(1.0f, true);
    EXPECT_EQ(m_sink->GetJob(), -1);
    EXPECT_FALSE(Output()->m_locked);
}

TEST_F(KitchenSinkTest, WithoutWaterTheSinkCancelsItsJobAndUnlocksItsInput)
{
    // With the water system off the sink goes on working, as the previous tests show. Once
    // m_enabledWater is set, the very next frame cancels the job and unlocks the input.
    Run(kDt, true);
    const int jobId = m_sink->GetJob();
    ASSERT_NE(jobId, -1);
    m_world->m_enabledWater = true;
    Run(kDt, true);
    EXPECT_EQ(m_sink->GetJob(), -1);
    EXPECT_EQ(Work().LookupJob(jobId), nullptr);
    EXPECT_FALSE(m_input->m_locked);
    Run(5.0f, true);
    // With the job gone, no tray is put in the water even after five more seconds of work.
    EXPECT_EQ(InWater(), nullptr);
}

// Two serving tables in one canteen.
class ServingTableTest : public KitchenTest
{
protected:
    void SetUp() override
    {
        KitchenTest::SetUp();
        // A 12 by 8 canteen from (2, 2) with tiled floor and concrete walls, which contains both
        // tables.
        CreateZone(2, 2, 12, 8, MaterialLibrary::MaterialConcreteTiles, MaterialLibrary::MaterialConcreteWall,
                   MaterialLibrary::ZoneCanteen);
        m_table = static_cast<ServingTable*>(Place(W::TypeServingTable, 5.5f, 4.5f));
        m_other = static_cast<ServingTable*>(Place(W::TypeServingTable, 9.5f, 4.5f));
        // Three clean trays go in this table's tray slot. Each meal uses one of them.
        m_trays = LoadStack(*m_table, ServingTable::TraySlot, W::TypeFoodTray, 3);
    }

    // The kind recorded for each portion, -1 for none.
    static std::vector<int> Kinds(const Meal& meal, int portions)
    {
        std::vector<int> kinds;
        // Reads each portion's recorded kind from m_index.
        for (int i = 0; i < portions; ++i)
            kinds.push_back(meal.m_slots[i].m_index);
        return kinds;
    }

    ServingTable* m_table = nullptr;
    ServingTable* m_other = nullptr;
    Stack* m_trays = nullptr;
};

TEST_F(ServingTableTest, MealsTakePortionsInTurnFromThisTableAndTheOthers)
{
    struct Case
    {
        const char* name;
        int here[2];   // cooked units in this table's slots 1 and 2 (0: none)
        int there[2];  // cooked units in the other table's slots 1 and 2 (0: none)
        int foodQuantity;
        std::vector<int> kinds;  // per portion: kind served, -1 none
    };
    // Kinds: 1 for this table's first stack, 2 its second, 3 and 4 the other table's.
    const Case cases[] = {
        {"one here and five there", {1, 0}, {5, 0}, 3, {1, 3, -1}},
        {"an emptied stack costs a portion", {1, 5}, {0, 0}, 4, {1, 2, -1, 2}},
        {"enough here leaves the other table alone", {4, 0}, {5, 0}, 2, {1, 1}},
        {"the other table lends only the stacks needed", {1, 0}, {5, 5}, 3, {1, 3, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        m_world->m_foodQuantity = c.foodQuantity;
        Stack* stacks[4] = {};
        for (int i = 0; i < 4; ++i)
        {
            int units = i < 2 ? c.here[i] : c.there[i - 2];
            if (units > 0)
            {
                // The stacks go in slots 1 and 2 of either table. Subtypes 1 to 4 tag where each
                // came from, matching the kinds column.
                stacks[i] = LoadStack(i < 2 ? *m_table : *m_other, 1 + i % 2, W::TypeIngredientsCooked, units);
                stacks[i]->m_subType = 1 + i;
            }
        }
        ASSERT_TRUE(m_table->CanGenerateMeal());
        auto* meal = dynamic_cast<Meal*>(m_world->GetObject(m_table->GenerateMeal()));
        ASSERT_NE(meal, nullptr);
        // A meal holds 33 per portion, e.g. 99 for three portions.
        EXPECT_FLOAT_EQ(meal->m_quantity, 33.0f * c.foodQuantity);
        EXPECT_EQ(Kinds(*meal, c.foodQuantity), c.kinds);
        EXPECT_EQ(m_trays->m_quantity, 2);
        // Each portion with a kind took exactly one unit, so the units left are the total loaded
        // minus those portions.
        int taken = 0;
        for (int kind : c.kinds)
            taken += kind > 0 ? 1 : 0;
        int left = 0;
        for (Stack* stack : stacks)
            left += stack ? stack->m_quantity : 0;
        EXPECT_EQ(left, c.here[0] + c.here[1] + c.there[0] + c.there[1] - taken);
        // The other table's second stack is never drawn from in any of these cases.
        EXPECT_EQ(stacks[3] ? stacks[3]->m_quantity : 0, c.there[1]) << "the other table's second stack";
    }
}

TEST_F(ServingTableTest, TooLittleFoodOrNoTrayMakesNothing)
{
    // Three portions are needed but only two units exist across both tables, so no meal is made
    // and nothing is taken.
    m_world->m_foodQuantity = 3;
    Stack* food = LoadStack(*m_table, 1, W::TypeIngredientsCooked, 1);
    LoadStack(*m_other, 1, W::TypeIngredientsCooked, 1);
    EXPECT_FALSE(m_table->CanGenerateMeal());
    EXPECT_FALSE(m_table->GenerateMeal().IsValid());
    EXPECT_EQ(food->m_quantity, 1);
    EXPECT_EQ(m_trays->m_quantity, 3);

    food->m_quantity = 5;
    // Five units are now enough food, but there are no trays left, so still no meal.
    m_trays->m_quantity = 0;
    EXPECT_FALSE(m_table->CanGenerateMeal());
    EXPECT_FALSE(m_table->GenerateMeal().IsValid());

    // VerifyStack rejects a null stack, an empty stack, or a stack with the wrong contents.
    EXPECT_FALSE(ServingTable::VerifyStack(nullptr, W::TypeFoodTray));
    EXPECT_FALSE(ServingTable::VerifyStack(m_trays, W::TypeFoodTray)) << "empty";
    EXPECT_FALSE(ServingTable::VerifyStack(food, W::TypeFoodTray)) << "other contents";
    EXPECT_TRUE(ServingTable::VerifyStack(food, W::TypeIngredientsCooked));
}

TEST_F(ServingTableTest, TheFoodLeftIsJunkedOnceTheMealEnds)
{
    // Cooked food goes in slots 1 and 4, so the clear-out is not limited to the first food slot.
    Stack* food[2] = {LoadStack(*m_table, 1, W::TypeIngredientsCooked, 4),
                      LoadStack(*m_table, 4, W::TypeIngredientsCooked, 2)};
    Regime& regime = *m_world->m_regime;
    regime.m_currentActivity = Regime::ActivityEat;
    // While the regime is eating, the table is serving.
    m_table->Update(kDt);
    EXPECT_TRUE(m_table->m_serving);
    EXPECT_FALSE(food[0]->m_garbage);

    regime.m_currentActivity = Regime::ActivityWork;
    // The first update after the meal ends serving and junks the food stacks, but leaves the trays
    // alone.
    m_table->Update(kDt);
    EXPECT_FALSE(m_table->m_serving);
    EXPECT_TRUE(food[0]->m_garbage);
    EXPECT_TRUE(food[1]->m_garbage);
    EXPECT_FALSE(m_trays->m_garbage);

    // Only the first update after the meal junks: new food stays good.
    Stack* fresh = LoadStack(*m_table, 2, W::TypeIngredientsCooked, 3);
    m_table->Update(kDt);
    EXPECT_FALSE(fresh->m_garbage);
}

// The shipped templates and sprites hold what these objects use.
TEST_F(KitchenTest, ShippedSlotCountsAndDrumMarker)
{
    struct Slots
    {
        int type, slots;
    };
    // Exact slot counts read from the shipped object templates.
    const Slots exact[] = {
        {W::TypeServingTable, 5}, {W::TypeFridge, 2},        {W::TypeTable, 4},
        {W::TypeHearse, 4},       {W::TypeWorkshopSaw, 3},   {W::TypeWorkshopPress, 3},
        {W::TypeIroningBoard, 3}, {W::TypeLaundryMachine, 1}, {W::TypeLaundryBasket, 1},
    };
    for (const Slots& s : exact)
        EXPECT_EQ(MaterialLibrary::GetObject(s.type).m_numSlots, s.slots) << W::s_objectNames[s.type];
    // The cooker's template may not have more slots than the cooker has hotplates.
    EXPECT_LE(MaterialLibrary::GetObject(W::TypeCooker).m_numSlots, Cooker::MaxHotplates);

    m_app.m_worldRenderer.LoadSpriteBanks();
    const SpriteBank& bank = m_app.m_worldRenderer.GetObjectSprites();
    const Sprite* contents = bank.LookupSprite("LaundryMachineContents");
    ASSERT_NE(contents, nullptr);
    float mx = -1.0f, my = -1.0f;
    // Marker 0 of the contents sprite must exist, with its x offset strictly between 0 and 1.
    EXPECT_TRUE(bank.GetMarkerOffset(*contents, 0, mx, my));
    EXPECT_GT(mx, 0.0f);
    EXPECT_LT(mx, 1.0f);
    EXPECT_NE(bank.LookupSprite("LaundryMachineDoorOpen"), nullptr);
    EXPECT_NE(bank.LookupSprite("LaundryMachineDoorClosed"), nullptr);
}

}  // namespace
