#include <benchmark/benchmark.h>

#include "cell_block_prison.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{

constexpr unsigned kSeed = 20261213u;
constexpr int kMapSize = 150;
constexpr int kPrisoners = 1000;
constexpr int kWorkers = 200;
// Frames run before timing, so that routes are found and people settle.
constexpr int kWarmUpFrames = 300;

// A 150 x 150 prison whose cells hold 1,000 prisoners (a holding cell each
// row of a block, shared) and 200 workmen about the grounds.
class FullPrison : public CellBlockPrison
{
public:
    FullPrison() : CellBlockPrison(kMapSize, kSeed)
    {
        for (int i = 0; i < kPrisoners; ++i)
            AddPrisoner();
        for (int i = 0; i < kWorkers; ++i)
            AddAnywhere(WorldObject::TypeEntityWorkman);
        for (int frame = 0; frame < kWarmUpFrames; ++frame)
            Update();
    }
};

FullPrison& ThePrison()
{
    static FullPrison prison;
    return prison;
}

// One world update with 1,000 prisoners and 200 workers; the median and
// 95th percentile of the timed updates are reported as counters.
void BM_WorldUpdateFullPrison(benchmark::State& state)
{
    FullPrison& prison = ThePrison();
    TimeEachUpdate(state, [&prison] { return prison.Update(); });
    int prisoners = 0;
    World& world = prison.GetWorld();
    for (int i = 0; i < world.m_objects.Size(); ++i)
        prisoners += world.m_objects.ValidIndex(i) && world.m_objects[i]->m_type == WorldObject::TypeEntityPrisoner;
    state.counters["prisoners"] = prisoners;
}
BENCHMARK(BM_WorldUpdateFullPrison)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

// The same updates under the profiler, whose sections are printed.
void BM_WorldUpdateFullPrisonProfiled(benchmark::State& state)
{
    FullPrison& prison = ThePrison();
    ProfileEachUpdate(state, [&prison] { return prison.Update(); });
}
BENCHMARK(BM_WorldUpdateFullPrisonProfiled)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
