/*
 * Exercises ScriptSystem end to end: loading chapter folders and single files, running commands,
 * calling functions by path, logging, converting values, and the sandbox limits on libraries,
 * memory, instructions and running time. The fixture gives the sandbox a clock that does not
 * advance and then initialises the system. Records made after Initialise are read back as "TYPE
 * text" strings. Tests that need files create a ScriptTestFolder for their own lifetime. Most
 * tests end by checking that the Lua stack is back to zero.
 */
#include "script/script_system.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "math/vector3.h"
#include "script/script_system_log.h"
#include "script_test_folder.h"
#include "stepped_clock.h"
#include "tosser/directory.h"
#include "tosser/directory_data.h"

namespace
{

// Builds a table path from literal steps, kept in the given order; no steps give an empty path,
// which GetData answers false for.
LList<std::string> Path(std::initializer_list<const char*> steps)
{
    LList<std::string> path;
    for (const char* step : steps)
        path.PutDataAtEnd(step);
    return path;
}

class ScriptSystemTest : public ::testing::Test
{
protected:
    // Runs end by their instruction budget alone unless a test sets a clock.
    void SetUp() override
    {
        m_scripts.GetSandbox().SetClock(m_stillClock);
        m_scripts.Initialise();
    }

    // "TYPE text" of every record from the first one made after Initialise.
    std::vector<std::string> NewRecords() const
    {
        std::vector<std::string> out;
        // Skips the records that construction and Initialise made, so each test sees only what it
        // caused.
        for (int i = kRecordsOfInitialise; i < m_scripts.m_log.Size(); ++i)
        {
            const ScriptSystemLog* record = m_scripts.m_log[i];
            out.push_back(ScriptSystemLog::GetLogTypeName(record->m_type) + " " + record->m_text);
        }
        return out;
    }

    // The new records of one type, as NewRecords gives them.
    std::vector<std::string> NewRecordsOf(const std::string& type) const
    {
        std::vector<std::string> records;
        for (const std::string& record : NewRecords())
        {
            // The type name must be followed by a space at the very start, so asking for one type
            // never matches a record of a longer type name that begins with it.
            if (record.rfind(type + " ", 0) == 0)
                records.push_back(record);
        }
        return records;
    }

    // Runs a chapter folder and answers what it wrote to the debug log.
    std::string ParseChapter(const std::string& folder)
    {
        // ParseAllScripts writes progress lines and errors to stderr; capturing lets a test search
        // that output and keeps it out of the test run's output.
        testing::internal::CaptureStderr();
        m_scripts.ParseAllScripts(folder);
        return testing::internal::GetCapturedStderr();
    }

    // Gives an empty string when nothing new was logged since Initialise.
    std::string LastRecord() const { return NewRecords().empty() ? std::string() : NewRecords().back(); }

    // A global's value through a command line, as a string.
    std::string Global(const std::string& name)
    {
        // The name is pasted into Lua source, so any expression works, as the thread test uses;
        // tostring turns nil into "nil" and true into "true".
        m_scripts.ParseCommand("Result = tostring(" + name + ")");
        lua_getglobal(m_scripts.m_luaState, "Result");
        std::string value = lua_tostring(m_scripts.m_luaState, -1);
        lua_pop(m_scripts.m_luaState, 1);
        return value;
    }

    // Construction and Initialise each add one message, "Script system created" and "Script system
    // initialising".
    static constexpr int kRecordsOfInitialise = 2;
    // Declared before m_scripts, so it is destroyed after the system that holds it.
    SteppedClock m_stillClock{0.0};
    ScriptSystem m_scripts;
};

TEST_F(ScriptSystemTest, StartsWithTheTwoMessagesAndAnEmptyFolderAddsNone)
{
    // A folder with no .lua file and a folder that does not exist both add no record and leave the
    // stack empty.
    ScriptTestFolder folder;
    folder.Write("data/campaign/Empty/notes.txt", "not a script");
    m_scripts.ParseAllScripts("data/campaign/Empty/");
    m_scripts.ParseAllScripts("data/campaign/Missing/");

    ASSERT_EQ(m_scripts.m_log.Size(), kRecordsOfInitialise);
    EXPECT_EQ(m_scripts.m_log[0]->m_text, "Script system created");
    EXPECT_EQ(m_scripts.m_log[1]->m_text, "Script system initialising");
    EXPECT_EQ(lua_gettop(m_scripts.m_luaState), 0);
}

TEST_F(ScriptSystemTest, ChapterFilesRunInNameOrderAndABrokenOneStopsOnlyItself)
{
    ScriptTestFolder folder;
    // The files are written out of order; the result "Acd" shows A runs first, then c and d, while
    // b fails to compile and runs none of its lines.
    folder.Write("data/campaign/Test/c.lua", "Order = Order .. 'c'\n");
    folder.Write("data/campaign/Test/A.lua", "Order = 'A'\n");
    folder.Write("data/campaign/Test/b.lua", "Order = Order .. 'b'\nlocal x = = 1\n");
    folder.Write("data/campaign/Test/d.lua", "Order = Order .. 'd'\n");

    std::string debugLog = ParseChapter("data/campaign/Test/");

    // b.lua does not compile, so none of it runs.
    EXPECT_EQ(Global("Order"), "Acd");
    std::vector<std::string> errors = NewRecordsOf("ERROR");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("ERROR ERROR : [string \"Order = Order .. 'b'...\"]:2: ", 0), 0u) << errors[0];
    EXPECT_NE(debugLog.find("ScriptSystem Error : ERROR : [string"), std::string::npos);
    EXPECT_NE(debugLog.find("Parsing LUA script 'data/campaign/Test/"), std::string::npos);

    // A file of the working folder, opened by its own name.
    folder.Write("direct.lua", "Direct = 'read'");
    // Given a plain name, ParseScript opens the file from the working folder.
    m_scripts.ParseScript(std::string("direct.lua"));
    EXPECT_EQ(Global("Direct"), "read");
    testing::internal::CaptureStderr();
    m_scripts.ParseScript(std::string("missing.lua"));
    testing::internal::GetCapturedStderr();
    // A file that cannot be opened is logged as an error naming it.
    EXPECT_EQ(LastRecord(), "ERROR ERROR : cannot open missing.lua");
}

TEST_F(ScriptSystemTest, MissingFunctionAnswersFalseWithItsTraceRecords)
{
    // A miss adds exactly two trace records: the call and the miss.
    EXPECT_FALSE(m_scripts.CallFunction("NoSuchFunction"));
    EXPECT_EQ(NewRecords(),
              (std::vector<std::string>{"TRACE CallFunc: NoSuchFunction", "TRACE Function not found"}));

    // A path through a missing table also answers false; the trace joins path and function name
    // with dots.
    EXPECT_FALSE(m_scripts.CallFunction(Path({"NoTable", "Inner"}), "F", nullptr, nullptr));
    EXPECT_EQ(LastRecord(), "TRACE CallFunc: NoTable.Inner.F");
    EXPECT_EQ(lua_gettop(m_scripts.m_luaState), 0);
}

TEST_F(ScriptSystemTest, CallsReachNestedTablesByKeyOrIndexAndPassPointers)
{
    // Chapter is an array of two tables, so the step "2" must pick integer index 2 rather than the
    // string key "2".
    m_scripts.ParseCommand("Chapter = { { }, { Scene = { } } }\n"
                           "Chapter[2].Scene.Play = function(a, b) Seen = type(a) .. ',' .. type(b) end");
    int marker = 0;

    // A non-null pointer arrives in Lua as userdata and a null one as nil.
    EXPECT_TRUE(m_scripts.CallFunction(Path({"Chapter", "2", "Scene"}), "Play", nullptr, &marker));
    EXPECT_EQ(Global("Seen"), "userdata,nil");
    // PushTable answers 2 here and leaves values that the test clears; a missing index answers -1
    // and leaves nothing behind.
    EXPECT_EQ(m_scripts.PushTable(Path({"Chapter", "2"})), 2);
    lua_settop(m_scripts.m_luaState, 0);
    EXPECT_EQ(m_scripts.PushTable(Path({"Chapter", "3"})), -1);
    EXPECT_EQ(lua_gettop(m_scripts.m_luaState), 0);
}

// The debugger these failures open is tested with its window.
TEST_F(ScriptSystemTest, FailingCallRecordsItsError)
{
    m_scripts.ParseCommand("function Fail() error('broken scene') end\n"
                           "function FailWithTable() error({}) end");

    // CallFunction answers true once the function is found, even when it then fails; the failure
    // shows only as a RUNTIME ERROR record.
    EXPECT_TRUE(m_scripts.CallFunction("Fail"));
    EXPECT_EQ(LastRecord().rfind("ERROR RUNTIME ERROR : [string \"function Fail() error('broken scene') end...\"]:1: "
                                 "broken scene",
                                 0),
              0u)
        << LastRecord();

    // An error that is no text still says what it was.
    EXPECT_TRUE(m_scripts.CallFunction("FailWithTable"));
    // An error object that is not a string is reported by its type.
    EXPECT_EQ(LastRecord(), "ERROR RUNTIME ERROR : (error object is a table value)");
    EXPECT_EQ(lua_gettop(m_scripts.m_luaState), 0);
}

TEST_F(ScriptSystemTest, PrintAndDebugOutWriteDebugRecordsOfTheLastArgument)
{
    // print and Game.DebugOut log only their last argument as a DEBUG record; a table prints as
    // "table" and no argument gives an empty text.
    m_scripts.ParseCommand("print('hello')  Game.DebugOut('first', 'second')  print(12)  print({})  print()");
    EXPECT_EQ(NewRecords(), (std::vector<std::string>{"DEBUG hello", "DEBUG second", "DEBUG 12", "DEBUG table",
                                                      "DEBUG "}));
}

// Reported, then dropped, so that loads and commands never pile values up.
TEST_F(ScriptSystemTest, ChunkResultsAreReportedAndThenCleared)
{
    // The two returned values are logged as a warning with their count and then popped.
    m_scripts.ParseCommand("return 1, 2");
    EXPECT_EQ(NewRecords(), (std::vector<std::string>{"WARNING Data left on the stack : 2 elements"}));
    EXPECT_EQ(lua_gettop(m_scripts.m_luaState), 0);
    m_scripts.ParseCommand("x = 1");
    // A chunk that returns nothing adds no warning, so the count stays at one.
    EXPECT_EQ(NewRecords().size(), 1u);

    ScriptTestFolder folder;
    folder.Write("data/campaign/Returns/a.lua", "return 1, 2, 3\n");
    ParseChapter("data/campaign/Returns/");
    // Loading the same folder twice gives the warning each time, and the stack is empty after each
    // load.
    ParseChapter("data/campaign/Returns/");
    EXPECT_EQ(NewRecordsOf("WARNING"), (std::vector<std::string>{"WARNING Data left on the stack : 2 elements",
                                                  "WARNING Data left on the stack : 3 elements",
                                                  "WARNING Data left on the stack : 3 elements"}));
    EXPECT_EQ(lua_gettop(m_scripts.m_luaState), 0);
}

// Scripts are data: nothing they do may reach the machine or load code the
// parser did not check.
TEST_F(ScriptSystemTest, ChaptersCannotReachFilesCommandsOrPrecompiledCode)
{
    struct Case
    {
        const char* script;
        const char* error;
    };
    // Each script must fail with its text in the newest record. The os, io and debug libraries are
    // absent, and dofile, loadfile, require and newproxy are undefined. Byte code from string.dump
    // is refused by both loadstring and load with a reader function. Overlong patterns and an
    // oversized string.rep are refused.
    const Case cases[] = {
        {"os.execute('true')", "attempt to index global 'os'"},
        {"io.open('x', 'w')", "attempt to index global 'io'"},
        {"dofile('x.lua')", "attempt to call global 'dofile'"},
        {"loadfile('x.lua')", "attempt to call global 'loadfile'"},
        {"require('x')", "attempt to call global 'require'"},
        {"debug.sethook()", "attempt to index global 'debug'"},
        {"newproxy(true)", "attempt to call global 'newproxy'"},
        {"error(select(2, loadstring(string.dump(function() end))))", "precompiled chunks are not accepted"},
        {"local code = string.dump(function() end)\n"
         "error(select(2, load(function() local c = code; code = nil; return c end)))",
         "precompiled chunks are not accepted"},
        {"string.find(string.rep('a', 2000), string.rep('a?', 1000))", "pattern too long"},
        {"string.gsub('a', string.rep('(', 1001), '')", "pattern too long"},
        {"string.rep('ab', 2^40)", "string.rep result too large"},
    };
    for (const Case& test : cases)
    {
        m_scripts.ParseCommand(test.script);
        EXPECT_NE(LastRecord().find(test.error), std::string::npos) << test.script << " gave " << LastRecord();
    }

    // What stays allowed still works.
    m_scripts.ParseCommand("local f = loadstring('return 40 + 2')  Answer = f()\n"
                           "Empty = string.rep('', 1e15) .. string.rep('x', 0)\n"
                           "Plain = string.find(string.rep('a?', 1000) .. 'b', 'b', 1, true)\n"
                           "collectgarbage('collect')  collectgarbage('step')");
    // Source text through loadstring still runs; string.rep gives an empty string for an empty
    // text or a zero count, even with a huge count. Collection steps are allowed.
    EXPECT_EQ(Global("Answer"), "42");
    EXPECT_EQ(Global("Empty"), "");
    // "b" follows 2000 characters of "a?", so the plain find answers 2001, a search no
    // pattern-length limit applies to.
    EXPECT_EQ(Global("Plain"), "2001");
}

// Asked to stop or to slow down, the collector still keeps pace with the
// garbage; a tuning asked for is held within its bounds.
TEST_F(ScriptSystemTest, ChaptersCannotStopOrStarveTheCollector)
{
    struct Case
    {
        const char* option;
        const char* asked;
        const char* held;
    };
    // setpause is held between 100 and 400 and setstepmul between 100 and 1000; NaN and a missing
    // value fall to 100, while 250 is kept as asked.
    const Case cases[] = {
        {"setpause", "1e9", "400"},  {"setpause", "0", "100"},     {"setpause", "0/0", "100"},
        {"setpause", "250", "250"},  {"setstepmul", "1", "100"},   {"setstepmul", "1e9", "1000"},
        {"setstepmul", "", "100"},
    };
    for (const Case& test : cases)
    {
        std::string call = std::string("collectgarbage('") + test.option + "'";
        // An empty asked text sends the option with no argument.
        m_scripts.ParseCommand(call + (*test.asked ? std::string(", ") + test.asked : "") + ")");
        // Setting a tuning answers the one it replaces.
        EXPECT_EQ(Global(call + ", 200)"), test.held) << test.option << " " << test.asked;
    }

    // Caps memory at 4 MiB (4 << 20 bytes) above current use, so 300000 tables that were never
    // collected would hit the cap.
    m_scripts.GetSandbox().SetMemoryLimit(m_scripts.GetSandbox().GetBytesInUse() + (size_t{4} << 20));
    m_scripts.ParseCommand("Stopped = collectgarbage('stop')\n"
                           "collectgarbage('setpause', 1e9)  collectgarbage('setstepmul', 1)\n"
                           "for i = 1, 300000 do local garbage = { i, i, i } end\n"
                           "collectgarbage('restart')  Done = collectgarbage('count') > 0");
    // stop answers 0, and the loop still ends under the cap, showing the collector kept running
    // despite the stop and slow settings.
    EXPECT_EQ(Global("Stopped"), "0");
    EXPECT_EQ(Global("Done"), "true") << LastRecord();
}

// A spent budget fails every further instruction of the run, wherever the
// script tries to catch it, and the next call starts afresh.
TEST_F(ScriptSystemTest, RunawayScriptsEndWithAnErrorAndTheNextCallWorks)
{
    // Each call may run 200000 instructions before it is stopped.
    m_scripts.GetSandbox().SetInstructionBudget(200000);
    m_scripts.ParseCommand(
        "function Loop() while true do end end\n"
        "function CatchInPcall() while true do pcall(Loop) end end\n"
        "function CatchInHandler() xpcall(Loop, function() while true do end end)  while true do end end\n"
        "function LoopInCoroutine() while true do coroutine.resume(coroutine.create(Loop)) end end\n"
        "function Recover() Recovered = (Recovered or 0) + 1 end");
    // Whether the loop is bare, caught by pcall, caught by an xpcall handler that loops itself, or
    // run in a coroutine, the call ends with the budget error. Recover then succeeds with a fresh
    // budget, four times in all.
    for (const char* name : {"Loop", "CatchInPcall", "CatchInHandler", "LoopInCoroutine"})
    {
        EXPECT_TRUE(m_scripts.CallFunction(name));
        EXPECT_NE(LastRecord().find("script stopped after running more than 200000 instructions"),
                  std::string::npos)
            << name << " gave " << LastRecord();
        EXPECT_TRUE(m_scripts.CallFunction("Recover"));
        // A successful call leaves its trace as the newest record, so no error followed it.
        EXPECT_EQ(LastRecord(), "TRACE CallFunc: Recover") << name;
    }
    EXPECT_EQ(Global("Recovered"), "4");
}

// However few instructions a chapter spends catching its own stop, the clock
// ends it, and loading goes on with the next file.
TEST_F(ScriptSystemTest, RunawayChaptersEndOnTheClockWhateverTheyCatch)
{
    SteppedClock clock(0.25);
    m_scripts.GetSandbox().SetClock(clock);
    // The budget is so large that only the clock can end these runs.
    m_scripts.GetSandbox().SetInstructionBudget(1'000'000'000);
    ScriptTestFolder folder;
    // a.lua recurses through pcall, catching every stop, and b.lua loops while catching an inner
    // loop; c.lua only defines Recover.
    folder.Write("data/campaign/Runaway/a.lua", "function Recurse() pcall(Recurse) pcall(Recurse) end\nRecurse()\n");
    folder.Write("data/campaign/Runaway/b.lua", "while true do pcall(function() while true do end end) end\n");
    folder.Write("data/campaign/Runaway/c.lua", "function Recover() Recovered = true end\n");

    std::string debugLog = ParseChapter("data/campaign/Runaway/");

    std::vector<std::string> errors = NewRecordsOf("ERROR");
    // Exactly two errors, one each for a.lua and b.lua, both from the two-second limit; c.lua
    // still loads, as the Recover call shows.
    ASSERT_EQ(errors.size(), 2u);
    for (const std::string& error : errors)
        EXPECT_NE(error.find("script stopped after running for more than 2 seconds"), std::string::npos) << error;
    EXPECT_NE(debugLog.find("ScriptSystem Error : "), std::string::npos);
    EXPECT_TRUE(m_scripts.CallFunction("Recover"));
    EXPECT_EQ(Global("Recovered"), "true");
    EXPECT_EQ(lua_gettop(m_scripts.m_luaState), 0);
}

TEST_F(ScriptSystemTest, MemoryCapEndsAGreedyScriptAndTheNextCallWorks)
{
    // 4 MiB above current use, enough for the small string checked afterwards.
    m_scripts.GetSandbox().SetMemoryLimit(m_scripts.GetSandbox().GetBytesInUse() + (size_t{4} << 20));
    m_scripts.ParseCommand("function Hoard() local t = {} for i = 1, 1e8 do t[i] = i end end\n"
                           "function Grow() local s = 'x' while true do s = s .. s end end");
    for (const char* name : {"Hoard", "Grow"})
    {
        EXPECT_TRUE(m_scripts.CallFunction(name));
        // A growing table and a doubling string both end with the allocation error, and each call
        // still answers true.
        EXPECT_EQ(LastRecord(), "ERROR MEM ALLOC ERROR : not enough memory") << name;
    }
    m_scripts.ParseCommand("Small = #string.rep('x', 1000)");
    EXPECT_EQ(Global("Small"), "1000");
}

// The script system's own lookups never run a chapter's metamethods.
TEST_F(ScriptSystemTest, MetatablesOnTheGlobalsCannotAbortTheGame)
{
    m_scripts.ParseCommand("setmetatable(_G, { __index = function() error('trap') end,\n"
                           "                    __newindex = function() error('trap') end })");
    // With every global read and write trapped, lookups of missing names still answer false
    // instead of raising.
    EXPECT_FALSE(m_scripts.CallFunction(Path({"Missing"}), "F", nullptr, nullptr));
    EXPECT_FALSE(m_scripts.CallFunction("Missing"));
    // SetGlobal and GetGlobal round-trip a pointer, and print still logs, while _G carries these
    // traps.
    ScriptSystem::SetGlobal(m_scripts.m_luaState, "Pointer", &m_scripts);
    EXPECT_EQ(ScriptSystem::GetGlobal(m_scripts.m_luaState, "Pointer"), &m_scripts);
    m_scripts.ParseCommand("print('still logging')");
    EXPECT_EQ(LastRecord(), "DEBUG still logging");
}

TEST_F(ScriptSystemTest, ConvertsValuesToAndFromDirectoryData)
{
    // Through GetData, -7.9 becomes TypeInt -7, cut toward zero; a nested table and an empty path
    // both answer false.
    m_scripts.ParseCommand("Settings = { Count = -7.9, Name = 'Orvel', Open = true, _Hidden = 1, Table = {} }");
    DirectoryData out;
    ASSERT_TRUE(m_scripts.GetData(Path({"Settings"}), "Count", out));
    EXPECT_EQ(out.GetType(), DirectoryData::TypeInt);
    EXPECT_EQ(out.GetInt(), -7);
    ASSERT_TRUE(m_scripts.GetData(Path({"Settings"}), "Name", out));
    EXPECT_EQ(out.GetString(), "Orvel");
    EXPECT_FALSE(m_scripts.GetData(Path({"Settings"}), "Table", out));
    EXPECT_FALSE(m_scripts.GetData(Path({}), "Settings", out));

    Directory tree;
    // Into a Directory the number stays a float, -7.9, next to the string and the boolean; the
    // underscore key and the nested table are skipped.
    m_scripts.EnumTable(Path({"Settings"}), tree);
    EXPECT_FLOAT_EQ(tree.GetDataFloat("Count"), -7.9f);
    EXPECT_EQ(tree.GetDataString("Name"), "Orvel");
    EXPECT_TRUE(tree.GetDataBool("Open"));
    EXPECT_EQ(tree.GetData("_Hidden"), nullptr);
    EXPECT_EQ(tree.GetData("Table"), nullptr);

    Directory bytes;
    unsigned char block[] = {1, 2, 3};
    bytes.CreateData("Block", block, 3);
    // A byte block becomes a global named after it that holds its data pointer; a string entry is
    // refused.
    EXPECT_TRUE(m_scripts.LuaSetData(*bytes.GetData("Block")));
    EXPECT_EQ(ScriptSystem::GetGlobal(m_scripts.m_luaState, "Block"), bytes.GetData("Block")->GetVoid());
    EXPECT_FALSE(m_scripts.LuaSetData(*tree.GetData("Name")));
    EXPECT_EQ(lua_gettop(m_scripts.m_luaState), 0);
}

TEST_F(ScriptSystemTest, VectorsTravelAsTablesOfXYZ)
{
    lua_State* state = m_scripts.m_luaState;
    // The vector travels as a table with fields x, y and z; LuaPopVector3 reads it but leaves the
    // table on the stack, so the depth stays 1.
    ScriptSystem::LuaPushVector3(state, Vector3(1.5f, -2.0f, 3.0f));
    Vector3 read;
    EXPECT_TRUE(ScriptSystem::LuaPopVector3(state, read));
    EXPECT_EQ(read.x, 1.5f);
    EXPECT_EQ(read.y, -2.0f);
    EXPECT_EQ(read.z, 3.0f);
    EXPECT_EQ(lua_gettop(state), 1);

    lua_pushnumber(state, 5.0);
    // A string in z makes the read fail; fields read before it still take their values (y becomes
    // 5), and z keeps its old 9.
    lua_setfield(state, -2, "y");
    lua_pushstring(state, "high");
    lua_setfield(state, -2, "z");
    Vector3 partial(9.0f, 9.0f, 9.0f);
    EXPECT_FALSE(ScriptSystem::LuaPopVector3(state, partial));
    EXPECT_EQ(partial.y, 5.0f);
    EXPECT_EQ(partial.z, 9.0f);
    EXPECT_EQ(lua_gettop(state), 1);
    lua_settop(state, 0);
}

TEST_F(ScriptSystemTest, ThreadsShareTheirParentsGlobals)
{
    ScriptSystem thread;
    // InitialiseThread stores a Lua thread in a parent global named "Thread <n>" and shares the
    // parent's globals, so a write made through the thread is read back in the parent.
    thread.InitialiseThread(&m_scripts);
    m_scripts.ParseCommand("for k, v in pairs(_G) do if type(v) == 'thread' then Holder = k end end");
    EXPECT_EQ(Global("string.match(Holder, '^Thread %d+$') ~= nil"), "true");
    thread.ParseCommand("Shared = 'from the thread'");
    EXPECT_EQ(Global("Shared"), "from the thread");
}

}  // namespace
