/*
 * Runs chapter scripts and command lines in a Lua state made by a ScriptSandbox, calls script
 * functions found by global name or by a path of nested tables, and converts values between Lua
 * and the game's Vector3 and DirectoryData. A main system must call Initialise first. A thread
 * system calls InitialiseThread on an initialised parent instead, gets a Lua thread of the
 * parent's state, and shares the parent's sandbox and so its budgets, run depth and memory count.
 * Every run of script code is a protected call bracketed by BeginRun and EndRun. Each failure goes
 * through RecordErrors, which logs the message, pops it and opens the debugger window. Globals are
 * read and written raw, and each operation puts the stack back to the height it found.
 */
#include "script/script_system.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include <lua.hpp>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "filesys/file_system.h"
#include "filesys/text_reader.h"
#include "interface/script_debugger_window.h"
#include "math/vector3.h"
#include "profiler/profiler.h"
#include "script/lua_core.h"
#include "script/script_system_log.h"
#include "text/string_utils.h"
#include "tosser/directory_data.h"

namespace
{
// Room the script system keeps on the Lua stack for its own work.
constexpr int kStackSlots = 50;

// Initialise stores this system here as light userdata and Owner reads it back; a thread shares
// its parent's globals table and sets none of its own, so Owner on a thread's state finds the
// parent.
constexpr char kOwnerGlobal[] = "ScriptSystem";
// The status scripts and command lines report whether they failed to load
// or to run: it names the error plainly "ERROR".
constexpr int kChunkFailed = 1;
// Run once by Initialise; it is also its own chunk name, and sizeof less one leaves out the
// terminating zero.
constexpr char kPrintSetup[] = "print = Game.DebugOut";

// Every thread made for any script system gets a number of its own.
int s_numThreads = 0;

// The global's value, without metamethods: a chapter may give the globals
// table a metatable, and nothing here runs unprotected Lua.
void PushRawGlobal(lua_State* state, const char* name)
{
    // Always leaves exactly one value: nil when the global is absent.
    lua_pushstring(state, name);
    lua_rawget(state, LUA_GLOBALSINDEX);
}

// Null unless the global is a light userdata; nil, full userdata and every other type all give
// null, and the stack ends as it began.
void* RawGlobalPointer(lua_State* state, const char* name)
{
    PushRawGlobal(state, name);
    void* pointer = lua_type(state, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(state, -1) : nullptr;
    lua_pop(state, 1);
    return pointer;
}

// Maps a protected call's status to a log label; syntax, file and kChunkFailed statuses all fall
// to the default.
const char* ErrorKindName(int result)
{
    switch (result)
    {
    case LUA_ERRRUN:
        return "RUNTIME ERROR";
    case LUA_ERRMEM:
        return "MEM ALLOC ERROR";
    case LUA_ERRERR:
        return "ERROR IN ERROR HANDLER";
    default:
        return "ERROR";
    }
}

// A number as an int, truncated toward zero and held inside int's range.
int TruncateToInt(lua_Number value)
{
    // std::clamp passes NaN through unchanged, and converting NaN to int is undefined.
    if (std::isnan(value))
        return 0;
    // Worked: 3.9 gives 3, -2.7 gives -2, 1e12 and +inf give INT_MAX, -inf gives INT_MIN.
    return static_cast<int>(std::clamp<lua_Number>(std::trunc(value), INT_MIN, INT_MAX));
}

// Sorted by name, each path once: the folder's listing order is the disk's
// whim, and scripts of one chapter overwrite each other's globals.
std::vector<std::string> SortedScriptPaths(LList<std::string>& listed)
{
    std::vector<std::string> paths;
    for (int i = 0; i < listed.Size(); ++i)
        paths.push_back(listed[i]);
    // Ties under the case-blind comparison are broken bytewise so the order is total: "b.lua",
    // "a.lua", "A.lua" sort to "A.lua", "a.lua", "b.lua".
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        int byName = stricmp(a, b);
        return byName != 0 ? byName < 0 : a < b;
    });
    // Only exact duplicates are dropped; the sort has made them adjacent.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}
}  // namespace

// The state is not made until Initialise; the sandbox is shared so thread systems can hold the
// parent's.
ScriptSystem::ScriptSystem() : m_sandbox(std::make_shared<ScriptSandbox>())
{
    Log(ScriptSystemLog::TypeMessage, "Script system created");
}

ScriptSystem::~ScriptSystem()
{
    ScriptDebuggerWindow::Detach(this);
    // Only a system whose state came from NewState closes it. m_sandbox is a member, so the
    // allocator's owner still lives while lua_close frees through it.
    if (m_luaState && m_ownsState)
        lua_close(m_luaState);
    m_log.EmptyAndDelete();
}

void ScriptSystem::Initialise()
{
    double startTime = GetHighResTime();
    Log(ScriptSystemLog::TypeMessage, "Script system initialising");
    m_luaState = m_sandbox->NewState();
    AppAssert(m_luaState);
    lua_checkstack(m_luaState, kStackSlots);
    SetGlobal(m_luaState, kOwnerGlobal, this);
    LuaCore::Register(m_luaState);

    // print writes DEBUG records; should this fail, print simply stays away.
    int top = lua_gettop(m_luaState);
    // The setup runs inside a run bracket, so the budgets and memory cap hold for it like any
    // script; its status is not checked.
    if (ScriptSandbox::LoadChunk(m_luaState, kPrintSetup, sizeof(kPrintSetup) - 1, kPrintSetup) == 0)
    {
        m_sandbox->BeginRun(m_luaState);
        lua_pcall(m_luaState, 0, 0, 0);
        m_sandbox->EndRun();
    }
    // Drops any message a failed load or call left behind.
    lua_settop(m_luaState, top);

    CheckStack();
    AppDebugOut("ScriptSystem initialised in %dms\n", static_cast<int>((GetHighResTime() - startTime) * 1000.0));
}

void ScriptSystem::InitialiseThread(ScriptSystem* parent)
{
    AppAssert(parent);
    AppAssert(parent->m_luaState);
    // Sharing the sandbox means nested runs across parent and threads count against one budget and
    // one memory cap.
    m_sandbox = parent->m_sandbox;
    m_ownsState = false;
    lua_State* parentState = parent->m_luaState;
    // lua_newthread pushes the new thread onto the parent's stack.
    m_luaState = lua_newthread(parentState);
    // Held by a global of the parent, or the collector would take it.
    std::string name = ToString("Thread %d", s_numThreads++);
    lua_pushstring(parentState, name.c_str());
    // The name goes below the thread so rawset takes name as key and thread as value, popping
    // both; the first thread becomes global "Thread 0".
    lua_insert(parentState, -2);
    lua_rawset(parentState, LUA_GLOBALSINDEX);
    lua_checkstack(m_luaState, kStackSlots);
    parent->CheckStack();
    CheckStack();
}

void ScriptSystem::ParseAllScripts(const std::string& folder)
{
    if (!g_fileSystem)
        return;
    std::unique_ptr<LList<std::string>> listed(g_fileSystem->ListArchive(folder, "*.lua", true));
    for (const std::string& path : SortedScriptPaths(*listed))
    {
        // A path that cannot be opened is skipped without a log entry.
        std::unique_ptr<TextReader> reader(g_fileSystem->GetTextReader(path));
        if (reader)
            ParseScript(reader.get());
    }
}

void ScriptSystem::ParseScript(TextReader* reader)
{
    if (!reader)
        return;
    const std::string& filename = reader->GetFilename();
    Log(ScriptSystemLog::TypeMessage, "Parsing LUA script '%s'", filename.c_str());
    AppDebugOut("Parsing LUA script '%s'\n", filename.c_str());
    std::string text;
    reader->GetRestOfFile(text);
    // Lua names a string chunk by its own first line in its messages.
    RunLoadedChunk(ScriptSandbox::LoadChunk(m_luaState, text.data(), text.size(), text.c_str()), LUA_MULTRET);
}

void ScriptSystem::ParseScript(const std::string& filename)
{
    Log(ScriptSystemLog::TypeMessage, "Parsing LUA script '%s'", filename.c_str());
    TextFileReader reader(filename);
    if (!reader.IsOpen())
    {
        // The message stands where a load failure's message would, so RunLoadedChunk logs it the
        // same way.
        lua_pushfstring(m_luaState, "cannot open %s", filename.c_str());
        RunLoadedChunk(LUA_ERRFILE, LUA_MULTRET);
        return;
    }
    std::string text;
    reader.GetRestOfFile(text);
    // The '@' prefix makes Lua name this chunk by its file name in messages.
    std::string chunkName = "@" + filename;
    RunLoadedChunk(ScriptSandbox::LoadChunk(m_luaState, text.data(), text.size(), chunkName.c_str()), LUA_MULTRET);
}

void ScriptSystem::ParseCommand(const std::string& text)
{
    RunLoadedChunk(ScriptSandbox::LoadChunk(m_luaState, text.data(), text.size(), text.c_str()), LUA_MULTRET);
}

// Loaded text runs with no arguments, and any results are discarded by the final settop.
void ScriptSystem::RunLoadedChunk(int loadStatus, int results)
{
    // The chunk or the load message is on top; below it lies what was
    // there before, which is all the stack keeps afterwards.
    int top = lua_gettop(m_luaState) - 1;
    int status = loadStatus;
    if (status == 0)
    {
        m_sandbox->BeginRun(m_luaState);
        status = lua_pcall(m_luaState, 0, results, 0);
        m_sandbox->EndRun();
    }
    // Loading and running fail alike as "ERROR" for files and command lines.
    RecordErrors(status != 0 ? kChunkFailed : 0);
    // RecordErrors must run before the settop, as it reads and pops the message on top.
    CheckStack();
    lua_settop(m_luaState, top);
}

bool ScriptSystem::CallFunction(const std::string& name)
{
    return CallFunction(LList<std::string>(), name, nullptr, nullptr);
}

// False only when the path leads to no table or the name holds no function; a call that raised an
// error still returns true after being logged. Null pointers are skipped, so (nullptr, p) passes p
// as the first argument.
bool ScriptSystem::CallFunction(const LList<std::string>& path, const std::string& name, void* first, void* second)
{
    ProfileObject profile("Lua");
    if (m_traceCalls)
    {
        std::string trace = "CallFunc: ";
        for (int i = 0; i < path.Size(); ++i)
            trace += path[i] + ".";
        trace += name;
        Log(ScriptSystemLog::TypeTrace, "%s", trace.c_str());
    }

    int top = lua_gettop(m_luaState);
    int tables = PushTable(path);
    if (tables < 0)
        return false;
    if (tables == 0)
    {
        PushRawGlobal(m_luaState, name.c_str());
    }
    else
    {
        lua_pushlstring(m_luaState, name.data(), name.size());
        // The last table PushTable left sits at -2 once the name is pushed.
        lua_rawget(m_luaState, -2);
    }
    if (!lua_isfunction(m_luaState, -1))
    {
        lua_settop(m_luaState, top);
        if (m_traceCalls)
            Log(ScriptSystemLog::TypeTrace, "Function not found");
        CheckStack();
        return false;
    }

    int arguments = 0;
    for (void* pointer : {first, second})
    {
        if (pointer)
        {
            lua_pushlightuserdata(m_luaState, pointer);
            ++arguments;
        }
    }
    m_sandbox->BeginRun(m_luaState);
    int status = lua_pcall(m_luaState, arguments, 0, 0);
    m_sandbox->EndRun();
    RecordErrors(status);
    // Also drops every table PushTable pushed.
    lua_settop(m_luaState, top);
    CheckStack();
    return true;
}

// On success leaves one value per path element, the last table on top, and returns their count; on
// failure restores the stack and returns -1. An empty path pushes nothing and returns 0.
int ScriptSystem::PushTable(const LList<std::string>& path)
{
    if (path.Size() == 0)
        return 0;
    int top = lua_gettop(m_luaState);
    PushRawGlobal(m_luaState, path[0].c_str());
    for (int i = 1; i < path.Size() && lua_istable(m_luaState, -1); ++i)
    {
        const std::string& step = path[i];
        lua_pushlstring(m_luaState, step.data(), step.size());
        lua_rawget(m_luaState, -2);
        if (!lua_istable(m_luaState, -1))
        {
            lua_pop(m_luaState, 1);
            // A step that is no table under its string key is tried as an integer key: for "3",
            // index 3.
            lua_rawgeti(m_luaState, -1, atoi(step));
        }
    }
    if (!lua_istable(m_luaState, -1))
    {
        lua_settop(m_luaState, top);
        return -1;
    }
    return path.Size();
}

void ScriptSystem::RecordErrors(int result)
{
    if (result == 0)
        return;
    std::string message;
    int kind = lua_type(m_luaState, -1);
    // lua_tostring also turns a numeric error value into a string; error({}) logs "(error object
    // is a table value)".
    if (kind == LUA_TSTRING || kind == LUA_TNUMBER)
        message = lua_tostring(m_luaState, -1);
    else
        message = ToString("(error object is a %s value)", lua_typename(m_luaState, kind));
    Log(ScriptSystemLog::TypeError, "%s : %s", ErrorKindName(result), message.c_str());
    lua_pop(m_luaState, 1);
    ScriptDebuggerWindow::OpenOn(this);
}

// Raw set, so a metatable on the globals table runs no Lua.
void ScriptSystem::SetGlobal(lua_State* state, const std::string& name, void* pointer)
{
    lua_pushlstring(state, name.data(), name.size());
    lua_pushlightuserdata(state, pointer);
    lua_rawset(state, LUA_GLOBALSINDEX);
}

void* ScriptSystem::GetGlobal(lua_State* state, const std::string& name)
{
    return RawGlobalPointer(state, name.c_str());
}

ScriptSystem* ScriptSystem::Owner(lua_State* state)
{
    return static_cast<ScriptSystem*>(RawGlobalPointer(state, kOwnerGlobal));
}

void ScriptSystem::LuaPushVector3(lua_State* state, const Vector3& v)
{
    lua_createtable(state, 0, 3);
    lua_pushnumber(state, v.x);
    lua_setfield(state, -2, "x");
    lua_pushnumber(state, v.y);
    lua_setfield(state, -2, "y");
    lua_pushnumber(state, v.z);
    lua_setfield(state, -2, "z");
}

// Reads the table on top and leaves it there. Fields must be real numbers; numeric strings are
// refused. Fields already read stay written: {x=1, y="2"} sets v.x to 1 and returns false.
bool ScriptSystem::LuaPopVector3(lua_State* state, Vector3& v)
{
    if (!lua_istable(state, -1))
        return false;
    for (auto [key, field] : {std::pair{"x", &v.x}, std::pair{"y", &v.y}, std::pair{"z", &v.z}})
    {
        lua_pushstring(state, key);
        lua_rawget(state, -2);
        bool isNumber = lua_type(state, -1) == LUA_TNUMBER;
        if (isNumber)
            *field = static_cast<float>(lua_tonumber(state, -1));
        lua_pop(state, 1);
        if (!isNumber)
            return false;
    }
    return true;
}

bool ScriptSystem::GetData(const LList<std::string>& path, const std::string& key, DirectoryData& out)
{
    // Unlike CallFunction, an empty path is refused rather than read as the globals.
    if (path.Size() == 0)
        return false;
    int top = lua_gettop(m_luaState);
    if (PushTable(path) < 0)
        return false;
    lua_pushlstring(m_luaState, key.data(), key.size());
    lua_rawget(m_luaState, -2);
    bool converted = LuaGetData(out);
    lua_settop(m_luaState, top);
    return converted;
}

// Reads the top value without popping it. Numbers are truncated, e.g. 2.9 gives 2, and strings
// keep embedded zeros. Any other type returns false and leaves out untouched.
bool ScriptSystem::LuaGetData(DirectoryData& out)
{
    switch (lua_type(m_luaState, -1))
    {
    case LUA_TNUMBER:
        out.SetData(TruncateToInt(lua_tonumber(m_luaState, -1)));
        return true;
    case LUA_TSTRING:
    {
        size_t length = 0;
        const char* text = lua_tolstring(m_luaState, -1, &length);
        out.SetData(std::string(text, length));
        return true;
    }
    case LUA_TBOOLEAN:
        out.SetData(lua_toboolean(m_luaState, -1) != 0);
        return true;
    default:
        return false;
    }
}

bool ScriptSystem::LuaSetData(DirectoryData& data)
{
    // Only void-typed data is published, as a light-userdata global named after it; other types
    // return false without touching the state.
    if (data.GetType() != DirectoryData::TypeVoid)
        return false;
    SetGlobal(m_luaState, data.GetName(), const_cast<unsigned char*>(data.GetVoid()));
    CheckStack();
    return true;
}
