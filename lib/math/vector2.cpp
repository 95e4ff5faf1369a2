#include "math/vector2.h"

#include <cmath>

#include "math/vector3.h"

namespace
{
// Two vectors closer than this on every axis are the same point.
constexpr float kCompareEpsilon = 1e-6f;
}

Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y)
{
}

Vector2& Vector2::operator=(const Vector3& v)
{
    x = v.x;
    y = v.y;
    return *this;
}

Vector2 Vector2::operator/(float s) const
{
    const float inv = 1.0f / s;
    return Vector2(x * inv, y * inv);
}

Vector2& Vector2::operator*=(float s)
{
    x *= s;
    y *= s;
    return *this;
}

Vector2& Vector2::operator/=(float s)
{
    const float inv = 1.0f / s;
    x *= inv;
    y *= inv;
    return *this;
}

Vector2& Vector2::operator+=(const Vector2& b)
{
    x += b.x;
    y += b.y;
    return *this;
}

Vector2& Vector2::operator-=(const Vector2& b)
{
    x -= b.x;
    y -= b.y;
    return *this;
}

float Vector2::Mag() const
{
    return std::sqrt(x * x + y * y);
}

Vector2& Vector2::Normalise()
{
    const float lenSquared = x * x + y * y;
    if (lenSquared > 0.0f)
    {
        const float len = std::sqrt(lenSquared);
        x /= len;
        y /= len;
    }
    else
    {
        x = 0.0f;
        y = 1.0f;
    }
    return *this;
}

Vector2& Vector2::SetLength(float len)
{
    const float mag = Mag();
    if (mag <= 0.0f)
    {
        x = len;
        return *this;
    }
    const float scale = len / mag;
    x *= scale;
    y *= scale;
    return *this;
}

void Vector2::Rotate(float angle)
{
    Vector3 v(x, y, 0.0f);
    v.RotateAroundZ(angle);
    x = v.x;
    y = v.y;
}

bool Vector2::Compare(const Vector2& b) const
{
    return std::fabs(x - b.x) < kCompareEpsilon && std::fabs(y - b.y) < kCompareEpsilon;
}
