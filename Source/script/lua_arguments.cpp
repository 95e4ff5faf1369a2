/*
 * Turns the values a script passes into plain C++ values, refusing non-finite numbers and numbers
 * that would not fit an int with Lua's argument error. It also finds the running campaign that
 * queues requests.
 */
#include "script/lua_arguments.h"

#include <cmath>
#include <limits>

#include <lua.hpp>

#include "app.h"
#include "debug/debug_utils.h"

namespace
{
constexpr float kHundredths = 100.0f;

// Whether truncating the value toward zero gives an int.
bool TruncatesToInt(double value)
{
    // Both bounds are exclusive and sit one past the int range, so anything truncation maps into
    // range is kept. For example, 2147483647.9 gives INT_MAX and is kept, while 2147483648.0 is
    // refused; NaN and infinities fail isfinite.
    return std::isfinite(value) && value > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
           value < static_cast<double>(std::numeric_limits<int>::max()) + 1.0;
}

void RefuseNumber(lua_State* state, int index)
{
    luaL_argerror(state, index, "number out of range");
}
}  // namespace

LuaText TextArgument(lua_State* state, int index)
{
    LuaText text{nullptr, 0};
    text.m_data = luaL_checklstring(state, index, &text.m_length);
    return text;
}

float FloatArgument(lua_State* state, int index)
{
    float value = static_cast<float>(luaL_checknumber(state, index));
    // The check runs after narrowing to float, so a value that is infinite as a float is refused
    // as well.
    if (!std::isfinite(value))
        RefuseNumber(state, index);
    return value;
}

int IntArgument(lua_State* state, int index)
{
    double value = luaL_checknumber(state, index);
    if (!TruncatesToInt(value))
        RefuseNumber(state, index);
    return static_cast<int>(value);
}

// Checked in single precision, as the queue converts it.
float HundredthsArgument(lua_State* state, int index, float offset)
{
    float value = FloatArgument(state, index);
    // The offset is added only for this check, and the value is returned without it. For example,
    // 3e7 with offset 0.5 gives about 3e9 hundredths, above INT_MAX, and is refused.
    if (!TruncatesToInt(static_cast<double>((value + offset) * kHundredths)))
        RefuseNumber(state, index);
    return value;
}

bool BoolArgument(lua_State* state, int index)
{
    return lua_toboolean(state, index) != 0;
}

Campaign* RunningCampaign(const char* function)
{
    Campaign* campaign = g_app ? g_app->m_campaign : nullptr;
    if (!campaign)
        AppDebugOut("Lua WARNING : Function '%s' needs a running campaign; ignored\n", function);
    return campaign;
}
