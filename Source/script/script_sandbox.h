#pragma once

#include <cstddef>

struct lua_Debug;
struct lua_State;

// Chapter scripts are data, and hostile data must not hang, crash or reach
// out of the game. A sandbox makes one Lua state (and the threads made in
// it) with only the base, table, string and math libraries, no file access,
// no precompiled chunks and a collector that cannot be stopped, and holds
// each run of script code to an instruction budget and the state to a
// memory cap. A run that breaks either ends in an ordinary Lua error.
class ScriptSandbox
{
public:
    // Far above what any chapter function needs; a runaway loop spends it in
    // well under a second.
    static constexpr long kDefaultInstructionBudget = 20'000'000;
    static constexpr size_t kDefaultMemoryLimitBytes = size_t{64} << 20;
    // Every pattern item may nest one level of the C matcher's recursion.
    static constexpr size_t kMaxPatternLength = 1000;

    ScriptSandbox() = default;
    ScriptSandbox(const ScriptSandbox&) = delete;
    ScriptSandbox& operator=(const ScriptSandbox&) = delete;

    // A new state counted by this sandbox, with the instruction hook set and
    // the safe libraries open; null when Lua could not make one. The sandbox
    // must outlive the state.
    lua_State* NewState();

    // Like luaL_loadbuffer, but a precompiled chunk is refused with an
    // error message, as every loader a script can reach does.
    static int LoadChunk(lua_State* state, const char* text, size_t length, const char* chunkName);

    // Bracket each run of script code on a state or thread of this sandbox:
    // the outermost one starts the budget afresh and turns the memory cap
    // on. Runs may nest.
    void BeginRun(lua_State* state);
    void EndRun();

    void SetInstructionBudget(long instructions) { m_instructionBudget = instructions; }
    void SetMemoryLimit(size_t bytes) { m_memoryLimit = bytes; }
    size_t GetBytesInUse() const { return m_bytesInUse; }

    // For the guards of the library functions, which see only the state.
    static bool IsExhausted(lua_State* state);
    static size_t MemoryLimitOf(lua_State* state);

private:
    static ScriptSandbox* Of(lua_State* state);
    static void* Allocate(void* sandbox, void* block, size_t oldSize, size_t newSize);
    static void CountHook(lua_State* state, lua_Debug* debug);
    static void OpenLibraries(lua_State* state);

    long m_instructionBudget = kDefaultInstructionBudget;
    long m_instructionsLeft = kDefaultInstructionBudget;
    bool m_exhausted = false;
    int m_runDepth = 0;
    size_t m_memoryLimit = kDefaultMemoryLimitBytes;
    size_t m_bytesInUse = 0;
};
