// Frames per second of the main loop (update, render into the offscreen
// buffer, sound, buffer swap) on a freshly generated prison, in a 1280 x 720
// window. Run it under an X server (xvfb-run with Mesa's software renderer
// measures llvmpipe).

#include <benchmark/benchmark.h>

#include "app.h"
#include "started_game.h"
#include "startup.h"
#include "world/world.h"

namespace
{

constexpr int kWindowW = 1280;
constexpr int kWindowH = 720;

void BM_MainLoopFrame(benchmark::State& state)
{
    StartBenchGame(kWindowW, kWindowH);
    g_app->m_interface.m_camera.x = static_cast<float>(g_app->m_world->m_numCellsX) / 2.0f;
    g_app->m_interface.m_camera.y = static_cast<float>(g_app->m_world->m_numCellsY) / 2.0f;
    for (auto _ : state)
        RunFrame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MainLoopFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
