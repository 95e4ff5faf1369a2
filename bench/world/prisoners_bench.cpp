#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench_world.h"
#include "debug/hi_res_time.h"
#include "generated_prison.h"
#include "math/random.h"
#include "profiler/profiler.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/world.h"

namespace
{

constexpr unsigned kSeed = 20261213u;
constexpr int kMapSize = 150;
constexpr int kPrisoners = 1000;
constexpr int kWorkers = 200;
constexpr float kFrame = 1.0f / 60.0f;
// Frames run before timing, so that routes are found and people settle.
constexpr int kWarmUpFrames = 300;

// A 150 x 150 prison whose cells hold 1,000 prisoners (a holding cell each
// row of a block, shared) and 200 workmen about the grounds.
class FullPrison
{
public:
    FullPrison()
    {
        InitialiseHighResTime();
        g_random.Seed(kSeed);
        World& world = NewBenchWorld(m_app, m_fileSystem, kMapSize);
        GeneratedPrison prison(&world, kSeed);
        FinishSectorMap(world);
        ZoneCells(world);

        for (int i = 0; i < kPrisoners; ++i)
        {
            const WorldPosition& spot = m_cellSpots[static_cast<size_t>(i) % m_cellSpots.size()];
            auto* prisoner = static_cast<Prisoner*>(WorldObject::Create(WorldObject::TypeEntityPrisoner));
            prisoner->m_pos.Set(spot.x + 0.5f, spot.y + 0.5f);
            world.AddObject(prisoner);
            world.AssignPrisonerToCell(prisoner->m_id, world.GetCell(spot.x, spot.y)->m_room);
        }
        for (int i = 0; i < kWorkers; ++i)
        {
            WorldObject* worker = WorldObject::Create(WorldObject::TypeEntityWorkman);
            worker->m_pos = prison.RandomOpenPoint();
            world.AddObject(worker);
        }
        for (int frame = 0; frame < kWarmUpFrames; ++frame)
            Frame();
    }

    ~FullPrison()
    {
        g_app = &m_app;
        delete m_app.m_world;
        m_app.m_world = nullptr;
        g_app = nullptr;
    }

    // One world update and the route finder's frame, as the application runs them.
    void Frame()
    {
        g_app = &m_app;
        m_app.m_world->Update(kFrame);
        m_app.m_world->m_navigationSystem->Update();
    }

    World& GetWorld() { return *m_app.m_world; }

private:
    // Every cell of a block's rows of cells becomes a holding cell, so that
    // several men share one.
    void ZoneCells(World& world)
    {
        for (int x = 0; x < world.m_numCellsX; ++x)
        {
            for (int y = 0; y < world.m_numCellsY; ++y)
            {
                if (!IsCellFloor(world, x, y))
                    continue;
                MaterialLibrary::ApplyZone(x, y, MaterialLibrary::ZoneHoldingCell, false);
                m_cellSpots.emplace_back(x, y);
            }
        }
        world.m_roomsChanged = true;
    }

    // An indoor floor cell above or below a block's corridor with a wall on
    // both sides in the row, a jail-door cell's neighbours excepted.
    static bool IsCellFloor(World& world, int x, int y)
    {
        WorldCell* cell = world.GetCell(x, y);
        if (!cell->m_indoor || cell->GetMaterial()->m_blockMovement || world.GetObject(x, y))
            return false;
        int local = (y - GeneratedPrison::kStreet) % (GeneratedPrison::kBlockHeight + GeneratedPrison::kStreet);
        int corridorTop = GeneratedPrison::kBlockHeight / 2 - 1;
        return local >= 1 && (local < corridorTop - 1 || local > corridorTop + 2) &&
               local < GeneratedPrison::kBlockHeight - 1;
    }

    App m_app;
    FileSystem m_fileSystem;
    std::vector<WorldPosition> m_cellSpots;
};

FullPrison& ThePrison()
{
    static FullPrison prison;
    return prison;
}

void PrintProfile(ProfiledElement* element, int depth, double frames)
{
    for (int i = 0; i < element->m_children.Size(); ++i)
    {
        if (!element->m_children.ValidIndex(i))
            continue;
        ProfiledElement* child = element->m_children[i];
        double perFrameMs = child->m_currentTime * 1000.0 / frames;
        if (perFrameMs >= 0.005)
            std::printf("%*s%-24s %8.3f ms per update\n", depth * 2, "", child->m_name.c_str(), perFrameMs);
        PrintProfile(child, depth + 1, frames);
    }
}

// One world update with 1,000 prisoners and 200 workers; the median and
// 95th percentile of the timed updates are reported as counters.
void BM_WorldUpdateFullPrison(benchmark::State& state)
{
    FullPrison& prison = ThePrison();
    std::vector<double> times;
    for (auto _ : state)
    {
        double start = GetHighResTime();
        prison.Frame();
        double elapsed = GetHighResTime() - start;
        times.push_back(elapsed);
        state.SetIterationTime(elapsed);
    }
    state.counters["median_ms"] = Percentile(times, 0.5) * 1000.0;
    state.counters["p95_ms"] = Percentile(times, 0.95) * 1000.0;
    int prisoners = 0;
    World& world = prison.GetWorld();
    for (int i = 0; i < world.m_objects.Size(); ++i)
        prisoners += world.m_objects.ValidIndex(i) && world.m_objects[i]->m_type == WorldObject::TypeEntityPrisoner;
    state.counters["prisoners"] = prisoners;
}
BENCHMARK(BM_WorldUpdateFullPrison)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

// The same updates under the profiler, whose sections are printed: where
// the time of an update goes (the profiler's own cost included).
void BM_WorldUpdateFullPrisonProfiled(benchmark::State& state)
{
    FullPrison& prison = ThePrison();
    Profiler::Start();
    // Sections are timed only below expanded ones, and appear as they run.
    for (int frame = 0; frame < 3; ++frame)
    {
        prison.Frame();
        g_profiler->ExpandAll();
    }
    g_profiler->GetRootElement()->Advance();
    int frames = 0;
    for (auto _ : state)
    {
        prison.Frame();
        ++frames;
    }
    PrintProfile(g_profiler->GetRootElement(), 0, static_cast<double>(frames));
    Profiler::Stop();
}
BENCHMARK(BM_WorldUpdateFullPrisonProfiled)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
