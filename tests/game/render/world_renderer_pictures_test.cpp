#include <gtest/gtest.h>

#include "render/world_renderer.h"
#include "world/material_library.h"
#include "world/world_cell.h"
#include "game/world/world_fixture.h"

// The map pictures' colours and the save-game picture's framing, without a
// window.
namespace
{

using WorldRendererPicturesTest = WorldFixture;

bool SameColour(const Colour& a, const Colour& b)
{
    return a.m_r == b.m_r && a.m_g == b.m_g && a.m_b == b.m_b && a.m_a == b.m_a;
}

TEST_F(WorldRendererPicturesTest, MinimapColoursShowGroundRoomsAndTheLastPersonOnACell)
{
    for (int x = 0; x < kWidth; ++x)
        m_world->GetCell(x, 4)->m_room = ObjectId(1, 1);
    m_world->GetCell(7, 7)->m_material = MaterialLibrary::MaterialConcreteFloor;
    m_world->GetCell(8, 7)->m_material = MaterialLibrary::MaterialBrickWall;
    m_world->GetCell(8, 4)->m_material = MaterialLibrary::MaterialConcreteFloor;

    struct Case
    {
        int x, y;
        Colour colour;
    };
    const Case cases[] = {
        {2, 4, Colour(70, 70, 90, 255)},     // a room on dirt, on the checker
        {3, 4, Colour(40, 40, 60, 255)},     // off the checker
        {2, 5, Colour(10, 10, 30, 255)},     // dirt
        {7, 7, Colour(60, 60, 150, 255)},    // a floor
        {8, 7, Colour(255, 255, 255, 255)},  // a wall
        {8, 4, Colour(120, 120, 210, 255)},  // a room's floor on the checker
    };
    for (const Case& c : cases)
    {
        Colour colour = WorldRenderer::MinimapColour(*m_world, c.x, c.y);
        EXPECT_TRUE(SameColour(colour, c.colour))
            << c.x << "," << c.y << ": " << int(colour.m_r) << " " << int(colour.m_g) << " " << int(colour.m_b);
    }

    // A guard and then a prisoner on one cell: the prisoner decides; a box
    // changes nothing.
    for (int type : {WorldObject::TypeEntityGuard, WorldObject::TypeEntityPrisoner, WorldObject::TypeBox})
    {
        WorldObject* object = type == WorldObject::TypeBox ? AddProbe(5.5f, 9.5f, type) : Place(type, 5.5f, 9.5f);
        ASSERT_NE(object, nullptr);
        object->m_obstruction.AddObstruction();
    }
    ASSERT_GE(m_world->GetCell(5, 9)->m_objects.Size(), 2);
    EXPECT_TRUE(SameColour(WorldRenderer::MinimapColour(*m_world, 5, 9), Colour(255, 51, 51, 255)));
    Place(WorldObject::TypeEntityWorkman, 6.5f, 9.5f)->m_obstruction.AddObstruction();
    EXPECT_TRUE(SameColour(WorldRenderer::MinimapColour(*m_world, 6, 9), Colour(51, 255, 51, 255)));
}

TEST(WorldRendererThumbnailTest, TheMapFillsThePictureWithAFractionalZoom)
{
    EXPECT_FLOAT_EQ(WorldRenderer::ThumbnailZoom(100, 100, 1280, 720), 0.078125f);
    // Integer sizes that a whole-number division would turn into zoom 0.
    EXPECT_FLOAT_EQ(WorldRenderer::ThumbnailZoom(100, 80, 1280, 1024), 100.0f / 1280.0f);
    EXPECT_FLOAT_EQ(WorldRenderer::ThumbnailZoom(200, 160, 1024, 768), 200.0f / 1024.0f);
    EXPECT_EQ(WorldRenderer::ThumbnailZoom(100, 80, 0, 0), 0.0f);
}

}  // namespace
