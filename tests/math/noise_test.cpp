/*
 * Checks the 2D value noise: a hashed lattice value at integer points, a weighted 3x3 smoothing,
 * cosine interpolation between lattice points, and a sum of octaves. Lattice values are compared
 * exactly against precomputed hashes, including points whose hash arithmetic wraps.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

#include "math/noise.h"

namespace
{
TEST(Noise2D, LatticeValuesFromTheHash)
{
    struct Case
    {
        int x, y;
        // The masked hash m; the noise is 1 - m / 2^30.
        uint32_t m;
    };
    // Includes points whose hash overflows 32 bits many times over.
    const Case cases[] = {
        {0, 0, 1376312589u},
        {1, 0, 1316808037u},
        {12345, -678, 1348206685u},
        {INT_MAX, INT_MIN, 107238581u},
        {-1, -1, 2119548211u},
    };
    for (const Case& c : cases)
    {
        // The factor 9.313226e-10 is 2^-30, so a mask below 2^31 maps into (-1, 1]. For (0,0), 1 -
        // 1376312589 / 1073741824 ≈ -0.2818.
        const float expected = 1.0f - static_cast<float>(c.m) * 9.313226e-10f;
        EXPECT_EQ(Noise2D(c.x, c.y), expected) << c.x << ", " << c.y;
        EXPECT_EQ(Noise2D(c.x, c.y), Noise2D(c.x, c.y));
    }
    EXPECT_NEAR(Noise2D(0, 0), -0.2818f, 1e-4f);
}

TEST(Noise2D, StaysWithinItsRange)
{
    for (int x = -300; x < 300; x += 7)
    {
        for (int y = -300; y < 300; y += 11)
        {
            // Multiplying by 1000003 spreads x over hundreds of millions while staying within int.
            const float n = Noise2D(x * 1000003, y);
            ASSERT_GT(n, -1.0f);
            ASSERT_LE(n, 1.0f);
        }
    }
}

TEST(Noise2D, SmoothingBlendsTheNeighbourhood)
{
    const float expected = (Noise2D(2, 4) + Noise2D(4, 4) + Noise2D(2, 6) + Noise2D(4, 6)) * 0.0625f +
                           (Noise2D(2, 5) + Noise2D(4, 5) + Noise2D(3, 4) + Noise2D(3, 6)) * 0.125f +
                           Noise2D(3, 5) * 0.25f;
    // The sample uses the integer cell (3,5), since 3.6 and 5.2 are truncated. The weights add to
    // one: 4/16 + 4/8 + 1/4.
    EXPECT_FLOAT_EQ(SmoothedNoise2D(3.6f, 5.2f), expected);
    // Coordinates beyond the integer range are pinned, not undefined.
    EXPECT_TRUE(std::isfinite(SmoothedNoise2D(1e20f, -1e20f)));
}

TEST(Noise2D, CosineInterpolation)
{
    EXPECT_FLOAT_EQ(Cosine_Interpolate(2.0f, 6.0f, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(Cosine_Interpolate(2.0f, 6.0f, 1.0f), 6.0f);
    EXPECT_FLOAT_EQ(Cosine_Interpolate(2.0f, 6.0f, 0.5f), 4.0f);
    // The cosine curve is flat near its ends, so a quarter of the way along stays below the linear
    // value 3.
    EXPECT_LT(Cosine_Interpolate(2.0f, 6.0f, 0.25f), 3.0f);
}

TEST(Noise2D, InterpolationAndOctaves)
{
    for (int x = -3; x <= 3; ++x)
        EXPECT_FLOAT_EQ(InterpolatedNoise2D(x, 2.0f), SmoothedNoise2D(x, 2.0f)) << x;

    const float x = 12.3f, y = -4.7f;
    EXPECT_FLOAT_EQ(PerlinNoise2D(x, y, 0.5f, 1), InterpolatedNoise2D(x, y));
    // The second octave doubles the frequency and is weighted by the persistence 0.5. Zero or
    // negative octave counts give 0.
    EXPECT_FLOAT_EQ(PerlinNoise2D(x, y, 0.5f, 2), InterpolatedNoise2D(x, y) + InterpolatedNoise2D(2 * x, 2 * y) * 0.5f);
    EXPECT_EQ(PerlinNoise2D(x, y, 0.5f, 0), 0.0f);
    EXPECT_EQ(PerlinNoise2D(x, y, 0.5f, -3), 0.0f);
}
}
