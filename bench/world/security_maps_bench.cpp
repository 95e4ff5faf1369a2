// One full refresh of each security grid on a 200 x 200 prison with 200
// guards standing in it: a whole pass of the escape map and of the danger
// map, one influence cycle of every guard's flood, and every guard's gang
// push with a whole sweep of the gang decay.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench_world.h"
#include "generated_prison.h"
#include "world/people/guard.h"
#include "world/security/danger_map.h"
#include "world/security/escape_map.h"
#include "world/security/gang_system.h"
#include "world/security/influence_system.h"
#include "world/security/sector_system.h"
#include "world/world.h"

namespace
{

constexpr int kMapSide = 200;
constexpr int kGuards = 200;
constexpr unsigned kSeed = 9090u;

// Built once for the run; the application object names its world.
class GuardedPrison
{
public:
    GuardedPrison()
    {
        World& world = NewBenchWorld(m_app, m_fileSystem, kMapSide);
        GeneratedPrison prison(&world, kSeed);
        for (int i = 0; i < kGuards; ++i)
        {
            auto* guard = dynamic_cast<Guard*>(WorldObject::Create(WorldObject::TypeEntityGuard));
            guard->m_pos = prison.RandomOpenPoint();
            world.AddObject(guard);
            m_guards.push_back(guard);
        }
        FinishSectorMap(world);
    }

    World& GetWorld()
    {
        // Other benchmarks of the run point the application elsewhere.
        g_app = &m_app;
        return *m_app.m_world;
    }
    const std::vector<Guard*>& Guards() const { return m_guards; }

private:
    FileSystem m_fileSystem;
    App m_app;
    std::vector<Guard*> m_guards;
};

GuardedPrison& Prison()
{
    static GuardedPrison prison;
    return prison;
}

void BM_EscapeMapPass(benchmark::State& state)
{
    World& world = Prison().GetWorld();
    const int updates = (kMapSide + EscapeMap::RowsPerUpdate - 1) / EscapeMap::RowsPerUpdate;
    for (auto _ : state)
    {
        for (int i = 0; i < updates; ++i)
            world.m_escapeMap->Update();
    }
    state.SetItemsProcessed(state.iterations() * kMapSide * kMapSide);
}

void BM_DangerMapPass(benchmark::State& state)
{
    World& world = Prison().GetWorld();
    for (const Guard* guard : Prison().Guards())
        world.m_dangerMap->AddDanger(static_cast<int>(guard->m_pos.x), static_cast<int>(guard->m_pos.y), 1.0f);
    // A pass is a quarter of a second, swept in frames of at most a tenth.
    const double frames[] = {0.1, 0.1, 0.05};
    for (auto _ : state)
    {
        for (double frame : frames)
            world.m_dangerMap->Sweep(frame);
    }
    state.SetItemsProcessed(state.iterations() * kMapSide * kMapSide);
}

void BM_InfluenceCycle(benchmark::State& state)
{
    World& world = Prison().GetWorld();
    InfluenceSystem& influence = *world.m_influenceSystem;
    for (auto _ : state)
    {
        for (const Guard* guard : Prison().Guards())
            influence.PushInfluence(static_cast<int>(guard->m_pos.x), static_cast<int>(guard->m_pos.y),
                                    InfluenceCell::TypeGuards, InfluenceSystem::GuardRadius, guard->m_id);
        for (int ring = 0; ring <= InfluenceSystem::GuardRadius; ++ring)
            influence.Update(0.0f);
        influence.Update(InfluenceSystem::CycleTime);
    }
    state.SetItemsProcessed(state.iterations() * kGuards);
}

void BM_GangPushesAndDecaySweep(benchmark::State& state)
{
    World& world = Prison().GetWorld();
    // One sweep of the decay takes height / 10 game minutes.
    const double sweepMinutes = static_cast<double>(kMapSide) / GangSystem::DecayVisitsPerMinute;
    for (auto _ : state)
    {
        for (Guard* guard : Prison().Guards())
            guard->m_gang.PushGangInfluence();
        world.m_timeIndex += sweepMinutes;
        world.m_gangSystem->Update(0.0f);
    }
    state.SetItemsProcessed(state.iterations() * kGuards);
}

}  // namespace

BENCHMARK(BM_EscapeMapPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DangerMapPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InfluenceCycle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GangPushesAndDecaySweep)->Unit(benchmark::kMicrosecond);
