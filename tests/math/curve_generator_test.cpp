/*
 * Tests two curve builders. CurveGenerator blends all its control points into one curve and must
 * be committed after each added point, or CalculatePoint gives only the zero vector; it holds at
 * most kMaxControlPoints. JoinedCurveGenerator drops near-repeated points and splits the range 0
 * to 1 into one piece per gap between the remaining points. It gives the zero vector outside that
 * range, when uncommitted, or with a single point.
 */
#include <gtest/gtest.h>

#include <string>

#include "math/curve_generator.h"
#include "math_expect.h"

namespace
{
TEST(CurveGenerator, PassesThroughItsEnds)
{
    CurveGenerator curve;
    curve.AddControlPoint(Vector3(0, 0, 0));
    curve.AddControlPoint(Vector3(1, 2, 0));
    curve.AddControlPoint(Vector3(2, 0, 4));
    curve.Commit();
    EXPECT_TRUE(Near(curve.CalculatePoint(0.0f), Vector3(0, 0, 0)));
    EXPECT_TRUE(Near(curve.CalculatePoint(1.0f), Vector3(2, 0, 4)));
    // Weights of 0.25, 0.5 and 0.25 give (0 + 0.5 + 0.5, 0 + 1 + 0, 0 + 0 + 1) = (1, 1, 1).
    EXPECT_TRUE(Near(curve.CalculatePoint(0.5f), Vector3(1, 1, 1)));
}

TEST(CurveGenerator, NeedsCommitAfterEveryNewPoint)
{
    CurveGenerator curve;
    curve.AddControlPoint(Vector3(1, 1, 1));
    curve.Commit();
    // A single committed point gives that point for any t.
    EXPECT_TRUE(Near(curve.CalculatePoint(0.3f), Vector3(1, 1, 1)));

    curve.AddControlPoint(Vector3(3, 3, 3));
    testing::internal::CaptureStderr();
    // Adding a point uncommits the curve, so it gives the zero vector and a warning until Commit
    // runs again.
    EXPECT_TRUE(Near(curve.CalculatePoint(0.3f), g_zeroVector));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "CurveGenerator warning : Tried to Calculate Point, but curve is not committed\n");

    curve.Reset();
    curve.Commit();
    // After Reset the committed curve has no points and gives the zero vector.
    EXPECT_TRUE(Near(curve.CalculatePoint(0.3f), g_zeroVector));
}

TEST(CurveGenerator, HoldsAtMostThirteenPoints)
{
    CurveGenerator curve;
    for (int i = 0; i < CurveGenerator::kMaxControlPoints; ++i)
        EXPECT_TRUE(curve.AddControlPoint(Vector3(static_cast<float>(i), 0, 0)));
    testing::internal::CaptureStderr();
    // The fourteenth point is refused with an error.
    EXPECT_FALSE(curve.AddControlPoint(Vector3(99, 0, 0)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CurveGenerator ERROR : a curve holds at most 13 control points\n");

    curve.Commit();
    // C(12, 6) = 924, the largest coefficient, still exact.
    EXPECT_FLOAT_EQ(curve.CalculateBlendingValue(12, 6, 0.5f), 924.0f / 4096.0f);
    // Evenly spaced points on a line make a linear curve.
    EXPECT_TRUE(Near(curve.CalculatePoint(0.25f), Vector3(3, 0, 0), 1e-4f));
    // With points 0 to 12, t = 1 lands on the last point, 12.
    EXPECT_TRUE(Near(curve.CalculatePoint(1.0f), Vector3(12, 0, 0), 1e-4f));
}

TEST(JoinedCurveGenerator, ThinsNearRepeatsAndStartsAtTheFirstPoint)
{
    JoinedCurveGenerator curve;
    curve.AddControlPoint(Vector3(5, 5, 0));
    // This point is only 0.05 from the first and is dropped.
    curve.AddControlPoint(Vector3(5.05f, 5, 0));
    curve.AddControlPoint(Vector3(6, 5, 0));
    curve.Commit();
    EXPECT_TRUE(Near(curve.CalculatePoint(0.0f), Vector3(5, 5, 0)));
    // Two points are left, so the whole range is one piece; its end bends
    // in along a tangent of 0.4 times its length, and the first point has none.
    EXPECT_TRUE(Near(curve.CalculatePoint(0.5f), Vector3(5.35f, 5, 0)));
    EXPECT_TRUE(Near(curve.CalculatePoint(0.999f), Vector3(6, 5, 0), 1e-2f));
    // t = 1 falls outside the range the pieces cover, so it gives the zero vector; 0.999 above
    // comes close to the last point.
    EXPECT_TRUE(Near(curve.CalculatePoint(1.0f), g_zeroVector));
}

TEST(JoinedCurveGenerator, PiecesJoinAtTheControlPoints)
{
    const Vector3 points[] = {{1, 0, 0}, {3, 0, 0}, {3, 2, 0}, {5, 2, 1}};
    JoinedCurveGenerator curve;
    for (const Vector3& p : points)
        curve.AddControlPoint(p);
    curve.Commit();
    // Four points make three pieces, and piece k starts at t = k / 3 exactly on point k.
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(Near(curve.CalculatePoint(k / 3.0f), points[k], 1e-4f)) << k;
    EXPECT_TRUE(Near(curve.CalculatePoint(0.9999f), points[3], 1e-2f));
    // Values below 0 or far past 1 fall outside every piece.
    EXPECT_TRUE(Near(curve.CalculatePoint(-2.0f), g_zeroVector));
    EXPECT_TRUE(Near(curve.CalculatePoint(1e30f), g_zeroVector));
}

TEST(JoinedCurveGenerator, ShortOrUncommittedCurvesGiveZero)
{
    JoinedCurveGenerator curve;
    curve.AddControlPoint(Vector3(4, 4, 4));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Near(curve.CalculatePoint(0.5f), g_zeroVector));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "JoinedCurveGenerator warning : Tried to Calculate Point, but curve is not committed\n");
    curve.Commit();
    // One point makes no piece, so even a committed curve gives the zero vector.
    EXPECT_TRUE(Near(curve.CalculatePoint(0.0f), g_zeroVector));
}
}
