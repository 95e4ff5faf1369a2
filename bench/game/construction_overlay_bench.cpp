// Both of a frame's drawings of build orders and plans on a 300 x 300 map
// with the whole map in view: a pending 100 x 100 floor proposal, 20
// committed jobs and 500 plans, in a 1280 x 720 window. Needs an X server
// (xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 measures Mesa's llvmpipe).
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app.h"
#include "bench_window.h"
#include "render/renderer.h"
#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/work/construction_system.h"
#include "world/world.h"

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kMapSide = 300;
constexpr int kProposalSide = 100;
constexpr int kJobs = 20;
constexpr int kPlans = 500;
constexpr int kPlanRowLength = 100;

class BenchOrders
{
public:
    BenchOrders()
    {
        // Without a window m_ready stays false and the benchmark skips itself.
        if (!OpenBenchWindow(kWidth, kHeight))
            return;
        m_app = std::make_unique<App>();
        m_app->m_world = new World();
        m_app->m_world->Initialise(kMapSide, kMapSide);
        m_app->m_worldRenderer.SetupSpriteBanks();
        Interface& view = m_app->m_interface;
        view.m_screenW = kWidth;
        view.m_screenH = kHeight;
        // The map side over the window height: 300 / 720 ≈ 0.417.
        view.m_zoom = static_cast<float>(kMapSide) / kHeight;
        // The camera sits at the map's centre, (150, 150).
        view.m_camera.x = view.m_camera.y = kMapSide / 2.0f;
        view.m_mode = BuildModes::ModeConstruction;

        ConstructionSystem& orders = *m_app->m_world->m_constructionSystem;
        // Committed walls, each a line of ten cells, left running.
        for (int i = 0; i < kJobs; ++i)
        {
            auto* job = new ConstructionJob(BuildModes::ModeConstruction, MaterialLibrary::MaterialBrickWall, 160,
                                            10 + 2 * i, 10, 1);
            // Each job is evaluated before it is marked running and added to the list.
            orders.EvaluateJob(*job);
            job->m_status = ConstructionJob::StatusRunning;
            orders.m_jobs.PutDataAtEnd(job);
        }
        // Plans in rows of a hundred, shown.
        for (int i = 0; i < kPlans; ++i)
            orders.LookupPlanningJob(10 + i % kPlanRowLength, 200 + 2 * (i / kPlanRowLength))->m_material =
                MaterialLibrary::MaterialConcreteWall;
        orders.Propose_Construction(MaterialLibrary::MaterialConcreteFloor, 20, 20, kProposalSide, kProposalSide);
        // Ready only if the 100 x 100 proposal at (20, 20) holds all 10000 cells.
        m_ready = orders.m_proposal.m_cells.Size() == kProposalSide * kProposalSide;
    }

    bool m_ready = false;
    std::unique_ptr<App> m_app;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // For an even count this takes the upper of the two middle values; with 4 frames it is index 2
    // of the sorted copy.
    return values[values.size() / 2];
}

void BM_ConstructionDrawing(benchmark::State& state)
{
    // Static, so the window, world and orders are built once and shared by every run of this
    // benchmark.
    static BenchOrders bench;
    if (!bench.m_ready)
    {
        state.SkipWithError("no window, or the proposal lost cells");
        return;
    }
    Interface& view = bench.m_app->m_interface;
    const ConstructionSystem& orders = *bench.m_app->m_world->m_constructionSystem;
    using Clock = std::chrono::steady_clock;
    std::vector<double> frameMs;
    for (auto _ : state)
    {
        g_renderer->ClearScreen(true, true);
        float left, right, top, bottom;
        view.GetViewBounds(left, right, top, bottom);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(left, right, bottom, top, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The clock starts after the clear and the projection setup, so only the two drawings and
        // glFinish are timed.
        const Clock::time_point start = Clock::now();
        orders.DebugRender(true, false);
        orders.DebugRender(false, true);
        // Waits until GL has finished the drawing, so that the time covers the rendering itself
        // and not just the submission of commands.
        glFinish();
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // The flip falls outside the timed span.
        g_windowManager->Flip();
    }
    // The median of the timed spans, which leaves out the clear and the flip that the benchmark's
    // own time includes.
    state.counters["median_ms"] = Median(frameMs);
}
BENCHMARK(BM_ConstructionDrawing)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
