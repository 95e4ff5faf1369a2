/*
 * Builds curves through lists of 3D points in two ways. CurveGenerator evaluates one Bezier curve,
 * weighting each point by a binomial coefficient. JoinedCurveGenerator joins each pair of
 * neighbouring points with a cubic piece whose inner control points come from per-point tangents.
 * In both, adding a point throws away the derived data, and CalculatePoint needs Commit first;
 * until then it logs and returns the zero vector.
 */
#include "math/curve_generator.h"

#include <algorithm>
#include <cmath>

#include "debug/debug_utils.h"
#include "math/math_utils.h"

namespace
{
// Points nearer than this to their predecessor add nothing but kinks.
constexpr float kMinPointSpacing = 0.1f;
// How far a tangent reaches, as a share of the distance to the previous point.
constexpr float kTangentScale = 0.4f;
}

bool CurveGenerator::AddControlPoint(const Vector3& p)
{
    if (m_controlPoints.Size() >= kMaxControlPoints)
    {
        AppDebugOut("CurveGenerator ERROR : a curve holds at most %d control points\n", kMaxControlPoints);
        return false;
    }
    // A new point makes the coefficients stale, so the curve must be committed again.
    m_committed = false;
    m_coefficients.clear();
    m_controlPoints.PutDataAtEnd(p);
    return true;
}

void CurveGenerator::Commit()
{
    const int n = m_controlPoints.Size();
    m_coefficients.assign(n, 0);
    for (int i = 0; i < n; ++i)
    {
        // C(n - 1, i) = (n - 1)(n - 2)...(i + 1) / (n - 1 - i)!
        int numerator = 1;
        for (int j = i + 1; j <= n - 1; ++j)
            numerator *= j;
        int denominator = 1;
        for (int j = 2; j <= n - 1 - i; ++j)
            denominator *= j;
        // Example for four points: i = 1 gives 2*3 / 2! = 3, so the coefficients are 1, 3, 3, 1.
        // The division is always exact, and with 13 points the largest numerator is 12!.
        m_coefficients[i] = numerator / denominator;
    }
    m_committed = true;
}

float CurveGenerator::CalculateBlendingValue(int k, int i, float t) const
{
    AppAssert(i >= 0 && i < static_cast<int>(m_coefficients.size()));
    // For example k = 3, i = 1, t = 0.5 gives 3 * 0.5 * 0.25 = 0.375.
    return static_cast<float>(m_coefficients[i] * std::pow(t, i) * std::pow(1.0f - t, k - i));
}

Vector3 CurveGenerator::CalculatePoint(float t) const
{
    if (!m_committed)
    {
        AppDebugOut("CurveGenerator warning : Tried to Calculate Point, but curve is not committed\n");
        return g_zeroVector;
    }
    const int n = m_controlPoints.Size();
    Vector3 result;
    for (int i = 0; i < n; ++i)
        result += m_controlPoints[i] * CalculateBlendingValue(n - 1, i, t);
    return result;
}

void CurveGenerator::Reset()
{
    m_coefficients.clear();
    m_controlPoints.Empty();
    m_committed = false;
}

void JoinedCurveGenerator::AddControlPoint(const Vector3& p)
{
    m_committed = false;
    m_tangents.clear();
    m_controlPoints.PutDataAtEnd(p);
}

void JoinedCurveGenerator::Commit()
{
    m_committed = true;

    // Each point is measured against its predecessor as added, kept or not.
    Vector3 prev;
    for (int i = 0; i < m_controlPoints.Size();)
    {
        const Vector3 p = m_controlPoints[i];
        if ((p - prev).Mag() < kMinPointSpacing)
            m_controlPoints.RemoveData(i);
        else
            ++i;
        prev = p;
    }

    const int n = m_controlPoints.Size();
    m_tangents.assign(n, Vector3());
    prev = Vector3();
    for (int i = 0; i < n; ++i)
    {
        const Vector3 p = m_controlPoints[i];
        Vector3 in = p - prev;
        in.Normalise();
        Vector3 dir = in;
        if (i + 1 < n)
        {
            Vector3 out = m_controlPoints[i + 1] - p;
            out.Normalise();
            // The direction averages the unit vectors into and out of the point; the last point
            // uses only the incoming one. On a straight run the average has length 1, and it grows
            // shorter as the path turns.
            dir = (in + out) / 2.0f;
        }
        // The first point has no predecessor to bend away from.
        const float scale = prev == g_zeroVector ? 0.0f : kTangentScale * (p - prev).Mag();
        // A point 5 units after its predecessor gets a tangent of at most 0.4 * 5 = 2.
        m_tangents[i] = dir * scale;
        prev = p;
    }
}

Vector3 JoinedCurveGenerator::CalculatePoint(float t) const
{
    if (!m_committed)
    {
        AppDebugOut("JoinedCurveGenerator warning : Tried to Calculate Point, but curve is not committed\n");
        return g_zeroVector;
    }
    const int n = m_controlPoints.Size();
    if (n < 2)
        return g_zeroVector;

    // Example with five points: segment is 0.25, so t = 0.6 gives position 2.4, piece k = 2 and
    // local u = (0.6 - 0.5) / 0.25 = 0.4.
    const float segment = 1.0f / static_cast<float>(n - 1);
    const float position = t / segment;
    // Checked as a float first so that no t can overflow the piece index.
    if (!(position > -1.0f && position < static_cast<float>(n - 1)))
        return g_zeroVector;
    // A t just below 0 truncates to piece 0, and u is then held at 0.
    const int k = static_cast<int>(position);

    const float u = std::clamp((t - static_cast<float>(k) * segment) / segment, 0.0f, 1.0f);
    const Vector3& from = m_controlPoints[k];
    const Vector3& to = m_controlPoints[k + 1];
    // The inner control points lie one tangent after the start and one tangent before the end, so
    // neighbouring pieces meet each point heading the same way.
    return BezierCurve(1.0f - u, from, from + m_tangents[k], to - m_tangents[k + 1], to);
}
