/*
 * Registers the Game, Objective and Trigger tables and holds the Trigger functions, which build
 * one trigger at a time through s_trigger. Create queues a new trigger on the running campaign and
 * keeps the pointer it returns, and the other two change that trigger directly. DebugOut turns a
 * value into text without running any metamethod.
 */
#include "script/lua_core.h"

#include <lua.hpp>

#include "campaign.h"
#include "campaign_trigger.h"
#include "debug/debug_utils.h"
#include "script/lua_arguments.h"
#include "script/script_system.h"
#include "script/script_system_log.h"

// These are static, so every Lua state that calls these functions shares them.
CampaignTrigger* LuaCore::s_trigger = nullptr;
Objective* LuaCore::s_objective = nullptr;

namespace
{
constexpr luaL_Reg kTriggerFunctions[] = {
    {"Create", LuaCore::TriggerCreate},
    {"RequireObjective", LuaCore::TriggerRequireObjective},
    {"PreserveObjectives", LuaCore::TriggerPreserveObjectives},
    {nullptr, nullptr},
};

void RegisterTable(lua_State* state, const char* name, const luaL_Reg* functions)
{
    // luaL_register leaves the table on the stack; popping it gives the stack back as the caller
    // left it.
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
        // For a number, lua_tostring converts the stack slot itself to a string; the slot is only
        // read for the log afterwards.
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
    RegisterTable(state, "Game", GameFunctions());
    RegisterTable(state, "Objective", ObjectiveFunctions());
    RegisterTable(state, "Trigger", kTriggerFunctions);
}

int LuaCore::DebugOut(lua_State* state)
{
    int last = lua_gettop(state);
    // Only the last argument is logged, so print("a", 3) logs 3, and a call without arguments logs
    // an empty text.
    const char* text = last > 0 ? TextOf(state, last) : "";
    ScriptSystem::LuaLog(state, ScriptSystemLog::TypeDebug, "%s", text);
    return 0;
}

int LuaCore::TriggerCreate(lua_State* state)
{
    // Cleared before the argument is read, so a failed read or a missing campaign leaves no
    // earlier trigger to be filled in.
    s_trigger = nullptr;
    LuaText name = TextArgument(state, 1);
    if (Campaign* campaign = RunningCampaign("Trigger.Create"))
        s_trigger = campaign->Queue_CreateTrigger(name.Str());
    return 0;
}

int LuaCore::TriggerRequireObjective(lua_State* state)
{
    // Returns before reading the argument, so without a trigger a missing name raises no error.
    if (!s_trigger)
    {
        AppDebugOut("Lua ERROR : Function 'Trigger.RequireObjective' did not find a trigger in progress.\n");
        return 0;
    }
    LuaText objective = TextArgument(state, 1);
    s_trigger->AddCondition_ObjectiveComplete(objective.Str());
    return 0;
}

int LuaCore::TriggerPreserveObjectives(lua_State*)
{
    if (!s_trigger)
    {
        AppDebugOut("Lua ERROR : Function 'Trigger.PreserveObjectives' did not find a trigger in progress.\n");
        return 0;
    }
    // Takes no argument and changes the trigger in progress at once.
    s_trigger->m_deleteObjectives = false;
    return 0;
}
