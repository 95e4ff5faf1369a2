#pragma once

class Vector2;

// Sound and camera positions, vertex data and curve points.
class Vector3
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float _x, float _y, float _z) : x(_x), y(_y), z(_z) {}
    explicit Vector3(const Vector2& v);

    void Zero() { x = y = z = 0.0f; }
    void Set(float _x, float _y, float _z)
    {
        x = _x;
        y = _y;
        z = _z;
    }

    Vector3 operator+(const Vector3& b) const { return Vector3(x + b.x, y + b.y, z + b.z); }
    Vector3 operator-(const Vector3& b) const { return Vector3(x - b.x, y - b.y, z - b.z); }
    Vector3 operator-() const { return Vector3(-x, -y, -z); }
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }
    Vector3 operator/(float s) const;

    Vector3& operator*=(float s);
    Vector3& operator/=(float s);
    Vector3& operator+=(const Vector3& b);
    Vector3& operator-=(const Vector3& b);

    // Dot product.
    float operator*(const Vector3& b) const { return x * b.x + y * b.y + z * b.z; }
    // Cross product.
    Vector3 operator^(const Vector3& b) const
    {
        return Vector3(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
    }

    float Mag() const;
    float MagSquared() const { return x * x + y * y + z * z; }
    // A zero vector becomes (0, 0, 1) rather than dividing by zero.
    Vector3& Normalise();
    // A vector too short to have a direction becomes (len, y, z).
    Vector3& SetLength(float len);
    // Flattens onto the ground plane; a vertical vector becomes (0, 0, 1).
    Vector3& HorizontalAndNormalise();

    // Rodrigues' rotation about a unit axis, which is not normalised here.
    void FastRotateAround(const Vector3& axis, float angle);
    void RotateAroundX(float angle);
    void RotateAroundY(float angle);
    void RotateAroundZ(float angle);
    // Rotates about w by |w| radians.
    void RotateAround(const Vector3& w);

    bool Compare(const Vector3& b) const;
    bool operator==(const Vector3& b) const { return Compare(b); }
    bool operator!=(const Vector3& b) const { return !Compare(b); }

    float* GetData() { return &x; }
    const float* GetDataConst() const { return &x; }
};

inline constexpr Vector3 g_zeroVector(0.0f, 0.0f, 0.0f);
inline constexpr Vector3 g_upVector(0.0f, 1.0f, 0.0f);
