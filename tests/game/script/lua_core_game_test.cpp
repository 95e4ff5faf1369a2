/*
 * Tests the Game table that LuaCore gives chapter scripts. GameTableTest owns an App holding a new
 * Campaign and an initialised ScriptSystem. Each case runs a line of Lua through RunForErrors and
 * then reads the campaign's command queue, comparing every CampaignCommand field with an Expected.
 * Other tests check that the registration list and Lua's global table agree and that bad numbers
 * raise argument errors without queuing. They also check that batch lines stop at the first
 * missing key and that GetProperty answers from the world at once instead of queuing.
 */
#include "script/lua_core.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "app.h"
#include "campaign.h"
#include "campaign_command.h"
#include "math/colour.h"
#include "script/script_system.h"
#include "script/script_system_log.h"
#include "game/repository_world.h"
#include "game/script/script_errors.h"
#include "script_test_folder.h"
#include "text/language_table.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{

// The command a script call should queue; fields left out keep the
// command's defaults.
struct Expected
{
    // The only field without a default, so every case names its command type.
    int type;
    int argA = -1;
    int argB = -1;
    float value = 0.0f;
    const char* name = "";
    const char* text = "";
    float duration = -1.0f;
    bool wait = true;
    int x1 = -1;
    int y1 = -1;
    int x2 = -1;
    int y2 = -1;
    // Opaque black unless a case names a colour; FadeUp is expected to give all-zero instead.
    Colour colour{0, 0, 0, 255};
};

// Compares all thirteen fields and tags each failure with the Lua call, so a wrong conversion
// shows which call made it.
void ExpectCommand(const CampaignCommand& got, const Expected& want, const std::string& call)
{
    EXPECT_EQ(got.m_type, want.type) << call;
    EXPECT_EQ(got.m_argA, want.argA) << call;
    EXPECT_EQ(got.m_argB, want.argB) << call;
    EXPECT_FLOAT_EQ(got.m_value, want.value) << call;
    EXPECT_EQ(got.m_name, want.name) << call;
    EXPECT_EQ(got.m_text, want.text) << call;
    EXPECT_FLOAT_EQ(got.m_duration, want.duration) << call;
    EXPECT_EQ(got.m_wait, want.wait) << call;
    EXPECT_EQ(got.m_x1, want.x1) << call;
    EXPECT_EQ(got.m_y1, want.y1) << call;
    EXPECT_EQ(got.m_x2, want.x2) << call;
    EXPECT_EQ(got.m_y2, want.y2) << call;
    EXPECT_EQ(got.m_colour, want.colour) << call;
}

// Chapter scripts calling the Game table of a running campaign.
class GameTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Game calls queue into this campaign's m_queue, which the tests empty and read back.
        m_app.m_campaign = new Campaign("Test");
        m_scripts.Initialise();
    }

    Campaign& TheCampaign() { return *m_app.m_campaign; }

    // Runs the script text and gives the texts of the errors it logged.
    std::vector<std::string> Run(const std::string& script) { return RunForErrors(m_scripts, script); }

    // The text DebugOut logged last.
    std::string LastDebugText() const
    {
        // Walks the log from the newest entry back, skipping non-debug entries; an empty string
        // means DebugOut logged nothing.
        for (int i = m_scripts.m_log.Size() - 1; i >= 0; --i)
        {
            if (m_scripts.m_log[i]->m_type == ScriptSystemLog::TypeDebug)
                return m_scripts.m_log[i]->m_text;
        }
        return "";
    }

    App m_app;
    ScriptSystem m_scripts;
};

// Checks three things: the registration list's order, that each global Game field is the same C
// function, and, by counting with lua_next, that the table holds no other entries.
TEST(GameTableNamesTest, FortySixFunctionsInTheirOrder)
{
    const std::vector<std::string> expected = {
        "DebugOut", "SetChapter", "SetMap", "SaveMap", "AdviserIncoming", "AdviserSay", "AdviserSayBatch",
        "CamMove", "CamZoom", "CamMoveAndZoom", "CamTrack", "CamMoveToObject", "CamWait", "Unlock", "Polaroid",
        "MovePolaroidTo", "HidePolaroid", "HideArea", "Show", "Hide", "SendEntityToRoom", "SendEntityToPos",
        "SendEntityToObject", "SetFlag", "SetSprite", "GetProperty", "PowerOn", "PowerOff", "FadeToBlack", "FadeUp",
        "FadeToColour", "Pause", "Sound", "StopSound", "Delivery", "Misconduct", "Spawn", "SpawnPrisoners",
        "SpawnDecal", "Damage", "GiveEquipment", "DropEquipment", "LoseEquipment", "Pickup", "Drop", "GameOver",
    };
    std::vector<std::string> names;
    // The list ends at the entry whose name is null, as luaL_Reg arrays do.
    for (const luaL_Reg* entry = LuaCore::GameFunctions(); entry->name; ++entry)
        names.push_back(entry->name);
    EXPECT_EQ(names, expected);

    // Each is the global table's entry of that name, and the table holds
    // nothing else.
    ScriptSystem scripts;
    scripts.Initialise();
    lua_State* state = scripts.m_luaState;
    // The Game table stays at index -1 between fields because each lua_getfield result is popped
    // straight after.
    lua_getglobal(state, "Game");
    for (const luaL_Reg* entry = LuaCore::GameFunctions(); entry->name; ++entry)
    {
        lua_getfield(state, -1, entry->name);
        EXPECT_EQ(lua_tocfunction(state, -1), entry->func) << entry->name;
        lua_pop(state, 1);
    }
    size_t count = 0;
    // With nil pushed the table sits at -2. Each pass pops the value and keeps the key for the
    // next lua_next, which pops the key and returns 0 at the end. The pop below then leaves the
    // stack as it was.
    for (lua_pushnil(state); lua_next(state, -2); lua_pop(state, 1))
        ++count;
    EXPECT_EQ(count, expected.size());
    lua_pop(state, 1);
}

TEST_F(GameTableTest, EachCallQueuesItsCommand)
{
    using C = CampaignCommand;
    // The cases show how arguments are converted. Cells are truncated, and colour components are
    // clamped to 0..1 and scaled by 255, so 0.5 gives 127. SendEntityToPos adds half a cell to the
    // position before scaling by 100, so 2.3 gives 280 and 4 gives 450, while the next two are
    // only scaled, so -1 gives -100. SpawnDecal scales by 100, so 1.256 gives 125. Unlock's
    // category is case-sensitive.
    const struct
    {
        const char* call;
        Expected command;
    } cases[] = {
        // Five numbers and no wait flag: wait false, zoom-out 1.
        {"Game.CamMove(1, 2, 3, 4, 2.5)",
         {.type = C::TypeCamMove, .value = 1.0f, .duration = 2.5f, .wait = false, .x1 = 1, .y1 = 2, .x2 = 3, .y2 = 4}},
        {"Game.CamMoveAndZoom(0, -5, 10.7, 10, 1.5, 4, true)",
         {.type = C::TypeCamMove, .value = 1.5f, .duration = 4.0f, .x1 = 0, .y1 = -5, .x2 = 10, .y2 = 10}},
        {"Game.CamZoom(2, 1, 0)", {.type = C::TypeCamZoom, .value = 2.0f, .duration = 1.0f, .wait = true}},
        {"Game.CamTrack('Orvel', 0.5, true)", {.type = C::TypeCamTrack, .value = 0.5f, .name = "Orvel", .wait = false}},
        {"Game.CamMoveToObject('Orvel', 5, 0.5, true)",
         {.type = C::TypeCamMoveToObject, .value = 0.5f, .name = "Orvel", .duration = 5.0f}},
        {"Game.FadeToColour(1, 0.5, 0, 1, 2, true)",
         {.type = C::TypeFade, .duration = 2.0f, .colour = Colour(255, 127, 0, 255)}},
        // Components outside 0 to 1 are clamped.
        {"Game.FadeToColour(2, -1, 0.5, 7, 0)",
         {.type = C::TypeFade, .duration = 0.0f, .wait = false, .colour = Colour(255, 0, 127, 255)}},
        {"Game.FadeUp(3, nil)", {.type = C::TypeFade, .duration = 3.0f, .wait = false, .colour = Colour(0, 0, 0, 0)}},
        // Cells are truncated toward zero.
        {"Game.Spawn('Bed', 'B1', 10.9, -3.2)", {.type = C::TypeSpawn, .name = "Bed", .text = "B1", .x1 = 10, .y1 = -3}},
        {"Game.Polaroid('Photo', 'a.png', 1, 2, 2.7, 5.9)",
         {.type = C::TypePolaroid, .name = "Photo", .text = "a.png", .x1 = 1, .y1 = 2, .x2 = 2, .y2 = 5}},
        {"Game.MovePolaroidTo('Photo', 'Orvel', 1, -2)",
         {.type = C::TypePolaroid, .name = "Photo", .text = "Orvel", .x1 = 1, .y1 = -2, .x2 = -1, .y2 = -1}},
        {"Game.HidePolaroid('Photo')",
         {.type = C::TypePolaroid, .name = "Photo", .text = "HIDE", .x1 = 0, .y1 = 0, .x2 = 0, .y2 = 0}},
        {"Game.HideArea('Yard', 1, 2, 3, 4)", {.type = C::TypeHideArea, .name = "Yard", .x1 = 1, .y1 = 2, .x2 = 3, .y2 = 4}},
        {"Game.SendEntityToPos('Orvel', 2.3, 4, -1, 0.25, 1.5)",
         {.type = C::TypeSendEntityToPos, .value = 1.5f, .name = "Orvel", .x1 = 280, .y1 = 450, .x2 = -100, .y2 = 25}},
        {"Game.SpawnDecal(1.256, -2.5, 3, 7, 8, 2, 3)",
         {.type = C::TypeSpawnDecal, .argA = 125, .argB = -250, .value = 3.0f, .x1 = 7, .y1 = 8, .x2 = 2, .y2 = 3}},
        {"Game.Delivery('Bed', 3.9, 'Beds')", {.type = C::TypeDelivery, .argA = 3, .name = "Bed", .text = "Beds"}},
        {"Game.Misconduct(1, 2, 3, 4, 'Riot')", {.type = C::TypeMisconduct, .name = "Riot", .x1 = 1, .y1 = 2, .x2 = 3, .y2 = 4}},
        {"Game.SetFlag('Orvel', 'Tied', 0)", {.type = C::TypeSetFlag, .argA = 1, .name = "Orvel", .text = "Tied"}},
        {"Game.SetFlag('Orvel', 'Tied')", {.type = C::TypeSetFlag, .argA = 0, .name = "Orvel", .text = "Tied"}},
        {"Game.Show('Walls')", {.type = C::TypeToggleRender, .argA = 1, .name = "Walls"}},
        {"Game.Hide('Walls')", {.type = C::TypeToggleRender, .argA = 0, .name = "Walls"}},
        {"Game.PowerOff('PowerStation')", {.type = C::TypePower, .argA = 0, .name = "PowerStation"}},
        {"Game.DropEquipment('Orvel')", {.type = C::TypeGiveEquipment, .name = "Orvel", .text = "DROP"}},
        {"Game.LoseEquipment('Orvel')", {.type = C::TypeGiveEquipment, .name = "Orvel", .text = "LOSE"}},
        {"Game.Drop('Orvel')", {.type = C::TypePickup, .name = "Orvel", .text = "DROP"}},
        {"Game.Damage('Orvel', 12.5, 'Guard')", {.type = C::TypeDamage, .value = 12.5f, .name = "Orvel", .text = "Guard"}},
        {"Game.Unlock('Object', 'Bed')", {.type = C::TypeUnlock, .argA = 0, .argB = WorldObject::TypeBed}},
        // Case counts, and a name matching nothing passes -1.
        {"Game.Unlock('object', 'Bed')", {.type = C::TypeUnlock}},
        {"Game.Unlock('System', 'Nothing')", {.type = C::TypeUnlock, .argA = 3}},
        {"Game.AdviserIncoming('warden')", {.type = C::TypeAdviserSay, .argA = 2, .name = "Incoming"}},
        {"Game.Sound('_Campaign', 'IncomingCall')", {.type = C::TypeSoundEvent, .name = "_Campaign", .text = "IncomingCall"}},
        // A number is taken as its text.
        {"Game.SetMap(12)", {.type = C::TypeSetMap, .name = "12"}},
        {"Game.CamWait()", {.type = C::TypeCamWait}},
    };
    for (const auto& test : cases)
    {
        // Emptied before each call, so index 0 is always this call's command.
        TheCampaign().m_queue.EmptyAndDelete();
        EXPECT_EQ(Run(test.call), std::vector<std::string>{}) << test.call;
        // ASSERT stops the test before indexing a queue that is empty or holds extras.
        ASSERT_EQ(TheCampaign().m_queue.Size(), 1) << test.call;
        ExpectCommand(*TheCampaign().m_queue[0], test.command, test.call);
    }
}

// Hostile chapters: each call raises Lua's argument error for the argument
// named and queues nothing; none leaks the strings it read before.
TEST_F(GameTableTest, BadArgumentsQueueNothing)
{
    // Each case passes NaN, an infinity, or a value that leaves int range once scaled. For
    // example, 21474836.47 plus half a cell, times 100, is 2147483697, past 2147483647. 2147483648
    // passed as a cell is already past it.
    const struct
    {
        const char* call;
        const char* error;
    } cases[] = {
        {"Game.SetChapter()", "bad argument #1 to 'SetChapter' (string expected, got no value)"},
        {"Game.AdviserSay('Warden')", "bad argument #2 to 'AdviserSay' (string expected, got no value)"},
        {"Game.Spawn('Bed', 'B1', 0/0, 1)", "bad argument #3 to 'Spawn' (number out of range)"},
        {"Game.Spawn('Bed', 'B1', 1, 1/0)", "bad argument #4 to 'Spawn' (number out of range)"},
        {"Game.Spawn('Bed', 'B1', 1e30, 1)", "bad argument #3 to 'Spawn' (number out of range)"},
        {"Game.Delivery('Bed', -1e30, 'Beds')", "bad argument #2 to 'Delivery' (number out of range)"},
        {"Game.CamMove(1, 2, 3, 2147483648, 1)", "bad argument #4 to 'CamMove' (number out of range)"},
        {"Game.CamMove(1, 2, 3, 4, 0/0)", "bad argument #5 to 'CamMove' (number out of range)"},
        {"Game.Pause(1/0)", "bad argument #1 to 'Pause' (number out of range)"},
        {"Game.Pause(-1e300)", "bad argument #1 to 'Pause' (number out of range)"},
        {"Game.FadeToColour(0/0, 0, 0, 1, 1)", "bad argument #1 to 'FadeToColour' (number out of range)"},
        // Positions travel in hundredths of a cell, after half a cell is added.
        {"Game.SendEntityToPos('Orvel', 1e30, 1, 0, 0, 1)", "bad argument #2 to 'SendEntityToPos' (number out of range)"},
        {"Game.SendEntityToPos('Orvel', 1, 21474836.47, 0, 0, 1)",
         "bad argument #3 to 'SendEntityToPos' (number out of range)"},
        {"Game.SendEntityToPos('Orvel', 1, 1, 0, 0, 0/0)", "bad argument #6 to 'SendEntityToPos' (number out of range)"},
        {"Game.SpawnDecal(1, 1e30, 1, 0, 0, 1, 1)", "bad argument #2 to 'SpawnDecal' (number out of range)"},
        {"Game.Polaroid('Photo', 'a.png', 1, 2, 1e30, 1)", "bad argument #5 to 'Polaroid' (number out of range)"},
    };
    for (const auto& test : cases)
    {
        // Exactly one error per call; find lets the logged text carry more around Lua's standard
        // message.
        std::vector<std::string> errors = Run(test.call);
        ASSERT_EQ(errors.size(), 1u) << test.call;
        EXPECT_NE(errors[0].find(test.error), std::string::npos) << errors[0];
        // The queue is never emptied between these cases, so a command queued by any case would
        // fail every later one too.
        EXPECT_EQ(TheCampaign().m_queue.Size(), 0) << test.call;
    }
}

TEST_F(GameTableTest, AdviserSayBatchQueuesTheLinesUpToTheFirstGap)
{
    // The file has keys scene_1, scene_2 and scene_4. The batch stops at the missing scene_3, and
    // the 'none' prefix matches no key, so it queues nothing.
    ScriptTestFolder folder;
    folder.Write("data/language/lines.txt", "scene_1 One\nscene_2 Two\nscene_4 Four\n");
    LanguageTable language;
    language.Load("data/language/lines.txt", false);
    LanguageTable* previous = g_languageTable;
    // The global table is swapped for this test's table and put back at the end.
    g_languageTable = &language;

    EXPECT_EQ(Run("Game.AdviserSayBatch('Warden', 'scene')  Game.AdviserSayBatch('Warden', 'none')"),
              std::vector<std::string>{});
    ASSERT_EQ(TheCampaign().m_queue.Size(), 2);
    ExpectCommand(*TheCampaign().m_queue[0], {.type = CampaignCommand::TypeAdviserSay, .argA = 2, .name = "scene_1"},
                  "line 1");
    ExpectCommand(*TheCampaign().m_queue[1], {.type = CampaignCommand::TypeAdviserSay, .argA = 2, .name = "scene_2"},
                  "line 2");
    g_languageTable = previous;
}

TEST_F(GameTableTest, GetPropertyReadsTheWorldAtOnce)
{
    EXPECT_EQ(Run("Game.DebugOut(Game.GetProperty('Orvel', 'pos.y'))"), std::vector<std::string>{});
    EXPECT_EQ(LastDebugText(), "0") << "no world";

    // Sets the working folder to the repository and builds a 20 by 16 world, both undone when the
    // test ends.
    RepositoryWorld world(m_app, 20, 16);
    WorldObject* orvel = WorldObject::Create(WorldObject::TypeBox);
    orvel->m_pos.Set(5.9f, 12.8f);
    orvel->m_name = "Orvel";
    m_app.m_world->AddObject(orvel);

    const struct
    {
        const char* call;
        const char* value;
    } cases[] = {
        {"Game.GetProperty('Orvel', 'pos.y')", "12"},
        {"Game.GetProperty('Orvel', 'pos.x')", "5"},
        {"Game.GetProperty('Orvel', 'health')", "0"},
        {"Game.GetProperty('Nobody', 'pos.x')", "0"},
    };
    for (const auto& test : cases)
    {
        // DebugOut logs the value as text, which LastDebugText reads back.
        EXPECT_EQ(Run(std::string("Game.DebugOut(") + test.call + ")"), std::vector<std::string>{}) << test.call;
        EXPECT_EQ(LastDebugText(), test.value) << test.call;
    }
    EXPECT_EQ(TheCampaign().m_queue.Size(), 0);
}

}  // namespace
