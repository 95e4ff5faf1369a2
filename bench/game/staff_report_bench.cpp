// A frame of the staff report and of the prisoners report over a 150 x 150
// prison of 1,000 prisoners in three categories and 200 staff of every
// trade, drawn onto a renderer that only takes the shapes and texts down,
// with the mouse resting on the report.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "app.h"
#include "debug/hi_res_time.h"
#include "dialog/dialog_manager.h"
#include "filesys/file_system.h"
#include "generated_prison.h"
#include "gucci/fake_input_manager.h"
#include "gucci/fake_window_manager.h"
#include "interface/reports_window.h"
#include "render/recording_renderer.h"
#include "source_paths.h"
#include "world/people/prisoner.h"
#include "world/world.h"

namespace
{

constexpr int kMapSide = 150;
constexpr unsigned kSeed = 1500u;
constexpr int kPrisoners = 1000;
constexpr int kWindowW = 1280;
constexpr int kWindowH = 720;
// 200 staff: guards most, then the other trades.
constexpr struct
{
    int type;
    int count;
} kStaff[] = {
    {WorldObject::TypeEntityGuard, 120},    {WorldObject::TypeEntityDogHandler, 10},
    {WorldObject::TypeEntityWorkman, 25},   {WorldObject::TypeEntityCook, 15},
    {WorldObject::TypeEntityJanitor, 15},   {WorldObject::TypeEntityGardener, 5},
    {WorldObject::TypeEntityDoctor, 5},     {WorldObject::TypeEntityWarden, 1},
    {WorldObject::TypeEntityAccountant, 4},
};

// Makes one person of the given type at a random open point of the prison and adds it to the
// world. The object is handed back so the caller can set what the type alone leaves open, such as
// a prisoner's category.
WorldObject* Populate(World& world, GeneratedPrison& prison, int type)
{
    WorldObject* person = WorldObject::Create(type);
    person->m_pos = prison.RandomOpenPoint();
    world.AddObject(person);
    return person;
}

void BM_StaffReportFrame(benchmark::State& state)
{
    if (chdir(HALVORN_SOURCE_ROOT) != 0)
        std::perror("chdir");
    FileSystem fileSystem;
    g_fileSystem = &fileSystem;
    FakeWindowManager screen(kWindowW, kWindowH);
    g_windowManager = &screen;
    FakeInputManager input;
    g_inputManager = &input;
    RecordingRenderer renderer;
    renderer.m_glyphWidth = 0.5f;
    g_renderer = &renderer;
    SetFrameTime(1.0 / 30.0);
    {
        App app;
        app.m_world = new World();
        app.m_world->Initialise(kMapSide, kMapSide);
        GeneratedPrison prison(app.m_world, kSeed);
        for (int i = 0; i < kPrisoners; ++i)
        {
            // i % 3 runs 0, 1, 2 in turn, so the prisoners take the three categories from
            // CategoryMinSec on. Prisoners 0, 3, 6 and so on get the first, 1, 4, 7 the next. Of
            // 1,000 that makes 334, 333 and 333.
            auto* prisoner = dynamic_cast<Prisoner*>(Populate(*app.m_world, prison, WorldObject::TypeEntityPrisoner));
            prisoner->m_category = Prisoner::CategoryMinSec + i % 3;
        }
        // The counts in kStaff add up to the 200 staff: 120 + 10 + 25 + 15 + 15 + 5 + 5 + 1 + 4.
        for (const auto& trade : kStaff)
        {
            for (int i = 0; i < trade.count; ++i)
                Populate(*app.m_world, prison, trade.type);
        }

        DialogManager dialogs;
        g_dialogManager = &dialogs;
        // state.range(0) is one of the two report kinds passed as Args below, so each run opens
        // either the staff report or the prisoners report.
        ReportsWindow::OpenReportsScreen(static_cast<int>(state.range(0)));
        // On the report's canvas, among the people.
        input.m_mouseX = kWindowW - 300;
        input.m_mouseY = 200;
        for (auto _ : state)
        {
            // The recorder's lists are emptied before every frame. They then hold one frame's
            // shapes and texts, and the texts counter reports a single frame rather than a running
            // total.
            renderer.m_shapes.clear();
            renderer.m_texts.clear();
            dialogs.Render();
            benchmark::DoNotOptimize(renderer.m_texts.data());
        }
        state.counters["texts"] = static_cast<double>(renderer.m_texts.size());
        // The windows are closed and the manager updated while g_dialogManager still points at it,
        // before the app and its world leave scope.
        dialogs.CloseAllWindows();
        dialogs.Update();
        g_dialogManager = nullptr;
    }
    // The globals are cleared only after the app's scope has ended, so they still point at live
    // objects while the app is destroyed.
    SetFrameTime(0.0);
    g_renderer = nullptr;
    g_inputManager = nullptr;
    g_windowManager = nullptr;
    g_fileSystem = nullptr;
}
BENCHMARK(BM_StaffReportFrame)
    ->Arg(ReportsWindow::ReportStaff)
    ->Arg(ReportsWindow::ReportPrisoners)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
