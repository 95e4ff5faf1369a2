// Frames of a 150 x 150 prison with 1,000 prisoners walking, drawn by the
// world renderer's whole pass stack at its default options in a 1280 x 720
// window: at play zoom (64 pixels a cell) and with the whole map in view,
// without fog of war, with it and its blueprint, and with it under roofs;
// each with the time of every pass. Needs an X server (xvfb-run with
// LIBGL_ALWAYS_SOFTWARE=1 measures Mesa's llvmpipe).
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "bench_window.h"
#include "generated_prison.h"
#include "profiler/profiler.h"
#include "render/render_pass.h"
#include "render/renderer.h"
#include "world/people/prisoner.h"
#include "world/world.h"

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kMapSide = 150;
constexpr int kPrisoners = 1000;
constexpr unsigned kSeed = 1500u;
constexpr float kPlayPixelsPerCell = 64.0f;
constexpr float kStepPerFrame = 0.05f;
// Frames drawn under the profiler for the per-pass times, apart from the
// timed frames: the profiler drains the pipeline at every scope.
constexpr int kProfiledFrames = 20;
// Passes quicker than this are left out of the profile.
constexpr double kProfileFloorMs = 0.05;

class BenchPrison
{
public:
    BenchPrison()
    {
        if (!OpenBenchWindow(kWidth, kHeight))
            return;
        m_app = std::make_unique<App>();
        m_app->m_world = new World();
        m_app->m_world->Initialise(kMapSide, kMapSide);
        GeneratedPrison prison(m_app->m_world, kSeed);
        for (int i = 0; i < kPrisoners; ++i)
        {
            WorldObject* prisoner = WorldObject::Create(WorldObject::TypeEntityPrisoner);
            prisoner->m_pos = prison.RandomOpenPoint();
            m_app->m_world->AddObject(prisoner);
            m_prisoners.push_back(prisoner);
        }
        m_app->m_worldRenderer.SetupSpriteBanks();
        m_app->m_interface.m_screenW = kWidth;
        m_app->m_interface.m_screenH = kHeight;
        m_ready = true;
    }

    // Everyone takes a step round a small circle: every person's drawing
    // is rebuilt each frame, as when they walk.
    void Walk()
    {
        ++m_frame;
        for (size_t i = 0; i < m_prisoners.size(); ++i)
        {
            float angle = static_cast<float>(m_frame + i) * kStepPerFrame;
            WorldObject* prisoner = m_prisoners[i];
            prisoner->m_or.Set(std::cos(angle), std::sin(angle));
            prisoner->m_pos += prisoner->m_or * kStepPerFrame;
            prisoner->WorldObject::Update(0.0f);
        }
    }

    bool m_ready = false;
    std::unique_ptr<App> m_app;
    std::vector<WorldObject*> m_prisoners;
    int m_frame = 0;
};

BenchPrison& Prison()
{
    static BenchPrison prison;
    return prison;
}

// Draws one frame of the world over the view; the change flags lowered after.
void DrawWorld(BenchPrison& prison)
{
    g_renderer->ClearScreen(true, true);
    float left, right, top, bottom;
    prison.m_app->m_interface.GetViewBounds(left, right, top, bottom);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    prison.m_app->m_worldRenderer.Render();
    glFinish();
    prison.m_app->m_world->ClearScratched();
}

void DrainPipeline()
{
    glFinish();
}

// The mean milliseconds of each pass over some profiled frames, as counters.
void ProfilePasses(BenchPrison& prison, benchmark::State& state)
{
    Profiler::Start();
    Profiler::SetPipelineDrain(DrainPipeline);
    g_profiler->m_doGlFinish = true;
    g_profiler->RenderStarted();
    // The first frame makes the scopes; then every scope is timed.
    prison.Walk();
    DrawWorld(prison);
    g_profiler->ExpandAll();
    g_profiler->ResetHistory();
    for (int frame = 0; frame < kProfiledFrames; ++frame)
    {
        prison.Walk();
        DrawWorld(prison);
    }
    for (int pass = 0; pass < NumRenderPasses; ++pass)
    {
        ProfiledElement* element = g_profiler->LookupElement(s_renderPassNames[pass]);
        if (!element)
            continue;
        double ms = 1000.0 * (element->m_historyTime + element->m_currentTime) / kProfiledFrames;
        if (ms >= kProfileFloorMs)
            state.counters[std::string("pass_") + s_renderPassNames[pass] + "_ms"] = ms;
    }
    g_profiler->RenderEnded();
    Profiler::Stop();
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    size_t index = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[index];
}

// First arg: 0 play zoom around the middle, 1 the whole map in view.
// Second arg: 0 no fog of war, 1 fog with its blueprint, 2 fog under roofs.
void BM_PrisonFrame(benchmark::State& state)
{
    BenchPrison& prison = Prison();
    if (!prison.m_ready)
    {
        state.SkipWithError("no window");
        return;
    }
    Interface& view = prison.m_app->m_interface;
    bool wholeMap = state.range(0) != 0;
    view.m_zoom = wholeMap ? static_cast<float>(kMapSide) / kHeight : 1.0f / kPlayPixelsPerCell;
    view.m_camera.x = kMapSide / 2.0f;
    view.m_camera.y = kMapSide / 2.0f;
    prison.m_app->m_world->m_enabledVisibility = state.range(1) != 0;
    prison.m_app->m_worldRenderer.m_roofs = state.range(1) == 2;

    using Clock = std::chrono::steady_clock;
    std::vector<double> worldMs, frameMs;
    for (auto _ : state)
    {
        prison.Walk();
        Clock::time_point start = Clock::now();
        DrawWorld(prison);
        Clock::time_point worldEnd = Clock::now();
        g_windowManager->Flip();
        Clock::time_point end = Clock::now();
        worldMs.push_back(std::chrono::duration<double, std::milli>(worldEnd - start).count());
        frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    state.counters["world_median_ms"] = Percentile(worldMs, 0.5);
    state.counters["world_p95_ms"] = Percentile(worldMs, 0.95);
    state.counters["frame_median_ms"] = Percentile(frameMs, 0.5);
    state.counters["frame_p95_ms"] = Percentile(frameMs, 0.95);
    state.counters["objects_drawn"] = prison.m_app->m_worldRenderer.GetNumVisibleObjects();
    ProfilePasses(prison, state);
}
BENCHMARK(BM_PrisonFrame)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace
