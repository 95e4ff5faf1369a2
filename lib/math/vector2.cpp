/*
 * Holds the Vector2 members that need Vector3 or square roots. The conversions drop z, Normalise
 * and SetLength avoid dividing by a zero length, and Rotate borrows Vector3's rotation about the z
 * axis.
 */
#include "math/vector2.h"

#include <cmath>

#include "math/vector3.h"

Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y)
{
}

Vector2& Vector2::operator=(const Vector3& v)
{
    x = v.x;
    y = v.y;
    return *this;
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
    // With z at 0 and the axis along z, the result stays in the plane, and a positive angle turns
    // (1, 0) towards (0, 1).
    Vector3 v(x, y, 0.0f);
    v.RotateAroundZ(angle);
    x = v.x;
    y = v.y;
}
