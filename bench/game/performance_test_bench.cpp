// The game's own performance test on a generated 150 x 150 prison in a
// 1280 x 720 window: a minute of the main loop with the whole map in view.
// Prints the row the test appended to its file; the frames and the shortest,
// average and longest frame time (ms) are the counters. Run it under an X
// server (xvfb-run with Mesa's software renderer measures llvmpipe).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app.h"
#include "debug/hi_res_time.h"
#include "dialog/dialog_manager.h"
#include "generated_prison.h"
#include "interface/performance_test_window.h"
#include "performance_test.h"
#include "started_game.h"
#include "startup.h"
#include "world/world.h"

namespace
{

constexpr int kWindowW = 1280;
constexpr int kWindowH = 720;
constexpr int kMapSide = 150;
constexpr unsigned kSeed = 1500u;
// A guard for a game that stopped stepping its world, never a timing.
constexpr double kGiveUpSeconds = 600.0;

void MakePrison()
{
    g_app->CloseMap();
    g_app->m_world = new World;
    g_app->m_world->Initialise(kMapSide, kMapSide);
    g_app->m_world->GenerateNewWorld(kSeed);
    GeneratedPrison prison(g_app->m_world, kSeed);
    g_app->m_mapName = "bench-prison-150x150";
}

std::string LastLine(const std::string& path)
{
    std::ifstream file(path);
    std::string last;
    for (std::string line; std::getline(file, line);)
        last = line;
    return last;
}

void BM_PerformanceTest(benchmark::State& state)
{
    StartBenchGame(kWindowW, kWindowH);
    for (auto _ : state)
    {
        state.PauseTiming();
        MakePrison();
        // Not frames of the test: the first ever only starts the frame
        // timer, and the next sets the new prison up.
        RunFrame();
        RunFrame();
        state.ResumeTiming();
        g_app->m_world->m_performanceTest = new PerformanceTest;
        g_dialogManager->RegisterWindow(new PerformanceTestWindow, nullptr);
        const double giveUp = GetHighResTime() + kGiveUpSeconds;
        while (g_app->m_world && g_app->m_world->m_performanceTest && GetHighResTime() < giveUp)
            RunFrame();
    }
    const std::string row = LastLine(PerformanceTest::GetFilename());
    std::printf("%s\n%s\n", PerformanceTest::GetFilename().c_str(), row.c_str());
    // ",date,frames,min,avg,max,..."
    std::vector<std::string> fields;
    std::stringstream stream(row);
    for (std::string field; std::getline(stream, field, ',');)
        fields.push_back(field);
    if (fields.size() < 6)
    {
        state.SkipWithError("the performance test wrote no row");
        return;
    }
    state.counters["frames"] = std::atof(fields[2].c_str());
    state.counters["min_ms"] = std::atof(fields[3].c_str());
    state.counters["avg_ms"] = std::atof(fields[4].c_str());
    state.counters["max_ms"] = std::atof(fields[5].c_str());
}
BENCHMARK(BM_PerformanceTest)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
