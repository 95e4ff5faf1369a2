// Laying out 10,000 characters of text with a shipped font, into the kind of
// array every DrawText reuses: after the first frame nothing is allocated.
#include <benchmark/benchmark.h>

#include "../render/allocation_counter.h"
#include "filesys/binary_reader.h"
#include "render/vertex_array_opengl.h"
#include "resource/bitmap.h"
#include "resource/bitmap_font.h"
#include "source_paths.h"
#include "text/lstring.h"

namespace {

// The text is cut to exactly this many characters, which is also the item count of both
// benchmarks.
constexpr int kCharacters = 10000;

// Appends the phrase until it reaches kCharacters, then resize trims it, ending part-way through a
// phrase.
LString MakeText()
{
    const char32_t* words = U"Prisoner 4521 moved to cell block C at 08:45; guards report calm. ";
    LString text;
    while (static_cast<int>(text.size()) < kCharacters)
        text += words;
    text.resize(kCharacters);
    return text;
}

void BM_TextLayout(benchmark::State& state)
{
    // An absolute path from the source root, so this benchmark does not depend on the working
    // directory.
    BinaryFileReader reader(HALVORN_SOURCE_ROOT "/data/fonts/verdana-bold.bmp");
    Bitmap glyphs(&reader, "bmp");
    BitmapFont font(&glyphs, 0);
    LString text = MakeText();
    VertexArrayOpenGL array;
    // The first layout grows the array to full size before the count starts, so the counter shows
    // only allocations made during the timed frames.
    font.PrepareText2D(&array, 0, 0, 14, false, text);  // warm
    size_t before = CountAllocations();
    for (auto _ : state)
    {
        // Clearing first keeps the array holding one layout's vertices instead of piling them up
        // frame after frame.
        array.Clear();
        font.PrepareText2D(&array, 0, 0, 14, false, text);
        benchmark::DoNotOptimize(array.m_positions);
    }
    state.counters["allocations"] = static_cast<double>(CountAllocations() - before);
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_TextLayout);

// Measures the width of the same text with no vertex array, for comparison with the full layout.
void BM_TextWidth(benchmark::State& state)
{
    BinaryFileReader reader(HALVORN_SOURCE_ROOT "/data/fonts/verdana-bold.bmp");
    Bitmap glyphs(&reader, "bmp");
    BitmapFont font(&glyphs, 0);
    LString text = MakeText();
    for (auto _ : state)
        benchmark::DoNotOptimize(font.GetTextWidth(text, 14));
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_TextWidth);

}  // namespace
