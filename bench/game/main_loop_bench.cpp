// Frames per second of the main loop (update, render into the offscreen
// buffer, sound, buffer swap) on a freshly generated prison, in a 1280 x 720
// window. Run it under an X server (xvfb-run with Mesa's software renderer
// measures llvmpipe).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app.h"
#include "preferences.h"
#include "source_paths.h"
#include "startup.h"
#include "world/world.h"

namespace
{

constexpr int kWindowW = 1280;
constexpr int kWindowH = 720;

// The game started once for every run, in a home of its own.
void StartGame()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    char pattern[] = "/tmp/halvorn_bench_XXXXXX";
    if (!mkdtemp(pattern))
        std::perror("mkdtemp");
    setenv("HOME", pattern, 1);
    if (chdir(HALVORN_SOURCE_ROOT) != 0)
        std::perror("chdir");
    // A later start at a chosen size: the preferences file is missing, so
    // loading keeps these.
    g_preferences.m_firstTime = false;
    g_preferences.m_screenW = kWindowW;
    g_preferences.m_screenH = kWindowH;
    g_preferences.m_screenWindowed = true;
    StartUp();
}

void BM_MainLoopFrame(benchmark::State& state)
{
    StartGame();
    g_app->m_interface.m_camera.x = static_cast<float>(g_app->m_world->m_numCellsX) / 2.0f;
    g_app->m_interface.m_camera.y = static_cast<float>(g_app->m_world->m_numCellsY) / 2.0f;
    for (auto _ : state)
        RunFrame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MainLoopFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
