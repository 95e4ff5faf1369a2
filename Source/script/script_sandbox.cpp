#include "script/script_sandbox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <lua.hpp>

#include "debug/debug_utils.h"

// Lua raises errors by longjmp: the C functions below hold nothing with a
// destructor while they call into Lua.

namespace
{
// How many instructions run between two looks at the budget.
constexpr int kHookInterval = 1000;

// The libraries a chapter gets; io, os, package and debug are never opened.
constexpr luaL_Reg kLibraries[] = {
    {"", luaopen_base},
    {LUA_TABLIBNAME, luaopen_table},
    {LUA_STRLIBNAME, luaopen_string},
    {LUA_MATHLIBNAME, luaopen_math},
};

// dofile and loadfile read files; newproxy makes userdata whose finalizers
// would run with the instruction hook off.
constexpr const char* kRemovedGlobals[] = {"dofile", "loadfile", "newproxy"};

// Tunings a script may ask for, held where the collector keeps pace: a
// longer pause lets garbage reach many times the live data before a cycle
// starts, and a smaller step multiplier lets allocation outrun the collector.
struct CollectorTuning
{
    const char* option;
    lua_Number least;
    lua_Number most;
};
constexpr CollectorTuning kCollectorTunings[] = {
    {"setpause", 100, 400},
    {"setstepmul", 100, 1000},
};

// Once a limit is spent, calls and returns fail as well as instructions, so
// that a pcall that caught the error cannot even return into more script.
constexpr int kStoppedHookMask = LUA_MASKCOUNT | LUA_MASKCALL | LUA_MASKRET;

int Panic(lua_State* state)
{
    const char* message = lua_tostring(state, -1);
    AppReleaseAssert(false, "ScriptSystem : unprotected Lua error : %s", message ? message : "(no message)");
    return 0;
}

// Calls the function held in the first upvalue with this call's arguments
// and returns all its results.
int CallOriginal(lua_State* state)
{
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// load and loadstring answer nil and the message when a chunk is refused.
int LoadResult(lua_State* state, int status)
{
    if (status == 0)
        return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

int SafeLoadString(lua_State* state)
{
    size_t length = 0;
    const char* text = luaL_checklstring(state, 1, &length);
    const char* chunkName = luaL_optstring(state, 2, text);
    return LoadResult(state, ScriptSandbox::LoadChunk(state, text, length, chunkName));
}

// The reader's pieces are gathered first, so that the first byte of the
// whole chunk can be checked.
int SafeLoad(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TFUNCTION);
    const char* chunkName = luaL_optstring(state, 2, "=(load)");
    lua_settop(state, 2);
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    for (;;)
    {
        lua_pushvalue(state, 1);
        lua_call(state, 0, 1);
        if (lua_isnil(state, -1) || (lua_isstring(state, -1) && lua_objlen(state, -1) == 0))
        {
            lua_pop(state, 1);
            break;
        }
        if (!lua_isstring(state, -1))
            return luaL_error(state, "reader function must return a string");
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    return LoadResult(state, ScriptSandbox::LoadChunk(state, text, length, chunkName));
}

// An error raised by a spent budget leaves Lua's hooks off until the
// protected call that catches it returns, so a message handler would run
// unchecked: after that, the message passes through untouched.
int GuardedMessageHandler(lua_State* state)
{
    if (ScriptSandbox::IsExhausted(state))
        return 1;
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 1);
    return 1;
}

int SafeXpcall(lua_State* state)
{
    luaL_checkany(state, 2);
    lua_settop(state, 2);
    lua_pushcclosure(state, GuardedMessageHandler, 1);
    lua_insert(state, 1);
    int status = lua_pcall(state, 0, LUA_MULTRET, 1);
    lua_pushboolean(state, status == 0);
    lua_replace(state, 1);
    return lua_gettop(state);
}

// The collector keeps running whatever a script asks: "stop" is ignored and
// tunings are held to their bounds; every other option works as usual.
int GuardedCollectGarbage(lua_State* state)
{
    const char* option = luaL_optstring(state, 1, "collect");
    if (strcmp(option, "stop") == 0)
    {
        lua_pushinteger(state, 0);
        return 1;
    }
    for (const CollectorTuning& tuning : kCollectorTunings)
    {
        if (strcmp(option, tuning.option) == 0)
        {
            lua_Number asked = luaL_optnumber(state, 2, 0);
            // NaN takes the least value too.
            lua_settop(state, 1);
            lua_pushnumber(state, asked >= tuning.least ? std::min(asked, tuning.most) : tuning.least);
        }
    }
    return CallOriginal(state);
}

// The second upvalue is true for find, whose fourth argument asks for a
// plain search that uses no pattern.
int GuardedPatternFunction(lua_State* state)
{
    bool plain = lua_toboolean(state, lua_upvalueindex(2)) && lua_toboolean(state, 4);
    if (!plain && lua_isstring(state, 2))
    {
        size_t length = 0;
        lua_tolstring(state, 2, &length);
        if (length > ScriptSandbox::kMaxPatternLength)
            return luaL_error(state, "pattern too long (%d characters, at most %d)", static_cast<int>(length),
                              static_cast<int>(ScriptSandbox::kMaxPatternLength));
    }
    return CallOriginal(state);
}

// Repeating an empty string loops without limit and without a hook; a
// result beyond the memory cap is refused before it is built.
int GuardedRep(lua_State* state)
{
    size_t length = 0;
    luaL_checklstring(state, 1, &length);
    lua_Number count = luaL_checknumber(state, 2);
    if (length == 0 || !(count >= 1))
    {
        lua_pushliteral(state, "");
        return 1;
    }
    if (count * static_cast<lua_Number>(length) > static_cast<lua_Number>(ScriptSandbox::MemoryLimitOf(state)))
        return luaL_error(state, "string.rep result too large");
    return CallOriginal(state);
}

void WrapField(lua_State* state, int table, const char* name, lua_CFunction guard, int extraUpvalues)
{
    lua_getfield(state, table, name);
    lua_insert(state, -1 - extraUpvalues);
    lua_pushcclosure(state, guard, 1 + extraUpvalues);
    lua_setfield(state, table, name);
}
}  // namespace

lua_State* ScriptSandbox::NewState()
{
    lua_State* state = lua_newstate(Allocate, this);
    if (!state)
        return nullptr;
    lua_atpanic(state, Panic);
    lua_sethook(state, LimitHook, LUA_MASKCOUNT, kHookInterval);
    OpenLibraries(state);
    return state;
}

void ScriptSandbox::OpenLibraries(lua_State* state)
{
    for (const luaL_Reg& library : kLibraries)
    {
        lua_pushcfunction(state, library.func);
        lua_pushstring(state, library.name);
        lua_call(state, 1, 0);
    }

    for (const char* name : kRemovedGlobals)
    {
        lua_pushnil(state);
        lua_setfield(state, LUA_GLOBALSINDEX, name);
    }
    lua_register(state, "load", SafeLoad);
    lua_register(state, "loadstring", SafeLoadString);
    lua_register(state, "xpcall", SafeXpcall);
    WrapField(state, LUA_GLOBALSINDEX, "collectgarbage", GuardedCollectGarbage, 0);

    lua_getglobal(state, LUA_STRLIBNAME);
    int strings = lua_gettop(state);
    for (const char* name : {"match", "gmatch", "gsub"})
    {
        lua_pushboolean(state, false);
        WrapField(state, strings, name, GuardedPatternFunction, 1);
    }
    lua_pushboolean(state, true);
    WrapField(state, strings, "find", GuardedPatternFunction, 1);
    WrapField(state, strings, "rep", GuardedRep, 0);
    lua_pop(state, 1);
}

int ScriptSandbox::LoadChunk(lua_State* state, const char* text, size_t length, const char* chunkName)
{
    if (length > 0 && text[0] == LUA_SIGNATURE[0])
    {
        lua_pushliteral(state, "precompiled chunks are not accepted");
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(state, text, length, chunkName);
}

void ScriptSandbox::BeginRun(lua_State* state)
{
    if (m_runDepth++ > 0)
        return;
    m_instructionsLeft = m_instructionBudget;
    m_deadline = m_clock->Now() + m_timeBudget;
    m_stop = Stop::None;
    lua_sethook(state, LimitHook, LUA_MASKCOUNT, kHookInterval);
}

void ScriptSandbox::EndRun()
{
    AppReleaseAssert(m_runDepth > 0, "ScriptSandbox : a run ended that never began");
    --m_runDepth;
}

bool ScriptSandbox::IsExhausted(lua_State* state)
{
    return Of(state)->m_stop != Stop::None;
}

size_t ScriptSandbox::MemoryLimitOf(lua_State* state)
{
    return Of(state)->m_memoryLimit;
}

ScriptSandbox* ScriptSandbox::Of(lua_State* state)
{
    void* sandbox = nullptr;
    lua_getallocf(state, &sandbox);
    return static_cast<ScriptSandbox*>(sandbox);
}

// The cap holds only during runs: outside them the script system's own
// pushes must never fail, as no protected call would catch the error.
void* ScriptSandbox::Allocate(void* owner, void* block, size_t oldSize, size_t newSize)
{
    auto* sandbox = static_cast<ScriptSandbox*>(owner);
    if (newSize == 0)
    {
        free(block);
        sandbox->m_bytesInUse -= oldSize;
        return nullptr;
    }
    if (sandbox->m_runDepth > 0 && newSize > oldSize &&
        sandbox->m_bytesInUse - oldSize + newSize > sandbox->m_memoryLimit)
        return nullptr;
    void* grown = realloc(block, newSize);
    if (grown)
        sandbox->m_bytesInUse = sandbox->m_bytesInUse - oldSize + newSize;
    return grown;
}

// Once a limit is spent every further instruction, call and return of the
// run fails, in whatever thread, protected call or handler it comes, so no
// script can catch its way past the limit.
void ScriptSandbox::LimitHook(lua_State* state, lua_Debug* debug)
{
    ScriptSandbox* sandbox = Of(state);
    if (sandbox->m_runDepth == 0)
        return;
    if (sandbox->m_stop == Stop::None && debug->event == LUA_HOOKCOUNT)
        sandbox->m_stop = sandbox->SpendInterval();
    if (sandbox->m_stop == Stop::None)
    {
        // A thread stopped in an earlier run still has the stopping hook.
        if (lua_gethookmask(state) != LUA_MASKCOUNT || lua_gethookcount(state) != kHookInterval)
            lua_sethook(state, LimitHook, LUA_MASKCOUNT, kHookInterval);
        return;
    }
    lua_sethook(state, LimitHook, kStoppedHookMask, 1);
    sandbox->RaiseStop(state);
}

ScriptSandbox::Stop ScriptSandbox::SpendInterval()
{
    m_instructionsLeft -= kHookInterval;
    if (m_instructionsLeft <= 0)
        return Stop::Instructions;
    if (m_clock->Now() >= m_deadline)
        return Stop::Time;
    return Stop::None;
}

void ScriptSandbox::RaiseStop(lua_State* state) const
{
    if (m_stop == Stop::Time)
        luaL_error(state, "script stopped after running for more than %f seconds", m_timeBudget);
    luaL_error(state, "script stopped after running more than %d instructions", static_cast<int>(m_instructionBudget));
}
