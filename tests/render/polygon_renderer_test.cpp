/*
 * Checks the tessellating PolygonRenderer by feeding it contours and inspecting the flat triangle
 * list it leaves behind. Tessellate makes the call sequence every test relies on: BeginPolygon
 * with the normal and the total vertex count, NewContour between contours, AddVertex for each
 * point, then EndPolygon. SignedArea2 and ExpectConsistentCover then check that all triangles turn
 * the same way and that their areas add up to the shape's area.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/polygon_renderer.h"

namespace
{
using Contour = std::vector<Vector3>;
const Vector3 kUp(0.0f, 0.0f, 1.0f);

void Tessellate(PolygonRenderer& renderer, const std::vector<Contour>& contours)
{
    // The total over all contours goes to BeginPolygon before any vertex is added.
    int count = 0;
    for (const Contour& c : contours)
        count += static_cast<int>(c.size());
    renderer.BeginPolygon(kUp, count);
    for (size_t i = 0; i < contours.size(); ++i)
    {
        // NewContour goes only between contours, so the inner square of the holed case is taken
        // out of the area.
        if (i > 0)
            renderer.NewContour();
        for (const Vector3& v : contours[i])
            renderer.AddVertex(v);
    }
    renderer.EndPolygon();
}

// Twice the signed area of triangle t in the xy plane: positive when it
// turns counter-clockwise seen from +z.
float SignedArea2(const PolygonRenderer& renderer, int t)
{
    const FastList<Vector3*>& v = renderer.GetTriangleVertices();
    // Triangle t takes entries 3t to 3t + 2 of the flat list of vertex pointers.
    Vector3 a = *v[3 * t], b = *v[3 * t + 1], c = *v[3 * t + 2];
    // The z of the cross product (b - a) × (c - a); for (0,0), (1,0), (0,1) it is 1.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Every triangle wound the same way and together covering the area.
void ExpectConsistentCover(const PolygonRenderer& renderer, float expectedArea)
{
    float total = 0.0f;
    // The first triangle's sign is the reference: a product above zero means the same turn, and a
    // flat triangle fails the check.
    float first = SignedArea2(renderer, 0);
    for (int t = 0; t < renderer.CountTriangles(); ++t)
    {
        float a = SignedArea2(renderer, t);
        EXPECT_GT(a * first, 0.0f) << "triangle " << t << " is wound against the first";
        total += std::fabs(a) / 2.0f;
    }
    EXPECT_NEAR(total, expectedArea, 1e-3f);
}

Contour Square(float x0, float y0, float size)
{
    // Corners in counter-clockwise order.
    return {{x0, y0, 0}, {x0 + size, y0, 0}, {x0 + size, y0 + size, 0}, {x0, y0 + size, 0}};
}

Contour Circle(int points, float radius)
{
    Contour c;
    for (int i = 0; i < points; ++i)
    {
        // Evenly spaced points, counter-clockwise from (radius, 0).
        float angle = 2.0f * static_cast<float>(M_PI) * i / points;
        c.push_back({radius * std::cos(angle), radius * std::sin(angle), 0});
    }
    return c;
}
} // namespace

TEST(PolygonRendererTest, ShapesBecomeTrianglesOfOneWinding)
{
    struct Case
    {
        const char* name;
        std::vector<Contour> contours;
        int triangles;
        float area;
    };
    // Six corners give 6 - 2 = 4 triangles; the area is the 2 x 2 square less the 1 x 1 notch,
    // which is 3.
    const Contour lShape = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    // The holed square comes back from GLU as a long strip, the comb as
    // several fans: both must keep the first triangle's winding.
    const Contour comb = {{0, 0, 0}, {5, 0, 0}, {5, 2, 0}, {4, 2, 0}, {4, 1, 0}, {3, 1, 0},
                          {3, 2, 0}, {2, 2, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    // The holed square has 8 corners and one hole, so 8 + 2 - 2 = 8 triangles over 9 - 1 = 8
    // units; the comb's 12 corners give 10 triangles over 5 x 2 less two 1 x 1 notches.
    const Case cases[] = {
        {"square", {Square(0, 0, 1)}, 2, 1.0f},
        {"square with a square hole", {Square(0, 0, 3), Square(1, 1, 1)}, 8, 8.0f},
        {"L shape", {lShape}, 4, 3.0f},
        {"comb", {comb}, 10, 8.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PolygonRenderer renderer;
        Tessellate(renderer, c.contours);
        EXPECT_EQ(renderer.CountTriangles(), c.triangles);
        EXPECT_EQ(renderer.GetTriangleVertices().Size(), 3 * c.triangles);
        ExpectConsistentCover(renderer, c.area);
    }
}

TEST(PolygonRendererTest, ConvexFanStartsEveryTriangleAtItsFirstVertex)
{
    PolygonRenderer renderer;
    // A regular pentagon on the unit circle gives three triangles with area 2.5 × sin 72°, about
    // 2.378.
    Contour pentagon = Circle(5, 1.0f);
    Tessellate(renderer, {pentagon});
    ASSERT_EQ(renderer.CountTriangles(), 3);
    const FastList<Vector3*>& v = renderer.GetTriangleVertices();
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(*v[3 * t], *v[0]) << "triangle " << t;
    ExpectConsistentCover(renderer, 2.5f * std::sin(2.0f * static_cast<float>(M_PI) / 5.0f));
}

TEST(PolygonRendererTest, CrossingEdgesGetANewVertexWhereTheyMeet)
{
    // A bow tie: its two edges cross at (1, 1); the combine callback's vertex
    // must end up in the output and be freed (the leak checker watches).
    PolygonRenderer renderer;
    Tessellate(renderer, {{{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}});
    ASSERT_EQ(renderer.CountTriangles(), 2);
    bool metAtCrossing = false;
    const FastList<Vector3*>& v = renderer.GetTriangleVertices();
    for (int i = 0; i < v.Size(); ++i)
        metAtCrossing |= *v[i] == Vector3(1, 1, 0);
    EXPECT_TRUE(metAtCrossing);
}

TEST(PolygonRendererTest, RefusedPolygonKeepsThePreviousOutputAndIgnoresItsCalls)
{
    PolygonRenderer renderer;
    Tessellate(renderer, {Square(0, 0, 1)});
    ASSERT_EQ(renderer.CountTriangles(), 2);

    testing::internal::CaptureStderr();
    // Two vertices spread over two contours are fewer than the three needed, so EndPolygon refuses
    // the polygon with one warning.
    renderer.BeginPolygon(kUp, 2);
    renderer.AddVertex({0, 0, 0});
    renderer.NewContour();
    renderer.AddVertex({1, 0, 0});
    renderer.EndPolygon();
    std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(log, "Polygon Renderer warning: asked to draw a polygon with < 3 vertexes\n");
    EXPECT_EQ(renderer.CountTriangles(), 2);

    // The renderer still works for the next polygon.
    Tessellate(renderer, {Square(0, 0, 3), Square(1, 1, 1)});
    EXPECT_EQ(renderer.CountTriangles(), 8);
}

TEST(PolygonRendererTest, VerticesPastTheBufferAreLeftOut)
{
    PolygonRenderer renderer;
    testing::internal::CaptureStderr();
    // Two vertices go past MaxVertices: the log holds the warning twice, and the rest forms a
    // polygon of MaxVertices corners, which gives MaxVertices - 2 triangles.
    Tessellate(renderer, {Circle(PolygonRenderer::MaxVertices + 2, 100.0f)});
    std::string log = testing::internal::GetCapturedStderr();

    const std::string warning = "Polygon Renderer warning: Too many vertexes in one polygon!\n";
    EXPECT_EQ(log, warning + warning);
    EXPECT_EQ(renderer.CountTriangles(), PolygonRenderer::MaxVertices - 2);
}
