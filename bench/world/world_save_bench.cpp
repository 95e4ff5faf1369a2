// Building, saving, loading and closing a full prison at three sizes, with
// the raw write and read of its map file: the difference is what the world's
// own serialising costs. Objects per second should hold at every size.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app.h"
#include "debug/hi_res_time.h"
#include "filesys/file_system.h"
#include "source_paths.h"
#include "world/material_library.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{

// Sides of the square maps measured: building, loading and closing should
// each cost the same per object at every size.
constexpr int kMapSides[] = {150, 300, 600};
constexpr uint64_t kSeed = 424242;
// Walled cell blocks in rows and columns up to this far from the far edges;
// each holds two rows of a bed, a toilet and a prisoner, with guards, boxes
// and lights in the corridors.
constexpr int kBlockSize = 4;
constexpr int kFirstBlock = 4;
constexpr int kMarginAfterLastBlock = 30;
const int kCellObjects[] = {WorldObject::TypeBed, WorldObject::TypeToilet, WorldObject::TypeEntityPrisoner};
const int kCorridorObjects[] = {WorldObject::TypeEntityGuard, WorldObject::TypeBox, WorldObject::TypeLight};

// A temporary home for the whole run: the save folder under it is found
// once and kept.
class BenchHome
{
public:
    BenchHome()
    {
        std::filesystem::current_path(HALVORN_SOURCE_ROOT);
        char pattern[] = "/tmp/halvorn_bench_world_XXXXXX";
        if (mkdtemp(pattern))
            m_path = pattern;
        setenv("HOME", m_path.c_str(), 1);
    }
    ~BenchHome()
    {
        if (!m_path.empty())
            std::filesystem::remove_all(m_path);
    }

private:
    std::string m_path;
};

// A prison of one side built once, with its map file in the save folder.
class BenchPrison
{
public:
    explicit BenchPrison(int side) : m_side(side)
    {
        static BenchHome home;
        g_fileSystem = &m_fileSystem;

        Build();
        m_objects = CountObjects();
        m_path = App::GetMapPath("bench");
        m_app.SaveMap(m_path);
        std::ifstream file(m_path, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    ~BenchPrison()
    {
        m_app.CloseMap();
        g_fileSystem = nullptr;
        std::filesystem::remove(m_path);
    }

    // A new world of the side, generated, with the prison built on it.
    void Build()
    {
        m_app.m_world = new World;
        m_app.m_world->Initialise(m_side, m_side);
        m_app.m_world->GenerateNewWorld(kSeed);
        const int lastBlock = m_side - kMarginAfterLastBlock;
        for (int bx = kFirstBlock; bx < lastBlock; bx += kBlockSize + 1)
        {
            for (int by = kFirstBlock; by < lastBlock; by += kBlockSize + 1)
                BuildBlock(bx, by);
        }
    }

    int CountObjects() const
    {
        int count = 0;
        for (int i = 0; i < m_app.m_world->m_objects.Size(); ++i)
            count += m_app.m_world->m_objects.ValidIndex(i) ? 1 : 0;
        return count;
    }

    // Figures shown beside each benchmark: objects handled per second, and
    // the prison's size.
    void Report(benchmark::State& state, bool bytes) const
    {
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * m_objects);
        if (bytes)
            state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * m_bytes.size());
        state.counters["objects"] = m_objects;
        state.counters["file_bytes"] = static_cast<double>(m_bytes.size());
    }

    FileSystem m_fileSystem;
    App m_app;
    const int m_side;
    int m_objects = 0;
    std::string m_path;
    std::string m_bytes;

private:
    void Place(int type, int x, int y)
    {
        MaterialLibrary::ApplyObject(x, y, Vector2(0.0f, 1.0f), type, false);
    }

    void BuildBlock(int bx, int by)
    {
        CreateZone(bx, by, kBlockSize, kBlockSize, MaterialLibrary::MaterialConcreteTiles,
                   MaterialLibrary::MaterialConcreteWall, MaterialLibrary::ZoneCell);
        for (int x = bx; x <= bx + kBlockSize; ++x)
            for (int y = by; y <= by + kBlockSize; ++y)
                m_app.m_world->GetCell(x, y)->m_indoor = true;
        for (int row = by + 1; row < by + kBlockSize; row += 2)
        {
            for (int i = 0; i < 3; ++i)
                Place(kCellObjects[i], bx + 1 + i, row);
            Place(kCorridorObjects[(bx + row) % 3], bx + kBlockSize + 1, row);
        }
    }
};

// The prison of the side asked for; one at a time, as the largest is big.
BenchPrison& Prison(int side)
{
    static std::unique_ptr<BenchPrison> prison;
    if (!prison || prison->m_side != side)
    {
        prison.reset();
        prison = std::make_unique<BenchPrison>(side);
    }
    return *prison;
}

void BM_BuildMap(benchmark::State& state)
{
    BenchPrison& prison = Prison(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        prison.m_app.CloseMap();
        state.ResumeTiming();
        prison.Build();
    }
    prison.Report(state, false);
}

void BM_SaveMap(benchmark::State& state)
{
    BenchPrison& prison = Prison(static_cast<int>(state.range(0)));
    for (auto _ : state)
        prison.m_app.SaveMap(prison.m_path);
    prison.Report(state, true);
}

// What an autosave holds the frame for: gathering the world into memory.
// The file is made and written off the main thread, untimed; the median, the
// best and the worst of the stalls are counters.
void BM_AutosaveStall(benchmark::State& state)
{
    BenchPrison& prison = Prison(static_cast<int>(state.range(0)));
    std::vector<double> stalls;
    for (auto _ : state)
    {
        const double start = GetHighResTime();
        prison.m_app.SaveMapInBackground(prison.m_path);
        const double stall = GetHighResTime() - start;
        state.SetIterationTime(stall);
        stalls.push_back(stall);
        state.PauseTiming();
        prison.m_app.m_mapWriter.Finish();
        state.ResumeTiming();
    }
    std::sort(stalls.begin(), stalls.end());
    state.counters["median_stall_ms"] = stalls[stalls.size() / 2] * 1000.0;
    state.counters["worst_stall_ms"] = stalls.back() * 1000.0;
    // On a shared machine the best stall moves least with others' load.
    state.counters["best_stall_ms"] = stalls.front() * 1000.0;
    prison.Report(state, true);
}

// The file part of a save alone: the same bytes, written beside the map,
// forced to disk and renamed over it.
void BM_RawWrite(benchmark::State& state)
{
    BenchPrison& prison = Prison(static_cast<int>(state.range(0)));
    std::string temp = prison.m_path + ".tmp";
    for (auto _ : state)
    {
        FILE* file = fopen(temp.c_str(), "wb");
        if (!file)
        {
            state.SkipWithError("cannot write the map file");
            break;
        }
        fwrite(prison.m_bytes.data(), 1, prison.m_bytes.size(), file);
        fflush(file);
        fsync(fileno(file));
        fclose(file);
        rename(temp.c_str(), prison.m_path.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * prison.m_bytes.size());
}

// Loading into an application without a map, so that closing the old one
// is not counted.
void BM_LoadMap(benchmark::State& state)
{
    BenchPrison& prison = Prison(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        prison.m_app.CloseMap();
        state.ResumeTiming();
        prison.m_app.LoadMap(prison.m_path);
    }
    prison.Report(state, true);
}

void BM_RawRead(benchmark::State& state)
{
    BenchPrison& prison = Prison(static_cast<int>(state.range(0)));
    std::string bytes;
    for (auto _ : state)
    {
        std::ifstream file(prison.m_path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * prison.m_bytes.size());
}

void BM_CloseMap(benchmark::State& state)
{
    BenchPrison& prison = Prison(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        prison.m_app.LoadMap(prison.m_path);
        state.ResumeTiming();
        prison.m_app.CloseMap();
    }
    prison.m_app.LoadMap(prison.m_path);
    prison.Report(state, false);
}

// Every benchmark of one side before the next side, so that each prison is
// built once.
const bool kRegistered = [] {
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"BM_BuildMap", BM_BuildMap}, {"BM_SaveMap", BM_SaveMap}, {"BM_RawWrite", BM_RawWrite},
        {"BM_LoadMap", BM_LoadMap},   {"BM_RawRead", BM_RawRead}, {"BM_CloseMap", BM_CloseMap},
    };
    for (int side : kMapSides)
    {
        for (const auto& [name, function] : benchmarks)
            benchmark::RegisterBenchmark(name, function)->Arg(side)->ArgName("side")->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_AutosaveStall", BM_AutosaveStall)
            ->Arg(side)
            ->ArgName("side")
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
