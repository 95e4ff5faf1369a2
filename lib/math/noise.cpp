/*
 * Deterministic two-dimensional value noise in layers. Noise2D hashes an integer lattice point to
 * a value; SmoothedNoise2D blends each lattice point with its eight neighbours;
 * InterpolatedNoise2D cosine-blends the smoothed values at four lattice points around the
 * position; PerlinNoise2D sums that over octaves.
 */
#include "math/noise.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace
{
constexpr float kPi = 3.1415927f;
// Four corners at 0.0625, four sides at 0.125 and the centre at 0.25 sum to 1, so the blend is a
// weighted average of the nine samples.
constexpr float kCornerWeight = 0.0625f;
constexpr float kSideWeight = 0.125f;
constexpr float kCentreWeight = 0.25f;

// Truncates toward zero; coordinates beyond the int range are pinned to it
// rather than being undefined.
int Lattice(float v)
{
    // Written negated so that NaN, which fails every comparison, also lands here and returns
    // INT_MIN.
    if (!(v > static_cast<float>(INT_MIN)))
        return INT_MIN;
    if (!(v < static_cast<float>(INT_MAX)))
        return INT_MAX;
    // Within range, the cast truncates toward zero.
    return static_cast<int>(v);
}
}

float Noise2D(int x, int y)
{
    // Unsigned arithmetic wraps by definition and gives the same bits as the
    // classic signed hash.
    uint32_t n = static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * 57u;
    n = (n << 13) ^ n;
    // Masking to 31 bits keeps m non-negative before it is scaled.
    const uint32_t m = (n * (n * n * 15731u + 789221u) + 1376312589u) & 0x7FFFFFFFu;
    return 1.0f - static_cast<float>(m) * 9.313226e-10f;
}

float SmoothedNoise2D(float x, float y)
{
    // Lattice is used so that x plus or minus 1 past the int range is pinned instead of
    // overflowing.
    const int cx = Lattice(x);
    const int lx = Lattice(x - 1.0f);
    const int hx = Lattice(x + 1.0f);
    const int cy = Lattice(y);
    const int ly = Lattice(y - 1.0f);
    const int hy = Lattice(y + 1.0f);

    const float corners = (Noise2D(lx, ly) + Noise2D(hx, ly) + Noise2D(lx, hy) + Noise2D(hx, hy)) * kCornerWeight;
    const float sides = (Noise2D(lx, cy) + Noise2D(hx, cy) + Noise2D(cx, ly) + Noise2D(cx, hy)) * kSideWeight;
    const float centre = Noise2D(cx, cy) * kCentreWeight;
    return corners + sides + centre;
}

float Cosine_Interpolate(float a, float b, float t)
{
    // f runs from 0 at t = 0 to 1 at t = 1 with zero slope at both ends; t = 0.5 gives the
    // midpoint.
    const float f = (1.0f - std::cos(t * kPi)) * 0.5f;
    return a * (1.0f - f) + b * f;
}

float InterpolatedNoise2D(float x, float y)
{
    const float ix = std::trunc(x);
    const float iy = std::trunc(y);
    const float fx = x - ix;
    const float fy = y - iy;

    const float s00 = SmoothedNoise2D(ix, iy);
    const float s10 = SmoothedNoise2D(ix + 1.0f, iy);
    const float s01 = SmoothedNoise2D(ix, iy + 1.0f);
    const float s11 = SmoothedNoise2D(ix + 1.0f, iy + 1.0f);

    const float i1 = Cosine_Interpolate(s00, s10, fx);
    const float i2 = Cosine_Interpolate(s01, s11, fx);
    return Cosine_Interpolate(i1, i2, fy);
}

float PerlinNoise2D(float x, float y, float persistence, int octaves)
{
    float total = 0.0f;
    // No octaves gives 0. Example: persistence 0.5 over 3 octaves samples at frequencies 1, 2, 4
    // with amplitudes 1, 0.5, 0.25.
    for (int i = 0; i < octaves; ++i)
    {
        const float frequency = std::pow(2.0f, static_cast<float>(i));
        const float amplitude = std::pow(persistence, static_cast<float>(i));
        total += InterpolatedNoise2D(x * frequency, y * frequency) * amplitude;
    }
    return total;
}
