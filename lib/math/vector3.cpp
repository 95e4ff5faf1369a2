/*
 * Out-of-line Vector3 arithmetic, normalising and rotation. Normalise, HorizontalAndNormalise and
 * SetLength each pick a fixed result instead of dividing by a zero or tiny length. The axis
 * rotations and RotateAround all pass through FastRotateAround, which expects a unit axis;
 * RotateAround makes one by dividing the rotation vector by its own length.
 */
#include "math/vector3.h"

#include <cmath>

#include "math/vector2.h"

namespace
{
constexpr float kCompareEpsilon = 1e-6f;
// Below this squared length a rotation vector means no rotation.
constexpr float kNoRotationSquared = 1e-8f;
}

Vector3::Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f)
{
}

Vector3 Vector3::operator/(float s) const
{
    const float inv = 1.0f / s;
    return Vector3(x * inv, y * inv, z * inv);
}

Vector3& Vector3::operator*=(float s)
{
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

Vector3& Vector3::operator/=(float s)
{
    const float inv = 1.0f / s;
    x *= inv;
    y *= inv;
    z *= inv;
    return *this;
}

Vector3& Vector3::operator+=(const Vector3& b)
{
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
}

Vector3& Vector3::operator-=(const Vector3& b)
{
    x -= b.x;
    y -= b.y;
    z -= b.z;
    return *this;
}

float Vector3::Mag() const
{
    return std::sqrt(x * x + y * y + z * z);
}

Vector3& Vector3::Normalise()
{
    const float lenSquared = x * x + y * y + z * z;
    if (lenSquared > 0.0f)
    {
        const float len = std::sqrt(lenSquared);
        x /= len;
        y /= len;
        z /= len;
    }
    else
    {
        Set(0.0f, 0.0f, 1.0f);
    }
    return *this;
}

Vector3& Vector3::SetLength(float len)
{
    const float mag = Mag();
    // The test uses kCompareEpsilon, not zero, so a length of 1e-7 also counts as having no
    // direction.
    if (mag < kCompareEpsilon)
    {
        x = len;
        return *this;
    }
    *this *= len / mag;
    return *this;
}

Vector3& Vector3::HorizontalAndNormalise()
{
    // y is cleared before measuring, so only the x-z length decides: (0, 5, 0) becomes (0, 0, 1).
    y = 0.0f;
    const float lenSquared = x * x + z * z;
    if (lenSquared > 0.0f)
    {
        const float len = std::sqrt(lenSquared);
        x /= len;
        z /= len;
    }
    else
    {
        Set(0.0f, 0.0f, 1.0f);
    }
    return *this;
}

void Vector3::FastRotateAround(const Vector3& axis, float angle)
{
    // Splits the vector into its part along the axis, which is kept, and its perpendicular part,
    // which turns in the plane. For example, (1, 0, 0) about (0, 0, 1) by pi / 2 has perpendicular
    // part (1, 0, 0) and axis ^ perpendicular of (0, 1, 0), so the result is (0, 1, 0).
    const float along = *this * axis;
    const Vector3 perpendicular = *this - axis * along;
    *this = perpendicular * std::cos(angle) + (axis ^ perpendicular) * std::sin(angle) + axis * along;
}

void Vector3::RotateAroundX(float angle)
{
    FastRotateAround(Vector3(1.0f, 0.0f, 0.0f), angle);
}

void Vector3::RotateAroundY(float angle)
{
    FastRotateAround(g_upVector, angle);
}

void Vector3::RotateAroundZ(float angle)
{
    FastRotateAround(Vector3(0.0f, 0.0f, 1.0f), angle);
}

void Vector3::RotateAround(const Vector3& w)
{
    const float angleSquared = w * w;
    // Below a length of 1e-4 no rotation is done, which also keeps the division below away from a
    // near-zero length.
    if (angleSquared < kNoRotationSquared)
        return;
    const float angle = std::sqrt(angleSquared);
    FastRotateAround(w / angle, angle);
}

bool Vector3::Compare(const Vector3& b) const
{
    return std::fabs(x - b.x) < kCompareEpsilon && std::fabs(y - b.y) < kCompareEpsilon &&
           std::fabs(z - b.z) < kCompareEpsilon;
}
