/*
 * Geometry tests for 2D segments and polygons, and for 3D rays against spheres, triangles, quads,
 * planes and boxes. The 2D tests share LineParameters and DistancePointToLine, and the polygon
 * test is built on DoesLineIntersect. The 3D ray tests return a RayHitInfo with a position and a
 * distance on a hit, but they read length differently: the sphere test treats 0 or less as
 * unlimited, the triangle, quad and plane tests only a negative value, and the box test stretches
 * a negative length to 10000.
 */
#include "math/intersect.h"

#include <algorithm>
#include <cmath>

namespace
{
// Below this a determinant means parallel.
constexpr float kParallelEpsilon = 1e-6f;
// Below this the Moller-Trumbore determinant means the ray runs in the triangle's plane.
constexpr float kTriangleEpsilon = 1e-7f;
// Segments nearer than this lie on each other.
constexpr float kOverlapDistance = 0.01f;
// The polygon probe runs toward a point far outside any map, off every axis.
constexpr Vector2 kProbeFar(999999.9f, 5435435.0f);
// How far past each crossing the probe starts again, so the next search does not find the same
// edge.
constexpr float kProbeNudge = 0.01f;
// The length used for the box test's segment when the given length is negative.
constexpr float kUnlimitedBoxRay = 10000.0f;

float Cross(const Vector2& a, const Vector2& b)
{
    return a ^ b;
}

// Where the line p + d * s meets the line q + e * t, as the parameters s and t;
// false when the lines are parallel.
bool LineParameters(const Vector2& p, const Vector2& d, const Vector2& q, const Vector2& e, float& s, float& t)
{
    const float den = Cross(d, e);
    if (std::fabs(den) < kParallelEpsilon)
        return false;
    const Vector2 g = p - q;
    // Solving p + d s = q + e t by crossing both sides with e, then with d. Example: p (0,0), d
    // (2,0), q (1,-1), e (0,2) give den 4, g (-1,1), and s = t = 0.5.
    s = Cross(e, g) / den;
    t = Cross(d, g) / den;
    return true;
}

float Axis(const Vector3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}
}

bool DoesLineIntersect(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2, Vector2* point)
{
    const Vector2 d = a2 - a1;
    float ta, tb;
    if (!LineParameters(a1, d, b1, b2 - b1, ta, tb))
        return false;
    // The first segment counts its ends, the second does not: a crossing exactly at a1 or a2 is a
    // hit, one at b1 or b2 is not.
    if (ta < 0.0f || ta > 1.0f || tb <= 0.0f || tb >= 1.0f)
        return false;
    if (point)
        *point = a1 + d * ta;
    return true;
}

bool DoesRayIntersect(const Vector2& a1, const Vector2& a2, const Vector2& rayStart, const Vector2& rayDir,
                      Vector2* point)
{
    const Vector2 d = a2 - a1;
    // Only the position on the segment matters: the line runs both ways.
    float t, alongRay;
    if (!LineParameters(a1, d, rayStart, rayDir, t, alongRay))
        return false;
    if (t < 0.0f || t > 1.0f)
        return false;
    if (point)
        *point = a1 + d * t;
    return true;
}

float DistancePointToLine(const Vector2& p, const Vector2& a, const Vector2& b, Vector2* closest)
{
    const Vector2 e = b - a;
    // x is the projection of p onto the segment scaled by its squared length, so comparing it with
    // 0 and lengthSquared picks an end or the inside without dividing. A zero-length segment takes
    // the first branch. Example: a (0,0), b (4,0), p (2,3) give x 8, nearest (2,0), distance 3.
    const float x = (p - a) * e;
    const float lengthSquared = e.MagSquared();
    Vector2 nearest;
    if (x <= 0.0f)
        nearest = a;
    else if (x >= lengthSquared)
        nearest = b;
    else
        nearest = a + e * (x / lengthSquared);
    if (closest)
        *closest = nearest;
    return (nearest - p).Mag();
}

bool AreLinesOverlapping(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2)
{
    // Segments that are not parallel never count as overlapping, even where they cross.
    if (std::fabs(Cross(a2 - a1, b2 - b1)) >= kParallelEpsilon)
        return false;
    // Parallel segments overlap when any endpoint lies within 0.01 of the other segment; collinear
    // segments with a gap between them fail all four tests.
    return DistancePointToLine(a1, b1, b2) < kOverlapDistance || DistancePointToLine(a2, b1, b2) < kOverlapDistance ||
           DistancePointToLine(b1, a1, a2) < kOverlapDistance || DistancePointToLine(b2, a1, a2) < kOverlapDistance;
}

bool PointInsidePolygon2d(const Vector2& p, const Vector2* vertices, int count)
{
    if (count <= 0)
        return false;

    // The unit direction is used only for the nudge; every probe segment still ends at kProbeFar.
    Vector2 step = kProbeFar;
    step.Normalise();

    // Hop from crossing to crossing along the probe. A straight probe crosses
    // each edge at most once, which bounds the hops even where rounding
    // would leave the nudge too small to move on.
    Vector2 from = p;
    int crossings = 0;
    while (crossings < count)
    {
        bool found = false;
        Vector2 nearest;
        float nearestDistance = 0.0f;
        // Edge j runs from the previous vertex to vertex j; at j = 0 the edge from the last vertex
        // closes the polygon.
        for (int j = 0; j < count; ++j)
        {
            const Vector2& edgeStart = vertices[j == 0 ? count - 1 : j - 1];
            Vector2 crossing;
            if (!DoesLineIntersect(from, kProbeFar, edgeStart, vertices[j], &crossing))
                continue;
            const float distance = (crossing - from).MagSquared();
            if (!found || distance < nearestDistance)
            {
                found = true;
                nearest = crossing;
                nearestDistance = distance;
            }
        }
        if (!found)
            break;
        ++crossings;
        from = nearest + step * kProbeNudge;
    }
    // An odd count means inside: from the centre of a square the probe leaves once, while from a
    // point outside whose probe passes through the square it enters and leaves, giving two.
    return crossings % 2 == 1;
}

bool PointInsideSphere(const Vector3& p, const Vector3& centre, float radius)
{
    // Comparing squares avoids a square root; a point on the surface counts as inside.
    return radius * radius >= (p - centre).MagSquared();
}

bool PointInsideCone(const Vector3& p, const Vector3& apex, const Vector3& end, float radius)
{
    const Vector3 toPoint = p - apex;
    const Vector3 axis = end - apex;
    // The length check uses straight distance from the apex, so the far end of the cone is a
    // spherical cap.
    if (toPoint.MagSquared() > axis.MagSquared())
        return false;
    // The apex itself has no direction; it is part of the cone.
    const float lengths = toPoint.Mag() * axis.Mag();
    if (lengths <= 0.0f)
        return true;
    // The clamp stops rounding from pushing the cosine past 1, where acos has no result.
    const float angle = std::acos(std::clamp((toPoint * axis) / lengths, -1.0f, 1.0f));
    // The comparison is against the half-angle: axis length 10 and radius 10 give 45 degrees. A
    // zero-length axis turns away every point but the apex.
    return angle <= std::atan(radius / axis.Mag());
}

RayHitInfo RaySphereIntersection(const Vector3& start, const Vector3& dir, float length, const Vector3& centre,
                                 float radius)
{
    RayHitInfo info;
    const Vector3 toCentre = centre - start;
    // The centre's projection on the ray; the formulas treat dir as unit length, so t is a
    // distance. A centre behind the start is a miss.
    const float tca = toCentre * dir;
    if (tca < 0.0f)
        return info;
    const float d2 = toCentre * toCentre - tca * tca;
    const float radiusSquared = radius * radius;
    if (d2 > radiusSquared)
        return info;
    // Example: start at the origin, dir (1,0,0), centre (5,0,0), radius 2 give tca 5, d2 0, t 3, a
    // hit at (3,0,0) and normal (-1,0,0). A start inside the sphere gives t below 0 and a miss.
    const float t = tca - std::sqrt(radiusSquared - d2);
    if (t < 0.0f || (length > 0.0f && t > length))
        return info;

    info.hit = true;
    info.position = start + dir * t;
    info.normal = info.position - centre;
    info.normal.Normalise();
    info.distance = t;
    return info;
}

RayHitInfo RayTriIntersection(const Vector3& start, const Vector3& dir, float length, const Vector3& c1,
                              const Vector3& c2, const Vector3& c3)
{
    RayHitInfo info;
    const Vector3 e1 = c2 - c1;
    const Vector3 e2 = c3 - c1;
    const Vector3 p = dir ^ e2;
    const float det = e1 * p;
    if (det > -kTriangleEpsilon && det < kTriangleEpsilon)
        return info;

    const Vector3 s = start - c1;
    // u and v are the barycentric weights of c2 and c3. The hit is inside only when both are
    // non-negative and their sum is at most 1. No normal is set.
    const float u = (s * p) / det;
    if (u < 0.0f || u > 1.0f)
        return info;
    const Vector3 q = s ^ e1;
    const float v = (dir * q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return info;
    const float t = (e2 * q) / det;
    // A length of 0 still limits the hit to t = 0; only a negative length means no limit.
    if (t < 0.0f || (length >= 0.0f && length < t))
        return info;

    info.hit = true;
    info.position = start + dir * t;
    info.distance = t;
    return info;
}

RayHitInfo RayQuadIntersection(const Vector3& start, const Vector3& dir, float length, const Vector3& p1,
                               const Vector3& p2, const Vector3& p3, const Vector3& p4)
{
    const RayHitInfo first = RayTriIntersection(start, dir, length, p1, p2, p3);
    if (first.hit)
        return first;
    // The quad is split along the p1-p3 diagonal into p1 p2 p3 and p3 p4 p1, and a hit on the
    // first triangle is returned without trying the second.
    return RayTriIntersection(start, dir, length, p3, p4, p1);
}

RayHitInfo RayPlaneIntersection(const Vector3& start, const Vector3& dir, float length, const Vector3& normal,
                                const Vector3& pointOnPlane)
{
    const auto dot = [](const Vector3& a, const Vector3& b) {
        return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
    };

    RayHitInfo info;
    // The dot products are taken in double so that num / den keeps precision for nearly parallel
    // rays.
    const double den = dot(normal, dir);
    const double num = dot(normal, pointOnPlane - start);
    // A ray parallel to the plane hits only when it lies in it; the hit is reported at the start,
    // and distance is not set.
    if (std::fabs(den) < kParallelEpsilon)
    {
        if (std::fabs(num) < kParallelEpsilon)
        {
            info.hit = true;
            info.position = start;
            info.normal = normal;
        }
        return info;
    }

    const double t = num / den;
    if (t < 0.0 || (length >= 0.0f && t > length))
        return info;
    info.hit = true;
    info.position = Vector3(static_cast<float>(start.x + dir.x * t), static_cast<float>(start.y + dir.y * t),
                            static_cast<float>(start.z + dir.z * t));
    info.normal = normal;
    info.distance = static_cast<float>(t);
    return info;
}

// Andrew Woo's fast ray-box test (Graphics Gems): only the plane with the
// largest entry parameter can hold the entry point.
bool DoesRayIntersectBox(const Vector3& start, const Vector3& dir, float length, const Vector3& boxMin,
                         const Vector3& boxMax)
{
    // The test runs along start to start + segment, so the candidate fractions 0..1 cover the
    // whole ray.
    const Vector3 segment = dir * (length < 0.0f ? kUnlimitedBoxRay : length);

    bool inside = true;
    float candidate[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        const float from = Axis(start, axis);
        const float lo = Axis(boxMin, axis);
        const float hi = Axis(boxMax, axis);
        const float span = Axis(segment, axis);
        // A candidate of -1 marks an axis where the start already lies inside the slab, so that
        // axis never wins below.
        candidate[axis] = -1.0f;
        if (from < lo)
        {
            // Example: start x 0, box x 5..6, segment x 10. Since 5 does not exceed 10, this plane
            // is a candidate at 0.5. A span that cannot reach lo is a miss at once, which also
            // keeps the division from using a zero span.
            if (lo - from > span)
                return false;
            candidate[axis] = (lo - from) / span;
            inside = false;
        }
        else if (from > hi)
        {
            if (span > hi - from)
                return false;
            candidate[axis] = (hi - from) / span;
            inside = false;
        }
    }
    if (inside)
        return true;

    int plane = 0;
    if (candidate[1] > candidate[plane])
        plane = 1;
    if (candidate[2] > candidate[plane])
        plane = 2;
    // The largest fraction is where the segment enters the last slab; the other axes must hold
    // that point within the box.
    const float t = candidate[plane];
    for (int axis = 0; axis < 3; ++axis)
    {
        if (axis == plane)
            continue;
        const float at = Axis(start, axis) + Axis(segment, axis) * t;
        if (at < Axis(boxMin, axis) || at > Axis(boxMax, axis))
            return false;
    }
    return true;
}

bool DoesBoxIntersectBox(const Vector3& a1, const Vector3& a2, const Vector3& b1, const Vector3& b2)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const float aLo = std::min(Axis(a1, axis), Axis(a2, axis));
        const float aHi = std::max(Axis(a1, axis), Axis(a2, axis));
        const float bLo = std::min(Axis(b1, axis), Axis(b2, axis));
        const float bHi = std::max(Axis(b1, axis), Axis(b2, axis));
        // The corners may come in any order; boxes that only touch still intersect.
        if (aLo > bHi || bLo > aHi)
            return false;
    }
    return true;
}
