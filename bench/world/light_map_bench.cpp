// One complete light-map sweep of a 150 x 150 generated prison with a lit
// lamp on every floor cell: the cost per cell of what the game spreads over
// a quarter of a second of frames.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_world.h"
#include "generated_prison.h"
#include "world/facilities/light_map.h"
#include "world/world.h"

namespace
{

constexpr int kMapSide = 150;
constexpr unsigned kSeed = 4242u;
constexpr double kSweepSeconds = 1.0 / LightMap::SweepsPerSecond;

// Built once for the run; the application object names its world.
class LampLitPrison
{
public:
    LampLitPrison()
    {
        World& world = NewBenchWorld(m_app, m_fileSystem, kMapSide);
        GeneratedPrison prison(&world, kSeed);
        for (int x = 0; x < kMapSide; ++x)
        {
            for (int y = 0; y < kMapSide; ++y)
            {
                if (!world.GetCell(x, y)->GetMaterial()->m_blockMovement)
                    AddBenchObject(world, WorldObject::TypeLight, Vector2(x + 0.5f, y + 0.5f));
            }
        }
    }

    LightMap& Lights()
    {
        // Other benchmarks of the run point the application elsewhere.
        g_app = &m_app;
        return *m_app.m_world->m_lightMap;
    }

    // Every lamp shines, as switched-on lights do each frame.
    void ShineLamps()
    {
        World& world = *m_app.m_world;
        for (int x = 0; x < kMapSide; ++x)
        {
            for (int y = 0; y < kMapSide; ++y)
                world.m_lightMap->ProvideLight(x, y, 1.0f);
        }
    }

private:
    FileSystem m_fileSystem;
    App m_app;
};

void BM_LightMapSweep(benchmark::State& state)
{
    static LampLitPrison prison;
    LightMap& lights = prison.Lights();
    for (auto _ : state)
    {
        state.PauseTiming();
        prison.ShineLamps();
        state.ResumeTiming();
        // In frames no longer than the map takes, as the game's are.
        for (double left = kSweepSeconds; left > 0.0; left -= LightMap::MaxFrameSeconds)
            lights.Sweep(std::min(left, LightMap::MaxFrameSeconds));
    }
    state.counters["per_cell"] = benchmark::Counter(static_cast<double>(kMapSide) * kMapSide,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_LightMapSweep)->Unit(benchmark::kMillisecond);

}  // namespace
