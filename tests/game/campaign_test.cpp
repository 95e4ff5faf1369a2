/*
 * Tests the campaign's static lookup tables and its command queue without a map, with each
 * campaign reading time from a clock the test sets by hand. A fixture creates a fresh campaign on
 * the application, and its frames call only the campaign's Update. The Update delta is always
 * zero, so the pause tests move time through s_now. Chapter scripts are written into a test
 * folder, and their effects are read back from the script system's log and the queued commands.
 * The last two tests load the shipped data from the source tree.
 */
#include "campaign.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app.h"
#include "campaign_command.h"
#include "campaign_trigger.h"
#include "filesys/file_system.h"
#include "game_folder.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "resource/image.h"
#include "script/lua_core.h"
#include "script/script_system.h"
#include "script/script_system_log.h"
#include "script/script_test_folder.h"
#include "source_paths.h"
#include "text/language_table.h"
#include "world/object_id.h"

namespace
{

// The time each fixture campaign reads through TestClock. SetUp puts it back to 100 because this
// static outlives each test.
double s_now = 100.0;
double TestClock()
{
    return s_now;
}

// Lists the type of each queued command, front first, so that a whole queue can be compared with
// one vector.
std::vector<int> QueuedTypes(const Campaign& campaign)
{
    std::vector<int> types;
    for (int i = 0; i < campaign.m_queue.Size(); ++i)
        types.push_back(campaign.m_queue[i]->m_type);
    return types;
}

// "TYPE text" of the chapter's script log records of the given types.
std::vector<std::string> ScriptRecords(const Campaign& campaign, std::initializer_list<int> types)
{
    // Returns nothing when no chapter has created a script system yet.
    std::vector<std::string> out;
    if (!campaign.m_scriptSystem)
        return out;
    const LList<ScriptSystemLog*>& log = campaign.m_scriptSystem->m_log;
    // Output follows the log's order, not the order of the types asked for. A record appears once,
    // because a log entry has only one type.
    for (int i = 0; i < log.Size(); ++i)
    {
        for (int type : types)
        {
            if (log[i]->m_type == type)
                out.push_back(ScriptSystemLog::GetLogTypeName(type) + " " + log[i]->m_text);
        }
    }
    return out;
}

// A running application with a campaign on the test's clock, the way
// scripts reach it.
class CampaignTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_now = 100.0;
        m_app.m_campaign = new Campaign("Test");
        // Without this the campaign would run on real time, and pause and fire times could not be
        // checked.
        m_app.m_campaign->m_clock = TestClock;
    }

    Campaign& TheCampaign() { return *m_app.m_campaign; }

    // Frames of the campaign alone.
    void Frames(int count)
    {
        // The zero delta carries no time. Commands see only what the clock reports.
        for (int i = 0; i < count; ++i)
            TheCampaign().Update(0.0f);
    }

    ScriptTestFolder m_folder;
    App m_app;
};

TEST(CampaignTablesTest, RowsByIndexAndIdsByName)
{
    EXPECT_EQ(Campaign::GetAdviser(2).m_id, "Warden");
    EXPECT_EQ(Campaign::GetAdviser(17).m_portrait, "data/campaign/conviction/advisor_fenwaldry.png");
    // Rows past the end, or below zero, fall back to the "None" row and are not an error.
    EXPECT_EQ(Campaign::GetAdviser(18).m_id, "None");
    EXPECT_EQ(Campaign::GetAdviser(-1).m_id, "None");
    EXPECT_EQ(Campaign::GetChapter(8).m_id, "None");
    EXPECT_EQ(Campaign::GetChapter(1).m_image, "data/campaign/deathrow/genpop.png");
    EXPECT_EQ(Campaign::GetCutscene(6).m_functionName, "CutsceneSpeech");

    // Adviser and chapter names are looked up regardless of case, as "warden" and "deathrow" show,
    // but cutscene names are not.
    EXPECT_EQ(Campaign::GetAdviserId("warden"), 2);
    EXPECT_EQ(Campaign::GetAdviserId("Nobody"), -1);
    EXPECT_EQ(Campaign::GetChapterId("deathrow"), 1);
    EXPECT_EQ(Campaign::GetChapterId("Hooch"), 7);
    // Cutscene names are matched exactly.
    EXPECT_EQ(Campaign::GetCutscene("deathrowmurder").m_name, "None");
    EXPECT_EQ(Campaign::GetCutscene("DeathRowMurder").m_functionName, "CutsceneMurder");
}

TEST_F(CampaignTest, QueueOperationsFillTheirCommands)
{
    Campaign& campaign = TheCampaign();
    campaign.Queue_SendEntityToPos("Orvel", 2.3f, 4.0f, -1.0f, 0.25f, 1.5f);
    campaign.Queue_Polaroid("Photo", "photo.png", 3, 4, 2.7f, 5.9f);
    campaign.Queue_SpawnDecal(Vector2(1.256f, -2.5f), 3.0f, WorldPosition(7, 8), WorldPosition(2, 3));
    campaign.Queue_AdviserIncoming(5);
    campaign.Queue_Fade(Colour(255, 127, 0, 255), 2.0f, false);
    campaign.Queue_GameOver();

    const CampaignCommand& walk = *campaign.m_queue[0];
    EXPECT_EQ(walk.m_type, CampaignCommand::TypeSendEntityToPos);
    EXPECT_EQ(walk.m_name, "Orvel");
    // The first position is offset by half and then scaled by 100: 2.3 gives 280 and 4.0 gives
    // 450. The second pair is only scaled: -1.0 gives -100 and 0.25 gives 25.
    EXPECT_EQ(walk.m_x1, 280);
    EXPECT_EQ(walk.m_y1, 450);
    EXPECT_EQ(walk.m_x2, -100);
    EXPECT_EQ(walk.m_y2, 25);
    EXPECT_EQ(walk.m_value, 1.5f);

    const CampaignCommand& photo = *campaign.m_queue[1];
    EXPECT_EQ(photo.m_text, "photo.png");
    // Photo coordinates are truncated to whole numbers: 2.7 gives 2 and 5.9 gives 5.
    EXPECT_EQ(photo.m_x2, 2);
    EXPECT_EQ(photo.m_y2, 5);

    const CampaignCommand& decal = *campaign.m_queue[2];
    // Decal offsets are scaled by 100 and truncated: 1.256 gives 125 and -2.5 gives -250.
    EXPECT_EQ(decal.m_argA, 125);
    EXPECT_EQ(decal.m_argB, -250);
    EXPECT_EQ(decal.m_x1, 7);
    EXPECT_EQ(decal.m_y2, 3);

    // An incoming call is not a command of its own. It is an adviser line named "Incoming".
    EXPECT_EQ(campaign.m_queue[3]->m_type, CampaignCommand::TypeAdviserSay);
    EXPECT_EQ(campaign.m_queue[3]->m_name, "Incoming");
    EXPECT_EQ(campaign.m_queue[4]->m_colour.m_g, 127);
    EXPECT_FALSE(campaign.m_queue[4]->m_wait);

    // The untouched fields keep the command's defaults.
    const CampaignCommand& end = *campaign.m_queue[5];
    EXPECT_EQ(end.m_argA, -1);
    EXPECT_EQ(end.m_duration, -1.0f);
    EXPECT_TRUE(end.m_wait);
    EXPECT_EQ(end.m_colour.m_a, 255);
}

TEST_F(CampaignTest, TenCommandsRunOnePerFrameInOrder)
{
    Campaign& campaign = TheCampaign();
    // World commands, which find no map to act on.
    const std::vector<int> queued = {
        CampaignCommand::TypeSendEntityToRoom, CampaignCommand::TypeSendEntityToPos,
        CampaignCommand::TypeSendEntityToObject, CampaignCommand::TypeSetFlag,
        CampaignCommand::TypeSetSprite,        CampaignCommand::TypeDelivery,
        CampaignCommand::TypeMisconduct,       CampaignCommand::TypeSpawn,
        CampaignCommand::TypeSpawnPrisoners,   CampaignCommand::TypeDamage,
    };
    for (int type : queued)
        campaign.m_queue.PutDataAtEnd(new CampaignCommand(type));
    // A non-empty queue counts as a cutscene even before any of it has run.
    EXPECT_TRUE(campaign.InCutscene());

    testing::internal::CaptureStderr();
    for (int frame = 1; frame <= 10; ++frame)
    {
        Frames(1);
        // After frame n, exactly the first n commands are gone and the rest keep their order.
        EXPECT_EQ(QueuedTypes(campaign), std::vector<int>(queued.begin() + frame, queued.end())) << frame;
    }
    std::string log = testing::internal::GetCapturedStderr();
    // Position 0 shows that the first command's message is the first thing written.
    EXPECT_EQ(log.find("Campaign : the SendEntityToRoom command needs a map, discarding\n"), 0u);
    EXPECT_NE(log.find("Campaign : the Misconduct command needs a map"), std::string::npos);
    EXPECT_FALSE(campaign.InCutscene());
}

TEST_F(CampaignTest, APauseHoldsTheQueueAndItsLastFrameRunsNothing)
{
    Campaign& campaign = TheCampaign();
    campaign.Queue_Pause(2.0f);
    campaign.Queue_GameOver();

    Frames(1);
    // The frame that takes the pause off the queue sets its end to now plus the duration: 100 + 2
    // = 102.
    EXPECT_FLOAT_EQ(campaign.m_pauseUntil, 102.0f);
    EXPECT_EQ(campaign.m_queue.Size(), 1);

    s_now = 101.9;
    Frames(5);
    EXPECT_EQ(campaign.m_queue.Size(), 1);
    EXPECT_TRUE(campaign.InCutscene());

    s_now = 102.0;
    Frames(1);
    // The frame that reaches the end only clears the pause, back to -1. The next command waits one
    // more frame.
    EXPECT_EQ(campaign.m_pauseUntil, -1.0f);
    EXPECT_EQ(campaign.m_queue.Size(), 1);

    testing::internal::CaptureStderr();
    Frames(1);
    // Game over writes to stderr, and this capture keeps that output out of the test's output.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(campaign.m_queue.Size(), 0);
    EXPECT_FALSE(campaign.InCutscene());
}

TEST_F(CampaignTest, AnUnknownCommandIsDiscardedWithAWarning)
{
    // 36 is used here as a type that the campaign does not handle.
    TheCampaign().m_queue.PutDataAtEnd(new CampaignCommand(36));
    testing::internal::CaptureStderr();
    Frames(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Campaign warning : Unrecognised queued command, discarding\n");
    EXPECT_EQ(TheCampaign().m_queue.Size(), 0);
}

TEST_F(CampaignTest, SettingAChapterRunsItsScriptsAndBeginChapterOnce)
{
    m_folder.Write("data/campaign/testchapter/scene.lua",
                   "Begun = (Begun or 0) + 1\n"
                   "function BeginChapter() Game.Pause(1) Game.AdviserSay('warden', 'line_1') end\n");
    Campaign& campaign = TheCampaign();
    campaign.Queue_SetChapter("TestChapter");
    campaign.Queue_SetChapter("TestChapter");
    // The second SetChapter names the chapter already loaded, so its scripts and BeginChapter do
    // not run again. The single trace below proves this.
    Frames(2);

    EXPECT_EQ(campaign.m_chapter, "TestChapter");
    ASSERT_NE(campaign.m_scriptSystem, nullptr);
    EXPECT_EQ(ScriptRecords(campaign, {ScriptSystemLog::TypeError}), std::vector<std::string>{});
    EXPECT_EQ(ScriptRecords(campaign, {ScriptSystemLog::TypeTrace}),
              std::vector<std::string>{"TRACE CallFunc: BeginChapter"});
    ASSERT_EQ(QueuedTypes(campaign),
              (std::vector<int>{CampaignCommand::TypePause, CampaignCommand::TypeAdviserSay}));
    EXPECT_EQ(campaign.m_queue[0]->m_duration, 1.0f);
    // 'warden' in the script resolves to adviser row 2 when the command is queued.
    EXPECT_EQ(campaign.m_queue[1]->m_argA, 2);
    EXPECT_EQ(campaign.m_queue[1]->m_name, "line_1");
}

// Bad chapter data ends in the script log and the debug log; the game goes on.
TEST_F(CampaignTest, ABrokenChapterIsLoggedAndTheGameGoesOn)
{
    struct Case
    {
        const char* script;
        const char* scriptError;
        const char* debugLine;
    };
    const Case cases[] = {
        {"function BeginChapter()\n  Game.Pause(1\nend\n", "ERROR ERROR : [string \"function BeginChapter()...\"]:3: ",
         "Campaign ERROR : chapter 'Broken' has no script function 'BeginChapter'"},
        {"function BeginChapter() while true do end end\n",
         "ERROR RUNTIME ERROR : script stopped after running more than", "ScriptSystem Error : RUNTIME ERROR"},
        {"function BeginChapter() Game.SetChapter() end\n", "ERROR RUNTIME ERROR : ",
         "bad argument #1 to 'SetChapter' (string expected, got no value)"},
        {"-- no entry function\n", "", "Campaign ERROR : chapter 'Broken' has no script function 'BeginChapter'"},
    };
    for (const Case& test : cases)
    {
        Campaign& campaign = TheCampaign();
        // Clearing the chapter makes each case load "Broken" anew instead of being taken as the
        // same chapter.
        campaign.m_chapter.clear();
        m_folder.Write("data/campaign/Broken/chapter.lua", test.script);
        campaign.Queue_SetChapter("Broken");
        testing::internal::CaptureStderr();
        Frames(1);
        std::string debugLog = testing::internal::GetCapturedStderr();

        std::vector<std::string> errors = ScriptRecords(campaign, {ScriptSystemLog::TypeError});
        // An empty expected error means that the script loads cleanly. Only the missing entry
        // function is reported, in the debug log.
        if (*test.scriptError)
        {
            ASSERT_EQ(errors.size(), 1u) << test.script;
            // rfind with start 0 matches only at the beginning, so this is a prefix test.
            EXPECT_EQ(errors[0].rfind(test.scriptError, 0), 0u) << errors[0];
        }
        EXPECT_NE(debugLog.find(test.debugLine), std::string::npos) << test.script << debugLog;
        // Each kind of failure leaves nothing queued, so play continues with no scene.
        EXPECT_EQ(campaign.m_queue.Size(), 0) << test.script;
    }
}

TEST_F(CampaignTest, CutscenesEnterTheirChapterWithoutBeginningIt)
{
    m_folder.Write("data/campaign/DeathRow/scenes.lua",
                   "function BeginChapter() Begun = true end\n"
                   "function CutsceneMurder() Game.Pause(3) end\n");
    Campaign& campaign = TheCampaign();
    campaign.Queue_RunCutscene("deathrowmurder");
    Frames(1);
    // The lowercase name matches no cutscene, so no chapter is loaded and no script system is
    // created.
    EXPECT_EQ(campaign.m_scriptSystem, nullptr);

    campaign.Queue_RunCutscene("DeathRowMurder");
    Frames(1);
    EXPECT_EQ(campaign.m_chapter, "DeathRow");
    // A cutscene calls its own function and never calls BeginChapter.
    EXPECT_EQ(ScriptRecords(campaign, {ScriptSystemLog::TypeTrace}),
              std::vector<std::string>{"TRACE CallFunc: CutsceneMurder"});
    EXPECT_EQ(QueuedTypes(campaign), std::vector<int>{CampaignCommand::TypePause});

    // The same chapter keeps its script system.
    ScriptSystem* scripts = campaign.m_scriptSystem;
    campaign.Queue_RunCutscene("DeathRowConfession");
    Frames(2);
    // Moving to another cutscene in the loaded chapter reuses the same script system rather than
    // reloading.
    EXPECT_EQ(campaign.m_scriptSystem, scripts);
}

TEST_F(CampaignTest, TriggersJoinTheCampaignWhenTheirCommandRuns)
{
    m_folder.Write("data/campaign/triggers/a.lua",
                   "function BeginChapter()\n"
                   "  Trigger.Create('NextScene')\n"
                   "  Trigger.RequireObjective('BuildCell')\n"
                   "  Trigger.PreserveObjectives()\n"
                   "end\n");
    Campaign& campaign = TheCampaign();
    campaign.Queue_SetChapter("Triggers");
    Frames(1);
    // While its command is still queued, the trigger being built is reachable through s_trigger.
    ASSERT_NE(LuaCore::s_trigger, nullptr);
    // The trigger joins the campaign only when its queued command runs, one frame after
    // BeginChapter.
    EXPECT_EQ(campaign.m_triggers.Size(), 0);

    Frames(1);
    ASSERT_EQ(campaign.m_triggers.Size(), 1);
    const CampaignTrigger& trigger = *campaign.m_triggers[0];
    EXPECT_EQ(trigger.m_name, "NextScene");
    EXPECT_EQ(trigger.m_conditions.Size(), 1);
    EXPECT_EQ(trigger.m_conditions[0], "BuildCell");
    EXPECT_FALSE(trigger.m_deleteObjectives);
    // A trigger that has not been armed holds -1 as its fire time.
    EXPECT_EQ(trigger.m_fireTime, -1.0f);
}

// The trigger a script is filling in may die with the campaign before its
// command runs; the script must then find no trigger, not a freed one.
TEST_F(CampaignTest, TheTriggerUnderConstructionNeverOutlivesIt)
{
    m_folder.Write("data/campaign/triggers/a.lua", "function BeginChapter() Trigger.Create('Pending') end\n");
    TheCampaign().Queue_SetChapter("Triggers");
    Frames(1);
    ASSERT_NE(LuaCore::s_trigger, nullptr);

    delete m_app.m_campaign;
    m_app.m_campaign = nullptr;
    // Deleting the campaign clears the pointer, so later script calls see no trigger in progress.
    EXPECT_EQ(LuaCore::s_trigger, nullptr);

    ScriptSystem scripts;
    scripts.Initialise();
    testing::internal::CaptureStderr();
    // A script system with no campaign behind it: the trigger call errors and the pause call is
    // ignored with a warning.
    scripts.ParseCommand("Trigger.RequireObjective('Late')  Game.Pause(1)");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Lua ERROR : Function 'Trigger.RequireObjective' did not find a trigger in progress.\n"),
              std::string::npos);
    EXPECT_NE(log.find("Lua WARNING : Function 'Game.Pause' needs a running campaign; ignored\n"),
              std::string::npos);
}

TEST_F(CampaignTest, TheApplicationRunsItsCampaignFirstEvenWithoutAMap)
{
    TheCampaign().Queue_Pause(1.0f);
    m_app.UpdateFrame(0.016f);
    // UpdateFrame ran the campaign although no world exists, so the pause was taken off the queue
    // and armed.
    EXPECT_EQ(TheCampaign().m_queue.Size(), 0);
    EXPECT_GT(TheCampaign().m_pauseUntil, 0.0f);
}

// A portrait file missing or unreadable would put the renderer's
// placeholder beside the adviser's words. Faceless rows share the blank.
TEST(ShippedCampaignTest, TheAdvisersPortraitsArePicturesOnTransparent)
{
    GameFolder folder(HALVORN_SOURCE_ROOT);
    const std::string blank = Campaign::GetAdviser(0).m_portrait;
    // Row 0 is skipped, and any row whose portrait equals row 0's shares the blank and is not
    // checked.
    for (int i = 1; i < Campaign::NumAdvisers; ++i)
    {
        const std::string path = Campaign::GetAdviser(i).m_portrait;
        if (path == blank)
            continue;
        ASSERT_TRUE(g_fileSystem->FileExists(path)) << path;
        Image portrait(path);
        EXPECT_EQ(portrait.Width(), 256) << path;
        EXPECT_EQ(portrait.Height(), 384) << path;
        // The corner must be fully transparent and the centre opaque. A placeholder image or a
        // missing alpha channel would fail here.
        EXPECT_EQ(portrait.GetColour(0, 0).m_a, 0) << path;
        EXPECT_EQ(portrait.GetColour(128, 192).m_a, 255) << path << ": the face";
    }
}

// The first run of the game starts here: the shipped chapter must open
// without a single script error, and every line it speaks must exist.
TEST(ShippedCampaignTest, DeathRowBeginsCleanly)
{
    std::filesystem::path previous = std::filesystem::current_path();
    // The shipped data is read relative to the source tree, through a file system installed only
    // for this test.
    std::filesystem::current_path(HALVORN_SOURCE_ROOT);
    FileSystem fileSystem;
    FileSystem* previousFileSystem = g_fileSystem;
    g_fileSystem = &fileSystem;
    LanguageTable language;
    language.Load("data/language/english.txt", false);
    {
        // The inner scope destroys the App and its campaign before the global file system and the
        // working directory are restored.
        App app;
        app.m_campaign = new Campaign("");
        Campaign& campaign = *app.m_campaign;
        campaign.Queue_SetChapter("DeathRow");
        campaign.Update(0.0f);

        EXPECT_EQ(ScriptRecords(campaign, {ScriptSystemLog::TypeError, ScriptSystemLog::TypeWarning}),
                  std::vector<std::string>{});
        EXPECT_EQ(ScriptRecords(campaign, {ScriptSystemLog::TypeTrace}),
                  std::vector<std::string>{"TRACE CallFunc: BeginChapter"});
        EXPECT_GE(campaign.m_queue.Size(), 1);
        for (int i = 0; i < campaign.m_queue.Size(); ++i)
        {
            const CampaignCommand& command = *campaign.m_queue[i];
            if (command.m_type == CampaignCommand::TypeAdviserSay)
            {
                // A negative adviser means the script named an adviser that GetAdviserId could not
                // find.
                EXPECT_GE(command.m_argA, 0) << command.m_name;
                EXPECT_TRUE(language.DoesPhraseExist(command.m_name)) << command.m_name;
            }
        }
    }
    // Puts back the previous global file system and directory, so later tests run where they
    // expect.
    g_fileSystem = previousFileSystem;
    std::filesystem::current_path(previous);
}

}  // namespace
