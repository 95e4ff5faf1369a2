#include <benchmark/benchmark.h>

#include <vector>

#include "time_lapse_encoder.h"

// The encoder thread's work for one 1280 x 720 frame of a time-lapse: the
// colour conversion and the Theora encoding, written to nowhere. Two
// pictures take turns, so every frame differs from the one before.
namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

std::vector<unsigned char> Picture(int shift)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(kWidth * kHeight * 3));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            unsigned char* pixel = &rgb[static_cast<size_t>((y * kWidth + x) * 3)];
            // Cells of 16 pixels in a few colours, like a prison seen whole.
            const int cell = ((x + shift) / 16 + y / 16 * 7) % 5;
            pixel[0] = static_cast<unsigned char>(60 + cell * 35);
            pixel[1] = static_cast<unsigned char>(120 + (cell * 53) % 90);
            pixel[2] = static_cast<unsigned char>(40 + (x ^ y) % 30);
        }
    return rgb;
}

void BM_TimeLapseEncodeFrame(benchmark::State& state)
{
    TimeLapseEncoder::Settings settings;
    settings.m_width = kWidth;
    settings.m_height = kHeight;
    TimeLapseEncoder encoder;
    if (!encoder.Open("/dev/null", settings, 1))
    {
        state.SkipWithError("the encoder could not be made");
        return;
    }
    const std::vector<unsigned char> pictures[2] = {Picture(0), Picture(3)};
    int frame = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(encoder.WriteFrame(pictures[frame++ % 2].data()));
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TimeLapseEncodeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
