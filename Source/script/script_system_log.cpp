/*
 * Turns a log record's type number into its printed name through a fixed table of one name per
 * type; a number outside the table fails a release assert.
 */
#include "script/script_system_log.h"

#include <array>

#include "debug/debug_utils.h"

namespace
{
constexpr std::array<const char*, 5> s_logTypeNames = {"MESSAGE", "ERROR", "WARNING", "DEBUG", "TRACE"};
// Fails the build if a type is added to the enum without a name here.
static_assert(s_logTypeNames.size() == ScriptSystemLog::NumTypes);
}  // namespace

std::string ScriptSystemLog::GetLogTypeName(int type)
{
    AppReleaseAssert(type >= 0 && type < NumTypes, "ScriptSystemLog : there is no log type %d", type);
    return s_logTypeNames[type];
}
