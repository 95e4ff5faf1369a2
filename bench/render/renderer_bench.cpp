// Frames drawn through the renderer in a real window: run under an X server
// (xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 measures Mesa's llvmpipe).
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_window.h"
#include "render/renderer.h"
#include "resource/bitmap.h"
#include "resource/font_set.h"
#include "resource/image.h"

namespace
{

// Sprite positions wrap inside kWidth - 32 and kHeight - 32, so each 32 x 32 sprite lies wholly on
// screen.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSprites = 10000;
constexpr int kTextLines = 2000;

// The window, renderer, file system and fonts, made once for every run.
class BenchWindow
{
public:
    // If the window cannot be opened, m_ready stays false and every benchmark skips with an error
    // instead of drawing.
    BenchWindow()
    {
        if (!OpenBenchWindow(kWidth, kHeight))
            return;
        // The bitmap font is loaded under the name "verdana" before that name is made the default.
        g_resource->GetFontSet("verdana")->LoadBitmapFont("fonts/verdana-bold.bmp", 16, 1.0f);
        g_renderer->SetDefaultFont("verdana");
        // Blending is switched on once here and stays on for every frame of both benchmarks.
        glEnable(GL_BLEND);

        // A 32 x 32 bitmap filled with one opaque colour, made into the texture that each blit
        // draws.
        auto* bitmap = new Bitmap(32, 32);
        bitmap->Clear(Colour(200, 120, 40, 255));
        m_sprite = std::make_unique<Image>(bitmap);
        m_sprite->m_ownsBitmap = true;
        m_sprite->MakeTexture(true, false);
        m_ready = true;
    }

    bool m_ready = false;
    std::unique_ptr<Image> m_sprite;
};

// Function-local static: the window and the sprite are made on first use and shared by both
// benchmarks.
BenchWindow& Window()
{
    static BenchWindow window;
    return window;
}

void StartFrame()
{
    // Each frame first resets the projection to the window's pixel size and clears, as a real
    // frame would.
    g_renderer->Set2DProjection(0, kWidth, kHeight, 0);
    g_renderer->ClearScreen(true, false);
}

void EndFrame(benchmark::State& state, int drawCalls)
{
    // Waits for the GPU to finish. The fps counter divides iterations by elapsed time because of
    // kIsRate.
    glFinish();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls_per_frame"] = drawCalls;
}

// Immediate mode issues one draw per blit.
void BM_SpriteBlits(benchmark::State& state)
{
    BenchWindow& window = Window();
    if (!window.m_ready)
    {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state)
    {
        StartFrame();
        for (int i = 0; i < kSprites; ++i)
        {
            // For example, i = 100 gives x = 3700 % 1248 = 1204 and y = 5300 % 688 = 484.
            float x = static_cast<float>((i * 37) % (kWidth - 32));
            float y = static_cast<float>((i * 53) % (kHeight - 32));
            g_renderer->Blit(window.m_sprite.get(), x, y, 32, 32, Colour(255, 255, 255, 255));
        }
        // Without glFinish the loop would time only the queuing of commands; with it and
        // UseRealTime, the GPU's work is counted too.
        glFinish();
    }
    EndFrame(state, kSprites);
}
BENCHMARK(BM_SpriteBlits)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each line is laid out into the font's vertex array and drawn at once.
void BM_TextLines(benchmark::State& state)
{
    BenchWindow& window = Window();
    if (!window.m_ready)
    {
        state.SkipWithError("no window");
        return;
    }
    // One line is built once, outside the loop, and drawn again and again, so only layout and
    // drawing are measured.
    LString line = MakeLString("Prisoner 1042 needs food, sleep and a shower");
    for (auto _ : state)
    {
        StartFrame();
        g_renderer->SetFont("verdana", false);
        // For example, i = 100 draws at x = 1300 % 400 = 100 and y = 900 % 720 = 180.
        for (int i = 0; i < kTextLines; ++i)
            g_renderer->TextSimple(static_cast<float>((i * 13) % 400), static_cast<float>((i * 9) % kHeight),
                                   Colour(255, 255, 255, 255), 14, line);
        glFinish();
    }
    // A draw count of one per line matches the comment above: each line is one draw.
    EndFrame(state, kTextLines);
}
BENCHMARK(BM_TextLines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
