/*
 * Checks the Matrix33 and Matrix34 frame classes and the general Matrix inverse. A frame is held
 * as three axis rows, r, u and f, and Matrix34 adds a position, pos. Helpers compare frames to the
 * identity and check that axes are unit length, square to each other and right-handed. Cases cover
 * construction, orientation from two vectors, rotations, yaw-dive-roll decomposition, inversion,
 * transposition, normalisation, OpenGL export and the debug output written to stderr.
 */
#include <gtest/gtest.h>

#include <array>
#include <numbers>
#include <string>

#include "math/matrix.h"
#include "math/matrix33.h"
#include "math/matrix34.h"
#include "math_expect.h"

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// Returns the first axis that misses its unit axis, so the failure message shows the offending
// vector.
testing::AssertionResult NearIdentity(const Matrix33& m, float tolerance = 1e-5f)
{
    for (auto [axis, expected] : {std::pair{&m.r, Vector3(1, 0, 0)}, {&m.u, Vector3(0, 1, 0)}, {&m.f, Vector3(0, 0, 1)}})
    {
        testing::AssertionResult result = Near(*axis, expected, tolerance);
        if (!result)
            return result;
    }
    return testing::AssertionSuccess();
}

// Unit axes at right angles with r x u = f.
testing::AssertionResult IsRightHandedFrame(const Matrix33& m)
{
    // Wrapping the 3x3 in a Matrix34 with zero position reuses Matrix34's orthonormality check.
    const Matrix34 full(m, g_zeroVector);
    if (!full.IsNormalised())
        return testing::AssertionFailure() << "axes are not orthonormal";
    return Near(m.r ^ m.u, m.f);
}

TEST(Matrix33, ConstructionAndIdentity)
{
    // A default Matrix33 is all zeros, not the identity.
    const Matrix33 zero;
    EXPECT_TRUE(Near(zero.r, g_zeroVector) && Near(zero.u, g_zeroVector) && Near(zero.f, g_zeroVector));
    // Constructing from the single number 7 gives the identity.
    EXPECT_TRUE(NearIdentity(Matrix33(7)));
    EXPECT_TRUE(NearIdentity(g_identityMatrix33));

    // The nine numbers fill r, then u, then f.
    const Matrix33 nine(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_TRUE(Near(nine.r, Vector3(1, 2, 3)));
    EXPECT_TRUE(Near(nine.u, Vector3(4, 5, 6)));
    EXPECT_TRUE(Near(nine.f, Vector3(7, 8, 9)));

    // r = u x f, unnormalised.
    const Matrix33 fu(Vector3(0, 0, 2), Vector3(0, 3, 0));
    // With u = (0,3,0) and f = (0,0,2), u x f = (3·2, 0, 0) = (6, 0, 0).
    EXPECT_TRUE(Near(fu.r, Vector3(6, 0, 0)));
}

TEST(Matrix33, EveryOrientBuildsARightHandedFrameAlongItsFirstAxis)
{
    struct Case
    {
        // Each case pairs an Orient member, through a member-function pointer, with the axis that
        // should end up along its first argument.
        void (Matrix33::*orient)(const Vector3&, const Vector3&);
        Vector3 Matrix33::*alongA;
    };
    const Case cases[] = {
        {&Matrix33::OrientRU, &Matrix33::r}, {&Matrix33::OrientRF, &Matrix33::r}, {&Matrix33::OrientUF, &Matrix33::u},
        {&Matrix33::OrientUR, &Matrix33::u}, {&Matrix33::OrientFR, &Matrix33::f}, {&Matrix33::OrientFU, &Matrix33::f},
    };
    const Vector3 a(3.0f, 1.0f, -2.0f);
    const Vector3 b(0.5f, 4.0f, 1.0f);
    Vector3 aDirection = a;
    // Orient produces unit axes, so the first argument's direction is compared only after
    // normalising.
    aDirection.Normalise();
    for (const Case& c : cases)
    {
        Matrix33 m;
        (m.*c.orient)(a, b);
        EXPECT_TRUE(IsRightHandedFrame(m));
        EXPECT_TRUE(Near(m.*c.alongA, aDirection));
    }

    // The second argument picks the named axis: r along x, u toward y.
    Matrix33 m;
    // The second argument need not be square to the first; the result still has u made square to
    // r.
    m.OrientRU(Vector3(2, 0, 0), Vector3(0.3f, 5.0f, 0.0f));
    EXPECT_TRUE(NearIdentity(m));
}

TEST(Matrix33, RotationsAboutOwnAndWorldAxes)
{
    struct Case
    {
        void (Matrix33::*rotate)(float);
        Vector3 r, u, f;
    };
    // Each applied to the identity by a quarter turn.
    const Case cases[] = {
        {&Matrix33::RotateAroundR, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {&Matrix33::RotateAroundU, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {&Matrix33::RotateAroundF, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {&Matrix33::RotateAroundX, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {&Matrix33::RotateAroundY, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {&Matrix33::RotateAroundZ, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    // From the identity, own-axis and world-axis rotations by the same angle turn opposite ways.
    // RotateAroundR sends u to +z while RotateAroundX sends it to -z, and likewise for U with Y
    // and F with Z.
    for (const Case& c : cases)
    {
        Matrix33 m(1);
        (m.*c.rotate)(kPi / 2.0f);
        EXPECT_TRUE(Near(m.r, c.r));
        EXPECT_TRUE(Near(m.u, c.u));
        EXPECT_TRUE(Near(m.f, c.f));
    }
}

TEST(Matrix33, RotateAroundAnAxisOrARotationVector)
{
    Matrix33 byAxis(1);
    // The axis (0,5,0) need not be unit length. A rotation vector carries its angle as its length,
    // so (0, π/2, 0) is the same quarter turn.
    byAxis.RotateAround(Vector3(0, 5, 0), kPi / 2.0f);
    Matrix33 byVector(1);
    byVector.RotateAround(Vector3(0, kPi / 2.0f, 0));
    EXPECT_TRUE(Near(byAxis.r, Vector3(0, 0, -1)));
    EXPECT_TRUE(byAxis == byVector);

    Matrix33 still(1);
    // A rotation vector this short leaves the matrix comparing equal to the identity.
    still.RotateAround(Vector3(5e-6f, 0, 0));
    EXPECT_TRUE(still == g_identityMatrix33);
}

TEST(Matrix33, DecomposeToYDRUndoesConstruction)
{
    EXPECT_TRUE(Near(g_identityMatrix33.DecomposeToYDR(), g_zeroVector));
    // Yaw alone comes back unchanged across nearly the whole circle.
    for (float yaw : {-3.0f, -1.2f, 0.4f, 2.9f})
        EXPECT_TRUE(Near(Matrix33(yaw, 0.0f, 0.0f).DecomposeToYDR(), Vector3(yaw, 0, 0)));

    // Dive is read against u's height, so it comes back exactly only
    // while there is no roll.
    for (const Vector3& ydr : {Vector3(0.7f, -0.3f, 0.0f), Vector3(-2.0f, 1.2f, 0.0f), Vector3(0.0f, 0.0f, 0.5f)})
    {
        float yaw = 0, dive = 0, roll = 0;
        // The three-output form returns the same values through references.
        Matrix33(ydr.x, ydr.y, ydr.z).DecomposeToYDR(yaw, dive, roll);
        EXPECT_TRUE(Near(Vector3(yaw, dive, roll), ydr));
    }
}

TEST(Matrix33, InvertTransposeAndProduct)
{
    const Matrix33 rotation(0.3f, 1.1f, -0.6f);
    Matrix33 transposed = rotation;
    // A rotation's transpose is its inverse, so the product is the identity.
    transposed.Transpose();
    EXPECT_TRUE(NearIdentity(rotation * transposed));

    // The rows (2,1,0), (0,3,1), (1,0,4) give a determinant of 2·12 - 1·(0 - 1) = 25, so the
    // matrix can be inverted, and both orders of product must give the identity.
    const Matrix33 general(2, 1, 0, 0, 3, 1, 1, 0, 4);
    Matrix33 inverse = general;
    inverse.Invert();
    EXPECT_TRUE(NearIdentity(general * inverse));
    EXPECT_TRUE(NearIdentity(inverse * general));

    Matrix33 product = general;
    product *= g_identityMatrix33;
    EXPECT_TRUE(product == general);
}

TEST(Matrix33, NormaliseRepairsDriftKeepingForward)
{
    Matrix33 m(1);
    m.u = Vector3(0.1f, 1.2f, 0.05f);
    m.f = Vector3(0.0f, 0.0f, 3.0f);
    // Normalise keeps f's direction, rescales it to unit length, and squares u and r against it.
    m.Normalise();
    EXPECT_TRUE(IsRightHandedFrame(m));
    EXPECT_TRUE(Near(m.f, Vector3(0, 0, 1)));
}

TEST(Matrix33, DebugStreamWritesRThenFThenU)
{
    testing::internal::CaptureStderr();
    // Rows are printed r, f, u, not the r, u, f order the constructor takes.
    Matrix33(1, 2, 3, 4, 5, 6, 7, 8, 9).OutputToDebugStream();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " 1.0  2.0  3.0\n 7.0  8.0  9.0\n 4.0  5.0  6.0\n");
}

TEST(Matrix34, ConstructionNormalisesTheFrame)
{
    EXPECT_TRUE(Matrix34() == g_identityMatrix34);
    // Unlike Matrix33, the default Matrix34 is the identity, and the single number 3 also gives
    // it.
    EXPECT_TRUE(Matrix34(3) == g_identityMatrix34);

    // An up vector off square is made square to f.
    const Matrix34 m(Vector3(0, 0, 1), Vector3(0.0f, 3.0f, 0.2f), Vector3(1, 2, 3));
    // The arguments are f, u and position. Once u is squared, r comes out as u x f = (0,1,0) x
    // (0,0,1) = (1,0,0).
    EXPECT_TRUE(m.IsNormalised());
    EXPECT_TRUE(Near(m.r, Vector3(1, 0, 0)));
    EXPECT_TRUE(Near(m.u, Vector3(0, 1, 0)));
    EXPECT_TRUE(Near(m.pos, Vector3(1, 2, 3)));

    const Matrix34 ydr(0.5f, 0.2f, 0.0f);
    // The yaw, dive, roll constructor matches Matrix33's and decomposes back, with roll at zero.
    EXPECT_TRUE(ydr.GetOr() == Matrix33(0.5f, 0.2f, 0.0f));
    EXPECT_TRUE(Near(ydr.DecomposeToYDR(), Vector3(0.5f, 0.2f, 0.0f)));
}

TEST(Matrix34, InvertTimesOriginalIsIdentity)
{
    Matrix34 m;
    m.RotateAroundY(1.0f);
    m.pos = Vector3(1, 2, 3);
    Matrix34 inverse = m;
    inverse.Invert();

    // Both orders of product cancel, position included.
    const Matrix34 product = inverse * m;
    EXPECT_TRUE(NearIdentity(product.GetOr()));
    EXPECT_TRUE(Near(product.pos, g_zeroVector));
    EXPECT_TRUE(Near((m * inverse).pos, g_zeroVector));
}

TEST(Matrix34, ProductCarriesThePositionAsAPoint)
{
    Matrix34 turn;
    turn.RotateAroundY(kPi / 2.0f);
    turn.pos = Vector3(10, 0, 0);
    const Matrix34 local(g_identityMatrix33, Vector3(0, 0, 1));

    // The local frame is applied first. Its position (0,0,1) is 1·f of the turned frame, (-1,0,0),
    // and adding the turn's position (10,0,0) gives (9,0,0).
    const Matrix34 world = local * turn;
    EXPECT_TRUE(Near(world.pos, Vector3(9, 0, 0)));
    EXPECT_TRUE(world.GetOr() == turn.GetOr());
    EXPECT_TRUE(Near(world.InverseMultiplyVector(Vector3(10, 0, 0)), Vector3(0, 0, 1)));
}

TEST(Matrix34, OpenGLFormatIsColumnMajorAndOwnedByTheCaller)
{
    // The array is returned by value, so each call owns its result. The identity has ones at 0, 5,
    // 10 and 15, the diagonal of a 4x4.
    const std::array<float, 16> identity = g_identityMatrix34.ConvertToOpenGLFormat();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(identity[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

    Matrix34 moved;
    moved.pos = Vector3(4, 5, 6);
    const std::array<float, 16> translated = moved.ConvertToOpenGLFormat();
    // Column-major order puts the position in the last column, elements 12 to 14.
    EXPECT_EQ(translated[12], 4.0f);
    EXPECT_EQ(translated[13], 5.0f);
    EXPECT_EQ(translated[14], 6.0f);
    // Each call has its own result: the earlier one is untouched.
    EXPECT_EQ(identity[12], 0.0f);

    const Vector3 position(7, 8, 9);
    // Matrix33 takes an optional position pointer; without it, the translation stays zero.
    const std::array<float, 16> withPosition = g_identityMatrix33.ConvertToOpenGLFormat(&position);
    EXPECT_EQ(withPosition[13], 8.0f);
    EXPECT_EQ(g_identityMatrix33.ConvertToOpenGLFormat()[13], 0.0f);
}

TEST(Matrix34, IsNormalisedToleratesOnlySmallDrift)
{
    Matrix34 m;
    EXPECT_TRUE(m.IsNormalised());
    // A sideways drift of 0.0005 in u is tolerated and 0.01 is not, so the bound lies between
    // them.
    m.u = Vector3(0.0005f, 1.0f, 0.0f);
    EXPECT_TRUE(m.IsNormalised());
    m.u = Vector3(0.01f, 1.0f, 0.0f);
    EXPECT_FALSE(m.IsNormalised());

    Matrix34 scaled;
    // Scale lengthens the axes, so the frame is no longer normalised.
    scaled.Scale(2.0f);
    EXPECT_FALSE(scaled.IsNormalised());
    EXPECT_TRUE(Near(scaled.r, Vector3(2, 0, 0)));
}

TEST(Matrix34, TransposeUsesTheAxesBeforeTransposing)
{
    Matrix34 m;
    m.RotateAroundY(kPi / 2.0f);
    m.pos = Vector3(1, 2, 3);
    ASSERT_TRUE(Near(m.r, Vector3(0, 0, 1)) && Near(m.f, Vector3(-1, 0, 0)));
    // Before transposing, r = (0,0,1), u = (0,1,0), f = (-1,0,0) and pos = (1,2,3). The new pos.x
    // is 1 - (0 + 0 - 3) = 4, y is 2 - 2 = 0, and z is 3 - 1 = 2.
    m.Transpose();
    EXPECT_TRUE(Near(m.r, Vector3(0, 0, -1)));
    EXPECT_TRUE(Near(m.u, Vector3(0, 1, 0)));
    EXPECT_TRUE(Near(m.f, Vector3(1, 0, 0)));
    // Each component k is pos_k - (pos.x r_k + pos.y u_k + pos.z f_k) of the old axes.
    EXPECT_TRUE(Near(m.pos, Vector3(4, 0, 2)));
}

TEST(Matrix34, DebugStreamAndSelfTest)
{
    Matrix34 m;
    m.pos = Vector3(1, 2, 3);
    testing::internal::CaptureStderr();
    // Prints rows r, u, f and then pos, with two decimals each, followed by a blank line.
    m.WriteToDebugStream();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              " 1.00  0.00  0.00\n 0.00  1.00  0.00\n 0.00  0.00  1.00\n 1.00  2.00  3.00\n\n");

    testing::internal::CaptureStderr();
    // The self test logs its steps; only the opening line and the order of two later steps are
    // checked.
    Matrix34::Test();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.rfind("c = a * b\n", 0), 0u);
    EXPECT_LT(log.find("d = \n"), log.find("e = d * d\n"));
}

TEST(Matrix, InvFindsInverseAndDeterminant)
{
    Matrix diagonal(2, 2);
    diagonal(0, 0) = 2.0;
    diagonal(1, 1) = 4.0;
    Matrix inverse;
    // inv fills the second argument with the inverse and returns the determinant, 2 × 4 = 8 here.
    // The expected results take the entries not set above as zero.
    EXPECT_DOUBLE_EQ(inv(diagonal, inverse), 8.0);
    EXPECT_DOUBLE_EQ(inverse(0, 0), 0.5);
    EXPECT_DOUBLE_EQ(inverse(0, 1), 0.0);
    EXPECT_DOUBLE_EQ(inverse(1, 1), 0.25);

    // A zero first pivot forces a row swap, which flips the determinant.
    const double source[9] = {0, 1, 0, 1, 0, 0, 0, 0, 2};
    Matrix swapped(3, 3);
    for (int i = 0; i < 9; ++i)
        swapped(i / 3, i % 3) = source[i];
    // The matrix is diag(1, 1, 2) with its first two rows exchanged, so its determinant is
    // -(1·1·2) = -2.
    EXPECT_DOUBLE_EQ(inv(swapped, inverse), -2.0);

    const double general[9] = {4, 7, 2, 3, 6, 1, 2, 5, 3};
    double result[9];
    // InvertMatrix works on flat row-major arrays with the given rows and columns. The general
    // matrix has determinant 9, and multiplying it by the result must give the identity to within
    // 1e-12.
    InvertMatrix(general, result, 3, 3);
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += general[i * 3 + k] * result[k * 3 + j];
            EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12) << i << ", " << j;
        }
    }
}
}
