/*
 * Checks the scalar helpers in math_utils: base-2 logarithm, an ease-in-out ramp over time,
 * clamped normalisation to 0..1, float bit truncation, and cubic Bezier curves in one and three
 * dimensions.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "math/math_utils.h"
#include "math_expect.h"

namespace
{
TEST(MathUtils, Log2)
{
    EXPECT_NEAR(Log2(8.0f), 3.0f, 1e-5f);
    EXPECT_NEAR(Log2(1.0f), 0.0f, 1e-7f);
    EXPECT_NEAR(Log2(0.25f), -2.0f, 1e-5f);
}

TEST(MathUtils, RampUpAndDown)
{
    struct Case
    {
        double now;
        double expected;
    };
    // From 10 over 4 seconds.
    const Case cases[] = {
        {10.0, 0.0}, {11.0, 0.125}, {12.0, 0.5}, {13.0, 0.875}, {14.0, 1.0}, {14.5, 1.000100016593933},
    };
    // The expected values rise as 2t² over the first half and mirror it over the second. At 11
    // seconds, t = 0.25 gives 0.125, and t = 0.75 gives 1 - 0.125. Past the end, and with zero
    // duration, the expected value is the same figure just above 1.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RampUpAndDown(10.0, 4.0, c.now), c.expected) << c.now;
    EXPECT_DOUBLE_EQ(RampUpAndDown(10.0, 0.0, 10.0), 1.000100016593933);
}

TEST(MathUtils, NormaliseRange)
{
    struct Case
    {
        float value, min, max, expected;
    };
    // Values outside the range clamp to 0 or 1, and an empty range, with min equal to max, gives
    // 0.
    const Case cases[] = {
        {5, 0, 10, 0.5f}, {-1, 0, 10, 0}, {11, 0, 10, 1}, {0, 0, 10, 0}, {10, 0, 10, 1}, {3, 3, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(NormaliseRange(c.value, c.min, c.max), c.expected) << c.value << " in " << c.min << ".." << c.max;
}

TEST(MathUtils, TruncateFloatPrecisionClearsTheLowBits)
{
    // The low hex digit F becomes 8: the three lowest mantissa bits are cleared and the fourth is
    // kept.
    float v = std::bit_cast<float>(uint32_t{0x3F80000F});
    TruncateFloatPrecision(v);
    EXPECT_EQ(std::bit_cast<uint32_t>(v), 0x3F800008u);
}

TEST(MathUtils, BezierCurve)
{
    EXPECT_FLOAT_EQ(BezierCurve(0.5f, 0.0f, 0.0f, 1.0f, 1.0f), 0.5f);
    // The parameter runs backward: t = 1 gives the first control value and t = 0 the last, and t
    // outside 0..1 is clamped.
    EXPECT_FLOAT_EQ(BezierCurve(1.0f, 2.0f, 7.0f, 8.0f, 9.0f), 2.0f);
    EXPECT_FLOAT_EQ(BezierCurve(0.0f, 2.0f, 7.0f, 8.0f, 9.0f), 9.0f);
    EXPECT_FLOAT_EQ(BezierCurve(-3.0f, 2.0f, 7.0f, 8.0f, 9.0f), 9.0f);
    EXPECT_FLOAT_EQ(BezierCurve(4.0f, 2.0f, 7.0f, 8.0f, 9.0f), 2.0f);

    const Vector3 p1(0, 0, 0), p2(0, 3, 0), p3(3, 3, 0), p4(3, 0, 6);
    EXPECT_TRUE(Near(BezierCurve(1.0f, p1, p2, p3, p4), p1));
    EXPECT_TRUE(Near(BezierCurve(0.0f, p1, p2, p3, p4), p4));
    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so y = (0 + 9 + 9 + 0) / 8 = 2.25 and z =
    // 6 / 8 = 0.75.
    EXPECT_TRUE(Near(BezierCurve(0.5f, p1, p2, p3, p4), Vector3(1.5f, 2.25f, 0.75f)));
}
}
