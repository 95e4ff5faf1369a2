/*
 * A position attached to the Matrix33 orientation. Most orientation methods copy r, u, f into a
 * Matrix33 with GetOr, run the same operation there and write the axes back, so pos is untouched.
 * Transpose, products and InverseMultiplyVector also carry the position, and Invert lays the whole
 * thing out as a 4 x 4 matrix for the general solver in matrix.h.
 */
#include "math/matrix34.h"

#include <cmath>

#include "debug/debug_utils.h"
#include "math/matrix.h"

namespace
{
// How far an axis may stray from unit length, or two axes from square.
constexpr float kNormalisedTolerance = 0.001f;

void SetOrientation(Matrix34& m, const Matrix33& orientation)
{
    // Writes the axes only; pos stays.
    m.r = orientation.r;
    m.u = orientation.u;
    m.f = orientation.f;
}

// The orientation operations are Matrix33's; the position stays.
template <class Op>
void OnOrientation(Matrix34& m, Op op)
{
    // Copy out, operate, write back: the operation must see the current axes and its result must
    // reach the members.
    Matrix33 orientation = m.GetOr();
    op(orientation);
    SetOrientation(m, orientation);
}
}

// r is normalised and u rebuilt from f and r, so up need not be perpendicular to forward. forward
// is stored exactly as given, not normalised.
Matrix34::Matrix34(const Vector3& forward, const Vector3& up, const Vector3& position)
    : r(up ^ forward), u(), f(forward), pos(position)
{
    r.Normalise();
    u = f ^ r;
    u.Normalise();
}

Matrix34::Matrix34(const Matrix33& orientation, const Vector3& position)
    : r(orientation.r), u(orientation.u), f(orientation.f), pos(position)
{
}

Matrix34::Matrix34(float yaw, float dive, float roll) : Matrix34(Matrix33(yaw, dive, roll), g_zeroVector)
{
}

void Matrix34::SetToIdentity()
{
    *this = g_identityMatrix34;
}

Matrix33 Matrix34::GetOr() const
{
    // The nine-float constructor takes r, then u, then f.
    return Matrix33(r.x, r.y, r.z, u.x, u.y, u.z, f.x, f.y, f.z);
}

void Matrix34::OrientRU(const Vector3& a, const Vector3& b)
{
    OnOrientation(*this, [&](Matrix33& m) { m.OrientRU(a, b); });
}

void Matrix34::OrientRF(const Vector3& a, const Vector3& b)
{
    OnOrientation(*this, [&](Matrix33& m) { m.OrientRF(a, b); });
}

void Matrix34::OrientUF(const Vector3& a, const Vector3& b)
{
    OnOrientation(*this, [&](Matrix33& m) { m.OrientUF(a, b); });
}

void Matrix34::OrientUR(const Vector3& a, const Vector3& b)
{
    OnOrientation(*this, [&](Matrix33& m) { m.OrientUR(a, b); });
}

void Matrix34::OrientFR(const Vector3& a, const Vector3& b)
{
    OnOrientation(*this, [&](Matrix33& m) { m.OrientFR(a, b); });
}

void Matrix34::OrientFU(const Vector3& a, const Vector3& b)
{
    OnOrientation(*this, [&](Matrix33& m) { m.OrientFU(a, b); });
}

void Matrix34::RotateAroundR(float angle)
{
    OnOrientation(*this, [&](Matrix33& m) { m.RotateAroundR(angle); });
}

void Matrix34::RotateAroundU(float angle)
{
    OnOrientation(*this, [&](Matrix33& m) { m.RotateAroundU(angle); });
}

void Matrix34::RotateAroundF(float angle)
{
    OnOrientation(*this, [&](Matrix33& m) { m.RotateAroundF(angle); });
}

void Matrix34::RotateAroundX(float angle)
{
    OnOrientation(*this, [&](Matrix33& m) { m.RotateAroundX(angle); });
}

void Matrix34::RotateAroundY(float angle)
{
    OnOrientation(*this, [&](Matrix33& m) { m.RotateAroundY(angle); });
}

void Matrix34::RotateAroundZ(float angle)
{
    OnOrientation(*this, [&](Matrix33& m) { m.RotateAroundZ(angle); });
}

void Matrix34::FastRotateAround(const Vector3& unitAxis, float angle)
{
    OnOrientation(*this, [&](Matrix33& m) { m.FastRotateAround(unitAxis, angle); });
}

void Matrix34::RotateAround(const Vector3& axis, float angle)
{
    OnOrientation(*this, [&](Matrix33& m) { m.RotateAround(axis, angle); });
}

void Matrix34::RotateAround(const Vector3& w)
{
    OnOrientation(*this, [&](Matrix33& m) { m.RotateAround(w); });
}

void Matrix34::Normalise()
{
    OnOrientation(*this, [&](Matrix33& m) { m.Normalise(); });
}

void Matrix34::Scale(float s)
{
    // Scales the axis lengths; IsNormalised then fails unless s is 1 or -1.
    r *= s;
    u *= s;
    f *= s;
}

void Matrix34::Transpose()
{
    // p is pos minus pos carried through the old axes (pos.x r + pos.y u + pos.z f), so it must be
    // computed before the axes are transposed. Example: with identity axes p is zero.
    const Vector3 p(pos.x - (pos.x * r.x + pos.y * u.x + pos.z * f.x),
                    pos.y - (pos.x * r.y + pos.y * u.y + pos.z * f.y),
                    pos.z - (pos.x * r.z + pos.y * u.z + pos.z * f.z));
    Matrix33 m = GetOr();
    m.Transpose();
    SetOrientation(*this, m);
    pos = p;
}

void Matrix34::Invert()
{
    constexpr int kSize = 4;
    // Rows r, u, f, pos with a last column of 0, 0, 0, 1. The inverse of such a matrix has the
    // same last column, so reading back only the first three entries of each row loses nothing.
    const double source[kSize * kSize] = {r.x, r.y, r.z, 0.0, u.x, u.y, u.z, 0.0,
                                          f.x, f.y, f.z, 0.0, pos.x, pos.y, pos.z, 1.0};
    double inverse[kSize * kSize];
    InvertMatrix(source, inverse, kSize, kSize);
    Vector3* rows[kSize] = {&r, &u, &f, &pos};
    for (int i = 0; i < kSize; ++i)
    {
        const double* row = inverse + i * kSize;
        rows[i]->Set(static_cast<float>(row[0]), static_cast<float>(row[1]), static_cast<float>(row[2]));
    }
}

bool Matrix34::IsNormalised() const
{
    // Squared lengths are compared with 1 within 0.001: a length of 1.0004 passes (about 1.0008),
    // 1.001 fails (about 1.002).
    const auto unit = [](const Vector3& v) { return std::fabs(v * v - 1.0f) <= kNormalisedTolerance; };
    // Two axes count as square when their dot product is within 0.001 of zero.
    const auto square = [](const Vector3& a, const Vector3& b) { return std::fabs(a * b) <= kNormalisedTolerance; };
    return unit(r) && unit(u) && unit(f) && square(r, u) && square(r, f) && square(f, u);
}

Vector3 Matrix34::InverseMultiplyVector(const Vector3& v) const
{
    // The position is subtracted before the axes are applied.
    return GetOr().InverseMultiplyVector(v - pos);
}

void Matrix34::DecomposeToYDR(float& yaw, float& dive, float& roll) const
{
    GetOr().DecomposeToYDR(yaw, dive, roll);
}

Vector3 Matrix34::DecomposeToYDR() const
{
    return GetOr().DecomposeToYDR();
}

std::array<float, 16> Matrix34::ConvertToOpenGLFormat() const
{
    return GetOr().ConvertToOpenGLFormat(&pos);
}

Matrix34& Matrix34::operator*=(const Matrix34& o)
{
    const Matrix33 other = o.GetOr();
    Matrix33 m = GetOr();
    m *= other;
    SetOrientation(*this, m);
    // pos is taken as a point: pos.x o.r + pos.y o.u + pos.z o.f + o.pos. other was copied before,
    // so this uses o's axes.
    pos = other.InverseMultiplyVector(pos) + o.pos;
    return *this;
}

Matrix34 Matrix34::operator*(const Matrix34& o) const
{
    Matrix34 result = *this;
    result *= o;
    return result;
}

bool Matrix34::operator==(const Matrix34& o) const
{
    return r == o.r && u == o.u && f == o.f && pos == o.pos;
}

void Matrix34::WriteToDebugStream() const
{
    AppDebugOut("%5.2f %5.2f %5.2f\n", r.x, r.y, r.z);
    AppDebugOut("%5.2f %5.2f %5.2f\n", u.x, u.y, u.z);
    AppDebugOut("%5.2f %5.2f %5.2f\n", f.x, f.y, f.z);
    // The blank line separates one matrix from the next in the log.
    AppDebugOut("%5.2f %5.2f %5.2f\n\n", pos.x, pos.y, pos.z);
}

void Matrix34::Test()
{
    const Vector3 forward(0.0f, 0.0f, 1.0f);
    const Matrix34 a(forward, g_upVector, g_zeroVector);
    const Matrix34 b(forward, g_upVector, g_zeroVector);
    AppDebugOut("c = a * b\n");
    (a * b).WriteToDebugStream();

    Vector3 dForward(10.0f, 20.0f, 2.0f);
    dForward.Normalise();
    // Removes dUp's component along dForward so the up vector is perpendicular to forward.
    Vector3 dUp = g_upVector - dForward * (dForward * g_upVector);
    dUp.Normalise();
    const Matrix34 d(dForward, dUp, Vector3(-1.0f, 2.0f, -3.0f));
    AppDebugOut("d = \n");
    d.WriteToDebugStream();
    AppDebugOut("e = d * d\n");
    (d * d).WriteToDebugStream();
}
