#pragma once

#include "math/vector2.h"
#include "math/vector3.h"

// What a ray test found. Distances are ray parameters, in units of the
// (unnormalised) direction's length.
struct RayHitInfo
{
    bool hit = false;
    Vector3 position;
    // Zero where a test computes no normal.
    Vector3 normal;
    float distance = 0.0f;
};

// Segment a1-a2 against segment b1-b2: the ends of a count, the ends of b
// do not. Parallel segments never cross.
bool DoesLineIntersect(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2,
                       Vector2* point = nullptr);
// The whole line through rayStart (behind it too) against segment a1-a2.
bool DoesRayIntersect(const Vector2& a1, const Vector2& a2, const Vector2& rayStart, const Vector2& rayDir,
                      Vector2* point = nullptr);
float DistancePointToLine(const Vector2& p, const Vector2& a, const Vector2& b, Vector2* closest = nullptr);
// Parallel segments lying on each other, within 0.01.
bool AreLinesOverlapping(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2);
bool PointInsidePolygon2d(const Vector2& p, const Vector2* vertices, int count);

// The surface counts as inside.
bool PointInsideSphere(const Vector3& p, const Vector3& centre, float radius);
// A cone from apex to the centre of its base at end.
bool PointInsideCone(const Vector3& p, const Vector3& apex, const Vector3& end, float radius);

// A start inside the sphere misses; a length of 0 or less is unlimited.
RayHitInfo RaySphereIntersection(const Vector3& start, const Vector3& dir, float length, const Vector3& centre,
                                 float radius);
// A negative length is unlimited.
RayHitInfo RayTriIntersection(const Vector3& start, const Vector3& dir, float length, const Vector3& c1,
                              const Vector3& c2, const Vector3& c3);
RayHitInfo RayQuadIntersection(const Vector3& start, const Vector3& dir, float length, const Vector3& p1,
                               const Vector3& p2, const Vector3& p3, const Vector3& p4);
// A ray lying in the plane hits at its start. A negative length is unlimited.
RayHitInfo RayPlaneIntersection(const Vector3& start, const Vector3& dir, float length, const Vector3& normal,
                                const Vector3& pointOnPlane);
// A negative length means 10000.
bool DoesRayIntersectBox(const Vector3& start, const Vector3& dir, float length, const Vector3& boxMin,
                         const Vector3& boxMax);
// Each box by two opposite corners in any order; touching faces overlap.
bool DoesBoxIntersectBox(const Vector3& a1, const Vector3& a2, const Vector3& b1, const Vector3& b2);
