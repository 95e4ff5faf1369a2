#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "cell_block_prison.h"
#include "debug/hi_res_time.h"
#include "world/people/prisoner.h"
#include "world/security/contraband_system.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{

constexpr unsigned kSeed = 20261246u;
constexpr int kMapSize = 150;
constexpr int kPrisoners = 1000;
constexpr int kGuards = 100;
// Three items each: 3,000 tracked in all.
constexpr int kItemTypes[] = {MaterialLibrary::EquipmentKnife, MaterialLibrary::EquipmentDrugs,
                              MaterialLibrary::EquipmentCigs};
// Frames run first, so that the census counts the prisoners and routes settle.
constexpr int kWarmUpFrames = 120;

// A 150 x 150 prison of 1,000 prisoners in holding cells, each owning a
// knife, drugs and cigarettes that his cell has settled, and 100 guards.
class ContrabandPrison : public CellBlockPrison
{
public:
    ContrabandPrison() : CellBlockPrison(kMapSize, kSeed)
    {
        World& world = GetWorld();
        ContrabandSystem& contraband = *world.m_contrabandSystem;
        for (int i = 0; i < kPrisoners; ++i)
        {
            Prisoner* prisoner = AddPrisoner();
            for (int type : kItemTypes)
                contraband.GivePrisonerContraband(prisoner, type);
            contraband.ResolvePrisonerInCell(prisoner);
        }
        for (int i = 0; i < kGuards; ++i)
            AddAnywhere(WorldObject::TypeEntityGuard);
        for (int frame = 0; frame < kWarmUpFrames; ++frame)
            Update();
    }

    ContrabandSystem& Contraband() { return *GetWorld().m_contrabandSystem; }
};

// The contraband system's own update with the model's tick due every time:
// the median and the worst of the iterations.
void BM_ContrabandUpdateWithTickDue(benchmark::State& state)
{
    auto prison = std::make_unique<ContrabandPrison>();
    // Points g_app at this prison, whatever ran before.
    prison->Update();
    std::vector<double> times;
    for (auto _ : state)
    {
        prison->Contraband().m_timer = 0.0f;
        const double start = GetHighResTime();
        prison->Contraband().Update(CellBlockPrison::Frame);
        const double elapsed = GetHighResTime() - start;
        times.push_back(elapsed);
        state.SetIterationTime(elapsed);
    }
    state.counters["median_ms"] = Percentile(times, 0.5) * 1000.0;
    state.counters["worst_ms"] = times.empty() ? 0.0 : *std::max_element(times.begin(), times.end()) * 1000.0;
    state.counters["trackers"] = prison->Contraband().NumTrackers();
}
BENCHMARK(BM_ContrabandUpdateWithTickDue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// One world update while a shakedown of every prisoner and cell runs and
// the guards work through it: the median and 95th percentile.
void BM_WorldUpdateDuringShakedown(benchmark::State& state)
{
    auto prison = std::make_unique<ContrabandPrison>();
    prison->Contraband().TriggerShakedown();
    TimeEachUpdate(state, [&prison] { return prison->Update(); });
    state.counters["searches_left"] = prison->Contraband().m_searchJobsLeft;
}
BENCHMARK(BM_WorldUpdateDuringShakedown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
