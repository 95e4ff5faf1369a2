#include "script/lua_core.h"

#include <lua.hpp>

#include "script/script_system.h"
#include "script/script_system_log.h"

namespace
{
constexpr luaL_Reg kGameFunctions[] = {
    {"DebugOut", LuaCore::DebugOut},
    {nullptr, nullptr},
};
constexpr luaL_Reg kNoFunctions[] = {
    {nullptr, nullptr},
};

void RegisterTable(lua_State* state, const char* name, const luaL_Reg* functions)
{
    luaL_register(state, name, functions);
    lua_pop(state, 1);
}

// What print shows for a value: text and numbers as they are, anything
// else by its kind, as no metamethod may run here.
const char* TextOf(lua_State* state, int index)
{
    switch (lua_type(state, index))
    {
    case LUA_TSTRING:
    case LUA_TNUMBER:
        return lua_tostring(state, index);
    case LUA_TBOOLEAN:
        return lua_toboolean(state, index) ? "true" : "false";
    default:
        return luaL_typename(state, index);
    }
}
}  // namespace

void LuaCore::Register(lua_State* state)
{
    RegisterTable(state, "Game", kGameFunctions);
    RegisterTable(state, "Objective", kNoFunctions);
    RegisterTable(state, "Trigger", kNoFunctions);
}

int LuaCore::DebugOut(lua_State* state)
{
    int last = lua_gettop(state);
    const char* text = last > 0 ? TextOf(state, last) : "";
    ScriptSystem::LuaLog(state, ScriptSystemLog::TypeDebug, "%s", text);
    return 0;
}
