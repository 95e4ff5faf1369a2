// Composing the "Objects" atlas from its three shipped pictures, at full and
// at half size, and one frame's set-up of the world renderer's passes (view
// bounds and the choice of passes by mode and options) over a 150 x 150
// prison.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app.h"
#include "filesys/binary_reader.h"
#include "filesys/file_system.h"
#include "generated_prison.h"
#include "render/object_atlas.h"
#include "resource/bitmap.h"
#include "source_paths.h"
#include "world/world.h"

namespace
{

constexpr int kMapSide = 150;
constexpr unsigned kSeed = 1500u;

// Loads each of ObjectAtlas::NumSources pictures once. A file whose reader cannot be had becomes a
// default-constructed Bitmap, so Compose is always given NumSources non-null pointers.
class AtlasSources
{
public:
    AtlasSources()
    {
        // The source file names are relative to the repository root; a failed chdir is only
        // reported, and the load goes on.
        if (chdir(HALVORN_SOURCE_ROOT) != 0)
            std::perror("chdir");
        g_fileSystem = &m_fileSystem;
        for (int i = 0; i < ObjectAtlas::NumSources; ++i)
        {
            std::unique_ptr<BinaryReader> reader(m_fileSystem.GetBinaryReader(ObjectAtlas::s_sourceFiles[i]));
            m_bitmaps[i] = reader ? std::make_unique<Bitmap>(reader.get(), "png") : std::make_unique<Bitmap>();
            m_sources[i] = m_bitmaps[i].get();
        }
    }

    // The pointers stay owned by m_bitmaps and are valid as long as this object lives.
    const Bitmap* const* Get() const { return m_sources; }

private:
    FileSystem m_fileSystem;
    std::unique_ptr<Bitmap> m_bitmaps[ObjectAtlas::NumSources];
    // Mirrors m_bitmaps as plain const pointers, so the whole set can be passed as one array to
    // Compose.
    const Bitmap* m_sources[ObjectAtlas::NumSources];
};

// A function-local static, so the pictures are read on the first call, before the timed loop, and
// are shared by both arguments' runs.
AtlasSources& Sources()
{
    static AtlasSources sources;
    return sources;
}

void BM_ComposeObjectAtlas(benchmark::State& state)
{
    // Arg(0) composes the atlas at full size and Arg(1) at half size.
    bool halve = state.range(0) != 0;
    const Bitmap* const* sources = Sources().Get();
    for (auto _ : state)
    {
        // The atlas is freed at the end of each iteration, so its allocation and release are part
        // of the measured time.
        std::unique_ptr<Bitmap> atlas(ObjectAtlas::Compose(sources, halve));
        benchmark::DoNotOptimize(atlas->m_pixels);
    }
}
BENCHMARK(BM_ComposeObjectAtlas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FramePassSetUp(benchmark::State& state)
{
    FileSystem fileSystem;
    if (chdir(HALVORN_SOURCE_ROOT) != 0)
        std::perror("chdir");
    g_fileSystem = &fileSystem;
    App app;
    app.m_world = new World();
    app.m_world->Initialise(kMapSide, kMapSide);
    GeneratedPrison prison(app.m_world, kSeed);
    // Centres the camera on the map: 150 / 2.0f puts it at cell 75 on both axes.
    app.m_interface.m_camera.x = kMapSide / 2.0f;
    app.m_interface.m_camera.y = kMapSide / 2.0f;
    app.m_interface.m_zoom = 0.1f;
    app.m_worldRenderer.m_roofs = true;
    app.m_world->m_enabledVisibility = true;

    int x0, x1, y0, y1;
    for (auto _ : state)
    {
        app.m_worldRenderer.Render();
        app.m_worldRenderer.GetViewBounds(x0, x1, y0, y1);
        // Summing two of the bounds keeps GetViewBounds from being optimised away.
        benchmark::DoNotOptimize(x1 + y1);
    }
    // Closing the map comes after the loop, so its teardown is not timed.
    app.CloseMap();
}
BENCHMARK(BM_FramePassSetUp);

}  // namespace
