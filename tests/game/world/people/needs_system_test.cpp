/*
 * Tests a prisoner's NeedsSystem. It covers how each kind of need grows per tick and what the
 * generated needs look like. It checks that NeedSlots fills, frees and grows exactly like the
 * engine's DArray. It also covers how FindNewAction ranks failures, regime, work and providers,
 * and how providers are offered, captured and withheld from held prisoners. Saving and loading are
 * tested, including the repair of damaged saves. Three full behaviours run frame by frame: eating
 * a meal, wetting himself while shackled, and changing clothes. The fixture places prisoners whose
 * choice timer never falls due. GiveNeeds swaps in exact need lists. RunPrisoner steps the
 * prisoner's update together with the route finder.
 */
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "people_fixture.h"
#include "tosser/directory.h"
#include "world/facilities/serving_table.h"
#include "world/meal.h"
#include "world/people/entity_needs_library.h"
#include "world/people/needs_system.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/security/misconduct_system.h"
#include "world/security/sector_system.h"
#include "world/stack.h"
#include "world/work/regime.h"

namespace
{

using W = WorldObject;
using Library = EntityNeedsLibrary;

// The setup of one need for GiveNeeds. The default times are the divisors in the growth formulas
// below: 600 to climb from 0 to the action point, and 720 to climb from there to 100.
struct NeedSpec
{
    int type;
    float actionPoint;
    float charge;
    float timeToAction = 600.0f;
    float timeToFailure = 720.0f;
};

class NeedsSystemTest : public PeopleFixture
{
protected:
    Prisoner* AddPrisoner(float x, float y)
    {
        auto* prisoner = Person<Prisoner>(W::TypeEntityPrisoner, x, y);
        // No choice falls due unless the test asks for one.
        prisoner->m_needs.m_actionTimer = 1.0e6f;
        return prisoner;
    }

    // Replaces his generated needs by exactly these, in this slot order.
    static void GiveNeeds(Prisoner& prisoner, std::initializer_list<NeedSpec> needs)
    {
        // Emptying first means the listed needs take slots 0, 1, … in the given order.
        prisoner.m_needs.m_needs.Reset(0);
        for (const NeedSpec& spec : needs)
        {
            EntityNeed& need = prisoner.m_needs.m_needs.Add();
            need.m_type = spec.type;
            need.m_actionPoint = spec.actionPoint;
            need.m_charge = spec.charge;
            need.m_timeToAction = spec.timeToAction;
            need.m_timeToFailure = spec.timeToFailure;
        }
    }

    // Dereferences the result directly, so the need of that type must be present.
    static float Charge(Prisoner& prisoner, int type) { return prisoner.m_needs.GetNeed(type)->m_charge; }

    // Marks the rectangle as the zone and returns the room of its corner cell.
    Room* Zone(int x, int y, int w, int h, int zone)
    {
        MaterialLibrary::SetZone(x, y, w, h, zone);
        return m_world->GetCell(x, y)->GetRoom();
    }

    void SetActivity(int activity) { m_world->m_regime->m_currentActivity = activity; }

    // A stack of the contents loaded into the object's slot.
    Stack* LoadStack(W& into, int slot, int contents, int quantity)
    {
        // The stack is placed where the object stands before it is loaded into the slot.
        auto* stack = static_cast<Stack*>(Place(W::TypeStack, into.m_pos.x, into.m_pos.y));
        stack->m_contents = contents;
        stack->m_quantity = quantity;
        into.LoadObjectInto(stack->m_id, slot);
        return stack;
    }

    // The prisoner's own update frame by frame, as the world runs it, with
    // the route finder keeping up; true once the condition holds.
    template <class Done>
    bool RunPrisoner(Prisoner& prisoner, int maxFrames, Done done)
    {
        for (int frame = 0; frame < maxFrames; ++frame)
        {
            // The route finder runs after every update so paths asked for this frame are ready
            // next frame. The condition is tested after both steps, and the loop gives up with
            // false after maxFrames.
            prisoner.Update(kFrame);
            RunRoutes();
            if (done())
                return true;
        }
        return false;
    }
};

TEST_F(NeedsSystemTest, TickGrowsEachNeedByItsOwnRule)
{
    struct Case
    {
        const char* what;
        NeedSpec need;
        int activity;
        float expected;
    };
    // The loops below take 600 / 5 and 720 / 5 ticks to cover those times, so this interval is 5.
    const float tick = NeedsSystem::TickInterval;
    // Below the action point a need climbs actionPoint / timeToAction per unit, e.g. 40 / 600.
    // Above it the need climbs (100 - actionPoint) / timeToFailure, e.g. 60 / 720. Safety's
    // negative times make it fall by 50 / 360 per unit on both sides. Environment reads 0 after
    // the tick whatever its charge. Freedom drops 100 / 1440 per unit in the yard, and rises 200 /
    // 1440 per unit in lockdown and 100 / 1440 in the cells.
    const Case cases[] = {
        {"below the action point", {Library::NeedBladder, 40, 0}, Regime::ActivityNothing, tick * 40 / 600},
        {"above the action point", {Library::NeedBladder, 40, 50}, Regime::ActivityNothing, 50 + 60 * tick / 720},
        {"full stays full", {Library::NeedBladder, 40, 100}, Regime::ActivityNothing, 100},
        {"safety fades below", {Library::NeedSafety, 50, 30, -360, -360}, Regime::ActivityNothing, 30 - 50 * tick / 360},
        {"safety fades above", {Library::NeedSafety, 50, 80, -360, -360}, Regime::ActivityNothing, 80 - 50 * tick / 360},
        {"no decay, no environment", {Library::NeedEnvironment, 40, 60, 720, 720}, Regime::ActivityNothing, 0},
        {"freedom in the yard", {Library::NeedFreedom, 40, 50, 1440, 1440}, Regime::ActivityYard,
         50 - tick * 100 / 1440},
        {"freedom in lockdown", {Library::NeedFreedom, 40, 50, 1440, 1440}, Regime::ActivityLockdown,
         50 + tick * 200 / 1440},
        {"freedom in the cells", {Library::NeedFreedom, 40, 50, 1440, 1440}, Regime::ActivitySleep,
         50 + tick * 100 / 1440},
    };
    for (const Case& c : cases)
    {
        Prisoner* prisoner = AddPrisoner(5.5f, 5.5f);
        GiveNeeds(*prisoner, {c.need});
        SetActivity(c.activity);
        prisoner->m_needs.Tick(tick, false);
        EXPECT_NEAR(Charge(*prisoner, c.need.type), c.expected, 1e-3f) << c.what;
        // Each case gets a fresh prisoner, so no charge carries over from the previous case.
        m_world->RemoveObject(prisoner->m_id);
    }

    // The standard growth takes the time to action to reach the action
    // point, then about the time to failure to reach 100 (the tick that
    // crosses the action point still grows at the slower rate).
    Prisoner* prisoner = AddPrisoner(5.5f, 5.5f);
    GiveNeeds(*prisoner, {{Library::NeedBladder, 40, 0}});
    // 120 ticks of 5 at 40 / 600 per unit add up to exactly 40.
    for (int i = 0; i < 600 / 5; ++i)
        prisoner->m_needs.Tick(tick, false);
    EXPECT_NEAR(Charge(*prisoner, Library::NeedBladder), 40.0f, 1e-2f);
    int ticks = 0;
    // The 1000-tick cap stops the loop even if the charge never reaches 100.
    while (Charge(*prisoner, Library::NeedBladder) < 100.0f && ticks < 1000)
    {
        prisoner->m_needs.Tick(tick, false);
        ++ticks;
    }
    // One tick of slack, because the tick that crosses 40 still uses the slower rate.
    EXPECT_NEAR(ticks, 720 / 5, 1);
}

TEST_F(NeedsSystemTest, GeneratedNeedsAreOnePerTypeWithIdsOfTheirSlots)
{
    Prisoner* prisoner = AddPrisoner(5.5f, 5.5f);
    NeedsSystem& needs = prisoner->m_needs;
    ASSERT_GE(needs.NumNeeds(), 5);
    // Indexed by need type, so a second need of the same type fails the check below.
    bool seen[Library::NumNeeds] = {};
    for (int i = 0; i < needs.m_needs.Size(); ++i)
    {
        ASSERT_TRUE(needs.m_needs.ValidIndex(i));
        const EntityNeed& need = needs.m_needs[i];
        EXPECT_EQ(need.m_id.m_index, i);
        EXPECT_FALSE(seen[need.m_type]) << Library::s_needNames[need.m_type];
        seen[need.m_type] = true;
        EXPECT_GE(need.m_actionPoint, 33.0f);
        EXPECT_LE(need.m_actionPoint, 65.0f);
        EXPECT_LT(need.m_charge, 100.0f);
    }
    for (int type : {Library::NeedBladder, Library::NeedBowels, Library::NeedSleep, Library::NeedFood,
                     Library::NeedClothing})
        EXPECT_TRUE(seen[type]) << Library::s_needNames[type];
}

// Saves write the slot count and name needs by slot, so the needs' own slots
// must fill, free and grow exactly as the engine's slot array does. The two
// run the same script side by side.
TEST(NeedSlotsTest, SlotsFillFreeAndGrowAsTheEngineArrayDoes)
{
    struct Step
    {
        char op;  // 'a' add, 'r' remove, 'p' put, 's' reset to a size
        int slot;
    };
    // The script removes from the middle, refills freed slots, puts past the current size at 14,
    // and resets to 6 and to 0. These are the places where the two containers' slot choices could
    // drift apart.
    const Step script[] = {{'a', 0},  {'a', 0},  {'a', 0},  {'r', 1},  {'a', 0},  {'r', 0},  {'r', 2},
                           {'a', 0},  {'a', 0},  {'a', 0},  {'s', 6},  {'p', 4},  {'p', 1},  {'a', 0},
                           {'a', 0},  {'r', 4},  {'a', 0},  {'a', 0},  {'p', 14}, {'a', 0},  {'r', 14},
                           {'a', 0},  {'s', 0},  {'p', 3},  {'a', 0},  {'a', 0},  {'a', 0},  {'a', 0}};
    NeedSlots slots;
    DArray<int> plain;
    for (const Step& step : script)
    {
        switch (step.op)
        {
        case 'a':
        {
            const EntityNeed& need = slots.Add();
            // Add must choose the same free slot that PutData chooses, and record it as the need's
            // id index.
            EXPECT_EQ(need.m_id.m_index, plain.PutData(0));
            break;
        }
        case 'r':
            slots.Remove(step.slot);
            plain.RemoveData(step.slot);
            break;
        case 'p':
        {
            EntityNeed need;
            need.m_id = ObjectId(step.slot, 1);
            slots.Put(step.slot, need);
            plain.PutDataAtSlot(0, step.slot);
            break;
        }
        default:
            // Reset(n) is compared with emptying the array and then setting its size to n.
            slots.Reset(step.slot);
            plain.Empty();
            plain.SetSize(step.slot);
        }
        ASSERT_EQ(slots.Size(), plain.Size()) << step.op << step.slot;
        std::vector<int> walked;
        // Walking the slots has to visit exactly the used slots, in ascending order.
        for (const EntityNeed& need : slots)
            walked.push_back(need.m_id.m_index);
        std::vector<int> used;
        // Checks every slot up to the fixed capacity, including slots past the current size.
        for (int slot = 0; slot < NeedSlots::Capacity; ++slot)
        {
            EXPECT_EQ(slots.ValidIndex(slot), plain.ValidIndex(slot)) << step.op << step.slot << " slot " << slot;
            if (plain.ValidIndex(slot))
                used.push_back(slot);
        }
        EXPECT_EQ(walked, used) << step.op << step.slot;
        EXPECT_EQ(slots.NumUsed(), static_cast<int>(used.size()));
    }
}

TEST_F(NeedsSystemTest, PriorityLadder)
{
    Prisoner* prisoner = AddPrisoner(5.5f, 5.5f);
    NeedsSystem& needs = prisoner->m_needs;
    int action = -1;
    ObjectId provider;
    int priority = 0;

    // A bladder at 100 fails even while he is held.
    GiveNeeds(*prisoner, {{Library::NeedFood, 40, 20}, {Library::NeedBladder, 40, 100}});
    // The last argument is true here, the held case.
    ASSERT_TRUE(needs.FindNewAction(action, provider, priority, true));
    EXPECT_EQ(action, NeedsSystem::ActionUrinate);
    EXPECT_EQ(priority, NeedsSystem::FailurePriority);
    EXPECT_EQ(needs.GetComplaint(), needs.GetNeed(Library::NeedBladder));

    // Nothing interrupts a failure.
    action = -1;
    // priority still holds FailurePriority from the call above; a call returning false leaves
    // action untouched.
    EXPECT_FALSE(needs.FindNewAction(action, provider, priority, false));
    EXPECT_EQ(action, -1);

    // A need without a failure action only complains; with nothing to use,
    // he follows the regime. Of two equal scores the earlier need is the complaint.
    GiveNeeds(*prisoner, {{Library::NeedSleep, 40, 100}, {Library::NeedFood, 40, 100}});
    // FindNewAction writes the chosen priority back into this variable, so each new query resets
    // it to 0 first.
    priority = 0;
    ASSERT_TRUE(needs.FindNewAction(action, provider, priority, false));
    EXPECT_EQ(action, NeedsSystem::ActionRegime);
    EXPECT_EQ(priority, 2);
    EXPECT_FALSE(provider.IsValid());
    EXPECT_EQ(needs.GetComplaint(), needs.GetNeed(Library::NeedSleep));
    // A need at 100 counts as failed even though it has no failure action.
    EXPECT_TRUE(needs.HasFailedNeed());

    // Held, he has no regime to follow and nothing to propose.
    priority = 0;
    EXPECT_FALSE(needs.FindNewAction(action, provider, priority, true));

    // A job outside working hours comes before providers.
    prisoner->m_jobId = 3;
    priority = 0;
    ASSERT_TRUE(needs.FindNewAction(action, provider, priority, false));
    EXPECT_EQ(action, NeedsSystem::ActionWork);
    EXPECT_EQ(priority, 7);
    // Cleared again so the meal-time case below is not taken over by work.
    prisoner->m_jobId = -1;

    // Meal time away from the canteen: he makes for it.
    SetActivity(Regime::ActivityEat);
    priority = 0;
    ASSERT_TRUE(needs.FindNewAction(action, provider, priority, false));
    EXPECT_EQ(action, NeedsSystem::ActionRegime);
}

TEST_F(NeedsSystemTest, ProvidersAreChosenByScoreAndOnlyAboveTheCurrentPriority)
{
    Zone(2, 2, 10, 8, MaterialLibrary::ZoneCommonRoom);
    RebuildSectors();
    SetActivity(Regime::ActivityFreeTime);
    W* bench = Place(W::TypeBench, 4.5f, 4.0f);
    W* tv = Place(W::TypeTv, 9.5f, 7.5f);
    Prisoner* prisoner = AddPrisoner(6.5f, 6.5f);
    NeedsSystem& needs = prisoner->m_needs;
    GiveNeeds(*prisoner, {{Library::NeedComfort, 40, 90}, {Library::NeedRecreation, 40, 50}});

    // Starts from the given priority and turns the chosen provider into its object. Returns an
    // invalid id when no provider was chosen.
    auto chosenObject = [&](int incoming, int& action) {
        ObjectId provider;
        int priority = incoming;
        action = -1;
        needs.FindNewAction(action, provider, priority, false);
        NeedProvider* record = m_world->m_entityNeedsLibrary->GetProvider(provider);
        return record ? record->m_object : ObjectId();
    };

    // Recreation ranks above Comfort, whatever the values.
    int action = -1;
    EXPECT_EQ(chosenObject(0, action), tv->m_id);
    EXPECT_EQ(action, NeedsSystem::ActionUse);
    // Below its action point a need seeks nothing.
    needs.GetNeed(Library::NeedRecreation)->m_charge = 30.0f;
    EXPECT_EQ(chosenObject(0, action), bench->m_id);
    // Only a need of strictly higher priority replaces the current action.
    EXPECT_FALSE(chosenObject(5, action).IsValid());
    // With no provider good enough, the action falls back to the regime.
    EXPECT_EQ(action, NeedsSystem::ActionRegime);

    // A taken seat is not offered again.
    ASSERT_NE(chosenObject(0, action), ObjectId());
    Prisoner* other = AddPrisoner(7.5f, 6.5f);
    GiveNeeds(*other, {{Library::NeedComfort, 40, 90}});
    FastList<NeedProvider*> seats;
    m_world->m_entityNeedsLibrary->ListExistingProviders(bench->m_id, seats);
    // Every provider slot of the bench is captured by the other prisoner.
    for (int i = 0; i < seats.Size(); ++i)
        m_world->m_entityNeedsLibrary->NotifyCapture(seats[i]->m_id, other->m_id);
    EXPECT_FALSE(chosenObject(0, action).IsValid());
}

TEST_F(NeedsSystemTest, AHeldPrisonerTakesNoProviderUntilLetGoButASeatedOneGetsUp)
{
    Zone(2, 2, 14, 8, MaterialLibrary::ZoneCommonRoom);
    RebuildSectors();
    SetActivity(Regime::ActivityFreeTime);
    W* tv = Place(W::TypeTv, 4.5f, 3.5f);
    FastList<NeedProvider*> screens;
    m_world->m_entityNeedsLibrary->ListExistingProviders(tv->m_id, screens);
    ASSERT_GT(screens.Size(), 0);

    const ObjectId carrier = Person(W::TypeEntityGuard, 12.5f, 7.5f)->m_id;

    struct Case
    {
        const char* what;
        std::function<void(Prisoner&)> hold;
        std::function<void(Prisoner&)> letGo;
    };
    const Case cases[] = {
        {"walked by a script", [](Prisoner& p) { p.AiSetsTarget(14.5f, 8.5f, 0.0f, 0.0f, 1.0f); },
         [](Prisoner& p) { p.m_aiSetTarget = false; }},
        {"shackled", [](Prisoner& p) { p.m_shackled = true; }, [](Prisoner& p) { p.m_shackled = false; }},
        {"carried", [carrier](Prisoner& p) { p.NotifyCarried(carrier); }, [](Prisoner& p) { p.NotifyDropped(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Prisoner* prisoner = AddPrisoner(13.5f, 7.5f);
        GiveNeeds(*prisoner, {{Library::NeedRecreation, 40, 90, 1440, 1440}});
        c.hold(*prisoner);
        // The destination is noted to show that no walk toward the television was started while he
        // is held.
        const Vector2 dest = prisoner->m_dest;
        // Zeroing both timers makes the very first update choose an action and tick the needs.
        prisoner->m_needs.m_actionTimer = 0.0f;
        prisoner->m_needs.m_tickTimer = 0.0f;
        RunPrisoner(*prisoner, 3, [] { return false; });
        EXPECT_EQ(prisoner->m_needs.m_action, NeedsSystem::ActionNothing);
        EXPECT_FALSE(screens[0]->m_capturedBy.IsValid());
        EXPECT_EQ(prisoner->m_dest, dest);

        // Let go, the same choice finds the television.
        c.letGo(*prisoner);
        prisoner->m_needs.m_actionTimer = 0.0f;
        prisoner->m_needs.Tick(NeedsSystem::TickInterval, false);
        EXPECT_EQ(prisoner->m_needs.m_action, NeedsSystem::ActionUse);
        // Clearing the action frees the television, so the next case finds it uncaptured.
        prisoner->m_needs.ClearAction();
        m_world->RemoveObject(prisoner->m_id);
    }

    // A man on a seat is not held: he gets up for the television.
    W* bench = Place(W::TypeBench, 12.5f, 7.0f);
    Prisoner* seated = AddPrisoner(12.5f, 7.5f);
    GiveNeeds(*seated, {{Library::NeedRecreation, 40, 90, 1440, 1440}});
    // Loading him onto the bench makes him loaded without making him held.
    bench->LoadObjectInto(seated->m_id, 0);
    ASSERT_TRUE(seated->IsLoaded());
    seated->m_needs.m_actionTimer = 0.0f;
    seated->m_needs.m_tickTimer = 0.0f;
    RunPrisoner(*seated, 3, [] { return false; });
    EXPECT_EQ(seated->m_needs.m_action, NeedsSystem::ActionUse);
}

TEST_F(NeedsSystemTest, LockedDownHisOwnCellServesHimEvenInABlockPrisonersHold)
{
    Room* cell = Zone(2, 2, 4, 4, MaterialLibrary::ZoneCell);
    W* bed = Place(W::TypeBed, 3.5f, 3.0f);
    RebuildSectors();
    Sector* sector = Sectors()->GetSector(3, 3);
    ASSERT_NE(sector, nullptr);
    // Setting the controller below the negative control level makes the sector count as held by
    // prisoners, as the next line asserts.
    sector->m_controller = -Sector::ControlledLevel - 1.0f;
    ASSERT_TRUE(Sectors()->IsPrisonerControlled(3, 3));
    FastList<NeedProvider*> beds;
    m_world->m_entityNeedsLibrary->ListExistingProviders(bed->m_id, beds);
    ASSERT_GT(beds.Size(), 0);

    Prisoner* prisoner = AddPrisoner(4.5f, 4.5f);
    m_world->AssignPrisonerToCell(prisoner->m_id, cell->m_id);
    SetActivity(Regime::ActivityFreeTime);
    // Not locked down, the block's holders keep it from him.
    EXPECT_FALSE(prisoner->m_needs.IsValidProvider(beds[0]));
    // The lockdown punishment is set on his misconduct report, and that alone makes IsLockedDown
    // true.
    m_world->m_misconductSystem->GetOrCreateReport(prisoner)->m_currentPunishment = PunishmentLockdown;
    ASSERT_TRUE(prisoner->IsLockedDown());
    EXPECT_TRUE(prisoner->m_needs.IsValidProvider(beds[0]));
}

TEST_F(NeedsSystemTest, AfterLoadingNeedsKeepTheirValuesAndTheActionIsNothing)
{
    Zone(2, 2, 10, 8, MaterialLibrary::ZoneCommonRoom);
    Place(W::TypeBench, 4.5f, 4.0f);
    Prisoner* prisoner = AddPrisoner(6.5f, 6.5f);
    GiveNeeds(*prisoner, {{Library::NeedComfort, 45, 90}, {Library::NeedFood, 38, 12.5f, 960, 1440}});
    // A nonzero action and priority are stored here so the test can show that reloading drops
    // them.
    prisoner->m_needs.m_action = NeedsSystem::ActionUse;
    prisoner->m_needs.m_priority = 5;
    ObjectId id = prisoner->m_id;

    Reload();
    auto* loaded = dynamic_cast<Prisoner*>(m_world->GetObject(id));
    ASSERT_NE(loaded, nullptr);
    NeedsSystem& needs = loaded->m_needs;
    EXPECT_EQ(needs.NumNeeds(), 2);
    EXPECT_FLOAT_EQ(Charge(*loaded, Library::NeedComfort), 90.0f);
    EXPECT_FLOAT_EQ(needs.GetNeed(Library::NeedComfort)->m_actionPoint, 45.0f);
    EXPECT_FLOAT_EQ(Charge(*loaded, Library::NeedFood), 12.5f);
    EXPECT_FLOAT_EQ(needs.GetNeed(Library::NeedFood)->m_timeToAction, 960.0f);
    EXPECT_EQ(needs.m_action, NeedsSystem::ActionNothing);
    EXPECT_EQ(needs.m_priority, 0);
    EXPECT_FALSE(needs.m_provider.IsValid());
}

TEST_F(NeedsSystemTest, DamagedSavedNeedsAreRepaired)
{
    Prisoner* prisoner = AddPrisoner(6.5f, 6.5f);
    Directory saved;
    Directory* needs = saved.AddDirectory("Needs");
    // The absurd size must not make Read create more slots than there are need types.
    needs->CreateData("Size", 2000000000);
    Directory* food = needs->AddDirectory("[i 0]");
    // The saved index is 7 but the entry sits at slot 0. The load keeps the unique part 12345 and
    // takes index 0 from the slot.
    food->CreateData("id.i", 7);
    food->CreateData("id.u", 12345);
    food->CreateData("Type", "Food");
    // Charge 250 is read as 100, as checked below.
    food->CreateData("Charge", 250.0f);
    needs->AddDirectory("[i 1]")->CreateData("Charge", 10.0f);  // no type
    Directory* again = needs->AddDirectory("[i 2]");
    // A second Food entry is dropped, just like the entry at slot 1 that has no type, which leaves
    // two needs.
    again->CreateData("Type", "Food");
    again->CreateData("Charge", 5.0f);
    Directory* sleep = needs->AddDirectory("[i 3]");
    sleep->CreateData("Type", "Sleep");
    sleep->CreateData("Charge", 30.0f);

    NeedsSystem& system = prisoner->m_needs;
    system.Read(&saved);
    EXPECT_LE(system.m_needs.Size(), Library::NumNeeds);
    EXPECT_EQ(system.NumNeeds(), 2);
    EntityNeed* loadedFood = system.GetNeed(Library::NeedFood);
    ASSERT_NE(loadedFood, nullptr);
    EXPECT_EQ(loadedFood->m_id, ObjectId(0, 12345));
    EXPECT_EQ(system.GetNeed(loadedFood->m_id), loadedFood);
    EXPECT_FLOAT_EQ(loadedFood->m_charge, 100.0f);
    EntityNeed* loadedSleep = system.GetNeed(Library::NeedSleep);
    ASSERT_NE(loadedSleep, nullptr);
    EXPECT_EQ(loadedSleep->m_id.m_index, 3);
    EXPECT_EQ(system.GetNeed(loadedSleep->m_id), loadedSleep);

    // A null directory leaves everything as it was.
    system.Read(nullptr);
    EXPECT_EQ(system.NumNeeds(), 2);
}

TEST_F(NeedsSystemTest, HungryPrisonerAtMealTimeFetchesAMealSitsAndEats)
{
    Zone(2, 2, 14, 10, MaterialLibrary::ZoneCanteen);
    RebuildSectors();
    SetActivity(Regime::ActivityEat);
    auto* table = static_cast<ServingTable*>(Place(W::TypeServingTable, 5.5f, 4.0f));
    LoadStack(*table, ServingTable::TraySlot, W::TypeFoodTray, 3);
    Stack* food = LoadStack(*table, 1, W::TypeIngredientsCooked, 5);
    W* bench = Place(W::TypeBench, 10.0f, 8.5f);
    Place(W::TypeTable, 10.0f, 7.5f);

    Prisoner* prisoner = AddPrisoner(13.5f, 10.5f);
    // Hungry enough to choose food, not so hungry that the meal runs out first.
    GiveNeeds(*prisoner, {{Library::NeedFood, 40, 45, 960, 1440}});
    prisoner->m_needs.m_actionTimer = 0.0f;
    prisoner->m_needs.m_tickTimer = 0.0f;
    int mealsBefore = m_world->m_regime->m_mealsEaten;

    // He chooses the serving table and takes a meal from it.
    prisoner->Update(kFrame);
    ASSERT_EQ(prisoner->m_needs.m_action, NeedsSystem::ActionEat);
    NeedProvider* serving = m_world->m_entityNeedsLibrary->GetProvider(prisoner->m_needs.m_provider);
    ASSERT_NE(serving, nullptr);
    EXPECT_EQ(serving->m_object, table->m_id);
    // The table stays captured by him while he walks to it, and is let go once he carries the
    // meal.
    EXPECT_EQ(serving->m_capturedBy, prisoner->m_id);
    ASSERT_TRUE(RunPrisoner(*prisoner, 2000, [&] { return prisoner->IsCarryingSomething(); }));
    auto* meal = dynamic_cast<Meal*>(m_world->GetObject(prisoner->m_carrying));
    ASSERT_NE(meal, nullptr);
    // The tray holds 33 per food unit taken, and the cooked stack loses that many units.
    EXPECT_FLOAT_EQ(meal->m_quantity, 33.0f * m_world->m_foodQuantity);
    EXPECT_EQ(food->m_quantity, 5 - m_world->m_foodQuantity);
    EXPECT_FALSE(serving->m_capturedBy.IsValid());

    // He sits down on the bench, and the food goes down as he eats.
    ASSERT_TRUE(RunPrisoner(*prisoner, 2000, [&] { return prisoner->IsLoaded(); }));
    EXPECT_EQ(prisoner->m_carrierId, bench->m_id);
    float before = Charge(*prisoner, Library::NeedFood);
    // The huge tick timer keeps per-tick growth out of the measurement. Only eating lowers the
    // charge, at 3 per unit of time for each frame.
    prisoner->m_needs.m_tickTimer = 1.0e6f;
    RunPrisoner(*prisoner, 10, [] { return false; });
    EXPECT_NEAR(Charge(*prisoner, Library::NeedFood), before - 10 * kFrame * 3.0f, 1e-3f);
    // The meal stands on the table beside him, and he faces it.
    EXPECT_NEAR(meal->m_pos.y, prisoner->m_pos.y - 0.75f, 1e-4f);
    // He faces toward negative y, where the meal stands.
    EXPECT_NEAR(prisoner->m_or.y, -1.0f, 1e-4f);

    // Until his hunger is gone; then he gets up, leaves the tray, and the
    // meal is counted once.
    ASSERT_TRUE(RunPrisoner(*prisoner, 2000,
                            [&] { return prisoner->m_needs.m_action == NeedsSystem::ActionNothing; }));
    EXPECT_NEAR(Charge(*prisoner, Library::NeedFood), 0.0f, 1e-4f);
    EXPECT_EQ(m_world->m_regime->m_mealsEaten, mealsBefore + 1);
    EXPECT_FALSE(prisoner->IsLoaded());
    EXPECT_FALSE(prisoner->IsCarryingSomething());
    // What was left on the tray is a dirty tray now, with only the first
    // portion of food still drawn.
    EXPECT_GT(meal->m_quantity, 10.0f);
    EXPECT_LT(meal->m_quantity, 40.0f);
    EXPECT_EQ(meal->m_type, W::TypeFoodTrayDirty);
    EXPECT_EQ(meal->m_slots[0].m_index, food->m_subType);
    EXPECT_EQ(meal->m_slots[1].m_index, -1);
    // Twenty more frames must not count the meal a second time.
    RunPrisoner(*prisoner, 20, [] { return false; });
    EXPECT_EQ(m_world->m_regime->m_mealsEaten, mealsBefore + 1);
    FastList<NeedProvider*> seats;
    m_world->m_entityNeedsLibrary->ListExistingProviders(bench->m_id, seats);
    // Every seat of the bench is released when he gets up.
    for (int i = 0; i < seats.Size(); ++i)
        EXPECT_FALSE(seats[i]->m_capturedBy.IsValid());
}

TEST_F(NeedsSystemTest, HeldPrisonerWetsHimselfAtTheMapCornerOnlyOnTheGrid)
{
    // He starts in the corner cell, so any cell to the left or above him is off the grid.
    Prisoner* prisoner = AddPrisoner(0.5f, 0.5f);
    prisoner->m_shackled = true;
    GiveNeeds(*prisoner, {{Library::NeedBladder, 40, 100}, {Library::NeedHygiene, 40, 0, 1440, 1440}});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            m_world->GetCell(x, y)->m_condition = 80.0f;
    // Cell 1,1 is set to 0 so a change there would show, while the other eight cells start at 80.
    m_world->GetCell(1, 1)->m_condition = 0.0f;
    const float outsideBefore = m_world->GetCell(-1, -1)->m_condition;

    prisoner->m_needs.m_actionTimer = 0.0f;
    prisoner->m_needs.Tick(NeedsSystem::TickInterval, true);
    ASSERT_EQ(prisoner->m_needs.m_action, NeedsSystem::ActionUrinate);
    const float hygiene = Charge(*prisoner, Library::NeedHygiene);

    // Five units of time: half the bladder, and the floor around him.
    for (int i = 0; i < 50; ++i)
        prisoner->m_needs.PerformAction(kFrame);
    EXPECT_NEAR(Charge(*prisoner, Library::NeedBladder), 50.0f, 1e-3f);
    EXPECT_NEAR(Charge(*prisoner, Library::NeedHygiene), hygiene + 50.0f, 1e-3f);
    EXPECT_NEAR(prisoner->m_pos.x, 0.5f, 1e-6f);
    for (const WorldPosition& cell : {WorldPosition(0, 0), WorldPosition(1, 0), WorldPosition(0, 1)})
        EXPECT_NEAR(m_world->GetCell(cell.x, cell.y)->m_condition, 30.0f, 1e-3f) << cell.x << "," << cell.y;
    EXPECT_EQ(m_world->GetCell(1, 1)->m_condition, 0.0f);
    EXPECT_EQ(m_world->GetCell(2, 2)->m_condition, 80.0f);
    EXPECT_EQ(m_world->GetCell(-1, -1)->m_condition, outsideBefore);

    // Emptied, he stops.
    for (int i = 0; i < 60; ++i)
        prisoner->m_needs.PerformAction(kFrame);
    EXPECT_EQ(prisoner->m_needs.m_action, NeedsSystem::ActionNothing);
    EXPECT_EQ(Charge(*prisoner, Library::NeedBladder), 0.0f);
}

TEST_F(NeedsSystemTest, ChangingClothesLeavesADirtyUniformAndTakesTheCleanOne)
{
    Zone(2, 2, 10, 8, MaterialLibrary::ZoneCommonRoom);
    RebuildSectors();
    SetActivity(Regime::ActivityFreeTime);
    W* uniform = Place(W::TypePrisonerUniform, 5.5f, 5.5f);
    Prisoner* prisoner = AddPrisoner(8.5f, 6.5f);
    GiveNeeds(*prisoner, {{Library::NeedClothing, 40, 80, 4320, 4320}});
    prisoner->m_needs.m_actionTimer = 0.0f;
    prisoner->m_needs.m_tickTimer = 0.0f;
    // A single update with both timers at zero chooses to change clothes.
    prisoner->Update(kFrame);
    ASSERT_EQ(prisoner->m_needs.m_action, NeedsSystem::ActionConsume);

    ObjectId uniformId = uniform->m_id;
    // The clean uniform is marked for deletion once he takes it, and his clothing need is back at
    // 0 by then.
    ASSERT_TRUE(RunPrisoner(*prisoner, 2000, [&] { return uniform->m_delete; }));
    EXPECT_EQ(Charge(*prisoner, Library::NeedClothing), 0.0f);
    EXPECT_EQ(prisoner->m_needs.m_action, NeedsSystem::ActionNothing);
    m_world->RemoveObject(uniformId);
    // The dirty uniform is dropped within one diagonal cell of where the clean one stood.
    ObjectId dirty = m_world->GetNearestObject(5, 5, W::TypeDirtyPrisonerUniform);
    ASSERT_TRUE(dirty.IsValid());
    EXPECT_LE((m_world->GetObject(dirty)->m_pos - Vector2(5.5f, 5.5f)).Mag(), std::sqrt(2.0f) + 1e-4f);
}

} // namespace
