#pragma once

#include <cmath>

class Vector3;

// Positions, velocities and screen coordinates; world positions are in cells.
class Vector2
{
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float _x, float _y) : x(_x), y(_y) {}
    explicit Vector2(const Vector3& v);

    void Zero() { x = y = 0.0f; }
    void Set(float _x, float _y)
    {
        x = _x;
        y = _y;
    }

    // Takes x and y; only ever used to clear a vector with g_zeroVector.
    Vector2& operator=(const Vector3& v);

    Vector2 operator+(const Vector2& b) const { return Vector2(x + b.x, y + b.y); }
    Vector2 operator-(const Vector2& b) const { return Vector2(x - b.x, y - b.y); }
    Vector2 operator-() const { return Vector2(-x, -y); }
    Vector2 operator*(float s) const { return Vector2(x * s, y * s); }
    // The arithmetic every person's every step does is inline.
    Vector2 operator/(float s) const
    {
        const float inv = 1.0f / s;
        return Vector2(x * inv, y * inv);
    }

    Vector2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2& operator/=(float s)
    {
        const float inv = 1.0f / s;
        x *= inv;
        y *= inv;
        return *this;
    }
    Vector2& operator+=(const Vector2& b)
    {
        x += b.x;
        y += b.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& b)
    {
        x -= b.x;
        y -= b.y;
        return *this;
    }

    // Dot product.
    float operator*(const Vector2& b) const { return x * b.x + y * b.y; }
    // The z of the 3D cross product: positive when b lies anticlockwise of this.
    float operator^(const Vector2& b) const { return x * b.y - y * b.x; }

    float Mag() const { return std::sqrt(x * x + y * y); }
    float MagSquared() const { return x * x + y * y; }
    // A zero vector becomes (0, 1) rather than dividing by zero.
    Vector2& Normalise();
    // A vector too short to have a direction becomes (len, 0).
    Vector2& SetLength(float len);
    void Rotate(float angle);

    // Two vectors closer than this on every axis are the same point.
    static constexpr float kCompareEpsilon = 1e-6f;
    bool Compare(const Vector2& b) const
    {
        return std::fabs(x - b.x) < kCompareEpsilon && std::fabs(y - b.y) < kCompareEpsilon;
    }
    bool operator==(const Vector2& b) const { return Compare(b); }
    bool operator!=(const Vector2& b) const { return !Compare(b); }

    float* GetData() { return &x; }
    const float* GetData() const { return &x; }
};
