/*
 * Tests the world renderer's cached wall-shadow layer and the sun state that the shadow passes
 * use. WallShadowLayerTest builds a world through WorldFixture and marks cells as brick wall. It
 * runs one UpdateWallShadows and then clears the change flags. It then reads each cell's twelve
 * shadow vertices back from the layer at index kCorners * (x + y * kWidth) + corner, where a
 * corner counts as dark when its alpha is 200 and must otherwise be all zero. The sun test calls
 * GetSunState with hours turned into minutes, with and without deployment.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <utility>
#include <vector>

#include "../world/world_fixture.h"
#include "filesys/file_system.h"
#include "render/vertex_array.h"
#include "render/world_renderer.h"
#include "source_paths.h"
#include "world/material_library.h"
#include "world/world_cell.h"

// The cached wall-shadow layer read back vertex by vertex, and the sun that
// the shadow passes cast by.
namespace
{

// Each cell owns twelve consecutive vertices, so the layer holds kWidth * kHeight * 12 of them,
// whether the cell is wall or floor.
constexpr int kCorners = 12;

class WallShadowLayerTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        // The world reads the material file from the source tree.
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        // The global file system is set before the base SetUp builds the world, and TearDown
        // clears it only after the world is gone.
        g_fileSystem = &m_fileSystem;
        WorldFixture::SetUp();
    }
    void TearDown() override
    {
        // The renderer is reset before WorldFixture tears down, while the world its layer was
        // built from still exists.
        Renderer().Reset();
        WorldFixture::TearDown();
        g_fileSystem = nullptr;
    }

    WorldRenderer& Renderer() { return m_app.m_worldRenderer; }

    // Only the material changes and no change flag is raised, so a test reports the change itself
    // unless the layer is new.
    void Wall(int x, int y) { m_world->GetCell(x, y)->m_material = MaterialLibrary::MaterialBrickWall; }

    FileSystem m_fileSystem;

    // One frame's update, then the flags lowered as the application does.
    void Update()
    {
        Renderer().UpdateWallShadows();
        // Clearing after each update means the next Update sees only the changes reported since
        // this one; the last check of the scratch test relies on it.
        m_world->ClearScratched();
    }

    // The corners of the cell's shadow that are dark, by index.
    std::set<int> DarkCorners(int x, int y)
    {
        std::set<int> dark;
        for (int i = 0; i < kCorners; ++i)
        {
            Vector3 pos, normal;
            float u, v;
            Colour colour;
            // For cell (5, 5), corner 0 sits at index 12 * (5 + 5 * kWidth), and corner 11 at that
            // plus 11.
            Renderer().GetWallShadowsLayer()->GetVertex(kCorners * (x + y * kWidth) + i, &pos, &normal, &u, &v,
                                                        &colour);
            // A corner with any alpha other than 200 must be fully transparent black, so a
            // half-faded value fails the test instead of counting as light.
            if (colour.m_a == 200)
                dark.insert(i);
            else
                EXPECT_EQ(colour, Colour(0, 0, 0, 0)) << "corner " << i;
        }
        return dark;
    }
};

// Walls lit case by case: a lone wall darkens corners 0, 1, 3, 6, 8 and 9. A wall to its right
// removes the right strip (6, 8, 9), and one below removes the lower strip (0, 1, 3). A diagonal
// one removes 3 and 9, and all three remove every corner.
TEST_F(WallShadowLayerTest, AWallShadesTheOpenCellsBelowAndRightFadingAtTheFarCorner)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> walls;
        std::set<int> dark;
    };
    // Walls round the one at (5, 5); its shadow is read.
    const Case cases[] = {
        {"alone", {}, {0, 1, 3, 6, 8, 9}},
        {"in a run along the row", {{6, 5}}, {0, 1, 3}},
        {"in a run down the column", {{5, 6}}, {6, 8, 9}},
        {"with a wall below-right", {{6, 6}}, {0, 1, 6, 8}},
        {"boxed in", {{6, 5}, {5, 6}, {6, 6}}, {}},
    };
    for (const Case& c : cases)
    {
        MakeWorld(kWidth, kHeight);
        Renderer().Reset();
        Wall(5, 5);
        for (const auto& [x, y] : c.walls)
            Wall(x, y);
        // A new layer takes every wall, whatever the change flags say.
        m_world->ClearScratched();
        // The flags were cleared just before, so only a freshly made layer can pick up these
        // walls.
        Update();
        ASSERT_NE(Renderer().GetWallShadowsLayer(), nullptr);
        EXPECT_EQ(Renderer().GetWallShadowsLayer()->GetNumVertexes(), kWidth * kHeight * kCorners);
        EXPECT_EQ(DarkCorners(5, 5), c.dark) << c.name;
        EXPECT_TRUE(DarkCorners(4, 5).empty()) << c.name << ": open floor casts nothing";
    }
}

// Corner offsets run from 0 to 2 in whole cells on the z = 0 plane. Corners 0 to 5 are two
// triangles over the cell below, and 6 to 11 two over the cell to the right. Corner 4 of cell (3,
// 2), for example, is (5, 4, 0).
TEST_F(WallShadowLayerTest, CornersSitBelowAndRightOfTheirCell)
{
    Update();
    const Vector2 expected[kCorners] = {{0, 1}, {1, 1}, {1, 2}, {1, 1}, {2, 2}, {1, 2},
                                        {1, 0}, {2, 1}, {1, 1}, {1, 1}, {2, 1}, {2, 2}};
    for (int i = 0; i < kCorners; ++i)
    {
        Vector3 pos, normal;
        float u, v;
        Colour colour;
        Renderer().GetWallShadowsLayer()->GetVertex(kCorners * (3 + 2 * kWidth) + i, &pos, &normal, &u, &v, &colour);
        EXPECT_EQ(pos, Vector3(3.0f + expected[i].x, 2.0f + expected[i].y, 0.0f)) << "corner " << i;
    }
}

// The first update draws the lone wall. Reporting (6, 5) then also updates its neighbour, so (5,
// 5) loses its right strip while (6, 5) gets the full lone shadow.
TEST_F(WallShadowLayerTest, AWallBuiltBesideAnotherTakesItsShadowAwayOnTheNextUpdate)
{
    Wall(5, 5);
    m_world->ScratchAll(true);
    Update();
    ASSERT_EQ(DarkCorners(5, 5).count(6), 1u);

    Wall(6, 5);
    m_world->NotifyScratched(6, 5, true, true, true);
    Update();
    EXPECT_EQ(DarkCorners(5, 5), (std::set<int>{0, 1, 3}));
    EXPECT_EQ(DarkCorners(6, 5), (std::set<int>{0, 1, 3, 6, 8, 9}));

    // Without a change reported the layer is left as it is.
    m_world->GetCell(6, 5)->m_material = MaterialLibrary::MaterialConcreteFloor;
    // No change was reported for (6, 5), so the update leaves its wall shadow in place over what
    // is now floor.
    Update();
    EXPECT_EQ(DarkCorners(6, 5), (std::set<int>{0, 1, 3, 6, 8, 9}));
}

// At 3 and 22 the sun is down unless deployment keeps it up at height 0.707. At noon the shadow
// points along +y with no x, and at 18 along -x.
TEST(SunState, SetsAtNightButStaysUpInDeploymentAndPointsAwayFromTheSun)
{
    struct Case
    {
        double hour;
        bool deployment;
        bool up;
        float x;
        float y;
        float height;
    };
    const Case cases[] = {
        {3, false, false, 0, 0, 0},
        {22, false, false, 0, 0, 0},
        // At least half way up in the Deployment mode.
        {3, true, true, 2.69f, -2.69f, 0.707f},
        {22, true, true, -1.90f, -3.30f, 0.707f},
        {12, false, true, 0.0f, 2.12f, 0.837f},
        {8, false, true, 5.24f, 3.02f, 0.535f},
        {18, false, true, -3.81f, 0.0f, 0.707f},
    };
    for (const Case& c : cases)
    {
        // GetSunState takes minutes since midnight; hour 8 is passed as 480.
        WorldRenderer::SunState sun = WorldRenderer::GetSunState(c.hour * 60.0, c.deployment);
        EXPECT_EQ(sun.m_up, c.up) << c.hour;
        // Shadow and height are only checked while the sun is up.
        if (!c.up)
            continue;
        EXPECT_NEAR(sun.m_shadow.x, c.x, 0.02f) << c.hour;
        EXPECT_NEAR(sun.m_shadow.y, c.y, 0.02f) << c.hour;
        EXPECT_NEAR(sun.m_height, c.height, 0.002f) << c.hour;
    }
}

}  // namespace
