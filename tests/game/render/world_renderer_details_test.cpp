/*
 * Tests that the renderer's cell-details layer gives each cell six vertices in a row-major vertex
 * array, with a decal sized, tinted and turned from the floor's material, wear and fittings, and
 * rebuilt for cells marked as scratched. SetUp loads a tileset image over a borrowed bitmap, and
 * TearDown resets the renderer and unloads that tileset. Each test changes floors, calls Update to
 * rebuild the layer and lower the scratched flags, then reads back one cell's quad by its index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../world/world_fixture.h"
#include "render/vertex_array.h"
#include "render/world_renderer.h"
#include "resource/bitmap.h"
#include "resource/image.h"
#include "world/material_library.h"
#include "world/world_cell.h"

// The detail layer read back vertex by vertex: which cells get a decal, how
// large, how opaque and how turned.
namespace
{

// One cell's two triangles as six vertices; colour holds whatever the last vertex read gave.
struct Quad
{
    Vector3 pos[6];
    float u[6];
    float v[6];
    Colour colour;
    // The side of the square, from its first edge.
    float Side() const { return (pos[1] - pos[0]).Mag(); }
    // A level first edge means the decal was not turned.
    bool Upright() const { return std::fabs(pos[1].y - pos[0].y) < 1e-4f; }
};

class CellDetailsTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // The layer needs only the tileset's grid; no texture is made.
        m_picture = std::make_unique<Image>(&m_bitmap);
        // The layer picks its decals from this grid of kTilesetCells by kTilesetCells tiles.
        Renderer().GetTileset().LoadImage(m_picture.get(), WorldRenderer::kTilesetCells, WorldRenderer::kTilesetCells);
    }
    void TearDown() override
    {
        Renderer().Reset();
        // Reset and unload here, so the next test starts with no layer and no tileset.
        Renderer().GetTileset().LoadImage(nullptr, -1, -1);
        WorldFixture::TearDown();
    }

    WorldRenderer& Renderer() { return m_app.m_worldRenderer; }

    // One frame's update, then the flags lowered as the application does.
    void Update()
    {
        Renderer().UpdateCellDetails();
        m_world->ClearScratched();
    }

    Quad CellQuad(int x, int y)
    {
        Quad quad;
        VertexArray* layer = Renderer().GetCellDetailsLayer();
        // Cell (4, 4), for example, starts at vertex 6 * (4 + 4 * kWidth).
        int first = 6 * (x + y * kWidth);
        for (int i = 0; i < 6; ++i)
        {
            Vector3 normal;
            layer->GetVertex(first + i, &quad.pos[i], &normal, &quad.u[i], &quad.v[i], &quad.colour);
        }
        return quad;
    }

    void SetFloor(int x, int y, int material, float condition)
    {
        MaterialLibrary::ApplyMaterial(x, y, material, false);
        m_world->GetCell(x, y)->m_condition = condition;
    }

    // Declared before m_picture, so it is destroyed after the image that borrows it.
    Bitmap m_bitmap{32, 32};  // the image borrows it
    std::unique_ptr<Image> m_picture;
};

TEST_F(CellDetailsTest, FloorDecalGrowsWithWearAndGrimeUnderFittingsStandsUpright)
{
    SetFloor(4, 4, MaterialLibrary::MaterialConcreteFloor, 0.0f);
    SetFloor(8, 4, MaterialLibrary::MaterialConcreteFloor, 100.0f);
    SetFloor(12, 4, MaterialLibrary::MaterialConcreteFloor, 0.0f);
    WorldObject* cooker = Place(WorldObject::TypeCooker, 12.5f, 4.5f);
    // The layer finds fittings through the cell's object list, so the cooker must be entered here
    // as well as placed.
    m_world->GetCell(12, 4)->m_objects.PutData(cooker->m_id);
    Update();

    Quad worn = CellQuad(4, 4);
    // Condition 0 gives a side of 1.68 and alpha 178, and condition 100 gives nothing.
    EXPECT_NEAR(worn.Side(), 1.68f, 1e-4f);
    EXPECT_EQ(worn.colour.m_a, 178);
    EXPECT_NEAR((worn.pos[0].x + worn.pos[2].x) / 2.0f, 4.5f, 1e-4f) << "centred on the cell";

    EXPECT_NEAR(CellQuad(8, 4).Side(), 0.0f, 1e-6f) << "an unworn floor shows nothing";

    Quad grime = CellQuad(12, 4);
    EXPECT_TRUE(grime.Upright());
    EXPECT_NEAR(grime.Side(), 1.44f, 1e-4f);
}

TEST_F(CellDetailsTest, RoadIsClearedAndWaterKeepsItsOldDecal)
{
    SetFloor(4, 4, MaterialLibrary::MaterialConcreteFloor, 0.0f);
    SetFloor(6, 4, MaterialLibrary::MaterialConcreteFloor, 0.0f);
    Update();
    ASSERT_GT(CellQuad(4, 4).Side(), 1.0f);

    SetFloor(4, 4, MaterialLibrary::MaterialRoad, 0.0f);
    SetFloor(6, 4, MaterialLibrary::MaterialWater, 0.0f);
    Update();
    Quad road = CellQuad(4, 4);
    EXPECT_EQ(road.colour.m_a, 0);
    EXPECT_EQ(road.pos[0], Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(CellQuad(6, 4).Side(), 1.68f, 1e-4f);
}

TEST_F(CellDetailsTest, ANewLayerLeavesWaterClear)
{
    SetFloor(3, 3, MaterialLibrary::MaterialWater, 0.0f);
    m_world->ClearScratched();
    Update();
    EXPECT_EQ(CellQuad(3, 3).colour.m_a, 0);
    EXPECT_NEAR(CellQuad(3, 3).Side(), 0.0f, 1e-6f);
}

TEST_F(CellDetailsTest, LayerKeepsUpWithCellsChangedWhileItsPassIsOff)
{
    Update();
    Renderer().m_terrainDetail = false;
    SetFloor(5, 5, MaterialLibrary::MaterialConcreteFloor, 0.0f);
    RenderFrameState state;
    // Rendering with the detail pass off must still bring the layer up to date with the cell
    // changed above.
    Renderer().RenderPasses(Renderer().ChoosePasses(state).reset());
    m_world->ClearScratched();
    EXPECT_NEAR(CellQuad(5, 5).Side(), 1.68f, 1e-4f);
}

TEST_F(CellDetailsTest, SameNoiseAlwaysPicksTheSameTileAndNothingWithoutATileset)
{
    SetFloor(4, 4, MaterialLibrary::MaterialConcreteFloor, 0.0f);
    Update();
    Quad first = CellQuad(4, 4);
    // Marking the cell scratched again forces a rebuild, which must choose the same tile.
    m_world->NotifyScratched(4, 4, false, false, false);
    Update();
    Quad again = CellQuad(4, 4);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(again.u[i], first.u[i]);
        EXPECT_EQ(again.v[i], first.v[i]);
    }

    Renderer().Reset();
    Renderer().GetTileset().LoadImage(nullptr, -1, -1);
    Update();
    EXPECT_EQ(Renderer().GetCellDetailsLayer(), nullptr);
}

}  // namespace
