/*
 * Orientation operations on Matrix33's axis vectors r, u and f. Orient builders take one axis from
 * a direction and complete the set with cross products; rotations turn every axis about the
 * matrix's own axes, the world axes or any unit axis through Vector3::FastRotateAround. Normalise,
 * Transpose and Invert work on the 3 x 3 form, and DecomposeToYDR undoes the yaw-dive-roll
 * constructor's rotations step by step to recover its angles. Matrix34 copies its axes into one of
 * these to reuse the same operations.
 */
#include "math/matrix33.h"

#include <cmath>

#include "debug/debug_utils.h"

namespace
{
// Below this squared length a rotation vector means no rotation.
constexpr float kNoRotationSquared = 1e-10f;

// Works on a by-value copy, so a const or temporary argument can be normalised without being
// changed.
Vector3 Normalised(Vector3 v)
{
    return v.Normalise();
}

// Rotates v in the plane of two of its components; a and b are
// (component, component) pairs such as (y, z) for a turn about x.
void RotatePlane(float& a, float& b, float c, float s)
{
    // a is overwritten before b uses it, hence the copy. With c = 0 and s = 1, (1, 0) becomes (0,
    // -1).
    const float oldA = a;
    a = a * c + b * s;
    b = b * c - oldA * s;
}
}

Matrix33::Matrix33(float rx, float ry, float rz, float ux, float uy, float uz, float fx, float fy, float fz)
    : f(fx, fy, fz), u(ux, uy, uz), r(rx, ry, rz)
{
}

Matrix33::Matrix33(const Vector3& forward, const Vector3& up) : f(forward), u(up), r(up ^ forward)
{
}

Matrix33::Matrix33(float yaw, float dive, float roll) : Matrix33(1)
{
    // Starts from the identity and applies roll about world Z, then dive about world X, then yaw
    // about world Y; DecomposeToYDR relies on this order.
    RotateAroundZ(roll);
    RotateAroundX(dive);
    RotateAroundY(yaw);
}

void Matrix33::SetToIdentity()
{
    *this = g_identityMatrix33;
}

void Matrix33::OrientRU(const Vector3& a, const Vector3& b)
{
    // The second axis is a cross with a, so it is perpendicular to a; the third is the cross of
    // two perpendicular unit vectors and is already unit length. The final axis lies in the plane
    // of a and b, so b only steers it.
    r = Normalised(a);
    f = Normalised(r ^ b);
    u = f ^ r;
}

void Matrix33::OrientRF(const Vector3& a, const Vector3& b)
{
    r = Normalised(a);
    u = Normalised(b ^ r);
    f = r ^ u;
}

void Matrix33::OrientUF(const Vector3& a, const Vector3& b)
{
    u = Normalised(a);
    r = Normalised(u ^ b);
    f = r ^ u;
}

void Matrix33::OrientUR(const Vector3& a, const Vector3& b)
{
    u = Normalised(a);
    f = Normalised(b ^ u);
    r = u ^ f;
}

void Matrix33::OrientFR(const Vector3& a, const Vector3& b)
{
    f = Normalised(a);
    u = Normalised(f ^ b);
    r = u ^ f;
}

void Matrix33::OrientFU(const Vector3& a, const Vector3& b)
{
    f = Normalised(a);
    r = Normalised(b ^ f);
    u = f ^ r;
}

void Matrix33::RotateAroundR(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // f is overwritten first, so its old value is kept for u. r is left as it is.
    const Vector3 oldF = f;
    f = f * c - u * s;
    u = u * c + oldF * s;
}

void Matrix33::RotateAroundU(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const Vector3 oldR = r;
    r = r * c - f * s;
    f = f * c + oldR * s;
}

void Matrix33::RotateAroundF(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const Vector3 oldU = u;
    u = u * c - r * s;
    r = r * c + oldU * s;
}

void Matrix33::RotateAroundX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Rotating the y and z components of every axis turns the whole orientation about world X.
    for (Vector3* v : {&r, &u, &f})
        RotatePlane(v->y, v->z, c, s);
}

void Matrix33::RotateAroundY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // x' = x c - z s and z' = z c + x s: the (y, z) rule with s negated.
    for (Vector3* v : {&r, &u, &f})
        RotatePlane(v->x, v->z, c, -s);
}

void Matrix33::RotateAroundZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (Vector3* v : {&r, &u, &f})
        RotatePlane(v->x, v->y, c, s);
}

void Matrix33::FastRotateAround(const Vector3& unitAxis, float angle)
{
    r.FastRotateAround(unitAxis, angle);
    u.FastRotateAround(unitAxis, angle);
    f.FastRotateAround(unitAxis, angle);
}

void Matrix33::RotateAround(const Vector3& axis, float angle)
{
    FastRotateAround(Normalised(axis), angle);
}

void Matrix33::RotateAround(const Vector3& w)
{
    // w * w is the squared length; below 1e-10, |w| is under 1e-5 and dividing by it is skipped.
    const float angleSquared = w * w;
    if (angleSquared < kNoRotationSquared)
        return;
    const float angle = std::sqrt(angleSquared);
    // Example: w = (0, 0, 2) turns by 2 radians about (0, 0, 1).
    FastRotateAround(w / angle, angle);
}

void Matrix33::Normalise()
{
    f.Normalise();
    // f is normalised first and the others are rebuilt from it, so u may change direction but f
    // does not.
    r = Normalised(u ^ f);
    u = f ^ r;
}

void Matrix33::Transpose()
{
    // Rows are overwritten while the old ones are still needed, so all reads come from the copy.
    const Matrix33 m = *this;
    r.Set(m.r.x, m.u.x, m.f.x);
    u.Set(m.r.y, m.u.y, m.f.y);
    f.Set(m.r.z, m.u.z, m.f.z);
}

void Matrix33::Invert()
{
    // The columns of the inverse are the cofactor rows u x f, f x r, r x u
    // over the determinant.
    const Vector3 c0 = u ^ f;
    const Vector3 c1 = f ^ r;
    const Vector3 c2 = r ^ u;
    // r · (u x f) is the determinant. For a rotation, u x f = r, f x r = u and r x u = f with
    // determinant 1, so the result is the transpose.
    const float invDet = 1.0f / (r * c0);
    r = Vector3(c0.x, c1.x, c2.x) * invDet;
    u = Vector3(c0.y, c1.y, c2.y) * invDet;
    f = Vector3(c0.z, c1.z, c2.z) * invDet;
}

Vector3 Matrix33::InverseMultiplyVector(const Vector3& v) const
{
    // Despite the name, this maps local coordinates v to world as the class comment describes: v.x
    // r + v.y u + v.z f.
    return r * v.x + u * v.y + f * v.z;
}

void Matrix33::DecomposeToYDR(float& yaw, float& dive, float& roll) const
{
    yaw = -std::atan2(f.x, f.z);
    dive = std::atan2(f.y, u.y);
    Matrix33 level = *this;
    // Undoes yaw, then dive, in reverse of the constructor, so only the roll remains in r.
    level.RotateAroundY(-yaw);
    level.RotateAroundX(-dive);
    roll = -std::atan2(level.r.y, level.r.x);
}

Vector3 Matrix33::DecomposeToYDR() const
{
    Vector3 ydr;
    DecomposeToYDR(ydr.x, ydr.y, ydr.z);
    return ydr;
}

std::array<float, 16> Matrix33::ConvertToOpenGLFormat(const Vector3* position) const
{
    const Vector3 pos = position ? *position : g_zeroVector;
    // Each axis then the position fills four consecutive floats, w being 0 for directions and 1
    // for the position; column-major storage makes these the columns.
    return {r.x, r.y, r.z, 0.0f, u.x, u.y, u.z, 0.0f, f.x, f.y, f.z, 0.0f, pos.x, pos.y, pos.z, 1.0f};
}

Matrix33& Matrix33::operator*=(const Matrix33& o)
{
    r = o.InverseMultiplyVector(r);
    u = o.InverseMultiplyVector(u);
    f = o.InverseMultiplyVector(f);
    return *this;
}

Matrix33 Matrix33::operator*(const Matrix33& o) const
{
    Matrix33 result = *this;
    result *= o;
    return result;
}

bool Matrix33::operator==(const Matrix33& o) const
{
    return r == o.r && u == o.u && f == o.f;
}

void Matrix33::OutputToDebugStream() const
{
    for (const Vector3* v : {&r, &f, &u})
        AppDebugOut("%4.1f %4.1f %4.1f\n", v->x, v->y, v->z);
}
