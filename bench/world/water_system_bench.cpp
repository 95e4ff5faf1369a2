// One water update on a 150 x 150 prison: a large main along every
// corridor, fed down a trunk from one of four pumps, one in each quarter of
// the map; a small branch from the main into every cell to its shower; and
// ten broken toilets in place of showers, leaking onto their floors. The
// counters give the median and the worst update and the floor's share.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench_world.h"
#include "debug/hi_res_time.h"
#include "generated_prison.h"
#include "prison_quarters.h"
#include "profiler/profiler.h"
#include "world/facilities/electrical.h"
#include "world/facilities/water_system.h"
#include "world/world.h"

namespace
{

constexpr unsigned kSeed = 8104u;
constexpr int kMapSize = 150;
constexpr float kDt = 1.0f / 30.0f;
// Updates that fill the network and spread the leaks before the timing.
constexpr int kWarmUpdates = 600;
constexpr int kLeakingToilets = 10;
using Layout = GeneratedPrison;
// Rows from a block's top: those of the cells' showers above and below its
// upper corridor.
constexpr int kCorridorRow = PrisonQuarter::kCorridorRow;
constexpr int kUpperShowerRow = 3;
constexpr int kLowerShowerRow = 12;

class PipedPrison
{
public:
    PipedPrison()
    {
        InitialiseHighResTime();
        World& world = NewBenchWorld(m_app, m_fileSystem, kMapSize);
        world.m_enabledWater = true;
        GeneratedPrison prison(&world, kSeed);
        PrisonQuarter::ForEach([&](const PrisonQuarter& quarter) { PipeQuarter(world, quarter); });
        WaterSystem& water = *world.m_waterSystem;
        for (int x = 0; x < kMapSize; ++x)
        {
            for (int y = 0; y < kMapSize; ++y)
                water.DeterminePipeLinks(x, y);
        }
        for (int i = 0; i < kWarmUpdates; ++i)
            water.Update(kDt);
    }

    World& GetWorld()
    {
        // Other benchmarks of the run point the application elsewhere.
        g_app = &m_app;
        return *m_app.m_world;
    }

private:
    static void Lay(World& world, int x, int y, int pipeType)
    {
        WaterSystemCell* cell = world.m_waterSystem->GetCell(x, y);
        if (!cell->HasPipe())
            cell->m_pipeType = pipeType;
    }

    // A pump in the street above the quarter's first block, a trunk down
    // the street at its left, and a main along every corridor of its blocks.
    void PipeQuarter(World& world, const PrisonQuarter& quarter)
    {
        const int trunkX = quarter.TrunkX();
        const int lastCorridor = quarter.Walk(
            world, [&](int blockX0, int blockY0) { PipeCells(world, blockX0, blockY0); },
            [&](int corridor, int mainEnd) {
                for (int x = trunkX; x <= mainEnd; ++x)
                    Lay(world, x, corridor, WaterSystemCell::PipeLarge);
            });

        // The pump's left column is the trunk's top; it feeds the cell left
        // of its centre, on the trunk.
        const float pumpY = static_cast<float>(quarter.StreetTop() + 2);
        WorldObject* pump = AddBenchObject(world, WorldObject::TypeWaterPumpStation,
                                           Vector2(static_cast<float>(trunkX + 1), pumpY));
        world.m_waterSystem->NotifyUtilityCreated(pump);
        static_cast<Electrical*>(pump)->m_on = true;
        for (int y = static_cast<int>(pumpY); y <= lastCorridor; ++y)
            Lay(world, trunkX, y, WaterSystemCell::PipeLarge);
    }

    // A small branch from the corridor's main up and down into every cell
    // of the block, to a shower (or a broken toilet) in the cell's middle.
    void PipeCells(World& world, int blockX0, int blockY0)
    {
        const int corridor = blockY0 + kCorridorRow;
        for (int x = blockX0 + 2; x + 1 < blockX0 + Layout::kBlockWidth - 1; x += Layout::kCellWidth + 1)
        {
            for (int y = blockY0 + kUpperShowerRow; y < corridor; ++y)
                Lay(world, x, y, WaterSystemCell::PipeSmall);
            for (int y = corridor + 1; y <= blockY0 + kLowerShowerRow; ++y)
                Lay(world, x, y, WaterSystemCell::PipeSmall);
            AddBenchObject(world, WorldObject::TypeShowerHead, Vector2(x + 0.5f, blockY0 + kUpperShowerRow + 0.5f));
            const bool leaking = m_toilets < kLeakingToilets;
            WorldObject* lower =
                AddBenchObject(world, leaking ? WorldObject::TypeToilet : WorldObject::TypeShowerHead,
                               Vector2(x + 0.5f, blockY0 + kLowerShowerRow + 0.5f));
            if (leaking)
            {
                lower->m_damage = 1.0f;
                ++m_toilets;
            }
        }
    }

    FileSystem m_fileSystem;
    App m_app;
    int m_toilets = 0;
};

PipedPrison& Prison()
{
    static PipedPrison prison;
    return prison;
}

ProfiledElement* FindSection(ProfiledElement* element, const char* name)
{
    for (int i = 0; i < element->m_children.Size(); ++i)
    {
        if (!element->m_children.ValidIndex(i))
            continue;
        ProfiledElement* child = element->m_children[i];
        if (child->m_name == name)
            return child;
        if (ProfiledElement* found = FindSection(child, name))
            return found;
    }
    return nullptr;
}

// The consumers whose cell holds the pressure they ask for.
int CountServed(World& world)
{
    int served = 0;
    for (int i = 0; i < world.m_objects.Size(); ++i)
    {
        if (!world.m_objects.ValidIndex(i) || !WaterSystem::RequiresWater(world.m_objects[i]->m_type))
            continue;
        const Vector2& at = world.m_objects[i]->m_pos;
        const WaterSystemCell* cell = world.m_waterSystem->GetCell(static_cast<int>(at.x), static_cast<int>(at.y));
        served += cell->m_pressure.Mag() >= WaterSystem::ConsumerDemand ? 1 : 0;
    }
    return served;
}

// One iteration is one update of the water network.
void BM_WaterSystemUpdate(benchmark::State& state)
{
    World& world = Prison().GetWorld();
    WaterSystem& water = *world.m_waterSystem;
    // Sections are timed once the profiler has seen them expanded.
    Profiler::Start();
    g_profiler->ExpandAll();
    water.Update(kDt);
    g_profiler->ExpandAll();
    g_profiler->GetRootElement()->Advance();
    std::vector<double> times;
    for (auto _ : state)
    {
        const double start = GetHighResTime();
        water.Update(kDt);
        times.push_back(GetHighResTime() - start);
    }
    state.counters["median_ms"] = Percentile(times, 0.5) * 1000.0;
    state.counters["worst_ms"] = Percentile(times, 1.0) * 1000.0;
    const ProfiledElement* whole = FindSection(g_profiler->GetRootElement(), "WaterSystem");
    const ProfiledElement* floor = FindSection(g_profiler->GetRootElement(), "WaterFloor");
    if (whole && floor && whole->m_currentTime > 0.0)
        state.counters["floor_share"] = floor->m_currentTime / whole->m_currentTime;
    state.counters["leak_areas"] = water.GetLeakAreas().Size();
    state.counters["served"] = CountServed(world);
    Profiler::Stop();
}

}  // namespace

BENCHMARK(BM_WaterSystemUpdate)->Unit(benchmark::kMillisecond)->Iterations(600);
