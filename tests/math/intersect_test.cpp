/*
 * Checks the 2D and 3D intersection helpers against hand-worked geometry: segment crossings, rays
 * against lines, point-to-segment distance, overlap of near-collinear segments and
 * point-in-polygon. It also covers sphere and cone containment, and rays against spheres,
 * triangles, quads, planes and boxes. Many cases pin edge rules, such as which endpoints count,
 * how a ray's length limit is measured and what zero or negative lengths mean. Near from
 * math_expect.h compares vectors within a small tolerance.
 */
#include <gtest/gtest.h>

#include "math/intersect.h"
#include "math_expect.h"

namespace
{
TEST(Intersect2D, DoesLineIntersectCountsOnlyTheFirstSegmentsEnds)
{
    struct Case
    {
        Vector2 b1, b2;
        bool crosses;
        Vector2 point;
    };
    // Segment a runs from (0,0) to (2,0); each case gives segment b, whether the two cross, and
    // where.
    const Vector2 a1(0, 0), a2(2, 0);
    const Case cases[] = {
        {{1, -1}, {1, 1}, true, {1, 0}},
        {{0.5f, -1}, {0.5f, 3}, true, {0.5f, 0}},
        // At the first segment's end: counts.
        {{0, -1}, {0, 1}, true, {0, 0}},
        // At the second segment's end: does not.
        {{1, 0}, {1, 1}, false, {}},
        {{3, -1}, {3, 1}, false, {}},
        // Parallel, even when on top of each other.
        {{0, 0}, {2, 0}, false, {}},
        {{0, 1}, {2, 1}, false, {}},
    };
    for (const Case& c : cases)
    {
        // The point is seeded far away so a stale value cannot pass, and it is only checked when a
        // crossing is expected.
        Vector2 point(-99, -99);
        EXPECT_EQ(DoesLineIntersect(a1, a2, c.b1, c.b2, &point), c.crosses) << c.b1.x << ", " << c.b1.y;
        if (c.crosses)
        {
            EXPECT_TRUE(Near(point, c.point));
        }
        // The out pointer is optional, and leaving it out must not change the answer.
        EXPECT_EQ(DoesLineIntersect(a1, a2, c.b1, c.b2), c.crosses);
    }
}

TEST(Intersect2D, DoesRayIntersectSeesTheWholeLine)
{
    Vector2 point;
    // The ray starts at x = 5 and points further away from the segment at x = 0, yet it still
    // reports a hit at (0, 0.5), so the ray is treated as a whole line.
    EXPECT_TRUE(DoesRayIntersect(Vector2(0, -1), Vector2(0, 1), Vector2(5, 0.5f), Vector2(1, 0), &point));
    EXPECT_TRUE(Near(point, Vector2(0, 0.5f)));
    // Meeting the segment exactly at its lower end counts.
    EXPECT_TRUE(DoesRayIntersect(Vector2(0, -1), Vector2(0, 1), Vector2(5, -1), Vector2(-1, 0)));
    // At y = 2 the line passes above the segment, which spans y from -1 to 1.
    EXPECT_FALSE(DoesRayIntersect(Vector2(0, -1), Vector2(0, 1), Vector2(5, 2), Vector2(1, 0)));
    // A direction parallel to the segment never meets it.
    EXPECT_FALSE(DoesRayIntersect(Vector2(0, -1), Vector2(0, 1), Vector2(5, 0), Vector2(0, 1)));
}

TEST(Intersect2D, DistancePointToLineClampsToTheEnds)
{
    struct Case
    {
        Vector2 p;
        float distance;
        Vector2 closest;
    };
    // The segment runs from (0,0) to (2,0). A point beyond either end measures to that end: for
    // example, (-3, 4) is 5 from (0,0) by a 3-4-5 triangle.
    const Case cases[] = {
        {{1, 1}, 1.0f, {1, 0}},
        {{3, 0}, 1.0f, {2, 0}},
        {{-3, 4}, 5.0f, {0, 0}},
        {{0.5f, -2}, 2.0f, {0.5f, 0}},
    };
    for (const Case& c : cases)
    {
        Vector2 closest;
        EXPECT_FLOAT_EQ(DistancePointToLine(c.p, Vector2(0, 0), Vector2(2, 0), &closest), c.distance);
        EXPECT_TRUE(Near(closest, c.closest));
    }
    // A segment of no length is its one point.
    EXPECT_FLOAT_EQ(DistancePointToLine(Vector2(3, 4), Vector2(0, 0), Vector2(0, 0)), 5.0f);
}

TEST(Intersect2D, AreLinesOverlapping)
{
    // A sideways gap of 0.005 still counts as overlapping, while the parallel pair one unit apart
    // below does not, so the tolerance lies between them.
    EXPECT_TRUE(AreLinesOverlapping(Vector2(0, 0), Vector2(2, 0), Vector2(1, 0.005f), Vector2(3, 0.005f)));
    EXPECT_TRUE(AreLinesOverlapping(Vector2(0, 0), Vector2(4, 0), Vector2(1, 0), Vector2(2, 0)));
    // These two are collinear, but there is a gap between x = 2 and x = 3.
    EXPECT_FALSE(AreLinesOverlapping(Vector2(0, 0), Vector2(2, 0), Vector2(3, 0), Vector2(5, 0)));
    EXPECT_FALSE(AreLinesOverlapping(Vector2(0, 0), Vector2(2, 0), Vector2(0, 1), Vector2(2, 1)));
    // Crossing at right angles shares only a point, which is not an overlap.
    EXPECT_FALSE(AreLinesOverlapping(Vector2(0, 0), Vector2(2, 0), Vector2(1, -1), Vector2(1, 1)));
}

TEST(Intersect2D, PointInsidePolygon)
{
    const Vector2 square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(PointInsidePolygon2d(Vector2(0.5f, 0.5f), square, 4));
    EXPECT_FALSE(PointInsidePolygon2d(Vector2(1.5f, 0.5f), square, 4));
    // A count of zero vertices is never inside, whatever the array holds.
    EXPECT_FALSE(PointInsidePolygon2d(Vector2(0.5f, 0.5f), square, 0));

    // A C open to the right: the probe, running steeply up and right, leaves
    // the lower bar through three edges and the notch through two.
    const Vector2 c[] = {{0, 0}, {10, 0}, {10, 1}, {1, 1}, {1, 2}, {10, 2}, {10, 3}, {0, 3}};
    EXPECT_TRUE(PointInsidePolygon2d(Vector2(2.0f, 0.5f), c, 8));
    // The point (2, 1.5) sits in the notch between the bars, which spans x 1 to 10 and y 1 to 2,
    // so it is outside; (0.5, 1.5) lies in the spine at the left.
    EXPECT_FALSE(PointInsidePolygon2d(Vector2(2.0f, 1.5f), c, 8));
    EXPECT_TRUE(PointInsidePolygon2d(Vector2(0.5f, 1.5f), c, 8));
    EXPECT_FALSE(PointInsidePolygon2d(Vector2(11.0f, 0.5f), c, 8));
}

TEST(Intersect3D, SphereAndCone)
{
    // A point exactly on the surface counts as inside.
    EXPECT_TRUE(PointInsideSphere(Vector3(1, 0, 0), g_zeroVector, 1.0f));
    EXPECT_FALSE(PointInsideSphere(Vector3(1, 0.1f, 0), g_zeroVector, 1.0f));

    const Vector3 apex(0, 0, 0), end(0, 0, 10);
    // At z = 5, half way along, the radius lies between 0.9 and 1.1. A straight widening from
    // nothing at the apex to radius 2 at the end gives 1 there.
    EXPECT_TRUE(PointInsideCone(Vector3(0, 0, 5), apex, end, 2.0f));
    EXPECT_TRUE(PointInsideCone(Vector3(0.9f, 0, 5), apex, end, 2.0f));
    EXPECT_FALSE(PointInsideCone(Vector3(1.1f, 0, 5), apex, end, 2.0f));
    // Points past the end cap or behind the apex are outside, while the apex itself is inside.
    EXPECT_FALSE(PointInsideCone(Vector3(0, 0, 10.5f), apex, end, 2.0f));
    EXPECT_FALSE(PointInsideCone(Vector3(0, 0, -5), apex, end, 2.0f));
    EXPECT_TRUE(PointInsideCone(apex, apex, end, 2.0f));
}

TEST(Intersect3D, RaySphere)
{
    const Vector3 start(0, 0, -5), along(0, 0, 1);
    // From z = -5 along +z, the ray first meets the unit sphere at z = -1, 4 units on, and the
    // normal there points back toward the ray.
    const RayHitInfo hit = RaySphereIntersection(start, along, 10.0f, g_zeroVector, 1.0f);
    EXPECT_TRUE(hit.hit);
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    EXPECT_TRUE(Near(hit.position, Vector3(0, 0, -1)));
    EXPECT_TRUE(Near(hit.normal, Vector3(0, 0, -1)));

    // A length of 3 stops short of the hit at 4, while a length of 0 puts no limit on the ray.
    EXPECT_FALSE(RaySphereIntersection(start, along, 3.0f, g_zeroVector, 1.0f).hit);
    EXPECT_TRUE(RaySphereIntersection(start, along, 0.0f, g_zeroVector, 1.0f).hit);
    // Starting inside the sphere gives no hit, so only entry through the surface is reported.
    EXPECT_FALSE(RaySphereIntersection(Vector3(0, 0, 0.5f), along, 10.0f, g_zeroVector, 1.0f).hit);
    EXPECT_FALSE(RaySphereIntersection(start, -along, 10.0f, g_zeroVector, 1.0f).hit);
    // At x = 2 the ray passes outside the radius of 1.
    EXPECT_FALSE(RaySphereIntersection(Vector3(2, 0, -5), along, 10.0f, g_zeroVector, 1.0f).hit);
}

TEST(Intersect3D, RayTriangleAndQuad)
{
    const Vector3 c1(0, 0, 0), c2(2, 0, 0), c3(0, 2, 0);
    struct Case
    {
        Vector3 start, dir;
        float length;
        bool hit;
    };
    // The triangle lies in z = 0 with its right angle at the origin and legs of 2 along x and y. A
    // negative length means no limit, while 4 stops short of the plane 5 away. The point (1.5,
    // 1.5) lies past the hypotenuse x + y = 2.
    const Case cases[] = {
        {{0.5f, 0.5f, 5}, {0, 0, -1}, 10.0f, true},
        {{0.5f, 0.5f, 5}, {0, 0, -1}, -1.0f, true},
        {{0.5f, 0.5f, 5}, {0, 0, -1}, 4.0f, false},
        {{0.5f, 0.5f, 5}, {0, 0, 1}, 10.0f, false},
        {{1.5f, 1.5f, 5}, {0, 0, -1}, 10.0f, false},
        {{-0.1f, 0.5f, 5}, {0, 0, -1}, 10.0f, false},
        // Running in the triangle's plane.
        {{-1, 0.5f, 0}, {1, 0, 0}, 10.0f, false},
    };
    for (const Case& c : cases)
    {
        const RayHitInfo info = RayTriIntersection(c.start, c.dir, c.length, c1, c2, c3);
        EXPECT_EQ(info.hit, c.hit) << c.start.x << ", " << c.start.y << ", " << c.length;
        if (c.hit)
        {
            EXPECT_FLOAT_EQ(info.distance, 5.0f);
            EXPECT_TRUE(Near(info.position, Vector3(0.5f, 0.5f, 0)));
            // Triangle hits leave the normal as the zero vector.
            EXPECT_TRUE(Near(info.normal, g_zeroVector));
        }
    }

    // The far half of the quad is found through its second triangle.
    const Vector3 q4(2, 2, 0);
    const RayHitInfo quad = RayQuadIntersection(Vector3(0.5f, 1.5f, 2), Vector3(0, 0, -1), -1.0f, c1, c2, q4, c3);
    EXPECT_TRUE(quad.hit);
    EXPECT_TRUE(Near(quad.position, Vector3(0.5f, 1.5f, 0)));
    // The same ray misses triangle c1, c2, q4, which covers only the part where y is at most x;
    // (0.5, 1.5) has y greater than x.
    EXPECT_FALSE(RayTriIntersection(Vector3(0.5f, 1.5f, 2), Vector3(0, 0, -1), -1.0f, c1, c2, q4).hit);
    // The point x = 2.5 is beyond the quad's far edge at x = 2.
    EXPECT_FALSE(RayQuadIntersection(Vector3(2.5f, 1.5f, 2), Vector3(0, 0, -1), -1.0f, c1, c2, q4, c3).hit);
}

TEST(Intersect3D, RayPlane)
{
    const Vector3 up(0, 1, 0), ground(0, 0, 0);
    // The direction has length 2, and a drop of 4 units comes back as distance 2. So distances and
    // the length limit count multiples of the direction, not world units.
    RayHitInfo info = RayPlaneIntersection(Vector3(1, 4, 2), Vector3(0, -2, 0), -1.0f, up, ground);
    EXPECT_TRUE(info.hit);
    EXPECT_FLOAT_EQ(info.distance, 2.0f);
    EXPECT_TRUE(Near(info.position, Vector3(1, 0, 2)));
    EXPECT_TRUE(Near(info.normal, up));

    // A limit of 1.5 in those units falls short of the plane at 2.
    EXPECT_FALSE(RayPlaneIntersection(Vector3(1, 4, 2), Vector3(0, -2, 0), 1.5f, up, ground).hit);
    EXPECT_FALSE(RayPlaneIntersection(Vector3(1, 4, 2), Vector3(0, 2, 0), -1.0f, up, ground).hit);
    // A ray pointing away, or running parallel above the plane, misses.
    EXPECT_FALSE(RayPlaneIntersection(Vector3(1, 4, 2), Vector3(1, 0, 0), -1.0f, up, ground).hit);

    // A ray that starts on the plane counts as hitting it at distance 0, even while running along
    // it.
    info = RayPlaneIntersection(Vector3(1, 0, 2), Vector3(1, 0, 0), 5.0f, up, ground);
    EXPECT_TRUE(info.hit);
    EXPECT_EQ(info.distance, 0.0f);
    EXPECT_TRUE(Near(info.position, Vector3(1, 0, 2)));
}

TEST(Intersect3D, RayBox)
{
    const Vector3 lo(0, 0, 0), hi(1, 1, 1);
    struct Case
    {
        Vector3 start, dir;
        float length;
        bool hit;
    };
    // The unit box spans 0 to 1 on each axis, and lengths count multiples of the direction. A ray
    // starting inside hits even with length 0, and a negative length means no limit. From (2,2,2)
    // along (-1,-1,-1), the corner is reached at t = 1, within 1.5, although it is about 1.73
    // units away. From (0.5,3,0.5) heading down, the top face is reached at exactly t = 2, which
    // still counts.
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f}, {0, 1, 0}, 0.0f, true},
        {{0.5f, 0.5f, 0.5f}, {-3, 7, 1}, 1.0f, true},
        {{-1, 0.5f, 0.5f}, {1, 0, 0}, 2.0f, true},
        {{-1, 0.5f, 0.5f}, {1, 0, 0}, 0.5f, false},
        {{-1, 0.5f, 0.5f}, {1, 0, 0}, -1.0f, true},
        {{-1, 0.5f, 0.5f}, {-1, 0, 0}, 5.0f, false},
        {{-1, 2.0f, 0.5f}, {1, 0, 0}, 5.0f, false},
        {{2, 2, 2}, {-1, -1, -1}, 1.5f, true},
        {{0.5f, 3, 0.5f}, {0, -1, 0}, 2.0f, true},
        {{0.5f, 0.5f, 3}, {0, 0, -1}, 1.0f, false},
        {{-1, -1, 0.5f}, {1, 3, 0}, 1.0f, false},
    };
    // The last case misses for any length: along (1,3,0) from (-1,-1), it is inside the y range
    // only for t from 1/3 to 2/3 and inside the x range only from t = 1.
    for (const Case& c : cases)
        EXPECT_EQ(DoesRayIntersectBox(c.start, c.dir, c.length, lo, hi), c.hit)
            << c.start.x << ", " << c.start.y << ", " << c.start.z << " len " << c.length;
}

TEST(Intersect3D, BoxBox)
{
    // Each box is given as two opposite corners.
    EXPECT_TRUE(DoesBoxIntersectBox(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(0.5f, 0.5f, 0.5f), Vector3(2, 2, 2)));
    // Corners may come in either order. Boxes that only touch, here on the plane x = 1, count as
    // intersecting.
    EXPECT_TRUE(DoesBoxIntersectBox(Vector3(1, 1, 1), Vector3(0, 0, 0), Vector3(2, 2, 2), Vector3(1, 0, 0)));
    // A gap along y alone, from 1 to 1.5, is enough to miss.
    EXPECT_FALSE(DoesBoxIntersectBox(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(0, 1.5f, 0), Vector3(1, 2, 1)));
    EXPECT_FALSE(DoesBoxIntersectBox(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(0, 0, -2), Vector3(1, 1, -1)));
}
}
