// The script system's log and its read-only views of the Lua state for the
// script debugger.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <lua.hpp>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "script/script_system.h"
#include "script/script_system_log.h"
#include "text/string_utils.h"
#include "tosser/directory.h"

namespace
{
constexpr int kLogTextBytes = 1024;
// More values than any operation ever leaves behind means the stack is broken.
constexpr int kMostLeftOnStack = 40;
constexpr int kPreviewKeys = 3;

// A key (or a string value) as text, without converting it in place, which
// would upset lua_next: strings as they are, numbers truncated, anything
// else "?".
std::string TextOf(lua_State* state, int index)
{
    switch (lua_type(state, index))
    {
    case LUA_TSTRING:
    {
        size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        return std::string(text, length);
    }
    case LUA_TNUMBER:
        return ToString("%d", static_cast<int>(lua_tonumber(state, index)));
    default:
        return "?";
    }
}

// Built step by step: g++ 12 at -O3 misreads the overlap of a chained
// operator+ and warns.
std::string Enclosed(char open, const std::string& text, char close)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += open;
    out += text;
    out += close;
    return out;
}

bool IsHiddenKey(const std::string& key)
{
    return !key.empty() && key[0] == '_';
}

// Pushes the table a path leads to, the globals for an empty path; the
// number of values pushed, -1 when the path leads to no table.
int PushInnermostTable(ScriptSystem& scriptSystem, const LList<std::string>& path)
{
    if (path.Size() == 0)
    {
        lua_pushvalue(scriptSystem.m_luaState, LUA_GLOBALSINDEX);
        return 1;
    }
    return scriptSystem.PushTable(path);
}

// Calls visit(key) for each entry of the table the path leads to, with the
// entry's value on top of the stack; keys beginning with "_" are skipped.
template <class Visit>
void ForEachVisibleEntry(ScriptSystem& scriptSystem, const LList<std::string>& path, Visit visit)
{
    lua_State* state = scriptSystem.m_luaState;
    int top = lua_gettop(state);
    if (PushInnermostTable(scriptSystem, path) < 0)
        return;
    int table = lua_gettop(state);
    lua_pushnil(state);
    while (lua_next(state, table))
    {
        std::string key = TextOf(state, -2);
        if (!IsHiddenKey(key))
            visit(key);
        lua_pop(state, 1);
    }
    lua_settop(state, top);
    scriptSystem.CheckStack();
}
}  // namespace

void ScriptSystem::Log(int type, const char* format, ...)
{
    char text[kLogTextBytes];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);

    auto* record = new ScriptSystemLog;
    record->m_type = type;
    record->m_time = GetHighResTime();
    record->m_text = text;
    m_log.PutDataAtEnd(record);
    if (type == ScriptSystemLog::TypeError)
        AppDebugOut("ScriptSystem Error : %s\n", text);
}

void ScriptSystem::LuaLog(lua_State* state, int type, const char* format, ...)
{
    // Formatted before Lua is asked anything, as the lookup may raise.
    char text[kLogTextBytes];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);

    if (ScriptSystem* owner = Owner(state))
        owner->Log(type, "%s", text);
}

void ScriptSystem::CheckStack()
{
    int values = lua_gettop(m_luaState);
    if (values < 0)
        Log(ScriptSystemLog::TypeError, "Stack index is %d", values);
    else if (values > kMostLeftOnStack)
        Log(ScriptSystemLog::TypeError, "Stack overflow : %d elements", values);
    else if (values > 0)
        Log(ScriptSystemLog::TypeWarning, "Data left on the stack : %d elements", values);
}

void ScriptSystem::StackTrace(LList<std::string>& types, LList<std::string>& values)
{
    int top = lua_gettop(m_luaState);
    for (int slot = 1; slot <= top; ++slot)
    {
        int kind = lua_type(m_luaState, slot);
        std::string value;
        if (kind == LUA_TSTRING)
            value = TextOf(m_luaState, slot);
        else if (kind == LUA_TNUMBER)
            value = ToString("%2.2f", lua_tonumber(m_luaState, slot));
        else if (kind == LUA_TTABLE)
            value = PreviewTable(slot);
        types.PutDataAtStart(lua_typename(m_luaState, kind));
        values.PutDataAtStart(value);
    }
    CheckStack();
}

void ScriptSystem::EnumTable(const LList<std::string>& path, LList<std::string>& keys, LList<std::string>& types,
                             LList<std::string>& values)
{
    ForEachVisibleEntry(*this, path, [&](const std::string& key) {
        int kind = lua_type(m_luaState, -1);
        std::string type = lua_typename(m_luaState, kind);
        std::string value;
        switch (kind)
        {
        case LUA_TBOOLEAN:
            value = lua_toboolean(m_luaState, -1) ? "true" : "false";
            break;
        case LUA_TNUMBER:
            value = ToString("'%2.2f'", lua_tonumber(m_luaState, -1));
            break;
        case LUA_TSTRING:
            value = Enclosed('\'', TextOf(m_luaState, -1), '\'');
            break;
        case LUA_TTABLE:
            value = Enclosed('(', PreviewTable(-1), ')');
            break;
        case LUA_TFUNCTION:
        {
            lua_Debug info;
            lua_pushvalue(m_luaState, -1);
            lua_getinfo(m_luaState, ">S", &info);
            if (strcmp(info.what, "C") == 0)
            {
                type = "c function";
            }
            else
            {
                type = "lua function";
                value = ToString("%s, line %d", info.short_src, info.linedefined);
            }
            break;
        }
        default:
            break;
        }

        int at = 0;
        while (at < types.Size() && stricmp(types[at], type) >= 0)
            ++at;
        keys.PutDataAtIndex(key, at);
        types.PutDataAtIndex(type, at);
        values.PutDataAtIndex(value, at);
    });
}

void ScriptSystem::EnumTable(const LList<std::string>& path, Directory& out)
{
    ForEachVisibleEntry(*this, path, [&](const std::string& key) {
        switch (lua_type(m_luaState, -1))
        {
        case LUA_TNUMBER:
            out.CreateData(key, static_cast<float>(lua_tonumber(m_luaState, -1)));
            break;
        case LUA_TSTRING:
            out.CreateData(key, TextOf(m_luaState, -1));
            break;
        case LUA_TBOOLEAN:
            out.CreateData(key, lua_toboolean(m_luaState, -1) != 0);
            break;
        default:
            break;
        }
    });
}

std::string ScriptSystem::PreviewTable(int index)
{
    if (!lua_istable(m_luaState, index))
        return std::string();
    // The walk pushes values, which would move a relative index.
    int table = (index > 0 || index <= LUA_REGISTRYINDEX) ? index : lua_gettop(m_luaState) + index + 1;
    std::string preview;
    int counted = 0;
    lua_pushnil(m_luaState);
    while (lua_next(m_luaState, table))
    {
        std::string key = TextOf(m_luaState, -2);
        lua_pop(m_luaState, 1);
        if (IsHiddenKey(key))
            continue;
        preview += key;
        ++counted;
        if (counted == kPreviewKeys)
        {
            preview += "...";
            lua_pop(m_luaState, 1);
            break;
        }
        preview += ",";
    }
    return preview;
}
