#include "script/lua_core.h"

#include <string>

#include <lua.hpp>

#include "app.h"
#include "campaign.h"
#include "campaign_trigger.h"
#include "debug/debug_utils.h"
#include "math/colour.h"
#include "script/script_system.h"
#include "script/script_system_log.h"

// Lua raises argument errors by longjmp: each function reads all its
// arguments before it makes anything with a destructor.

CampaignTrigger* LuaCore::s_trigger = nullptr;

namespace
{
constexpr luaL_Reg kGameFunctions[] = {
    {"DebugOut", LuaCore::DebugOut},
    {"SetChapter", LuaCore::SetChapter},
    {"AdviserSay", LuaCore::AdviserSay},
    {"FadeToBlack", LuaCore::FadeToBlack},
    {"FadeUp", LuaCore::FadeUp},
    {"Pause", LuaCore::Pause},
    {nullptr, nullptr},
};
constexpr luaL_Reg kObjectiveFunctions[] = {
    {nullptr, nullptr},
};
constexpr luaL_Reg kTriggerFunctions[] = {
    {"Create", LuaCore::TriggerCreate},
    {"RequireObjective", LuaCore::TriggerRequireObjective},
    {"PreserveObjectives", LuaCore::TriggerPreserveObjectives},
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

std::string StringArgument(lua_State* state, int index)
{
    size_t length = 0;
    const char* text = luaL_checklstring(state, index, &length);
    return std::string(text, length);
}

float FloatArgument(lua_State* state, int index)
{
    return static_cast<float>(luaL_checknumber(state, index));
}

// Requests need a running campaign; without one (the grants script) they
// are dropped with a line in the debug log.
Campaign* RunningCampaign(const char* function)
{
    Campaign* campaign = g_app ? g_app->m_campaign : nullptr;
    if (!campaign)
        AppDebugOut("Lua WARNING : Function '%s' needs a running campaign; ignored\n", function);
    return campaign;
}

int QueueFade(lua_State* state, const Colour& colour, const char* function)
{
    float duration = FloatArgument(state, 1);
    bool wait = lua_toboolean(state, 2);
    if (Campaign* campaign = RunningCampaign(function))
        campaign->Queue_Fade(colour, duration, wait);
    return 0;
}
}  // namespace

void LuaCore::Register(lua_State* state)
{
    RegisterTable(state, "Game", kGameFunctions);
    RegisterTable(state, "Objective", kObjectiveFunctions);
    RegisterTable(state, "Trigger", kTriggerFunctions);
}

int LuaCore::DebugOut(lua_State* state)
{
    int last = lua_gettop(state);
    const char* text = last > 0 ? TextOf(state, last) : "";
    ScriptSystem::LuaLog(state, ScriptSystemLog::TypeDebug, "%s", text);
    return 0;
}

int LuaCore::SetChapter(lua_State* state)
{
    luaL_checkstring(state, 1);
    if (Campaign* campaign = RunningCampaign("Game.SetChapter"))
        campaign->Queue_SetChapter(StringArgument(state, 1));
    return 0;
}

int LuaCore::AdviserSay(lua_State* state)
{
    luaL_checkstring(state, 1);
    luaL_checkstring(state, 2);
    if (Campaign* campaign = RunningCampaign("Game.AdviserSay"))
        campaign->Queue_AdviserSay(Campaign::GetAdviserId(StringArgument(state, 1)), StringArgument(state, 2));
    return 0;
}

int LuaCore::FadeToBlack(lua_State* state)
{
    return QueueFade(state, Colour(0, 0, 0, 255), "Game.FadeToBlack");
}

int LuaCore::FadeUp(lua_State* state)
{
    return QueueFade(state, Colour(0, 0, 0, 0), "Game.FadeUp");
}

int LuaCore::Pause(lua_State* state)
{
    float seconds = FloatArgument(state, 1);
    if (Campaign* campaign = RunningCampaign("Game.Pause"))
        campaign->Queue_Pause(seconds);
    return 0;
}

int LuaCore::TriggerCreate(lua_State* state)
{
    s_trigger = nullptr;
    luaL_checkstring(state, 1);
    if (Campaign* campaign = RunningCampaign("Trigger.Create"))
        s_trigger = campaign->Queue_CreateTrigger(StringArgument(state, 1));
    return 0;
}

int LuaCore::TriggerRequireObjective(lua_State* state)
{
    if (!s_trigger)
    {
        AppDebugOut("Lua ERROR : Function 'Trigger.RequireObjective' did not find a trigger in progress.\n");
        return 0;
    }
    luaL_checkstring(state, 1);
    s_trigger->AddCondition_ObjectiveComplete(StringArgument(state, 1));
    return 0;
}

int LuaCore::TriggerPreserveObjectives(lua_State*)
{
    if (!s_trigger)
    {
        AppDebugOut("Lua ERROR : Function 'Trigger.PreserveObjectives' did not find a trigger in progress.\n");
        return 0;
    }
    s_trigger->m_deleteObjectives = false;
    return 0;
}
