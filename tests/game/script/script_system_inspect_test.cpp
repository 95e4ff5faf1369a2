/*
 * Checks how ScriptSystem reports on itself: the names of its log record types, which records are
 * echoed to stderr, how long texts are cut, and the helpers StackTrace, CheckStack, EnumTable and
 * PreviewTable. Those helpers describe what sits on the Lua stack or in a global table. Each
 * fixture test starts from an initialised system and reads the newest record through Last. Tests
 * that push onto the raw Lua state empty it again with lua_settop(state, 0), so later stack-depth
 * checks start from zero.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "script/script_system.h"
#include "script/script_system_log.h"

namespace
{

// Copies an LList into a std::vector so a whole list can be compared with EXPECT_EQ; an empty list
// gives an empty vector.
std::vector<std::string> Elements(const LList<std::string>& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Size(); ++i)
        out.push_back(list[i]);
    return out;
}

class ScriptInspectTest : public ::testing::Test
{
protected:
    void SetUp() override { m_scripts.Initialise(); }
    // Reads the newest log record; the log must not be empty, since Size() - 1 would then be -1,
    // so callers use it only after something was logged.
    const ScriptSystemLog& Last() const { return *m_scripts.m_log[m_scripts.m_log.Size() - 1]; }

    ScriptSystem m_scripts;
};

TEST(ScriptSystemLogTest, NamesTheFiveTypes)
{
    std::vector<std::string> names;
    // Types run from 0 to NumTypes - 1, so the expected list also pins the numeric order of the
    // type constants: 0 is MESSAGE, 1 is ERROR, and so on to 4 for TRACE.
    for (int type = 0; type < ScriptSystemLog::NumTypes; ++type)
        names.push_back(ScriptSystemLog::GetLogTypeName(type));
    EXPECT_EQ(names, (std::vector<std::string>{"MESSAGE", "ERROR", "WARNING", "DEBUG", "TRACE"}));
}

TEST_F(ScriptInspectTest, OnlyErrorsReachTheDebugLogAndLongTextsAreCut)
{
    // Capturing stderr around all five calls shows that the four non-error types write nothing
    // there and the error writes exactly one prefixed line.
    testing::internal::CaptureStderr();
    for (int type : {ScriptSystemLog::TypeMessage, ScriptSystemLog::TypeWarning, ScriptSystemLog::TypeDebug,
                     ScriptSystemLog::TypeTrace})
        m_scripts.Log(type, "quiet %d", type);
    m_scripts.Log(ScriptSystemLog::TypeError, "loud %s", "error");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ScriptSystem Error : loud error\n");
    EXPECT_EQ(Last().m_type, ScriptSystemLog::TypeError);
    // A positive m_time shows each record is stamped with a time when it is made.
    EXPECT_GT(Last().m_time, 0.0);

    std::string longText(3000, 'x');
    m_scripts.Log(ScriptSystemLog::TypeDebug, "%s", longText.c_str());
    // Of 3000 characters, only the first 1023 are kept in the record.
    EXPECT_EQ(Last().m_text, std::string(1023, 'x'));
}

TEST_F(ScriptInspectTest, LuaLogFindsItsScriptSystemOrDropsTheText)
{
    // LuaLog is static and finds the system through the Lua state alone; while the global named
    // ScriptSystem is set, the text lands in this system's log.
    ScriptSystem::LuaLog(m_scripts.m_luaState, ScriptSystemLog::TypeDebug, "value %d", 5);
    EXPECT_EQ(Last().m_text, "value 5");

    int records = m_scripts.m_log.Size();
    // Clearing that global cuts the link, so the next LuaLog finds no system and drops the text
    // without adding a record.
    m_scripts.ParseCommand("ScriptSystem = nil");
    ScriptSystem::LuaLog(m_scripts.m_luaState, ScriptSystemLog::TypeDebug, "lost");
    EXPECT_EQ(m_scripts.m_log.Size(), records);
}

TEST_F(ScriptInspectTest, StackTraceListsTheTopFirstAndReportsTheValues)
{
    lua_State* state = m_scripts.m_luaState;
    // Bottom to top the stack becomes number, string, table, so a listing from the top starts with
    // the table.
    lua_pushnumber(state, 2.5);
    lua_pushstring(state, "text");
    m_scripts.ParseCommand("Shown = { _hidden = 1, visible = 2 }");
    lua_getglobal(state, "Shown");

    LList<std::string> types;
    LList<std::string> values;
    m_scripts.StackTrace(types, values);
    // The table is shown by its visible keys only, since _hidden starts with an underscore, and
    // 2.5 is printed with two decimals as 2.50.
    EXPECT_EQ(Elements(types), (std::vector<std::string>{"table", "string", "number"}));
    EXPECT_EQ(Elements(values), (std::vector<std::string>{"visible,", "text", "2.50"}));
    // The count is logged, and the three values stay where they were, so StackTrace only reads the
    // stack.
    EXPECT_EQ(Last().m_text, "Data left on the stack : 3 elements");
    EXPECT_EQ(lua_gettop(state), 3);
    lua_settop(state, 0);
}

TEST_F(ScriptInspectTest, CheckStackGradesWhatWasLeftBehind)
{
    lua_State* state = m_scripts.m_luaState;
    // Leaving 41 values behind is graded as an error; the test then shows that an empty stack logs
    // nothing.
    for (int i = 0; i < 41; ++i)
        lua_pushboolean(state, true);
    m_scripts.CheckStack();
    EXPECT_EQ(Last().m_type, ScriptSystemLog::TypeError);
    EXPECT_EQ(Last().m_text, "Stack overflow : 41 elements");
    lua_settop(state, 0);
    int records = m_scripts.m_log.Size();
    m_scripts.CheckStack();
    EXPECT_EQ(m_scripts.m_log.Size(), records);
}

TEST_F(ScriptInspectTest, EnumTableOrdersByTypeTextWhateverTheWalkOrder)
{
    // The table mixes a Lua function, a number, a string, an underscore key, an integer key, a
    // boolean key, a nested table and a C function.
    m_scripts.ParseCommand("Chapter = {\n"
                           "  Act = function() end, count = 2.5, title = 'Death Row', _secret = 'x',\n"
                           "  [3] = true, [true] = 1, scene = { a = 1 }, print = print }");
    LList<std::string> path;
    path.PutDataAtEnd("Chapter");
    LList<std::string> keys;
    LList<std::string> types;
    LList<std::string> values;
    m_scripts.EnumTable(path, keys, types, values);

    // _secret is hidden, so seven of the eight entries appear, and they come grouped in this fixed
    // type order whatever order the table walk produced.
    EXPECT_EQ(Elements(types), (std::vector<std::string>{"table", "string", "number", "number", "lua function",
                                                         "c function", "boolean"}));
    std::vector<std::string> key = Elements(keys);
    std::vector<std::string> value = Elements(values);
    EXPECT_EQ(key[0], "scene");
    EXPECT_EQ(value[0], "(a,)");
    EXPECT_EQ(key[1], "title");
    EXPECT_EQ(value[1], "'Death Row'");
    // The two numbers come in the walk's order.
    EXPECT_EQ((std::vector<std::string>{key[2], key[3]} == std::vector<std::string>{"count", "?"}) ||
                  (std::vector<std::string>{key[2], key[3]} == std::vector<std::string>{"?", "count"}),
              true);
    EXPECT_EQ(key[4], "Act");
    // A Lua function's value names its chunk, built from the command's first line plus an
    // ellipsis, and the line it was defined on, here 2.
    EXPECT_EQ(value[4].rfind("[string \"Chapter = {...\"], line 2", 0), 0u) << value[4];
    EXPECT_EQ(key[5], "print");
    // A C function has no source, so its value is empty; the [true] key shows as "?" and the [3]
    // key as "3".
    EXPECT_EQ(value[5], "");
    EXPECT_EQ(key[6], "3");
    EXPECT_EQ(value[6], "true");
    // EnumTable leaves the stack empty, popping everything it pushed.
    EXPECT_EQ(lua_gettop(m_scripts.m_luaState), 0);

    LList<std::string> nowhere;
    nowhere.PutDataAtEnd("Nowhere");
    // A path to a missing global adds nothing and does not clear the lists, so they keep their
    // seven entries.
    m_scripts.EnumTable(nowhere, keys, types, values);
    EXPECT_EQ(keys.Size(), 7);
}

TEST_F(ScriptInspectTest, PreviewShowsUpToThreeVisibleKeys)
{
    struct Case
    {
        const char* table;
        std::vector<std::string> allowed;
    };
    // Each preview must be one of the allowed texts, because the walk order of hash keys is not
    // fixed. Visible keys are each followed by a comma. Once three keys are shown "..." is added,
    // even when exactly three exist.
    const Case cases[] = {
        {"{}", {""}},
        {"{ _a = 1, b = 2 }", {"b,"}},
        {"{ a = 1, b = 2 }", {"a,b,", "b,a,"}},
        {"{ 10, 20, 30 }", {"1,2,3..."}},
        {"{ 10, 20, 30, 40 }", {"1,2,3..."}},
    };
    lua_State* state = m_scripts.m_luaState;
    for (const Case& test : cases)
    {
        m_scripts.ParseCommand(std::string("Previewed = ") + test.table);
        lua_getglobal(state, "Previewed");
        lua_pushnil(state);
        // The table sits at -2 under a nil key, the setup of a lua_next walk; the check on depth 2
        // shows PreviewTable restores that layout.
        std::string preview = m_scripts.PreviewTable(-2);
        EXPECT_NE(std::find(test.allowed.begin(), test.allowed.end(), preview), test.allowed.end())
            << test.table << " gave " << preview;
        EXPECT_EQ(lua_gettop(state), 2);
        lua_settop(state, 0);
    }
    lua_pushnumber(state, 1);
    // A value that is not a table previews as an empty text.
    EXPECT_EQ(m_scripts.PreviewTable(1), "");
    lua_settop(state, 0);
}

}  // namespace
