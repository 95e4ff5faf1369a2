#pragma once

#include <cstddef>

#include "debug/slice_clock.h"

struct lua_Debug;
struct lua_State;

// Chapter scripts are data, and hostile data must not hang, crash or reach
// out of the game. A sandbox makes one Lua state (and the threads made in
// it) with only the base, table, string and math libraries, no file access,
// no precompiled chunks and a collector that cannot be stopped, and holds
// each run of script code to an instruction budget and a wall-clock budget
// and the state to a memory cap. A run that breaks any of them ends in an
// ordinary Lua error.
class ScriptSandbox
{
public:
    // Far above what any chapter function needs; a runaway loop spends it in
    // well under a second.
    static constexpr long kDefaultInstructionBudget = 20'000'000;
    // Catches what few instructions can drag out, such as a recursion
    // through pcall, and leaves a slow or loaded machine room for any real
    // chapter function, which ends within milliseconds.
    static constexpr double kDefaultTimeBudgetSeconds = 2.0;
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
    // the outermost one starts both budgets afresh and turns the memory cap
    // on. Runs may nest.
    void BeginRun(lua_State* state);
    void EndRun();

    void SetInstructionBudget(long instructions) { m_instructionBudget = instructions; }
    void SetTimeBudget(double seconds) { m_timeBudget = seconds; }
    // Where runs read the time; the clock must outlive the sandbox's use of it.
    void SetClock(SliceClock& clock) { m_clock = &clock; }
    void SetMemoryLimit(size_t bytes) { m_memoryLimit = bytes; }
    size_t GetBytesInUse() const { return m_bytesInUse; }

    // For the guards of the library functions, which see only the state.
    static bool IsExhausted(lua_State* state);
    static size_t MemoryLimitOf(lua_State* state);

private:
    // Which limit ended the current run, if any.
    enum class Stop
    {
        None,
        Instructions,
        Time,
    };

    static ScriptSandbox* Of(lua_State* state);
    static void* Allocate(void* sandbox, void* block, size_t oldSize, size_t newSize);
    static void LimitHook(lua_State* state, lua_Debug* debug);
    static void OpenLibraries(lua_State* state);
    // Counts one hook interval of instructions and looks at the clock.
    Stop SpendInterval();
    // Raises the Lua error that names the spent limit; never returns.
    void RaiseStop(lua_State* state) const;

    long m_instructionBudget = kDefaultInstructionBudget;
    long m_instructionsLeft = kDefaultInstructionBudget;
    double m_timeBudget = kDefaultTimeBudgetSeconds;
    double m_deadline = 0.0;
    SliceClock* m_clock = &SliceClock::Real();
    Stop m_stop = Stop::None;
    int m_runDepth = 0;
    size_t m_memoryLimit = kDefaultMemoryLimitBytes;
    size_t m_bytesInUse = 0;
};
