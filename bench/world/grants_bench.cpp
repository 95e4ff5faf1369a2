// The grants script's share of making and of loading a 150 x 150 world:
// each is measured with the shipped data/grants.lua and with an empty one
// found first on the search path, so the difference is what running the
// script and registering its grants cost. Medians of five repetitions.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app.h"
#include "bench_world.h"
#include "filesys/file_system.h"
#include "tosser/directory.h"
#include "world/grant_system.h"
#include "world/world.h"

namespace
{

constexpr int kMapSize = 150;
constexpr uint64_t kSeed = 150150;
constexpr int kRepetitions = 5;

// A search path whose data/grants.lua makes no grants.
class NoGrantsFolder
{
public:
    NoGrantsFolder()
    {
        m_path = std::filesystem::temp_directory_path() / "halvorn_bench_no_grants";
        std::filesystem::create_directories(m_path / "data");
        std::ofstream(m_path / GrantSystem::ScriptPath) << "-- no grants\n";
        m_fileSystem.AddSearchPath(m_path.string() + "/");
    }
    ~NoGrantsFolder() { std::filesystem::remove_all(m_path); }

    FileSystem m_fileSystem;

private:
    std::filesystem::path m_path;
};

// The file systems of the two cases: the game's, and one without grants.
FileSystem& CaseFileSystem(bool withGrants)
{
    static FileSystem shipped;
    static NoGrantsFolder empty;
    return withGrants ? shipped : empty.m_fileSystem;
}

// A generated map of the size, saved once to a tree for the loads.
const Directory& SavedMap()
{
    static std::unique_ptr<Directory> saved;
    if (!saved)
    {
        App app;
        World& world = NewBenchWorld(app, CaseFileSystem(true), kMapSize);
        world.GenerateNewWorld(kSeed);
        saved = std::make_unique<Directory>();
        world.Write(saved.get());
        app.CloseMap();
        g_app = nullptr;
    }
    return *saved;
}

// Untimed: the offers counted, then the world closed for the next round.
void CloseUntimed(benchmark::State& state, App& app)
{
    state.PauseTiming();
    state.counters["grants"] = app.m_world ? app.m_world->m_grantSystem->m_grants.Size() : 0;
    app.CloseMap();
    state.ResumeTiming();
}

void BM_MakeWorld(benchmark::State& state)
{
    const bool withGrants = state.range(0) != 0;
    App app;
    // Untimed: the first world of a run reads the data files every world shares.
    NewBenchWorld(app, CaseFileSystem(withGrants), kMapSize);
    app.CloseMap();
    for (auto _ : state)
    {
        NewBenchWorld(app, CaseFileSystem(withGrants), kMapSize);
        CloseUntimed(state, app);
    }
    g_app = nullptr;
}
BENCHMARK(BM_MakeWorld)->ArgName("grants")->Arg(0)->Arg(1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_LoadWorld(benchmark::State& state)
{
    const bool withGrants = state.range(0) != 0;
    Directory saved(&SavedMap());
    App app;
    g_app = &app;
    for (auto _ : state)
    {
        g_fileSystem = &CaseFileSystem(withGrants);
        app.m_world = new World;
        app.m_world->Read(&saved);
        CloseUntimed(state, app);
    }
    g_app = nullptr;
}
BENCHMARK(BM_LoadWorld)->ArgName("grants")->Arg(0)->Arg(1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

}  // namespace
