/*
 * Tests for the objective system, which keeps registered objectives in a list grouped by parent
 * and updates them each tick. The tests cover the list's order when objectives are added and
 * deleted, and when completed ones are cleared outside a campaign. They also cover completion
 * queries with and without children, the built-in daily objectives driven by the regime, supply
 * chain and visitation state, the to-do count, the toolbar highlights, and selection running a
 * campaign's Lua function. Most tests build objectives into the fixture's own system through
 * Register and read back the order through Names. Tests that need the built-ins use the world's
 * system instead.
 */
#include "world/objective_system.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "campaign.h"
#include "script/script_system.h"
#include "text/language_table.h"
#include "world/facilities/electrical.h"
#include "world/material_library.h"
#include "world/objective.h"
#include "world/people/visitation_system.h"
#include "world/work/regime.h"
#include "world/work/supply_chain.h"
#include "world_fixture.h"

// The world's ordered objectives: parents and children, clearing, the
// daily goals, the to-do count, the toolbar's highlights and selection.
namespace
{

class ObjectiveSystemTest : public WorldFixture
{
protected:
    // Allocates an objective, names it and its parent, and hands it to the system with true, the
    // same flag the grant test uses to pay an advance. None of these objectives has one. The
    // pointer is returned so a test can set fields after registration.
    Objective* Register(const std::string& name, const std::string& parent = "")
    {
        auto* objective = new Objective;
        objective->m_name = name;
        objective->m_parent = parent;
        m_system.RegisterObjective(objective, true);
        return objective;
    }

    // Reads the names in list order, so tests can compare the whole order at once rather than
    // single lookups.
    std::vector<std::string> Names(const ObjectiveSystem& system) const
    {
        std::vector<std::string> names;
        for (int i = 0; i < system.Objectives().Size(); ++i)
            names.push_back(system.Objectives()[i]->m_name);
        return names;
    }

    // A system of the test's own, free of the world's built-in objectives.
    ObjectiveSystem m_system;
};

// Traced: A, then B under A gives A B, C under A gives A B C, D gives A B C D, and E under A goes
// after C, the end of A's block, giving A B C E D.
TEST_F(ObjectiveSystemTest, AChildJoinsTheEndOfItsParentsBlock)
{
    Register("A");
    Register("B", "A");
    Register("C", "A");
    Register("D");
    Register("E", "A");
    EXPECT_EQ(Names(m_system), std::vector<std::string>({"A", "B", "C", "E", "D"}));

    // An unknown parent only logs a warning to stderr, and the objective is still added, at the
    // end of the list.
    testing::internal::CaptureStderr();
    Register("Orphan", "X");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ObjectiveSystem Warning : Failed to find parent objective 'X'\n"), std::string::npos);
    EXPECT_EQ(Names(m_system).back(), "Orphan");

    // Deleting a parent removes only that entry. Its children keep their place and their m_parent,
    // so HasChildren still answers true for the deleted name, and C moves to index 1.
    m_system.DeleteObjective("A");
    EXPECT_EQ(Names(m_system), std::vector<std::string>({"B", "C", "E", "D", "Orphan"})) << "children stay";
    EXPECT_TRUE(m_system.HasChildren("A"));
    EXPECT_EQ(m_system.GetObjective("C"), m_system.Objectives()[1]);
    EXPECT_EQ(m_system.GetObjective("a"), nullptr) << "names are compared exactly";
}

// Outside a campaign finished objectives go, but a child waits for its
// parent, and a parent for its children to leave.
TEST_F(ObjectiveSystemTest, OutsideACampaignCompletedObjectivesAreCleared)
{
    // The world's own system, which already holds the built-in objectives, is used here because it
    // is the one the world's update clears.
    ObjectiveSystem& system = *m_world->m_objectiveSystem;
    auto* parent = new Objective;
    parent->m_name = "Build";
    system.RegisterObjective(parent, true);
    auto* child = new Objective;
    child->m_name = "Chair";
    child->m_parent = "Build";
    // The child needs power on an object named Chair, and none exists yet, so the first update
    // finds it unmet.
    child->Set_ObjectHasPower("Chair");
    system.RegisterObjective(child, true);

    system.Update(0.1f);
    EXPECT_FALSE(parent->m_completed) << "a parent waits for its children";

    auto* chair = dynamic_cast<Electrical*>(Place(WorldObject::TypeElectricChair, 3.0f, 3.0f));
    chair->m_name = "Chair";
    chair->m_powered = true;
    // Once the chair is powered, the child completes in this pass. It is not removed while its
    // parent is pending, and the parent is still not complete without children counted.
    system.Update(0.1f);
    ASSERT_EQ(system.GetObjective("Chair"), child) << "a completed child of a pending parent stays";
    EXPECT_TRUE(child->m_completed);
    EXPECT_FALSE(system.ObjectiveCompleted("Build", false));

    // Second pass: the parent is evaluated before its child, while the child still exists, so only
    // the child leaves. The third pass finds the parent childless and removes it.
    system.Update(0.1f);
    EXPECT_EQ(system.GetObjective("Chair"), nullptr);
    ASSERT_EQ(system.GetObjective("Build"), parent) << "it stood before its child in the pass";
    system.Update(0.1f);
    EXPECT_EQ(system.GetObjective("Build"), nullptr);
}

// The second argument of ObjectiveCompleted also requires every child to be complete. An unknown
// name answers false.
TEST_F(ObjectiveSystemTest, CompletionIsAskedWithOrWithoutTheChildren)
{
    Objective* parent = Register("Build");
    Objective* child = Register("Room", "Build");
    parent->m_completed = true;
    EXPECT_TRUE(m_system.ObjectiveCompleted("Build", false));
    EXPECT_FALSE(m_system.ObjectiveCompleted("Build", true)) << "a child is still pending";
    child->m_completed = true;
    EXPECT_TRUE(m_system.ObjectiveCompleted("Build", true));
    EXPECT_FALSE(m_system.ObjectiveCompleted("Never", false)) << "nothing matches";
}

TEST_F(ObjectiveSystemTest, FeedingComesWithEveryDayAndGoesAtNight)
{
    ObjectiveSystem& system = *m_world->m_objectiveSystem;
    Regime& regime = *m_world->m_regime;
    // Four prisoners on site make the feeding progress a fraction of four.
    m_world->m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner] = 4;
    const struct
    {
        int activity;
        bool feeding;
    } day[] = {
        {Regime::ActivityEat, true},
        {Regime::ActivitySleep, false},
        {Regime::ActivityYard, true},
    };
    // Each activity is set and one update run. During eating and yard time FeedAllPrisoners
    // exists; during sleep it is removed.
    for (const auto& hour : day)
    {
        regime.m_currentActivity = hour.activity;
        system.Update(0.1f);
        EXPECT_EQ(system.GetObjective("FeedAllPrisoners") != nullptr, hour.feeding) << hour.activity;
    }
    // One meal among four prisoners gives progress 1/4 = 0.25.
    regime.m_mealsEaten = 1;
    system.Update(0.1f);
    EXPECT_FLOAT_EQ(system.GetObjective(Objective::KindFeedAllPrisoners)->m_progress, 0.25f);

    // The built-ins appear in registration order, with FeedAllPrisoners re-added last after the
    // sleep removed it.
    EXPECT_EQ(Names(system), std::vector<std::string>({"ReadCeosLetter", "ActionRequired", "PrisonerIntake", "Outgoing",
                                                       "Visitors", "FeedAllPrisoners"}));
    EXPECT_TRUE(system.GetObjective("ActionRequired")->m_hidden) << "nothing needs the player";
}

TEST_F(ObjectiveSystemTest, TheVisitorsLineShowsWhileAVisitIsDue)
{
    ObjectiveSystem& system = *m_world->m_objectiveSystem;
    system.Update(0.1f);
    // With no visitor waiting the line is hidden; one waiting visitor shows it on the next update.
    EXPECT_TRUE(system.GetObjective("Visitors")->m_hidden) << "no visit is due";
    m_world->m_visitationSystem->m_waiting = 1;
    system.Update(0.1f);
    EXPECT_FALSE(system.GetObjective("Visitors")->m_hidden);
}

// Traced: ActionRequired is hidden and left out, leaving One, Two and Three. One is completed, so
// the count reads 1 of 3 after the localized to-do phrase.
TEST_F(ObjectiveSystemTest, TheToDoCountLeavesHiddenObjectivesOut)
{
    Register("ActionRequired")->m_hidden = true;
    Register("One")->m_completed = true;
    Register("Two");
    Register("Three");
    LString text = m_system.GetTodoString();
    EXPECT_EQ(text, LookupGlobalPhrase("interfacetopbar_todo") + MakeLString(" 1/3"));
}

// Each pending objective lights the toolbar entries its requirement needs, both its top-level
// group and the item inside it. Completed and inverted objectives light nothing.
TEST_F(ObjectiveSystemTest, TheToolbarHighlightsWhatPendingObjectivesNeed)
{
    const int cable = WorldObject::TypeElectricalCable;
    const int light = WorldObject::TypeLight;
    const int floor = MaterialLibrary::LookupMaterialId("ConcreteFloor");
    Register("Cable")->Require_Objects(cable, 5);
    Register("Walls")->Require_InsideBuilding(true);
    Register("Floor")->Require_Materials(floor, 50);
    Register("Kitchen")->Require_Room(MaterialLibrary::ZoneKitchen, true);
    Register("Power")->Require_Flag("Powered", true, 100);
    Objective* done = Register("Done");
    done->Require_Objects(light, 1);
    done->m_completed = true;
    Objective* inverted = Register("NoBeds");
    inverted->Require_Objects(WorldObject::TypeBed, 1);
    inverted->m_inverted = true;
    const struct
    {
        int mode;
        int item;
        bool used;
    } cases[] = {
        {ObjectiveSystem::ToolbarTopLevel, ObjectiveSystem::ToolbarUtilities, true},
        {ObjectiveSystem::ToolbarTopLevel, ObjectiveSystem::ToolbarObjects, false},  // the cable is a utility
        {ObjectiveSystem::ToolbarTopLevel, ObjectiveSystem::ToolbarFoundations, true},
        {ObjectiveSystem::ToolbarTopLevel, ObjectiveSystem::ToolbarMaterials, true},
        {ObjectiveSystem::ToolbarTopLevel, ObjectiveSystem::ToolbarRooms, true},
        {ObjectiveSystem::ToolbarFoundations, ObjectiveSystem::ToolbarFoundations, true},
        {ObjectiveSystem::ToolbarMaterials, floor, true},
        {ObjectiveSystem::ToolbarMaterials, floor + 1, false},
        {ObjectiveSystem::ToolbarRooms, MaterialLibrary::ZoneKitchen, true},
        {ObjectiveSystem::ToolbarObjects, cable, true},
        {ObjectiveSystem::ToolbarObjects, light, false},  // completed
        {ObjectiveSystem::ToolbarObjects, WorldObject::TypeBed, false},  // inverted
        {ObjectiveSystem::ToolbarUtilities, cable, true},
        {3, 1, false},
    };
    // The mode and item are streamed on failure so a failing row can be told apart.
    for (const auto& test : cases)
        EXPECT_EQ(m_system.IsUsedForObjective(test.mode, test.item), test.used) << test.mode << " " << test.item;

    // The powered flag alone lights the cable entry.
    m_system.DeleteObjective("Cable");
    // With the cable objective gone, the Powered flag requirement still lights the cable under
    // utilities, and so utilities at the top level.
    EXPECT_TRUE(m_system.IsUsedForObjective(ObjectiveSystem::ToolbarUtilities, cable));
    EXPECT_TRUE(m_system.IsUsedForObjective(ObjectiveSystem::ToolbarTopLevel, ObjectiveSystem::ToolbarUtilities));
}

TEST_F(ObjectiveSystemTest, SelectingInACampaignRunsTheChaptersFunction)
{
    // A campaign with its own script system makes selection call a Lua function named after the
    // objective.
    m_app.m_campaign = new Campaign("Test");
    m_app.m_campaign->m_scriptSystem = new ScriptSystem;
    ScriptSystem& scripts = *m_app.m_campaign->m_scriptSystem;
    scripts.Initialise();
    // picked counts the calls, so the test can tell how often RunObjective_Build ran.
    scripts.ParseCommand("picked = 0 function RunObjective_Build() picked = picked + 1 end");

    // Build has a function and raises picked to 1. Missing has none, and the count stays at 1.
    m_system.SelectObjective("Build");
    m_system.SelectObjective("Missing");
    lua_getglobal(scripts.m_luaState, "picked");
    EXPECT_EQ(lua_tointeger(scripts.m_luaState, -1), 1);
    lua_pop(scripts.m_luaState, 1);

    // A campaign's world keeps only the hidden list of actions, and no
    // finished objective is cleared: a trigger deletes it.
    MakeWorld(kWidth, kHeight);
    // A world made under the campaign holds only the hidden ActionRequired built-in.
    ObjectiveSystem& system = *m_world->m_objectiveSystem;
    EXPECT_EQ(Names(system), std::vector<std::string>({"ActionRequired"}));
    auto* done = new Objective;
    done->m_name = "Done";
    system.RegisterObjective(done, true);
    // An objective with no requirement completes on update, yet stays registered inside a
    // campaign.
    system.Update(0.1f);
    EXPECT_EQ(system.GetObjective("Done"), done);
    EXPECT_TRUE(done->m_completed);
    EXPECT_TRUE(system.GetObjective("ActionRequired")->m_hidden);
}

}  // namespace
