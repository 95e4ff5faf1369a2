/*
 * Tests how VertexArrayOpenGL stores vertexes, without drawing: capacity growth, which attributes
 * SetRenderOptions keeps, the details string and memory size, Destroy and refilling, sprites as
 * two triangles, appending and range copies. RayHit is tested last; it finds the nearest whole
 * triangle or quad along a ray within a range of slots. AddFacing builds the flat shapes the rays
 * are aimed at.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/vertex_array.h"
#include "render/vertex_array_opengl.h"

namespace {

const Colour kWhite(255, 255, 255, 255);

TEST(VertexArrayTest, CapacityDoublesAndClearKeepsIt)
{
    VertexArrayOpenGL array;
    std::vector<int> capacities;
    for (int i = 0; i < 5; ++i)
    {
        array.AddVertex(Vector3(i, 0, 0), g_upVector, 0, 0, kWhite);
        capacities.push_back(array.GetTotalSize());
    }
    // Each add past capacity doubles it: 1, 2, 4, then 8 at the fifth vertex, while the fourth
    // still fits in 4.
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4, 8}));
    Vector3 pos;
    array.GetVertex(3, &pos, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(pos, Vector3(3, 0, 0));
    Colour colour;
    // Slot 7 exists only because capacity doubled to 8.
    array.GetVertex(7, nullptr, nullptr, nullptr, nullptr, &colour);
    EXPECT_EQ(colour, Colour(0, 0, 0, 255));  // never written: opaque black

    // Clear resets the count to 0 but keeps the 8 slots.
    array.Clear();
    EXPECT_EQ(array.GetNumVertexes(), 0);
    EXPECT_EQ(array.GetTotalSize(), 8);
}

TEST(VertexArrayTest, OnlyChosenAttributesAreStored)
{
    VertexArrayOpenGL array;
    // The flags after the type select normals, texture coordinates and colours; only texture
    // coordinates are on here, so only they and the positions get storage.
    array.SetRenderOptions(VertexArray::kTriangles, false, true, false);
    array.EnsureSpace(3000);
    Vector3 *positions, *normals;
    float* texCoords;
    Colour* colours;
    array.GetData(&positions, &normals, &texCoords, &colours);
    EXPECT_NE(positions, nullptr);
    EXPECT_EQ(normals, nullptr);
    EXPECT_NE(texCoords, nullptr);
    EXPECT_EQ(colours, nullptr);
    EXPECT_EQ(array.GetDetails(), "1000 triangles (vex,tex), 0.1 MBytes");
    // Each vertex holds 12 bytes of position and 8 of texture coordinates, so 3000 vertexes take
    // 60000 bytes, shown as 0.1 MBytes, and make 1000 triangles.
    EXPECT_EQ(array.CalculateMemorySize(), 3000 * 20);

    struct Case
    {
        int type;
        const char* details;
    } cases[] = {{VertexArray::kPoints, "8 points"}, {VertexArray::kLines, "4 lines"},
                 {VertexArray::kQuads, "2 quads"},   {-1, "8 ???"}};
    for (const Case& c : cases)
    {
        VertexArrayOpenGL other;
        other.SetRenderOptions(c.type, true, true, true);
        other.EnsureSpace(8);
        EXPECT_EQ(other.GetDetails(), std::string(c.details) + " (vex,nrm,tex,col), 0.0 MBytes");
    }
}

TEST(VertexArrayTest, DestroyForgetsTheStorage)
{
    VertexArrayOpenGL array;
    array.AddVertex(Vector3(1, 2, 3), g_upVector, 0, 0, kWhite);
    array.Commit();
    array.CommitChanges();
    // Destroy drops the storage, marks the array not valid and sets both the size and the count to
    // zero.
    array.Destroy();
    EXPECT_FALSE(array.m_valid);
    EXPECT_EQ(array.GetTotalSize(), 0);
    EXPECT_EQ(array.GetNumVertexes(), 0);
    // Refilling after a destroy works from scratch.
    array.AddVertex(Vector3(4, 5, 6), g_upVector, 0, 0, kWhite);
    EXPECT_EQ(array.GetTotalSize(), 1);
    EXPECT_EQ(array.m_positions[0], Vector3(4, 5, 6));
}

TEST(VertexArrayTest, SpritesAreTwoTrianglesOfTriangleArraysOnly)
{
    VertexArrayOpenGL triangles;
    triangles.SetRenderOptions(VertexArray::kTriangles, true, true, true);
    // Centre (10, 0, 10), right along x, up along z, size 2: the corners lie 1 away on each axis,
    // from (9, 0, 9) to (11, 0, 11).
    triangles.AddSprite(Vector3(10, 0, 10), Vector3(1, 0, 0), Vector3(0, 0, 1), 2.0f, 0.25f, 0.5f, 0.25f, 0.5f,
                        kWhite);
    ASSERT_EQ(triangles.GetNumVertexes(), 6);
    Vector3 corners[6];
    float u[6], v[6];
    for (int i = 0; i < 6; ++i)
        triangles.GetVertex(i, &corners[i], nullptr, &u[i], &v[i], nullptr);
    EXPECT_EQ(corners[0], Vector3(9, 0, 9));    // bottom left
    EXPECT_EQ(corners[2], Vector3(11, 0, 11));  // top right
    EXPECT_EQ(corners[4], Vector3(9, 0, 11));   // top left
    EXPECT_FLOAT_EQ(u[2], 0.5f);
    EXPECT_FLOAT_EQ(v[2], 1.0f);
    // The two triangles share the bottom left corner, as their first and last vertexes.
    EXPECT_EQ(corners[5], corners[0]);

    VertexArrayOpenGL quads;
    quads.SetRenderOptions(VertexArray::kQuads, true, true, true);
    testing::internal::CaptureStderr();
    // A quad array refuses sprites with a log and adds nothing.
    quads.AddSprite(g_zeroVector, Vector3(1, 0, 0), Vector3(0, 1, 0), 1, 0, 0, 1, 1, kWhite);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Only works on vertex-arrays of triangles"),
              std::string::npos);
    EXPECT_EQ(quads.GetNumVertexes(), 0);
}

TEST(VertexArrayTest, CopyAppendsAndCopyRangeOverwrites)
{
    VertexArrayOpenGL source;
    for (int i = 0; i < 3; ++i)
        source.AddVertex(Vector3(i + 1, 0, 0), g_upVector, 0.5f, 0.25f, Colour(i, 0, 0, 255));
    VertexArrayOpenGL target;
    // Copy appends the 3 source vertexes after any already there.
    target.Copy(&source);
    EXPECT_EQ(target.GetNumVertexes(), 3);
    target.EnsureSpace(8);
    // CopyRange writes the source from slot 4, filling slots 4 to 6 and raising the count to 7;
    // slot 6 gets the source's third vertex, colour (2, 0, 0).
    target.CopyRange(&source, 4);
    EXPECT_EQ(target.GetNumVertexes(), 7);
    Colour colour;
    float u, v;
    target.GetVertex(6, nullptr, nullptr, &u, &v, &colour);
    EXPECT_EQ(colour, Colour(2, 0, 0, 255));
    EXPECT_FLOAT_EQ(u, 0.5f);
}

// A flat triangle or quad in the plane z = depth, facing the ray.
void AddFacing(VertexArray& array, float depth, int corners)
{
    // Corners run around the square, so 3 of them make one triangle and 4 a quad; the normal
    // points along -z, toward rays travelling +z.
    Vector3 points[4] = {{-1, -1, depth}, {1, -1, depth}, {1, 1, depth}, {-1, 1, depth}};
    for (int i = 0; i < corners; ++i)
        array.AddVertex(points[i], Vector3(0, 0, -1), 0, 0, kWhite);
}

TEST(VertexArrayTest, RayHitFindsTheNearestWholePrimitive)
{
    // The ray starts at z = -10 inside the square from -1 to 1 and travels +z, so it crosses each
    // shape at its depth.
    const Vector3 start(0.2f, 0.1f, -10.0f), dir(0, 0, 1);
    VertexArrayOpenGL triangles;
    triangles.SetRenderOptions(VertexArray::kTriangles, true, false, false);
    AddFacing(triangles, 5, 3);
    AddFacing(triangles, 2, 3);
    AddFacing(triangles, 2, 3);  // a tie: the earlier one wins
    // Length 100, range -1 to -1 for the whole array, back faces not ignored: the nearest hit is
    // at z = 2.
    RayHitInfo hit = triangles.RayHit(start, dir, 100, -1, -1, false);
    ASSERT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.z, 2.0f, 1e-4f);
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));

    // Only the first primitive in range.
    EXPECT_NEAR(triangles.RayHit(start, dir, 100, 0, 3, false).position.z, 5.0f, 1e-4f);
    // A range ending part-way through a primitive leaves that one out.
    EXPECT_NEAR(triangles.RayHit(start, dir, 100, 0, 5, false).position.z, 5.0f, 1e-4f);
    // Seen from behind: skipped only when back faces are ignored.
    const Vector3 behind(0.2f, 0.1f, 10.0f);
    // Travelling -z from z = 10, the ray meets each triangle from behind.
    EXPECT_TRUE(triangles.RayHit(behind, -dir, 100, -1, -1, false).hit);
    EXPECT_FALSE(triangles.RayHit(behind, -dir, 100, -1, -1, true).hit);
    // Wiped primitives are skipped.
    triangles.WipeRange(3, 6);
    EXPECT_NEAR(triangles.RayHit(start, dir, 100, -1, -1, false).position.z, 5.0f, 1e-4f);

    // -1 tests up to the capacity (here 18 slots: four whole quads and two
    // slots); unwritten slots hold zero positions and are skipped, and the
    // partial quad at the end is never read.
    VertexArrayOpenGL quads;
    quads.SetRenderOptions(VertexArray::kQuads, true, false, false);
    AddFacing(quads, 3, 4);
    quads.EnsureSpace(18);
    // The one written quad, at z = 3, is found; the zero-position slots after it are skipped.
    EXPECT_NEAR(quads.RayHit(start, dir, 100, -1, -1, false).position.z, 3.0f, 1e-4f);

    VertexArrayOpenGL lines;
    lines.SetRenderOptions(VertexArray::kLines, true, false, false);
    testing::internal::CaptureStderr();
    // Line arrays are refused with a log and give no hit.
    EXPECT_FALSE(lines.RayHit(start, dir, 100, -1, -1, false).hit);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("only supported for triangles and quads"),
              std::string::npos);
}

}  // namespace
