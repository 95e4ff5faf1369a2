// The fog of war's update over 1/60-s frames in a generated prison with the
// fog on, 1,000 prisoners in their cells and 100 guards indoors: the median
// frame, and apart from it the frames in which a pass begins, which also
// reveal round every guard and flip the buffers.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "cell_block_prison.h"
#include "debug/hi_res_time.h"
#include "math/random.h"
#include "world/security/visibility_system.h"
#include "world/work/supply_chain.h"

namespace
{

constexpr unsigned kSeed = 20261215u;
constexpr int kPrisoners = 1000;
constexpr int kGuards = 100;

class FoggedPrison : public CellBlockPrison
{
public:
    explicit FoggedPrison(int size) : CellBlockPrison(size, kSeed)
    {
        World& world = GetWorld();
        world.m_enabledVisibility = true;
        for (int i = 0; i < kPrisoners; ++i)
            AddPrisoner();
        const std::vector<Vector2> indoors = IndoorFloor(world);
        for (int i = 0; i < kGuards; ++i)
            AddBenchObject(world, WorldObject::TypeEntityGuard, indoors[g_random.rand() % indoors.size()]);
        // The census the fog reads for whether anyone is there to hide.
        world.m_supplyChain->CalculateShortages();
        SetFrameTime(Frame);
    }
    ~FoggedPrison() { SetFrameTime(0.0); }
    FoggedPrison(const FoggedPrison&) = delete;
    FoggedPrison& operator=(const FoggedPrison&) = delete;

    // One update of the fog; the seconds it took, and whether a pass began.
    // The prison made last names the application's world.
    double UpdateFog(bool& passBegan)
    {
        VisibilitySystem& fog = *GetWorld().m_visibilitySystem;
        const long long cells = static_cast<long long>(GetWorld().m_numCellsX) * GetWorld().m_numCellsY;
        const long long pass = fog.m_sweepCounter / cells;
        const double start = GetHighResTime();
        fog.Update(Frame);
        const double elapsed = GetHighResTime() - start;
        passBegan = fog.m_sweepCounter / cells != pass;
        return elapsed;
    }

private:
    // The centres of the indoor cells people can stand on.
    static std::vector<Vector2> IndoorFloor(World& world)
    {
        std::vector<Vector2> cells;
        for (int x = 0; x < world.m_numCellsX; ++x)
        {
            for (int y = 0; y < world.m_numCellsY; ++y)
            {
                const WorldCell* cell = world.GetCell(x, y);
                if (cell->m_indoor && !cell->GetMaterial()->m_blockMovement)
                    cells.emplace_back(x + 0.5f, y + 0.5f);
            }
        }
        return cells;
    }
};

// Fog updates of a prison of the argument's size; every frame's time, the
// median over all frames and over the frames that began a pass.
void BM_VisibilityUpdate(benchmark::State& state)
{
    auto prison = std::make_unique<FoggedPrison>(static_cast<int>(state.range(0)));
    std::vector<double> passFrames;
    std::vector<double> sweepFrames;
    for (auto _ : state)
    {
        bool passBegan = false;
        const double elapsed = prison->UpdateFog(passBegan);
        (passBegan ? passFrames : sweepFrames).push_back(elapsed);
        state.SetIterationTime(elapsed);
    }
    std::vector<double> all = sweepFrames;
    all.insert(all.end(), passFrames.begin(), passFrames.end());
    state.counters["median_ms"] = Percentile(all, 0.5) * 1000.0;
    state.counters["sweep_median_ms"] = Percentile(sweepFrames, 0.5) * 1000.0;
    state.counters["pass_median_ms"] = Percentile(passFrames, 0.5) * 1000.0;
    state.counters["pass_max_ms"] = Percentile(passFrames, 1.0) * 1000.0;
    state.counters["passes"] = static_cast<double>(passFrames.size());
}
BENCHMARK(BM_VisibilityUpdate)
    ->Arg(75)
    ->Arg(150)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1200);

}  // namespace
