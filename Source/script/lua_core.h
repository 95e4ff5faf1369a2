#pragma once

class CampaignTrigger;
struct lua_State;

// The C functions behind the Lua tables Game, Objective and Trigger that
// chapter scripts call. Game functions queue their request on the running
// campaign, which carries it out in a later frame.
class LuaCore
{
public:
    // Registers the global tables Game, Objective and Trigger.
    static void Register(lua_State* state);

    // Game: logs the text of the last argument as a DEBUG record of the
    // calling state's script system; print is the same function.
    static int DebugOut(lua_State* state);
    static int SetChapter(lua_State* state);
    static int AdviserSay(lua_State* state);
    static int FadeToBlack(lua_State* state);
    static int FadeUp(lua_State* state);
    static int Pause(lua_State* state);

    // Trigger: Create makes the trigger under construction, which the other
    // two fill in.
    static int TriggerCreate(lua_State* state);
    static int TriggerRequireObjective(lua_State* state);
    static int TriggerPreserveObjectives(lua_State* state);

    // The trigger under construction; null before the first Create and once
    // that trigger is gone.
    static CampaignTrigger* s_trigger;
};
