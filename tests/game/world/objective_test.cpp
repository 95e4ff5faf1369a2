/*
 * Tests for single objectives: how Lua scripts build them through the Objective table, and how
 * each requirement kind is evaluated against small worlds. The fixture starts a recording sound
 * system that knows only the campaign's objective-completed event. This lets tests count
 * completion sounds. It also initialises a script system whose Objective functions fill in
 * LuaCore::s_objective, the objective under construction. Helpers add rooms and objects, run
 * scripts for their errors, or capture the debug log. The evaluation tests rebuild the world for
 * each case so that no state carries from one to the next.
 */
#include "world/objective.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <lua.hpp>

#include "game/script/script_errors.h"
#include "script/lua_core.h"
#include "script/script_system.h"
#include "script/script_system_log.h"
#include "sound/sound_fixture.h"
#include "world/facilities/electrical.h"
#include "world/facilities/power_source.h"
#include "world/material_library.h"
#include "world/objective_system.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/security/escape_map.h"
#include "world/security/gang_system.h"
#include "world/work/finance_system.h"
#include "world/work/regime.h"
#include "world/work/research_system.h"
#include "world/work/supply_chain.h"
#include "world_fixture.h"
#include "world_sound_game.h"

// Objectives judged against small worlds, and built by scripts through the
// Objective table.
namespace
{

class ObjectiveTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        // The world is set up first. The sound system then starts with a single sample, and its
        // blueprints are cleared and replaced by one event, so any sound counted is a completion
        // sound. Scripts are initialised last.
        WorldFixture::SetUp();
        m_sound.Start(&m_sounds);
        m_sound.m_samples->AddSample("ding", 1, 1000, 1000);
        g_soundSystem->GetBlueprints().ClearAll();
        ReadDesign(g_soundSystem->GetBlueprints(), OneEvent("_Campaign", "ObjectiveCompleted", "  SOUNDNAME ding\n"));
        m_scripts.Initialise();
    }

    void TearDown() override
    {
        // Teardown runs in the reverse order of setup, removing the world before the sound system
        // stops.
        WorldFixture::TearDown();
        m_sound.Stop();
    }

public:
    // The cases' set-ups reach the world through these.
    using WorldFixture::m_world;
    using WorldFixture::PlaceStack;

    static int CompletionSounds()
    {
        // Counts the instances of the completion event under the default sound object id. Every
        // objective completion in these tests plays that event.
        return g_soundSystem->NumInstances(SoundObjectId(), "_Campaign ObjectiveCompleted");
    }

    // A room of the type over the rectangle, its cells told so.
    Room* AddRoom(int type, int x1, int y1, int x2, int y2, bool requirementsMet = true)
    {
        // The bounds are inclusive: 0, 0, 1, 1 covers four cells. A false requirementsMet marks
        // the room as failing its requirements while keeping its cells.
        Room* room = m_world->CreateRoom();
        room->m_roomType = type;
        room->m_requirementsFailed = !requirementsMet;
        for (int x = x1; x <= x2; ++x)
        {
            for (int y = y1; y <= y2; ++y)
            {
                room->AddCell(x, y);
                m_world->GetCell(x, y)->m_room = room->m_id;
            }
        }
        return room;
    }

    // Placed and entered into the cells it covers.
    WorldObject* Put(int type, float x, float y, const std::string& name = "")
    {
        WorldObject* object = Place(type, x, y);
        object->m_name = name;
        object->m_obstruction.Update();
        return object;
    }

    Electrical* PutElectrical(int type, float x, float y, const std::string& name)
    {
        // The cast yields null for a type that is not electrical, so callers pass only electrical
        // types.
        return dynamic_cast<Electrical*>(Put(type, x, y, name));
    }

    // Returns the error messages the script raised. An empty vector means it ran without a Lua
    // error.
    std::vector<std::string> Run(const std::string& script) { return RunForErrors(m_scripts, script); }

    // What the script wrote to the debug log.
    std::string DebugLogOf(const std::string& script)
    {
        testing::internal::CaptureStderr();
        // Only the parse is captured, so the log holds just what this script wrote.
        m_scripts.ParseCommand(script);
        return testing::internal::GetCapturedStderr();
    }

protected:
    ObjectiveSystem& Objectives() { return *m_world->m_objectiveSystem; }

    WorldSoundGame m_sounds;
    RecordingSoundSystem m_sound;
    ScriptSystem m_scripts;
};

// ---- the Objective table --------------------------------------------------------------

TEST_F(ObjectiveTest, TheTableFillsInTheObjectiveUnderConstruction)
{
    // Traced: TargetZone first sets 1, 2, 3, 4, then RequireGangControl sets the kind and values 2
    // and 50. It replaces the zone with the whole parts 10, 5, 20, 15. SetFlags(true, false) sets
    // the overlay flag and leaves the objective visible.
    ASSERT_TRUE(Run("Objective.Create('Yard')"
                    " Objective.TargetZone(1, 2, 3, 4)"
                    " Objective.RequireGangControl(2, 50, 10.7, 5, 20, 15.9)"
                    " Objective.SetParent('Outside') Objective.SetPayment(750) Objective.SetFlags(true, false)"
                    " Objective.Invert()")
                    .empty());
    Objective* yard = Objectives().GetObjective("Yard");
    ASSERT_NE(yard, nullptr);
    // Create registers the objective at once and keeps pointing at it, so later calls fill in the
    // registered object itself.
    EXPECT_EQ(LuaCore::s_objective, yard);
    EXPECT_EQ(yard->m_type, Objective::KindGangInZone);
    EXPECT_EQ(yard->m_value1, 2);
    EXPECT_EQ(yard->m_value2, 50);
    EXPECT_EQ(std::vector<int>({yard->m_x1, yard->m_y1, yard->m_x2, yard->m_y2}), std::vector<int>({10, 5, 20, 15}));
    EXPECT_EQ(yard->m_parent, "Outside");
    EXPECT_EQ(yard->m_payment, 750);
    EXPECT_TRUE(yard->m_noWorldOverlay);
    EXPECT_FALSE(yard->m_hidden);
    EXPECT_TRUE(yard->m_inverted);

    // The second requirement decides the kind; the first one's fields stay.
    Run("Objective.Create('Power') Objective.RequireObjects('Light', 3) Objective.RequirePowerCapacity('Station', 90)"
        " Objective.RequirePrisonersUnderControl(1, 2, 3, 4)");
    // Traced: RequireObjects sets value1 to the light type and value2 to 3. RequirePowerCapacity
    // overwrites value1 with 90 and sets the name. RequirePrisonersUnderControl sets the kind and
    // a zone, and the untouched value2 still reads 3.
    Objective* power = Objectives().GetObjective("Power");
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->m_type, Objective::KindPrisonersUnderControl);
    EXPECT_EQ(power->m_value1, 90);
    EXPECT_EQ(power->m_value2, 3);
    EXPECT_EQ(power->m_string1, "Station");
    EXPECT_EQ(power->m_targetType, Objective::TargetZone);
    EXPECT_EQ(std::vector<int>({power->m_x1, power->m_y1, power->m_x2, power->m_y2}), std::vector<int>({1, 2, 3, 4}));
}

TEST_F(ObjectiveTest, ObjectTypesAreNamedExactlyOrAnyInAnyCase)
{
    // Any spelling of "any" gives -1 silently. A misspelled type also gives -1, but logs a warning
    // naming it.
    const struct
    {
        const char* name;
        int type;
        bool warned;
    } cases[] = {
        {"Light", WorldObject::TypeLight, false},
        {"any", -1, false},
        {"ANY", -1, false},
        {"Lihgt", -1, true},
    };
    for (const auto& test : cases)
    {
        // Each case creates a fresh objective, so the value read belongs to this call alone.
        std::string log = DebugLogOf(std::string("Objective.Create('Need') Objective.RequireObjects('") + test.name +
                                     "', 2)");
        ASSERT_NE(LuaCore::s_objective, nullptr);
        EXPECT_EQ(LuaCore::s_objective->m_value1, test.type) << test.name;
        bool warned = log.find(std::string("Lua WARNING : ObjectiveRequireObject doesn't recognise required object "
                                           "type '") +
                               test.name + "'\n") != std::string::npos;
        EXPECT_EQ(warned, test.warned) << test.name;
    }
}

// Filling in with no objective under construction is no Lua error: one
// line in the debug log, and no argument is even read.
TEST_F(ObjectiveTest, WithoutAnObjectiveEachFunctionLogsItsOwnLine)
{
    // Most functions log the generic line. The object switch functions and three others log their
    // own wording, which the cases pin exactly.
    const std::string generic = "Lua ERROR : Function did not find an objective in progress.\n";
    const struct
    {
        const char* call;
        std::string line;
    } cases[] = {
        {"Objective.TargetZone(1, 2, 3, 4)", generic},
        {"Objective.SetPayment(0/0)", generic},
        {"Objective.RequireGangControl()", generic},
        {"Objective.RequireObjectOn('Chair')", "Lua ERROR : did not find an objective in progress.\n"},
        {"Objective.RequireObjectOff('Chair')", "Lua ERROR : did not find an objective in progress.\n"},
        {"Objective.RequireBuilding(true)",
         "Lua ERROR : Function 'Objective.RequireInsideBuilding' did not find an objective in progress.\n"},
        {"Objective.RequireRoom('Cell', true)",
         "Lua ERROR : Function 'Objective.RequireRoom' did not find an objective in progress.\n"},
        {"Objective.RequirePrisonersUnderControl(1, 2, 3, 4)",
         "Lua ERROR : Function 'Objective.RequirePrisonersUnderControl' did not find an objective in progress.\n"},
    };
    for (const auto& test : cases)
    {
        // Clearing the pointer before each call makes every function find no objective.
        LuaCore::s_objective = nullptr;
        int errors = 0;
        std::string log = DebugLogOf(test.call);
        // Only entries of error type are counted. The missing objective must leave none.
        for (int i = 0; i < m_scripts.m_log.Size(); ++i)
            errors += m_scripts.m_log[i]->m_type == ScriptSystemLog::TypeError ? 1 : 0;
        EXPECT_NE(log.find(test.line), std::string::npos) << test.call << ": " << log;
        EXPECT_EQ(errors, 0) << test.call;
    }
}

// Numbers follow the Game table's rule: none that is no number or lies
// beyond an int reaches an objective.
TEST_F(ObjectiveTest, HostileNumbersAreArgumentErrors)
{
    // The rejected inputs are NaN, 2^31 (one past the largest int), positive and negative
    // infinity, -1e30, 1e10 and 1e300. The argument number in each message points at the offending
    // one.
    const struct
    {
        const char* call;
        const char* error;
    } cases[] = {
        {"Objective.SetPayment(0/0)", "bad argument #1 to 'SetPayment' (number out of range)"},
        {"Objective.SetPayment(2147483648)", "bad argument #1 to 'SetPayment' (number out of range)"},
        {"Objective.TargetZone(1, 2, 1/0, 4)", "bad argument #3 to 'TargetZone' (number out of range)"},
        {"Objective.RequireObjects('Light', -1e30)", "bad argument #2 to 'RequireObjects' (number out of range)"},
        {"Objective.RequireGangControl(1, 50, 0, 0, 1e10, 5)",
         "bad argument #5 to 'RequireGangControl' (number out of range)"},
        {"Objective.RequirePrisonersUnderControl(0, -1/0, 1, 1)",
         "bad argument #2 to 'RequirePrisonersUnderControl' (number out of range)"},
        {"Objective.CreateGrant('Grant', 1e300, 5)", "bad argument #2 to 'CreateGrant' (number out of range)"},
    };
    for (const auto& test : cases)
    {
        // A fresh target per case lets the checks below show that the rejected call changed
        // nothing. Payment stays 0, the kind stays the parent kind, and there is no target.
        Run("Objective.Create('Target')");
        Objective* target = LuaCore::s_objective;
        std::vector<std::string> errors = Run(test.call);
        ASSERT_EQ(errors.size(), 1u) << test.call;
        EXPECT_NE(errors[0].find(test.error), std::string::npos) << errors[0];
        EXPECT_EQ(target->m_payment, 0) << test.call;
        EXPECT_EQ(target->m_type, Objective::KindParentObjective) << test.call;
        EXPECT_EQ(target->m_targetType, Objective::TargetNone) << test.call;
    }
    // The largest ints pass and are kept as they are.
    EXPECT_TRUE(Run("Objective.Create('Edge') Objective.TargetZone(-2147483648, 0, 2147483647, 0)").empty());
    // Both int extremes pass through unchanged, as the edges of the accepted range.
    EXPECT_EQ(LuaCore::s_objective->m_x1, std::numeric_limits<int>::min());
    EXPECT_EQ(LuaCore::s_objective->m_x2, std::numeric_limits<int>::max());
}

// The objective under construction is forgotten when it is deleted, so a
// later call finds none rather than a freed one.
TEST_F(ObjectiveTest, ADeletedObjectiveIsNoLongerUnderConstruction)
{
    Run("Objective.Create('Gone')");
    ASSERT_NE(LuaCore::s_objective, nullptr);
    // Deleting through the system also clears the pointer under construction, so the next
    // Objective call logs the generic line.
    Objectives().DeleteObjective("Gone");
    EXPECT_EQ(LuaCore::s_objective, nullptr);
    std::string log = DebugLogOf("Objective.SetPayment(5)");
    EXPECT_NE(log.find("Lua ERROR : Function did not find an objective in progress.\n"), std::string::npos);

    // CreateGrant fills in advance 100 and payment 200 but does not register the grant. The
    // following RequireObjects still applies to it.
    Run("Objective.CreateGrant('Offer', 100, 200) Objective.RequireObjects('Light', 1)");
    ASSERT_NE(LuaCore::s_objective, nullptr);
    EXPECT_EQ(LuaCore::s_objective->m_grantAdvance, 100);
    EXPECT_EQ(LuaCore::s_objective->m_payment, 200);
    EXPECT_EQ(Objectives().GetObjective("Offer"), nullptr) << "a grant is offered, not set";
    // Deleting the world clears the pointer to an unregistered grant as well. Both the app's
    // pointer and the fixture's are reset to null.
    delete m_app.m_world;
    m_app.m_world = nullptr;
    m_world = nullptr;
    EXPECT_EQ(LuaCore::s_objective, nullptr);
}

TEST_F(ObjectiveTest, ExistsAndCompleteActOnTheWorldsObjectives)
{
    Run("Objective.Create('Paint') Objective.Invert()");
    // Exists compares names exactly, so the lower-case name is not found.
    Run("found = Objective.Exists('Paint') missing = Objective.Exists('paint')");
    lua_State* state = m_scripts.m_luaState;
    lua_getglobal(state, "found");
    lua_getglobal(state, "missing");
    EXPECT_TRUE(lua_toboolean(state, -2));
    EXPECT_FALSE(lua_toboolean(state, -1));
    lua_pop(state, 2);

    Objective* paint = Objectives().GetObjective("Paint");
    // Complete on an unknown name leaves no trace the test sees. Completing Paint plays one sound.
    Run("Objective.Complete('Paint') Objective.Complete('Nothing')");
    EXPECT_TRUE(paint->m_completed);
    EXPECT_EQ(CompletionSounds(), 1);
    // Inverted, it is met only while its requirement is not: the next
    // evaluation takes the completion back.
    EXPECT_FALSE(paint->Evaluate());
    EXPECT_FALSE(paint->m_completed);
    EXPECT_TRUE(paint->m_active);
}

// ---- completion and payment -----------------------------------------------------------

TEST_F(ObjectiveTest, AGrantIsPaidOnceAcrossARevocation)
{
    FinanceSystem& finance = *m_world->m_financeSystem;
    int start = finance.m_balance;
    Electrical* chair = PutElectrical(WorldObject::TypeElectricChair, 5.0f, 5.0f, "Chair");
    auto* grant = new Objective;
    grant->m_name = "Grant";
    grant->m_grantAdvance = 100;
    grant->m_payment = 500;
    grant->Set_ObjectHasPower("Chair");
    Objectives().RegisterObjective(grant, true);
    // Registering with true pays the advance at once, under the label shown in the finance record.
    EXPECT_EQ(finance.m_balance, start + 100);
    EXPECT_EQ(finance.m_recent.front().m_label, "Grant Advance");

    // Traced: powered, it completes and the 500 payment brings the total to 600. Unpowered, the
    // completion is revoked. Powered again, it completes and sounds again, but m_paid already
    // covers 600, so nothing more is paid.
    const bool powered[] = {true, false, true};
    for (bool on : powered)
    {
        chair->m_powered = on;
        EXPECT_EQ(grant->Evaluate(), on);
    }
    EXPECT_EQ(finance.m_balance, start + 600);
    EXPECT_EQ(grant->m_paid, 600);
    EXPECT_EQ(finance.m_recent.front().m_label, "Grant Completion Payment");
    EXPECT_EQ(CompletionSounds(), 2) << "each completion sounds";

    // An advance counted as paid without money changing hands.
    auto* accepted = new Objective;
    accepted->m_grantAdvance = 100;
    // Registering with false records the 100 advance in m_paid while the balance stays unchanged.
    Objectives().RegisterObjective(accepted, false);
    EXPECT_EQ(accepted->m_paid, 100);
    EXPECT_EQ(finance.m_balance, start + 600);
}

TEST_F(ObjectiveTest, AHiddenObjectiveCompletesQuietly)
{
    // An unregistered objective with no requirement is a parent with no children, so it is met at
    // once. Being hidden, it plays no sound.
    Objective parent;
    parent.m_hidden = true;
    EXPECT_TRUE(parent.Evaluate()) << "no children: met at once";
    EXPECT_EQ(CompletionSounds(), 0);
    EXPECT_FLOAT_EQ(parent.m_progress, 1.0f);
}

// ---- the evaluations ----------------------------------------------------------------------

// Each kind once met and once not, in a world set up by the case.
TEST_F(ObjectiveTest, EachKindHoldsOnlyWhenItsRequirementDoes)
{
    const int brick = WorldObject::TypeBrick;
    const int floor = MaterialLibrary::LookupMaterialId("ConcreteFloor");
    const int cellType = MaterialLibrary::ZoneCell;
    const struct
    {
        const char* name;
        std::function<void(Objective&)> require;
        std::function<void(ObjectiveTest&, bool met)> arrange;
    } cases[] = {
        {"inside building", [](Objective& o) { o.Require_InsideBuilding(false); o.SetTarget_Zone(2, 2, 3, 3); },
         [](ObjectiveTest& t, bool met)
         {
             // The zone is the four cells from 2, 2 to 3, 3. When the case is not met, the x = 3
             // column stays outdoor.
             for (int x = 2; x <= 3; ++x)
                 for (int y = 2; y <= 3; ++y)
                     t.m_world->GetCell(x, y)->m_indoor = met || x == 2;
         }},
        {"materials", [floor](Objective& o) { o.Require_Materials(floor, 50); o.SetTarget_Zone(0, 0, 1, 1); },
         [floor](ObjectiveTest& t, bool met)
         {
             // Of the four zone cells, two floor cells make 50 per cent and meet the requirement.
             // One makes 25 per cent and does not.
             t.m_world->GetCell(0, 0)->m_material = floor;
             t.m_world->GetCell(1, 1)->m_material = met ? floor : WorldCell::DefaultMaterial;
         }},
        {"objects in a zone", [brick](Objective& o) { o.Require_Objects(brick, 50); o.SetTarget_Zone(4, 4, 8, 8); },
         [brick](ObjectiveTest& t, bool met)
         {
             // The 40-brick stack plus 10 loose bricks makes 50, meeting the 50 required; 9 loose
             // bricks make 49. The i % 2 and i / 2 % 2 offsets spread the loose bricks over four
             // cells.
             t.PlaceStack(brick, 40, 5.5f, 5.5f)->m_obstruction.Update();
             for (int i = 0; i < (met ? 10 : 9); ++i)
                 t.Put(brick, 6.5f + static_cast<float>(i % 2), 6.5f + static_cast<float>(i / 2 % 2));
         }},
        {"named object", [](Objective& o) { o.Require_NamedObject("Chair"); o.SetTarget_Zone(0, 0, 3, 3); },
         [](ObjectiveTest& t, bool met) { t.Put(WorldObject::TypeChair, met ? 1.5f : 9.5f, 1.5f, "Chair"); }},
        {"room", [cellType](Objective& o) { o.Require_Room(cellType, true); o.SetTarget_Zone(5, 5, 9, 9); },
         [cellType](ObjectiveTest& t, bool met) { t.AddRoom(cellType, 7, 7, 9, 9, met); }},
        {"flag", [](Objective& o) { o.Require_Flag("Clean", true, 100); o.SetTarget_Zone(0, 0, 1, 0); },
         [](ObjectiveTest& t, bool met) { t.m_world->GetCell(1, 0)->m_condition = met ? 60.0f : 40.0f; }},
        {"rooms available", [cellType](Objective& o) { o.Set_RoomsAvailable(cellType, 2); },
         [cellType](ObjectiveTest& t, bool met)
         {
             // Two rooms are needed. When not met, the second fails its requirements, leaving one.
             t.AddRoom(cellType, 0, 0, 1, 1);
             t.AddRoom(cellType, 3, 0, 4, 1, met);
         }},
        {"prisoner in cell", [](Objective& o) { o.Set_PrisonerInCell("Orvel", "Cell1"); },
         [cellType](ObjectiveTest& t, bool met)
         {
             // The cell spans 2 to 4. The prisoner stands at 3.5 inside it, or at 8.5 outside,
             // while the room's entity names him either way.
             Room* cell = t.AddRoom(cellType, 2, 2, 4, 4);
             cell->m_name = "Cell1";
             WorldObject* orvel = t.Put(WorldObject::TypeEntityPrisoner, met ? 3.5f : 8.5f, 3.5f, "Orvel");
             cell->m_entity = orvel->m_id;
         }},
        {"object power", [](Objective& o) { o.Set_ObjectHasPower("Chair"); },
         [](ObjectiveTest& t, bool met)
         { t.PutElectrical(WorldObject::TypeElectricChair, 3.0f, 3.0f, "Chair")->m_powered = met; }},
        {"object switched off", [](Objective& o) { o.Set_ObjectSwitched("Lamp", false); },
         [](ObjectiveTest& t, bool met)
         {
             Electrical* lamp = t.PutElectrical(WorldObject::TypeLight, 3.5f, 3.5f, "Lamp");
             // The requirement is the switch being off. When not met the switch is on, while the
             // lamp itself is off in both cases.
             lamp->m_switch = !met;
             lamp->m_on = false;
         }},
        {"power capacity", [](Objective& o) { o.Set_PowerSourceCapacity("Station", 100); },
         [](ObjectiveTest& t, bool met)
         {
             auto* station = dynamic_cast<PowerSource*>(t.Put(WorldObject::TypePowerStation, 3.0f, 3.0f, "Station"));
             // Capacity 100 meets the 100 required; 50 does not.
             station->m_capacity = met ? 100 : 50;
         }},
        {"materials available", [](Objective& o) { o.Set_MaterialsAvailable("Brick", 30, true); },
         [brick](ObjectiveTest& t, bool met)
         {
             // 20 on site plus 10 on order makes 30, the amount asked. With 9 on order it is 29,
             // so the orders count toward the total.
             t.m_world->m_supplyChain->m_onSite[brick] = 20;
             t.m_world->m_supplyChain->m_onOrder[brick] = met ? 10 : 9;
         }},
        {"security in room", [](Objective& o) { o.Set_SecurityInRoom("Vault", 3); },
         [cellType](ObjectiveTest& t, bool met)
         {
             // The vault has two cells. When not met, the second cell's door count of 2 is below
             // the 3 required, while the first holds 3.
             t.AddRoom(cellType, 2, 2, 3, 2)->m_name = "Vault";
             t.m_world->m_escapeMap->GetValue(2, 2)->m_doors = 3;
             t.m_world->m_escapeMap->GetValue(3, 2)->m_doors = met ? 4 : 2;
         }},
        {"prisoners under control", [](Objective& o) { o.Set_PrisonersUnderControl(0, 0, 5, 5); },
         [](ObjectiveTest& t, bool met)
         {
             // Misconduct must be enabled for misbehaviour to count. A destroying prisoner in the
             // zone breaks control.
             t.m_world->m_enabledMisconduct = true;
             auto* prisoner = dynamic_cast<Prisoner*>(t.Put(WorldObject::TypeEntityPrisoner, 2.5f, 2.5f));
             prisoner->m_misbehavior = met ? Prisoner::MisbehaviorNone : Prisoner::MisbehaviorDestroying;
         }},
        {"objects in room", [](Objective& o) { o.Set_ObjectsInRoom("Hall", "Light", 2); },
         [cellType](ObjectiveTest& t, bool met)
         {
             // Two lights are required in the hall, and only powered lights count, so the second
             // one decides.
             t.AddRoom(cellType, 0, 0, 4, 4)->m_name = "Hall";
             t.PutElectrical(WorldObject::TypeLight, 1.5f, 1.5f, "")->m_powered = true;
             t.PutElectrical(WorldObject::TypeLight, 3.5f, 3.5f, "")->m_powered = met;
         }},
        {"gang in zone", [](Objective& o) { o.Set_GangInZone(2, 25, 0, 0, 4, 1); },
         [](ObjectiveTest& t, bool met)
         {
             // 10 cells at 25 per cent: the whole part of 2.5 is needed.
             t.m_world->m_gangSystem->SetGangControl(0, 0, 2);
             // When not met, gang 1 holds the second cell, leaving gang 2 with one of the two
             // needed.
             t.m_world->m_gangSystem->SetGangControl(1, 0, met ? 2 : 1);
         }},
        {"researched", [](Objective& o) { o.Set_Researched("Warden"); },
         [](ObjectiveTest&, bool met)
         { ResearchSystem::s_researchItems[ResearchSystem::ItemWarden].m_progress = met ? 1.0f : 0.5f; }},
    };
    // Each kind runs twice on a fresh world, met and not met. Completion must follow the result,
    // and progress must stay between 0 and 1.
    for (const auto& test : cases)
    {
        for (bool met : {true, false})
        {
            MakeWorld(kWidth, kHeight);
            test.arrange(*this, met);
            Objective objective;
            objective.m_name = "Goal";
            test.require(objective);
            EXPECT_EQ(objective.Evaluate(), met) << test.name << (met ? " met" : " not met");
            EXPECT_EQ(objective.m_completed, met) << test.name;
            EXPECT_GE(objective.m_progress, 0.0f) << test.name;
            EXPECT_LE(objective.m_progress, 1.0f) << test.name;
        }
    }
}

// The edge cases of the counting kinds, and zones a script may name far
// beyond the map: only the cells on the map are walked.
TEST_F(ObjectiveTest, CountsAndZonesAtTheirEdges)
{
    const int brick = WorldObject::TypeBrick;
    const int cellType = MaterialLibrary::ZoneCell;
    const int maxInt = std::numeric_limits<int>::max();
    const int minInt = std::numeric_limits<int>::min();
    const struct
    {
        const char* name;
        std::function<void(ObjectiveTest&, Objective&)> arrange;
        bool met;
        float progress;
    } cases[] = {
        {"40 stacked and 10 loose bricks count 50",
         [brick](ObjectiveTest& t, Objective& o)
         {
             // 40 stacked plus 10 loose bricks reach exactly the 50 required, so progress is 1.
             t.PlaceStack(brick, 40, 2.5f, 2.5f)->m_obstruction.Update();
             for (int i = 0; i < 10; ++i)
                 t.Put(brick, 3.5f, 2.5f);
             o.Require_Objects(brick, 50);
             o.SetTarget_Zone(0, 0, 5, 5);
         },
         true, 1.0f},
        {"any type in a room counts its furniture, not its people",
         [cellType](ObjectiveTest& t, Objective& o)
         {
             // The bed counts toward the two required and the prisoner does not, so 1 of 2 gives
             // 0.5.
             t.AddRoom(cellType, 0, 0, 4, 4)->m_name = "Cell1";
             t.Put(WorldObject::TypeBed, 1.0f, 1.0f);
             t.Put(WorldObject::TypeEntityPrisoner, 2.5f, 2.5f);
             o.Require_Objects(-1, 2);
             o.SetTarget_Room("Cell1");
         },
         false, 0.5f},
        {"any type without a target never holds",
         [](ObjectiveTest&, Objective& o) { o.Require_Objects(-1, 0); }, false, 0.0f},
        {"inside building without a zone never holds",
         [](ObjectiveTest&, Objective& o) { o.Require_InsideBuilding(false); }, false, 0.0f},
        {"clean counts only the floor between walls",
         [](ObjectiveTest& t, Objective& o)
         {
             // The wall cell is left out. Of the two floor cells, condition 60 counts as clean and
             // 10 does not, giving 1 of 2 = 0.5.
             const float conditions[] = {0.0f, 60.0f, 10.0f};
             for (int x = 0; x < 3; ++x)
             {
                 WorldCell* cell = t.m_world->GetCell(x, 5);
                 cell->m_material = MaterialLibrary::LookupMaterialId(x == 0 ? "BrickWall" : "ConcreteFloor");
                 cell->m_condition = conditions[x];
             }
             o.Require_Flag("Clean", true, 100);
             o.SetTarget_Zone(0, 5, 2, 5);
         },
         false, 0.5f},
        {"a zone of 2^62 cells, nearly all outside, is clean",
         [](ObjectiveTest& t, Objective& o)
         {
             t.m_world->GetCell(0, 0)->m_condition = 0.0f;
             o.Require_Flag("Clean", true, 100);
             // Only the on-map cells of this extreme zone are walked, and they pass.
             o.SetTarget_Zone(minInt, minInt, maxInt, maxInt);
         },
         true, 1.0f},
        {"a zone of 2^62 cells is mostly off the map and dirt",
         [](ObjectiveTest&, Objective& o)
         {
             // Every on-map cell keeps the default material, so the requirement is fully met.
             o.Require_Materials(WorldCell::DefaultMaterial, 100);
             o.SetTarget_Zone(minInt, minInt, maxInt, maxInt);
         },
         true, 1.0f},
        {"a zone reaching off the map is not all indoor",
         [](ObjectiveTest& t, Objective& o)
         {
             // Every map cell is indoor, but the zone is twice the map's height. Half its cells
             // lie off the map and are not indoor, giving 0.5.
             for (int x = 0; x < kWidth; ++x)
                 for (int y = 0; y < kHeight; ++y)
                     t.m_world->GetCell(x, y)->m_indoor = true;
             o.Require_InsideBuilding(false);
             o.SetTarget_Zone(0, 0, kWidth - 1, 2 * kHeight - 1);
         },
         false, 0.5f},
        {"gang control of 2^62 cells at 1 per cent is far off",
         [](ObjectiveTest& t, Objective& o)
         {
             // One cell of the huge zone at 1 per cent is far from enough, and the progress reads
             // 0.
             t.m_world->m_gangSystem->SetGangControl(0, 0, 1);
             o.Set_GangInZone(1, 1, static_cast<float>(minInt), static_cast<float>(minInt),
                              static_cast<float>(maxInt), static_cast<float>(maxInt));
         },
         false, 0.0f},
        {"a zone with no columns is under control",
         [](ObjectiveTest&, Objective& o) { o.Set_GangInZone(1, 100, 5, 0, 4, 3); }, true, 1.0f},
        {"no prisoners at all are under control",
         [](ObjectiveTest&, Objective& o) { o.Set_PrisonersUnderControl(0, 0, 3, 3); }, true, 1.0f},
        {"nobody to feed shows nothing fed",
         [](ObjectiveTest&, Objective& o) { o.Require_Flag("Fed", true, 50); }, false, 0.0f},
    };
    for (const auto& test : cases)
    {
        // A fresh world per case, so no placed object or cell change carries over.
        MakeWorld(kWidth, kHeight);
        Objective objective;
        test.arrange(*this, objective);
        EXPECT_EQ(objective.Evaluate(), test.met) << test.name;
        EXPECT_NEAR(objective.m_progress, test.progress, 1e-6f) << test.name;
    }
}

TEST_F(ObjectiveTest, ARoomThatCountsIsNamedAfterTheObjective)
{
    const int cellType = MaterialLibrary::ZoneCell;
    // The kitchen is of another type and does not satisfy the cell requirement. The cell room
    // does, with no zone given.
    AddRoom(MaterialLibrary::ZoneKitchen, 0, 0, 2, 2);
    Room* cell = AddRoom(cellType, 5, 5, 7, 7);
    WorldObject* bed = Put(WorldObject::TypeBed, 6.0f, 6.0f);
    WorldObject* named = Put(WorldObject::TypeToilet, 5.5f, 5.5f, "Loo");
    Objective objective;
    objective.m_name = "BuildCell";
    objective.Require_Room(cellType, false);
    // Meeting the requirement names the room after the objective and an unnamed bed in it after
    // both. An object that already has a name keeps it.
    EXPECT_TRUE(objective.Evaluate());
    EXPECT_EQ(cell->m_name, "BuildCell");
    EXPECT_EQ(bed->m_name, "BuildCell_Bed");
    EXPECT_EQ(named->m_name, "Loo");
}

}  // namespace
