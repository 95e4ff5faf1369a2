#pragma once

#include <cstddef>
#include <string>

class Campaign;
struct lua_State;

// Readers of the arguments a script passes to the C functions of its
// tables. Lua raises argument errors by longjmp, past any destructor, so
// every reader returns plain values: a function reads all its arguments
// first and makes strings only once none can fail.

// A string argument still held by Lua; numbers are taken as their text.
struct LuaText
{
    const char* m_data;
    size_t m_length;

    std::string Str() const { return std::string(m_data, m_length); }
};

LuaText TextArgument(lua_State* state, int index);
// Chapters are data from outside: a number that is no number at all, or
// too large for what it becomes, is refused with Lua's argument error
// rather than cast into an undefined value.
float FloatArgument(lua_State* state, int index);
// Truncated toward zero.
int IntArgument(lua_State* state, int index);
// A position in cells that travels in hundredths of a cell after the
// offset is added: it must fit an int there.
float HundredthsArgument(lua_State* state, int index, float offset);
// Missing, nil and false give false; anything else true.
bool BoolArgument(lua_State* state, int index);

// The campaign that queues a script's requests. Without one (the grants
// script) the request is dropped with a line in the debug log.
Campaign* RunningCampaign(const char* function);
