// One frame of the interface over a crowded 150 x 150 prison (1,000
// prisoners and 200 guards) while the player drags a selection box across
// the whole 1280 x 720 window: hovering under the mouse and rebuilding the
// box's selection, without drawing.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "app.h"
#include "debug/hi_res_time.h"
#include "filesys/file_system.h"
#include "generated_prison.h"
#include "gucci/fake_input_manager.h"
#include "gucci/fake_window_manager.h"
#include "source_paths.h"
#include "world/world.h"

namespace
{

constexpr int kMapSide = 150;
constexpr unsigned kSeed = 1500u;
constexpr int kPrisoners = 1000;
constexpr int kGuards = 200;
constexpr int kWindowW = 1280;
constexpr int kWindowH = 720;
// A hundred cells across the window: its far corner lies inside the prison.
constexpr float kZoom = 100.0f / kWindowW;

void Populate(World& world, GeneratedPrison& prison, int type, int count)
{
    for (int i = 0; i < count; ++i)
    {
        WorldObject* person = WorldObject::Create(type);
        person->m_pos = prison.RandomOpenPoint();
        world.AddObject(person);
    }
}

void BM_InterfaceBoxSelectionFrame(benchmark::State& state)
{
    if (chdir(HALVORN_SOURCE_ROOT) != 0)
        std::perror("chdir");
    FileSystem fileSystem;
    g_fileSystem = &fileSystem;
    FakeWindowManager window(kWindowW, kWindowH);
    g_windowManager = &window;
    FakeInputManager input;
    g_inputManager = &input;
    SetFrameTime(1.0 / 30.0);
    {
        App app;
        app.m_world = new World();
        app.m_world->Initialise(kMapSide, kMapSide);
        GeneratedPrison prison(app.m_world, kSeed);
        Populate(*app.m_world, prison, WorldObject::TypeEntityPrisoner, kPrisoners);
        Populate(*app.m_world, prison, WorldObject::TypeEntityGuard, kGuards);

        Interface& ui = app.m_interface;
        ui.m_camera.Set(kMapSide / 2.0f, kMapSide / 2.0f);
        ui.m_zoom = kZoom;
        ui.ForceCameraJump();
        float left, right, top, bottom;
        ui.GetViewBounds(left, right, top, bottom);
        // Held from the window's top left corner to its bottom right.
        input.m_lmb = true;
        input.m_mouseX = kWindowW - 1;
        input.m_mouseY = kWindowH - 1;
        int selected = 0;
        for (auto _ : state)
        {
            ui.m_anchor.Set(left, top);
            ui.UpdateAndRender();
            selected = ui.NumSelected();
        }
        state.counters["selected"] = selected;
    }
    g_inputManager = nullptr;
    g_windowManager = nullptr;
    g_fileSystem = nullptr;
}
BENCHMARK(BM_InterfaceBoxSelectionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
