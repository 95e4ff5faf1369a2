// The Objects sub-toolbar's look at the rooms in view, which it takes every
// frame: a 150 x 150 prison of zoned blocks seen whole, zoomed out.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>

#include "app.h"
#include "filesys/file_system.h"
#include "generated_prison.h"
#include "gucci/fake_window_manager.h"
#include "interface/build_toolbar.h"
#include "source_paths.h"
#include "world/material_library.h"
#include "world/world.h"

namespace
{

constexpr int kMapSide = 150;
constexpr unsigned kSeed = 1500u;
constexpr int kWindowW = 1280;
constexpr int kWindowH = 720;
// Each block is one room, of these types in turn.
constexpr int kRoomTypes[] = {MaterialLibrary::ZoneCell, MaterialLibrary::ZoneCanteen, MaterialLibrary::ZoneYard,
                              MaterialLibrary::ZoneKitchen, MaterialLibrary::ZoneShower};

// Steps over the map with GeneratedPrison's block and street sizes, a street then a block, row by
// row. Each block's inside, one cell in from every edge, is zoned as the next room type.
void ZoneBlocks(World& world)
{
    int block = 0;
    constexpr int kStep = GeneratedPrison::kBlockWidth + GeneratedPrison::kStreet;
    constexpr int kRowStep = GeneratedPrison::kBlockHeight + GeneratedPrison::kStreet;
    // A row or column is zoned only while a whole block and its street fit before the map's edge.
    // A partial block at the far side is left unzoned.
    for (int y = GeneratedPrison::kStreet; y + kRowStep <= world.m_numCellsY; y += kRowStep)
    {
        for (int x = GeneratedPrison::kStreet; x + kStep <= world.m_numCellsX; x += kStep)
        {
            // block keeps counting across rows, so the types do not restart at each row. With five
            // types the sixth block is a cell again.
            const int type = kRoomTypes[block++ % std::size(kRoomTypes)];
            MaterialLibrary::SetZone(x + 1, y + 1, GeneratedPrison::kBlockWidth - 2, GeneratedPrison::kBlockHeight - 2,
                                     type);
        }
    }
}

void BM_RegenerateLikelyObjectListZoomedOut(benchmark::State& state)
{
    if (chdir(HALVORN_SOURCE_ROOT) != 0)
        std::perror("chdir");
    FileSystem fileSystem;
    g_fileSystem = &fileSystem;
    FakeWindowManager window(kWindowW, kWindowH);
    g_windowManager = &window;
    {
        App app;
        app.m_world = new World();
        app.m_world->Initialise(kMapSide, kMapSide);
        GeneratedPrison prison(app.m_world, kSeed);
        ZoneBlocks(*app.m_world);

        Interface& ui = app.m_interface;
        ui.m_camera.Set(kMapSide / 2.0f, kMapSide / 2.0f);
        // As far out as the camera goes: the whole map and its margin.
        ui.m_zoom = ui.m_targetZoom = 1.0f;
        ui.ClampCameraToWorld();

        // The toolbar is built and placed once. Only the likely-object list is rebuilt in the
        // timed loop.
        BuildToolbar toolbar(BuildModes::ModeObjects);
        toolbar.RebuildToolbar();
        toolbar.SetPosition(30.0f, kWindowH - 200.0f);
        toolbar.SetSize(400.0f, 100.0f);
        for (auto _ : state)
        {
            toolbar.RegenerateLikelyObjectList();
            benchmark::DoNotOptimize(toolbar.GetLikelyObjects().data());
        }
        // The count comes from the list built by the last iteration.
        state.counters["likely"] = static_cast<double>(toolbar.GetLikelyObjects().size());
    }
    // Cleared after the app's scope, so the app is destroyed while they still point at live
    // objects.
    g_windowManager = nullptr;
    g_fileSystem = nullptr;
}
BENCHMARK(BM_RegenerateLikelyObjectListZoomedOut)->Unit(benchmark::kMicrosecond);

}  // namespace
