#pragma once

struct lua_State;

// The C functions behind the Lua tables Game, Objective and Trigger that
// chapter scripts call. Only Game.DebugOut (print) exists yet; the tables
// are registered so that scripts find them.
class LuaCore
{
public:
    // Registers the global tables Game, Objective and Trigger.
    static void Register(lua_State* state);

    // Logs the text of the last argument as a DEBUG record of the calling
    // state's script system.
    static int DebugOut(lua_State* state);
};
