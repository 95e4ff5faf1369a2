#pragma once

#include <array>

#include "math/vector3.h"

// An orientation. Read as a 3 x 3 matrix its rows are r, u, f, with
// r x u = f; a local point (a, b, c) lies at a.r + b.u + c.f.
class Matrix33
{
public:
    Vector3 f;
    Vector3 u;
    Vector3 r;

    // All zero; Matrix33(1) or g_identityMatrix33 for the identity.
    constexpr Matrix33() = default;
    // The identity, whatever the value.
    explicit constexpr Matrix33(int) : f(0.0f, 0.0f, 1.0f), u(0.0f, 1.0f, 0.0f), r(1.0f, 0.0f, 0.0f) {}
    Matrix33(float rx, float ry, float rz, float ux, float uy, float uz, float fx, float fy, float fz);
    // r = u x f, not normalised.
    Matrix33(const Vector3& forward, const Vector3& up);
    Matrix33(float yaw, float dive, float roll);

    void SetToIdentity();

    // Each pair names the axis taken from a, then the axis built with b.
    void OrientRU(const Vector3& a, const Vector3& b);
    void OrientRF(const Vector3& a, const Vector3& b);
    void OrientUF(const Vector3& a, const Vector3& b);
    void OrientUR(const Vector3& a, const Vector3& b);
    void OrientFR(const Vector3& a, const Vector3& b);
    void OrientFU(const Vector3& a, const Vector3& b);

    // About the matrix's own axes.
    void RotateAroundR(float angle);
    void RotateAroundU(float angle);
    void RotateAroundF(float angle);
    // About the world axes.
    void RotateAroundX(float angle);
    void RotateAroundY(float angle);
    void RotateAroundZ(float angle);
    void FastRotateAround(const Vector3& unitAxis, float angle);
    void RotateAround(const Vector3& axis, float angle);
    // Rotates about w by |w| radians.
    void RotateAround(const Vector3& w);

    // Re-orthonormalises, keeping the direction of f.
    void Normalise();
    void Transpose();
    // Exact inverse; the caller inverts only non-singular matrices.
    void Invert();

    Vector3 InverseMultiplyVector(const Vector3& v) const;
    void DecomposeToYDR(float& yaw, float& dive, float& roll) const;
    Vector3 DecomposeToYDR() const;

    // Column-major for the graphics library, with the given position or none.
    std::array<float, 16> ConvertToOpenGLFormat(const Vector3* position = nullptr) const;

    // This matrix on the left: each row v becomes v.x o.r + v.y o.u + v.z o.f.
    Matrix33& operator*=(const Matrix33& o);
    Matrix33 operator*(const Matrix33& o) const;
    bool operator==(const Matrix33& o) const;

    void OutputToDebugStream() const;
};

inline constexpr Matrix33 g_identityMatrix33(1);
