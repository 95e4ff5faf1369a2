/*
 * Checks Vector2 and Vector3 against hand-worked values: lengths, dot and cross products,
 * rotations, conversions between the two types and equality with a tolerance. Vectors are compared
 * through Near from math_expect.h. Several tests fix what happens to a zero vector, which has no
 * direction of its own. There Normalise and SetLength give a fixed axis instead of dividing by
 * zero.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "math/vector2.h"
#include "math/vector3.h"
#include "math_expect.h"

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

TEST(Vector2, NormaliseGivesUnitLengthOrUpForZero)
{
    Vector2 v(3.0f, 4.0f);
    EXPECT_FLOAT_EQ(v.Mag(), 5.0f);
    EXPECT_FLOAT_EQ(v.MagSquared(), 25.0f);
    // This is a 3-4-5 triangle, so dividing (3, 4) by its length 5 gives (0.6, 0.8).
    EXPECT_TRUE(Near(v.Normalise(), Vector2(0.6f, 0.8f)));

    Vector2 zero;
    // A zero vector normalises to the up axis (0, 1), not to a division by zero.
    EXPECT_TRUE(Near(zero.Normalise(), Vector2(0.0f, 1.0f)));
}

TEST(Vector2, SetLengthScalesAndNeverDividesByZero)
{
    Vector2 v(3.0f, 4.0f);
    // The length goes from 5 to 10, so each component doubles: (3, 4) becomes (6, 8).
    EXPECT_TRUE(Near(v.SetLength(10.0f), Vector2(6.0f, 8.0f)));

    Vector2 zero;
    zero.SetLength(2.0f);
    EXPECT_TRUE(Near(zero, Vector2(2.0f, 0.0f)));
}

TEST(Vector2, ProductsAndRotation)
{
    // Between two Vector2s, ^ gives x1*y2 - y1*x2, so swapping the operands flips the sign, while
    // * gives the dot product 2*4 + 3*(-1) = 5.
    EXPECT_FLOAT_EQ(Vector2(1.0f, 0.0f) ^ Vector2(0.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Vector2(0.0f, 1.0f) ^ Vector2(1.0f, 0.0f), -1.0f);
    EXPECT_FLOAT_EQ(Vector2(2.0f, 3.0f) * Vector2(4.0f, -1.0f), 5.0f);

    Vector2 v(1.0f, 0.0f);
    // Rotate takes radians and turns counter-clockwise, from +x toward +y, as the two quarter
    // turns below show.
    v.Rotate(kPi / 2.0f);
    EXPECT_TRUE(Near(v, Vector2(0.0f, 1.0f)));
    v.Rotate(kPi / 2.0f);
    EXPECT_TRUE(Near(v, Vector2(-1.0f, 0.0f)));
}

TEST(Vector2, EqualityHasAMillionthTolerance)
{
    struct Case
    {
        Vector2 a, b;
        bool equal;
    };
    // A difference of 5e-7 counts as equal and 2e-6 does not, so the tolerance lies between them.
    // It is checked in x and in y, and ==, != and Compare must all agree.
    const Case cases[] = {
        {{1.0f, 1.0f}, {1.0f + 5e-7f, 1.0f}, true},
        {{1.0f, 1.0f}, {1.0f + 2e-6f, 1.0f}, false},
        {{1.0f, 1.0f}, {1.0f, 1.0f - 2e-6f}, false},
        {{-3.0f, 0.0f}, {-3.0f, 0.0f}, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.b.x << ", " << c.b.y;
        EXPECT_EQ(c.a != c.b, !c.equal);
        EXPECT_EQ(c.a.Compare(c.b), c.equal);
    }
}

TEST(Vector2, ConvertsFromVector3)
{
    EXPECT_TRUE(Near(Vector2(Vector3(1.0f, 2.0f, 3.0f)), Vector2(1.0f, 2.0f)));
    Vector2 v(5.0f, 6.0f);
    v = g_zeroVector;
    EXPECT_TRUE(Near(v, Vector2()));
    EXPECT_TRUE(Near(Vector3(Vector2(1.0f, 2.0f)), Vector3(1.0f, 2.0f, 0.0f)));
}

TEST(Vector3, CrossProductFollowsTheRightHandRule)
{
    // Worked example: (2,3,4)^(5,6,7) = (3*7-4*6, 4*5-2*7, 2*6-3*5) = (-3, 6, -3), and the dot
    // product is 10+18+28 = 56.
    EXPECT_TRUE(Near(Vector3(1, 0, 0) ^ Vector3(0, 1, 0), Vector3(0, 0, 1)));
    EXPECT_TRUE(Near(Vector3(0, 1, 0) ^ Vector3(0, 0, 1), Vector3(1, 0, 0)));
    EXPECT_TRUE(Near(Vector3(2, 3, 4) ^ Vector3(5, 6, 7), Vector3(-3, 6, -3)));
    EXPECT_FLOAT_EQ(Vector3(2, 3, 4) * Vector3(5, 6, 7), 56.0f);
}

TEST(Vector3, ZeroVectorsKeepADirection)
{
    Vector3 zero;
    EXPECT_TRUE(Near(zero.Normalise(), Vector3(0, 0, 1)));

    Vector3 lengthless;
    EXPECT_TRUE(Near(lengthless.SetLength(2.0f), Vector3(2, 0, 0)));

    Vector3 vertical(0.0f, 5.0f, 0.0f);
    // HorizontalAndNormalise drops y, so (0, 5, 0) becomes the zero vector, which then normalises
    // to (0, 0, 1).
    EXPECT_TRUE(Near(vertical.HorizontalAndNormalise(), Vector3(0, 0, 1)));
}

TEST(Vector3, LengthOperations)
{
    // The length is 7 because 4+9+36 = 49; Vector3(v) copies v, so each line below starts again
    // from (2, 3, 6).
    Vector3 v(2.0f, 3.0f, 6.0f);
    EXPECT_FLOAT_EQ(v.Mag(), 7.0f);
    EXPECT_TRUE(Near(Vector3(v).SetLength(14.0f), Vector3(4, 6, 12)));
    EXPECT_TRUE(Near(Vector3(v).Normalise(), Vector3(2.0f / 7, 3.0f / 7, 6.0f / 7)));
    // (3, 7, 4) loses its y and becomes (3, 0, 4), whose length is 5, giving (0.6, 0, 0.8).
    EXPECT_TRUE(Near(Vector3(3.0f, 7.0f, 4.0f).HorizontalAndNormalise(), Vector3(0.6f, 0.0f, 0.8f)));
}

TEST(Vector3, RotationsFollowRodrigues)
{
    struct Case
    {
        // A pointer to a member function lets one loop run each single-axis rotation.
        void (Vector3::*rotate)(float);
        Vector3 from, to;
    };
    const Case cases[] = {
        {&Vector3::RotateAroundX, {0, 1, 0}, {0, 0, 1}},
        {&Vector3::RotateAroundY, {0, 0, 1}, {1, 0, 0}},
        {&Vector3::RotateAroundZ, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        Vector3 v = c.from;
        (v.*c.rotate)(kPi / 2.0f);
        EXPECT_TRUE(Near(v, c.to));
    }

    Vector3 v(1.0f, 0.0f, 0.0f);
    // RotateAround takes an axis scaled by the angle, so (0, pi/2, 0) is a quarter turn about y,
    // taking +x to -z.
    v.RotateAround(Vector3(0.0f, kPi / 2.0f, 0.0f));
    EXPECT_TRUE(Near(v, Vector3(0, 0, -1)));

    Vector3 still(1.0f, 2.0f, 3.0f);
    // EXPECT_EQ rather than Near: a rotation vector this short must leave the components exactly
    // as they were.
    still.RotateAround(Vector3(5e-5f, 0.0f, 0.0f));
    EXPECT_EQ(still.x, 1.0f);
    EXPECT_EQ(still.y, 2.0f);
    EXPECT_EQ(still.z, 3.0f);
}

TEST(Vector3, EqualityHasAMillionthTolerance)
{
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.0000005f));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.000003f));
    EXPECT_FALSE(Vector3(1, 2, 3).Compare(Vector3(1.00001f, 2, 3)));
}
}
