#pragma once

#include <memory>
#include <string>

#include "script/script_sandbox.h"
#include "tosser/llist.h"

class Directory;
class DirectoryData;
class ScriptSystemLog;
class TextReader;
class Vector3;
struct lua_State;

// One Lua interpreter for one user (a chapter of the campaign, the grants
// script): loads scripts, calls their functions by name, converts values
// to and from Directory trees and keeps a log. Script failures never reach
// the caller: they become log records and open the script debugger.
//
// Lua raises errors by longjmp, so every call into Lua that may raise
// happens inside a protected call, and the C functions Lua calls keep no
// object with a destructor alive across their own Lua calls.
class ScriptSystem
{
public:
    ScriptSystem();
    // Closes the Lua state (a thread's belongs to its parent) and lets go of
    // any debugger that shows this script system.
    ~ScriptSystem();
    ScriptSystem(const ScriptSystem&) = delete;
    ScriptSystem& operator=(const ScriptSystem&) = delete;

    // Makes the Lua state with the game's tables. Called once, first.
    void Initialise();
    // Makes this script system a Lua thread of the parent, sharing its globals.
    void InitialiseThread(ScriptSystem* parent);

    // Runs every ".lua" file of the folder, in order of their names.
    void ParseAllScripts(const std::string& folder);
    // Runs the reader's remaining text as one chunk; null does nothing. The
    // caller keeps the reader.
    void ParseScript(TextReader* reader);
    // Runs a file of the working folder.
    void ParseScript(const std::string& filename);
    // Runs one line typed into the script debugger.
    void ParseCommand(const std::string& text);

    // Calls a global function without arguments.
    bool CallFunction(const std::string& name);
    // Calls the function `name` of the table the path leads to (the globals
    // for an empty path) with the non-null pointers as light userdata. True
    // when a function was found and called, whether or not it then failed.
    bool CallFunction(const LList<std::string>& path, const std::string& name, void* first, void* second);
    // Pushes the chain of tables the path names and returns how many; 0 for
    // an empty path, -1 (stack unchanged) when a step is not a table. Each
    // step is a string key, else the number it reads as.
    int PushTable(const LList<std::string>& path);
    // Turns a Lua status (the message on top of the stack) into an error
    // record and opens the debugger; 0 does nothing.
    void RecordErrors(int result);

    static void SetGlobal(lua_State* state, const std::string& name, void* pointer);
    // The pointer a light userdata global holds; null for anything else.
    static void* GetGlobal(lua_State* state, const std::string& name);
    static void LuaPushVector3(lua_State* state, const Vector3& v);
    // Reads the fields x, y, z of the table on top into v; false when it is
    // no table or a field is no number. The table stays on the stack.
    static bool LuaPopVector3(lua_State* state, Vector3& v);

    // The value of a key of the table the path leads to; the path must name
    // at least one table.
    bool GetData(const LList<std::string>& path, const std::string& key, DirectoryData& out);
    // Converts the number, string or boolean on top of the stack.
    bool LuaGetData(DirectoryData& out);
    // Exposes a Void item's bytes as the global of its name.
    bool LuaSetData(DirectoryData& data);
    // The numbers, strings and booleans of a table as items of out; keys
    // beginning with "_" are left out.
    void EnumTable(const LList<std::string>& path, Directory& out);

    // The log (script_system_inspect.cpp). ERROR records also reach the debug log.
    void Log(int type, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Logs to the script system that owns the state; lost when it has none.
    static void LuaLog(lua_State* state, int type, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Reports values left on the Lua stack; never changes the stack.
    void CheckStack();

    // Views of the state for the script debugger.
    void StackTrace(LList<std::string>& types, LList<std::string>& values);
    // The entries of the table the path leads to, ordered by type text from
    // the greatest to the smallest.
    void EnumTable(const LList<std::string>& path, LList<std::string>& keys, LList<std::string>& types,
                   LList<std::string>& values);
    // The first three keys of the table at a stack index, for a one-line preview.
    std::string PreviewTable(int index);

    // Limits for the scripts of this state.
    ScriptSandbox& GetSandbox() { return *m_sandbox; }

    lua_State* m_luaState = nullptr;
    // Oldest first; records are only ever appended.
    LList<ScriptSystemLog*> m_log;
    bool m_traceCalls = true;

private:
    // Runs the chunk on top of the stack; a load status other than 0 is
    // recorded instead.
    void RunLoadedChunk(int loadStatus, int results);
    // The script system that owns the state, through its global; null when
    // the global no longer holds one.
    static ScriptSystem* Owner(lua_State* state);

    // A thread's sandbox is its parent's.
    std::shared_ptr<ScriptSandbox> m_sandbox;
    bool m_ownsState = true;
};
