#pragma once

#include <array>

#include "math/matrix33.h"
#include "math/vector3.h"

// An orientation with a position. The axes mean the same as in Matrix33,
// though they are held in the order r, u, f.
class Matrix34
{
public:
    Vector3 r;
    Vector3 u;
    Vector3 f;
    Vector3 pos;

    // The identity, as is Matrix34(int).
    constexpr Matrix34() : r(1.0f, 0.0f, 0.0f), u(0.0f, 1.0f, 0.0f), f(0.0f, 0.0f, 1.0f) {}
    explicit constexpr Matrix34(int) : Matrix34() {}
    // r and u are rebuilt from f and up, normalised.
    Matrix34(const Vector3& forward, const Vector3& up, const Vector3& position);
    Matrix34(const Matrix33& orientation, const Vector3& position);
    Matrix34(float yaw, float dive, float roll);

    void SetToIdentity();
    Matrix33 GetOr() const;

    void OrientRU(const Vector3& a, const Vector3& b);
    void OrientRF(const Vector3& a, const Vector3& b);
    void OrientUF(const Vector3& a, const Vector3& b);
    void OrientUR(const Vector3& a, const Vector3& b);
    void OrientFR(const Vector3& a, const Vector3& b);
    void OrientFU(const Vector3& a, const Vector3& b);

    void RotateAroundR(float angle);
    void RotateAroundU(float angle);
    void RotateAroundF(float angle);
    void RotateAroundX(float angle);
    void RotateAroundY(float angle);
    void RotateAroundZ(float angle);
    void FastRotateAround(const Vector3& unitAxis, float angle);
    void RotateAround(const Vector3& axis, float angle);
    void RotateAround(const Vector3& w);

    void Normalise();
    // Scales the axes; the position stays.
    void Scale(float s);
    void Transpose();
    void Invert();
    bool IsNormalised() const;

    // The local coordinates (v - pos) mapped through the axes.
    Vector3 InverseMultiplyVector(const Vector3& v) const;
    void DecomposeToYDR(float& yaw, float& dive, float& roll) const;
    Vector3 DecomposeToYDR() const;

    std::array<float, 16> ConvertToOpenGLFormat() const;

    // This matrix on the left; the position is carried through o as a point.
    Matrix34& operator*=(const Matrix34& o);
    Matrix34 operator*(const Matrix34& o) const;
    bool operator==(const Matrix34& o) const;

    void WriteToDebugStream() const;
    // Logs a few products to eyeball against expectations.
    static void Test();
};

inline constexpr Matrix34 g_identityMatrix34;
