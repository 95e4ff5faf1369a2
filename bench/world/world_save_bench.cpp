// Saving and loading a full prison, beside the raw write and read of the same
// bytes: the difference is what the world's own serialising costs.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app.h"
#include "filesys/file_system.h"
#include "world/material_library.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{

constexpr int kMapSide = 150;
constexpr uint64_t kSeed = 424242;
// Walled cell blocks in rows and columns; each holds two rows of a bed, a
// toilet and a prisoner, with guards, boxes and lights in the corridors.
constexpr int kBlockSize = 4;
constexpr int kFirstBlock = 4;
constexpr int kLastBlock = 120;
const int kCellObjects[] = {WorldObject::TypeBed, WorldObject::TypeToilet, WorldObject::TypeEntityPrisoner};
const int kCorridorObjects[] = {WorldObject::TypeEntityGuard, WorldObject::TypeBox, WorldObject::TypeLight};

// A 150 x 150 prison built once, with its map file in a temporary save folder.
class BenchPrison
{
public:
    BenchPrison()
    {
        std::filesystem::current_path(HALVORN_SOURCE_ROOT);
        char pattern[] = "/tmp/halvorn_bench_world_XXXXXX";
        if (mkdtemp(pattern))
            m_home = pattern;
        setenv("HOME", m_home.c_str(), 1);
        g_fileSystem = &m_fileSystem;

        m_app.m_world = new World;
        m_app.m_world->Initialise(kMapSide, kMapSide);
        m_app.m_world->GenerateNewWorld(kSeed);
        Build();
        m_path = App::GetMapPath("bench");
        m_app.SaveMap(m_path);
        std::ifstream file(m_path, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    ~BenchPrison()
    {
        m_app.CloseMap();
        g_fileSystem = nullptr;
        if (!m_home.empty())
            std::filesystem::remove_all(m_home);
    }

    int CountObjects() const
    {
        int count = 0;
        for (int i = 0; i < m_app.m_world->m_objects.Size(); ++i)
            count += m_app.m_world->m_objects.ValidIndex(i) ? 1 : 0;
        return count;
    }

    FileSystem m_fileSystem;
    App m_app;
    std::string m_home;
    std::string m_path;
    std::string m_bytes;

private:
    void Place(int type, int x, int y)
    {
        MaterialLibrary::ApplyObject(x, y, Vector2(0.0f, 1.0f), type, false);
    }

    void Build()
    {
        for (int bx = kFirstBlock; bx < kLastBlock; bx += kBlockSize + 1)
        {
            for (int by = kFirstBlock; by < kLastBlock; by += kBlockSize + 1)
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
        }
    }
};

BenchPrison& Prison()
{
    static BenchPrison prison;
    return prison;
}

void BM_SaveMap(benchmark::State& state)
{
    BenchPrison& prison = Prison();
    for (auto _ : state)
        prison.m_app.SaveMap(prison.m_path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * prison.m_bytes.size());
    state.counters["objects"] = prison.CountObjects();
    state.counters["file_bytes"] = static_cast<double>(prison.m_bytes.size());
}

// The file part of a save alone: the same bytes, written beside the map,
// forced to disk and renamed over it.
void BM_RawWrite(benchmark::State& state)
{
    BenchPrison& prison = Prison();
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

void BM_LoadMap(benchmark::State& state)
{
    BenchPrison& prison = Prison();
    for (auto _ : state)
        prison.m_app.LoadMap(prison.m_path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * prison.m_bytes.size());
    state.counters["objects"] = prison.CountObjects();
}

void BM_RawRead(benchmark::State& state)
{
    BenchPrison& prison = Prison();
    std::string bytes;
    for (auto _ : state)
    {
        std::ifstream file(prison.m_path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * prison.m_bytes.size());
}

BENCHMARK(BM_SaveMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

}  // namespace
