#pragma once

#include <vector>

#include "math/vector3.h"
#include "tosser/llist.h"

// One Bezier curve through all of its control points (the first and last
// are on the curve, the others pull it).
class CurveGenerator
{
public:
    // The binomial coefficients overflow 32 bits beyond this.
    static constexpr int kMaxControlPoints = 13;

    // Refuses (and logs) a point past kMaxControlPoints.
    bool AddControlPoint(const Vector3& p);
    void Commit();
    // Coefficient i times t^i (1 - t)^(k - i); needs Commit.
    float CalculateBlendingValue(int k, int i, float t) const;
    // t = 0 is the first point, t = 1 the last.
    Vector3 CalculatePoint(float t) const;
    void Reset();

private:
    LList<Vector3> m_controlPoints;
    std::vector<int> m_coefficients;
    bool m_committed = false;
};

// A chain of cubic pieces, one between each pair of neighbouring points,
// with tangents that let the chain bend smoothly through every point.
class JoinedCurveGenerator
{
public:
    void AddControlPoint(const Vector3& p);
    // Drops points that nearly repeat their predecessor and computes the tangents.
    void Commit();
    // t from 0 at the first point towards 1 at the last; t = 1 and beyond
    // give the zero vector, so callers sample [0, 1).
    Vector3 CalculatePoint(float t) const;

private:
    LList<Vector3> m_controlPoints;
    std::vector<Vector3> m_tangents;
    bool m_committed = false;
};
