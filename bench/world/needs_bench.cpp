#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench_world.h"
#include "debug/hi_res_time.h"
#include "generated_prison.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/entity_needs_library.h"
#include "world/people/prisoner.h"
#include "world/work/regime.h"

namespace
{

constexpr unsigned kSeed = 20261213u;
constexpr int kMapSize = 150;
constexpr int kPrisoners = 1000;
constexpr int kStaff = 200;
constexpr int kProviders = 2000;
// Long enough for every prisoner to have chosen and begun an action.
constexpr int kWarmUpUpdates = 300;
constexpr float kWarmUpStep = 0.1f;
// One 60 Hz frame at normal speed.
constexpr float kFrameTime = 1.0f / 60.0f;

// A 150 x 150 prison whose blocks are common rooms furnished with 2,000 need
// providers, with 1,000 prisoners and 200 staff, in free time around the
// clock; kept for the whole run.
class NeedyPrison
{
public:
    NeedyPrison()
    {
        InitialiseHighResTime();
        World& world = NewBenchWorld(m_app, m_fileSystem, kMapSize);
        GeneratedPrison prison(&world, kSeed);
        for (int y0 = GeneratedPrison::kStreet; y0 + GeneratedPrison::kBlockHeight + GeneratedPrison::kStreet <= kMapSize;
             y0 += GeneratedPrison::kBlockHeight + GeneratedPrison::kStreet)
        {
            for (int x0 = GeneratedPrison::kStreet; x0 + GeneratedPrison::kBlockWidth + GeneratedPrison::kStreet <= kMapSize;
                 x0 += GeneratedPrison::kBlockWidth + GeneratedPrison::kStreet)
                MaterialLibrary::SetZone(x0 + 1, y0 + 1, GeneratedPrison::kBlockWidth - 2,
                                         GeneratedPrison::kBlockHeight - 2, MaterialLibrary::ZoneCommonRoom);
        }
        FinishSectorMap(world);
        for (int hour = 0; hour < Regime::HoursPerDay; ++hour)
            world.m_regime->SetRegime(hour, Regime::ActivityFreeTime);

        // Seats, toilets, showers and pastimes, each giving one or more providers.
        const int furniture[] = {WorldObject::TypeBench,     WorldObject::TypeToilet,    WorldObject::TypeShowerHead,
                                 WorldObject::TypeTv,        WorldObject::TypePoolTable, WorldObject::TypePhoneBooth,
                                 WorldObject::TypeWeightsBench};
        EntityNeedsLibrary& library = *world.m_entityNeedsLibrary;
        for (int i = 0; library.NumProviders() < kProviders; ++i)
            Add(furniture[i % 7], IndoorPoint(prison));

        const int staff[] = {WorldObject::TypeEntityWorkman, WorldObject::TypeEntityGuard, WorldObject::TypeEntityCook,
                             WorldObject::TypeEntityJanitor, WorldObject::TypeEntityGardener};
        for (int i = 0; i < kStaff; ++i)
            Add(staff[i % 5], prison.RandomOpenPoint());
        for (int i = 0; i < kPrisoners; ++i)
            m_prisoners.push_back(dynamic_cast<Prisoner*>(Add(WorldObject::TypeEntityPrisoner, IndoorPoint(prison))));

        for (int i = 0; i < kWarmUpUpdates; ++i)
            Frame(kWarmUpStep);
    }

    World& GetWorld()
    {
        g_app = &m_app;
        return *m_app.m_world;
    }

    // The world's update and the route finder's frame, as the application
    // runs them; the seconds the world's update took.
    double Frame(float elapsed)
    {
        World& world = GetWorld();
        double start = GetHighResTime();
        world.Update(elapsed);
        double taken = GetHighResTime() - start;
        world.m_navigationSystem->Update();
        return taken;
    }

    // Prisoners performing an action of their needs (other than following
    // the regime).
    int Busy() const
    {
        return static_cast<int>(std::count_if(m_prisoners.begin(), m_prisoners.end(), [](const Prisoner* prisoner) {
            int action = prisoner->m_needs.m_action;
            return action != NeedsSystem::ActionNothing && action != NeedsSystem::ActionRegime;
        }));
    }

private:
    Vector2 IndoorPoint(GeneratedPrison& prison)
    {
        for (;;)
        {
            Vector2 at = prison.RandomOpenPoint();
            if (m_app.m_world->GetCell(static_cast<int>(at.x), static_cast<int>(at.y))->GetRoom())
                return at;
        }
    }

    WorldObject* Add(int type, const Vector2& at) { return AddBenchObject(*m_app.m_world, type, at); }

    FileSystem m_fileSystem;
    App m_app;
    std::vector<Prisoner*> m_prisoners;
};

NeedyPrison& Prison()
{
    static NeedyPrison prison;
    return prison;
}

// One world update of a 60 Hz frame: every object's update, the prisoners'
// needs ticking, choosing and acting among them.
void BM_NeedyPrisonWorldUpdate(benchmark::State& state)
{
    NeedyPrison& prison = Prison();
    std::vector<double> times;
    for (auto _ : state)
    {
        times.push_back(prison.Frame(kFrameTime));
        state.SetIterationTime(times.back());
    }
    state.counters["median_ms"] = Percentile(times, 0.5) * 1000.0;
    state.counters["p95_ms"] = Percentile(times, 0.95) * 1000.0;
    state.counters["busy"] = prison.Busy();
    state.counters["providers"] = prison.GetWorld().m_entityNeedsLibrary->NumProviders();
}

}  // namespace

BENCHMARK(BM_NeedyPrisonWorldUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
