#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "campaign.h"
#include "campaign_command.h"
#include "campaign_test_clock.h"
#include "campaign_trigger.h"
#include "repository_world.h"
#include "script/script_system.h"
#include "script/script_system_log.h"
#include "unlock_system.h"
#include "world/objective.h"
#include "world/objective_system.h"
#include "world/world.h"

// Objectives a chapter creates through the queue, and the triggers that wait
// for them, on a small world and the test's clock.
namespace
{

double& s_now = CampaignTestClock::s_now;

class CampaignTriggersTest : public ::testing::Test
{
protected:
    // Also called again by tables, for a fresh map and campaign per case.
    void SetUp() override
    {
        s_now = CampaignTestClock::kStart;
        m_world.reset();
        m_world = std::make_unique<RepositoryWorld>(m_app, 20, 20);
        delete m_app.m_campaign;
        m_app.m_campaign = new Campaign("Test");
        TheCampaign().m_clock = CampaignTestClock::Now;
        // A chapter whose functions only show in the script log's trace.
        TheCampaign().m_scriptSystem = new ScriptSystem;
        TheCampaign().m_scriptSystem->Initialise();
        TheCampaign().m_scriptSystem->ParseCommand("function First() end  function Second() end");
    }

    Campaign& TheCampaign() { return *m_app.m_campaign; }
    ObjectiveSystem& Objectives() { return *m_app.m_world->m_objectiveSystem; }

    // An objective that nothing in the world meets: the test completes it.
    Objective* AddObjective(const std::string& name)
    {
        auto* objective = new Objective;
        objective->m_name = name;
        objective->Require_NamedObject("Nothing");
        Objectives().RegisterObjective(objective, true);
        return objective;
    }
    CampaignTrigger* AddTrigger(const std::string& name, const std::string& objective, bool preserve)
    {
        auto* trigger = new CampaignTrigger(name);
        trigger->AddCondition_ObjectiveComplete(objective);
        trigger->m_deleteObjectives = !preserve;
        TheCampaign().m_triggers.PutDataAtEnd(trigger);
        return trigger;
    }

    // One campaign frame at the time given, in seconds from the start.
    void FrameAt(double seconds)
    {
        s_now = CampaignTestClock::kStart + seconds;
        TheCampaign().Update(0.0f);
    }

    // The chapter functions called so far, and their misses.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        const LList<ScriptSystemLog*>& log = TheCampaign().m_scriptSystem->m_log;
        for (int i = 0; i < log.Size(); ++i)
        {
            if (log[i]->m_type == ScriptSystemLog::TypeTrace)
                calls.push_back(log[i]->m_text);
        }
        return calls;
    }

    App m_app;
    std::unique_ptr<RepositoryWorld> m_world;
};

// The first trigger fires; when it takes its objective with it, the second
// finds nothing to wait for, and when it keeps it, both fire in one frame.
TEST_F(CampaignTriggersTest, TwoTriggersOnOneObjectiveWithAndWithoutPreserving)
{
    struct Case
    {
        bool preserve;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {false, {"CallFunc: First"}},
        {true, {"CallFunc: First", "CallFunc: Second"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.preserve ? "preserving" : "deleting");
        SetUp();
        AddObjective("Goal")->NotifyCompleted();
        AddTrigger("First", "Goal", test.preserve);
        CampaignTrigger* second = AddTrigger("Second", "Goal", test.preserve);

        FrameAt(0.0);
        EXPECT_FLOAT_EQ(second->m_fireTime, 103.0f);
        FrameAt(2.9);
        EXPECT_EQ(Calls(), std::vector<std::string>{});
        FrameAt(3.0);
        EXPECT_EQ(Calls(), test.calls);
        FrameAt(10.0);
        EXPECT_EQ(Calls(), test.calls);

        Objective* goal = Objectives().GetObjective("Goal");
        EXPECT_EQ(TheCampaign().m_triggers.Size(), test.preserve ? 0 : 1);
        if (test.preserve)
        {
            ASSERT_NE(goal, nullptr);
            EXPECT_TRUE(goal->m_completed);
            EXPECT_EQ(goal->m_type, Objective::KindParentObjective);
        }
        else
        {
            EXPECT_EQ(goal, nullptr);
            EXPECT_EQ(second->m_fireTime, -1.0f);
        }
    }
}

TEST_F(CampaignTriggersTest, ARevokedObjectiveStartsTheThreeSecondsAgain)
{
    Objective* goal = AddObjective("Goal");
    AddTrigger("First", "Goal", false);
    goal->NotifyCompleted();
    FrameAt(0.0);
    goal->NotifyRevoked();
    FrameAt(2.0);
    EXPECT_EQ(TheCampaign().m_triggers[0]->m_fireTime, -1.0f);

    goal->NotifyCompleted();
    FrameAt(2.5);
    FrameAt(3.5);
    FrameAt(5.4);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    FrameAt(5.5);
    EXPECT_EQ(Calls(), std::vector<std::string>{"CallFunc: First"});
}

TEST_F(CampaignTriggersTest, ATriggerWithoutItsFunctionIsStillDropped)
{
    AddObjective("Goal")->NotifyCompleted();
    AddTrigger("Missing", "Goal", true);
    FrameAt(0.0);
    FrameAt(3.0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"CallFunc: Missing", "Function not found"}));
    EXPECT_EQ(TheCampaign().m_triggers.Size(), 0);
}

// Triggers wait for the scene: frames that a pause or a speech holds
// neither arm them nor fire them.
TEST_F(CampaignTriggersTest, NoTriggerIsLookedAtWhileAPauseOrASpeechHolds)
{
    AddObjective("Goal")->NotifyCompleted();
    CampaignTrigger* trigger = AddTrigger("First", "Goal", false);
    TheCampaign().Queue_Pause(5.0f);
    FrameAt(0.0);
    FrameAt(4.0);
    EXPECT_EQ(trigger->m_fireTime, -1.0f);

    TheCampaign().Queue_AdviserSay(2, "deathrow_warden_1");
    FrameAt(5.0);
    FrameAt(5.1);
    ASSERT_NE(TheCampaign().m_speech, nullptr);
    FrameAt(20.0);
    EXPECT_EQ(trigger->m_fireTime, -1.0f);
    TheCampaign().ClearAdviser();
    FrameAt(20.1);
    EXPECT_FLOAT_EQ(trigger->m_fireTime, 123.1f);
    FrameAt(23.2);
    EXPECT_EQ(Calls(), std::vector<std::string>{"CallFunc: First"});
}

// The unlock notice holds the scene as a speech does: behind it no trigger is
// armed, and a move that does not wait flies on rather than being cut short.
TEST_F(CampaignTriggersTest, TheUnlockNoticeHoldsTriggersAndKeepsAMoveFlying)
{
    AddObjective("Goal")->NotifyCompleted();
    CampaignTrigger* trigger = AddTrigger("First", "Goal", false);
    Campaign& campaign = TheCampaign();
    campaign.Queue_CamMove(2, 2, 10, 10, 1.0f, 30.0f, false);
    campaign.Queue_Unlock(UnlockSystem::TypeObject, 1);
    FrameAt(0.0);
    FrameAt(0.1);
    ASSERT_TRUE(campaign.m_unlocks.UnlocksOnScreen());
    ASSERT_EQ(campaign.m_queue.Size(), 0);

    for (double seconds = 0.2; seconds < 10.0; seconds += 0.5)
        FrameAt(seconds);
    EXPECT_EQ(trigger->m_fireTime, -1.0f);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    EXPECT_TRUE(campaign.InCutsceneCamera()) << "the move flies on under the notice";

    campaign.m_unlocks.m_recentUnlocks.EmptyAndDelete();
    FrameAt(10.0);
    EXPECT_FALSE(campaign.InCutsceneCamera());
    EXPECT_FLOAT_EQ(trigger->m_fireTime, 113.0f);
    FrameAt(13.0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"CallFunc: First"});
}

// A script makes a parent and its children in one call; they must reach the
// world together, or the childless parent would count as met at once.
TEST_F(CampaignTriggersTest, ARunOfCreatedObjectivesRegistersInOneFrame)
{
    Campaign& campaign = TheCampaign();
    Objective* parent = campaign.Queue_CreateObjective("Parent");
    for (const char* name : {"ChildA", "ChildB"})
    {
        Objective* child = campaign.Queue_CreateObjective(name);
        child->m_parent = "Parent";
        child->Require_NamedObject("Nothing");
    }
    campaign.Queue_Pause(1.0f);
    campaign.Queue_CreateObjective("Later");
    EXPECT_EQ(Objectives().GetObjective("Parent"), nullptr);

    FrameAt(0.0);
    EXPECT_EQ(Objectives().GetObjective("Parent"), parent);
    EXPECT_NE(Objectives().GetObjective("ChildB"), nullptr);
    EXPECT_EQ(Objectives().GetObjective("Later"), nullptr);
    ASSERT_EQ(campaign.m_queue.Size(), 2);
    EXPECT_EQ(campaign.m_queue[0]->m_type, CampaignCommand::TypePause);

    m_app.m_world->m_objectiveSystem->Update(0.0f);
    EXPECT_FALSE(parent->m_completed);
}

TEST_F(CampaignTriggersTest, AnObjectiveWithNoMapToJoinIsFreedWithALine)
{
    TheCampaign().Queue_CreateObjective("Orphan");
    TheCampaign().Queue_CreateObjective("Unregistered");
    World* world = m_app.m_world;
    m_app.m_world = nullptr;
    testing::internal::CaptureStderr();
    FrameAt(0.0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Campaign : no map is open for objective 'Orphan', dropping it\n"
              "Campaign : no map is open for objective 'Unregistered', dropping it\n");
    m_app.m_world = world;
    EXPECT_EQ(TheCampaign().m_queue.Size(), 0);

    // One still queued dies with the campaign.
    TheCampaign().Queue_CreateObjective("Pending");
}

}  // namespace
