#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "cell_block_prison.h"
#include "world/people/prisoner.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{

constexpr unsigned kSeed = 20261214u;
constexpr int kMapSize = 150;
constexpr int kDoctors = 10;
constexpr int kFights = 20;
// One guard for every ten prisoners.
constexpr int kPrisonersPerGuard = 10;
// Frames run before the fights start, so that routes are found and people settle.
constexpr int kWarmUpFrames = 300;

// A 150 x 150 prison with misconduct on: prisoners in their cells, guards and
// doctors about the grounds, and pairs of cellmates set fighting each other.
class FightingPrison : public CellBlockPrison
{
public:
    explicit FightingPrison(int prisoners) : CellBlockPrison(kMapSize, kSeed)
    {
        GetWorld().m_enabledMisconduct = true;
        // Added in cell order, so each pair shares a holding cell.
        std::vector<Prisoner*> inmates;
        for (int i = 0; i < prisoners; ++i)
            inmates.push_back(AddPrisoner());
        for (int i = 0; i < prisoners / kPrisonersPerGuard; ++i)
            AddAnywhere(WorldObject::TypeEntityGuard);
        for (int i = 0; i < kDoctors; ++i)
            AddAnywhere(WorldObject::TypeEntityDoctor);
        for (int frame = 0; frame < kWarmUpFrames; ++frame)
            Update();
        for (int fight = 0; fight < kFights && 2 * fight + 1 < prisoners; ++fight)
            SetFighting(*inmates[2 * fight], *inmates[2 * fight + 1]);
    }

private:
    static void SetFighting(Prisoner& a, Prisoner& b)
    {
        a.m_misbehavior = Prisoner::MisbehaviorFighting;
        a.m_targetObject = b.m_id;
        b.m_misbehavior = Prisoner::MisbehaviorFighting;
        b.m_targetObject = a.m_id;
    }
};

int CountFighting(World& world)
{
    int fighting = 0;
    for (int i = 0; i < world.m_objects.Size(); ++i)
    {
        if (!world.m_objects.ValidIndex(i) || world.m_objects[i]->m_type != WorldObject::TypeEntityPrisoner)
            continue;
        fighting += static_cast<Prisoner*>(world.m_objects[i])->IsFighting() ? 1 : 0;
    }
    return fighting;
}

// One world update with the argument's prisoners, a tenth as many guards, 10
// doctors and 20 fights begun just before the first timed update; the median
// and 95th percentile against the 1.7 ms tick goal, and how many men still
// fight at the end.
void BM_WorldUpdateWithFights(benchmark::State& state)
{
    auto prison = std::make_unique<FightingPrison>(static_cast<int>(state.range(0)));
    TimeEachUpdate(state, [&prison] { return prison->Update(); });
    state.counters["fighting_at_end"] = CountFighting(prison->GetWorld());
}
BENCHMARK(BM_WorldUpdateWithFights)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// The same updates of a prison of its own under the profiler, whose
// sections are printed.
void BM_WorldUpdateWithFightsProfiled(benchmark::State& state)
{
    auto prison = std::make_unique<FightingPrison>(static_cast<int>(state.range(0)));
    ProfileEachUpdate(state, [&prison] { return prison->Update(); });
}
BENCHMARK(BM_WorldUpdateWithFightsProfiled)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace
