// One complete power broadcast on a 150 x 150 prison: cable along every
// corridor, joined block to block and down a trunk to one of four stations,
// one in each quarter of the map, and a lamp in every cell. The broadcast
// runs in the game's slices of wall-clock time; the counters give the slices
// it took, the branches alive at its widest and the routes it found.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_world.h"
#include "debug/hi_res_time.h"
#include "debug/slice_clock.h"
#include "generated_prison.h"
#include "prison_quarters.h"
#include "world/facilities/power_system.h"
#include "world/world.h"

namespace
{

constexpr unsigned kSeed = 8101u;
constexpr int kMapSize = 150;
using Layout = GeneratedPrison;

// The real clock, which the test can move on by a broadcast's interval so
// that the next update starts one at once.
class SkippingClock : public SliceClock
{
public:
    double Now() override { return GetHighResTime() + m_skipped; }
    void SkipInterval() { m_skipped += PowerSystem::BroadcastInterval + 0.1; }

private:
    double m_skipped = 0.0;
};

class WiredPrison
{
public:
    WiredPrison()
    {
        InitialiseHighResTime();
        World& world = NewBenchWorld(m_app, m_fileSystem, kMapSize);
        world.m_enabledElectricity = true;
        GeneratedPrison prison(&world, kSeed);
        WireQuarters(world);
        world.m_powerSystem->SetClock(m_clock);
        m_peakBranches = MeasurePeakBranches();
    }

    World& GetWorld()
    {
        // Other benchmarks of the run point the application elsewhere.
        g_app = &m_app;
        return *m_app.m_world;
    }
    SkippingClock& Clock() { return m_clock; }
    int PeakBranches() const { return m_peakBranches; }

private:
    void WireQuarters(World& world)
    {
        PrisonQuarter::ForEach([&](const PrisonQuarter& quarter) { WireQuarter(world, quarter); });
    }

    // The blocks of one quarter: a station in the street above them, a
    // trunk down to their last corridor, and cable along every corridor
    // from the trunk through the blocks' walls.
    void WireQuarter(World& world, const PrisonQuarter& quarter)
    {
        const int trunkX = quarter.TrunkX();
        PowerSystem& power = *world.m_powerSystem;
        const int lastCorridor = quarter.Walk(
            world, [&](int blockX0, int blockY0) { AddLamps(world, blockX0, blockY0); },
            [&](int corridor, int corridorEnd) {
                for (int x = trunkX; x <= corridorEnd; ++x)
                    power.GetCell(x, corridor).m_cable = true;
            });

        // The station fills the street's top three rows and lays cable
        // under itself; the trunk leaves from its middle column.
        const float stationTop = static_cast<float>(quarter.StreetTop());
        WorldObject* station = AddBenchObject(world, WorldObject::TypePowerStation,
                                              Vector2(static_cast<float>(trunkX), stationTop + 1.5f));
        power.NotifyUtilityCreated(station);
        station->Update(0.0f);
        for (int y = static_cast<int>(stationTop) + 3; y <= lastCorridor; ++y)
            power.GetCell(trunkX, y).m_cable = true;
    }

    // A lamp in the middle of every cell of the block, above and below its corridor.
    static void AddLamps(World& world, int blockX0, int blockY0)
    {
        // Cells lie between walls every kCellWidth + 1 columns; the last,
        // against the block's wall, is narrower.
        const float middle = 1.0f + Layout::kCellWidth / 2.0f;
        const float blockRight = static_cast<float>(blockX0 + Layout::kBlockWidth - 1);
        const float upperY = static_cast<float>(blockY0) + 3.5f;
        const float lowerY = static_cast<float>(blockY0) + 12.5f;
        for (float x = static_cast<float>(blockX0) + middle; x < blockRight; x += Layout::kCellWidth + 1)
        {
            for (float y : {upperY, lowerY})
                AddBenchObject(world, WorldObject::TypeLight, Vector2(x, y));
        }
    }

    // The most branches alive between two passes of one broadcast, stepped
    // by hand outside the timing.
    int MeasurePeakBranches()
    {
        PowerSystem& power = *m_app.m_world->m_powerSystem;
        power.TriggerBroadcast();
        int peak = power.NumActiveBranches();
        while (power.IsBroadcastRunning())
        {
            power.UpdateBroadcast();
            peak = std::max(peak, power.NumActiveBranches());
        }
        return peak;
    }

    FileSystem m_fileSystem;
    App m_app;
    SkippingClock m_clock;
    int m_peakBranches = 0;
};

WiredPrison& Prison()
{
    static WiredPrison prison;
    return prison;
}

void BM_PowerBroadcast(benchmark::State& state)
{
    World& world = Prison().GetWorld();
    PowerSystem& power = *world.m_powerSystem;
    int64_t slices = 0;
    for (auto _ : state)
    {
        Prison().Clock().SkipInterval();
        do
        {
            power.Update(0.0f);
            ++slices;
        } while (power.IsBroadcastRunning());
    }
    int routes = 0;
    for (int i = 0; i < power.GetRoutes().Size(); ++i)
        routes += power.GetRoutes().ValidIndex(i) ? 1 : 0;
    state.counters["slices"] = benchmark::Counter(static_cast<double>(slices), benchmark::Counter::kAvgIterations);
    state.counters["peak_branches"] = Prison().PeakBranches();
    state.counters["routes"] = routes;
}

}  // namespace

BENCHMARK(BM_PowerBroadcast)->Unit(benchmark::kMillisecond);
