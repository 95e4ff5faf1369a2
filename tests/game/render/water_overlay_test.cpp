/*
 * Checks, without drawing, how WaterSystem picks a pipe sprite and its angle for cell (5, 5) from
 * the links laid there and, when asked, from pipes planned beside it. It also checks which objects
 * the renderer lists in the utilities mode, and that the sprite bank and font files hold the
 * pictures and glyph the overlay uses. Sprites are compared by name through
 * MaterialLibrary::s_spriteNames, and angles in radians.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../world/world_fixture.h"
#include "filesys/binary_reader.h"
#include "filesys/file_system.h"
#include "interface/interface.h"
#include "math/vector2.h"
#include "pipe_links.h"
#include "render/sprite_bank.h"
#include "render/world_renderer.h"
#include "resource/bitmap.h"
#include "resource/bitmap_font.h"
#include "text/lstring.h"
#include "world/facilities/water_system.h"
#include "world/material_library.h"
#include "world/work/work_queue.h"

// Which pipe picture a cell shows and how it is turned, by its links and the
// pipes planned beside it; and the pictures and glyph the overlay draws with.
namespace
{

// Compared with EXPECT_FLOAT_EQ, so the computed angles need only lie within a few units in the
// last place of these.
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr int kX = 5;
constexpr int kY = 5;

class WaterOverlayTest : public WorldFixture
{
protected:
    WaterSystem& Water() { return *m_world->m_waterSystem; }

    WaterSystemCell& Cell(int x, int y) { return *Water().GetCell(x, y); }

    // The sprite's name and angle for the cell, of the family asked for.
    std::string Shape(bool small, bool withPlanned, float& angle)
    {
        // An index outside the sprite-name table is reported and turned into an empty string, so
        // the calling loop carries on to its other cases.
        int sprite = -1;
        if (small)
            Water().DetermineSmallPipeSprite(kX, kY, sprite, angle, withPlanned);
        else
            Water().DetermineLargePipeSprite(kX, kY, sprite, angle, withPlanned);
        EXPECT_TRUE(sprite >= 0 && sprite < MaterialLibrary::NumSpriteNames) << sprite;
        return sprite >= 0 && sprite < MaterialLibrary::NumSpriteNames ? MaterialLibrary::s_spriteNames[sprite] : "";
    }

    // Requests the placement through the work queue, which gives a planned pipe, not a laid one.
    void PlanPipe(int x, int y, int type)
    {
        m_world->m_workQueue->Request_PlaceObject(x, y, Vector2(0.0f, 1.0f), type);
    }
};

// Links go in, and out come the expected shape suffix and angle. The straight pipe's sprite is the
// family name alone, hence its empty suffix.
struct LinkCase
{
    PipeLinks links;
    const char* shape;
    float angle;
};

// Unturned, the terminator ends on the left, the corner joins down and left,
// the straight pipe runs left to right and the T-junction lacks its upper arm.
const LinkCase kLinkCases[] = {
    {{false, false, false, false}, "Terminator", 0.0f},
    {{false, false, false, true}, "Terminator", 0.0f},
    {{true, false, false, false}, "Terminator", kHalfPi},
    {{false, true, false, false}, "Terminator", kPi},
    {{false, false, true, false}, "Terminator", -kHalfPi},
    {{false, false, true, true}, "Corner", 0.0f},
    {{true, false, false, true}, "Corner", kHalfPi},
    {{true, true, false, false}, "Corner", kPi},
    {{false, true, true, false}, "Corner", -kHalfPi},
    {{false, true, false, true}, "", 0.0f},
    {{true, false, true, false}, "", kHalfPi},
    {{false, true, true, true}, "TJunction", 0.0f},
    {{true, false, true, true}, "TJunction", kHalfPi},
    {{true, true, false, true}, "TJunction", kPi},
    {{true, true, true, false}, "TJunction", -kHalfPi},
    {{true, true, true, true}, "Cross", 0.0f},
};

TEST_F(WaterOverlayTest, EveryCombinationOfLinksHasItsShapeAndAngleInBothFamilies)
{
    for (const LinkCase& c : kLinkCases)
    {
        // A large pipe is laid with the links, and both families are asked about the same cell.
        LayLargePipe(Cell(kX, kY), c.links);
        for (bool small : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "links " << c.links.up << c.links.right << c.links.down << c.links.left
                                            << ", small " << small);
            // Seeded with 99 so a call that never writes the angle fails.
            float angle = 99.0f;
            std::string expected = std::string(small ? "PipeSmall" : "PipeLarge") + c.shape;
            EXPECT_EQ(Shape(small, false, angle), expected);
            EXPECT_FLOAT_EQ(angle, c.angle);
            // Nothing is planned: the planned shape is the same.
            EXPECT_EQ(Shape(small, true, angle), expected);
        }
    }
}

TEST_F(WaterOverlayTest, OnlyPlannedPipesOfItsOwnFamilyButLaidPipesOfEitherTurnAPipe)
{
    // A large pipe with no links, which unturned is a terminator ending on the left.
    Cell(kX, kY).m_pipeType = WaterSystemCell::PipeLarge;
    float angle = 99.0f;
    // The planned small pipe lies below. With plans counted, the small family turns its terminator
    // down to -π/2, as the table does for a down link.
    PlanPipe(kX, kY + 1, WorldObject::TypePipeSmall);
    EXPECT_EQ(Shape(false, true, angle), "PipeLargeTerminator");
    EXPECT_FLOAT_EQ(angle, 0.0f) << "a planned small pipe leaves a large one as it is";
    EXPECT_EQ(Shape(true, true, angle), "PipeSmallTerminator");
    EXPECT_FLOAT_EQ(angle, -kHalfPi);
    EXPECT_EQ(Shape(true, false, angle), "PipeSmallTerminator");
    EXPECT_FLOAT_EQ(angle, 0.0f) << "plans count only when asked for";

    // A planned large pipe to the right turns the large terminator to π.
    PlanPipe(kX + 1, kY, WorldObject::TypePipeLarge);
    EXPECT_EQ(Shape(false, true, angle), "PipeLargeTerminator");
    EXPECT_FLOAT_EQ(angle, kPi) << "a planned large pipe on the right";

    // A pipe laid above without a link yet counts for both families.
    Cell(kX, kY - 1).m_pipeType = WaterSystemCell::PipeSmall;
    // With up laid and right planned, the large family gets the up-right corner at π. The small
    // family sees up laid and down planned, so it gets the straight pipe at π/2.
    EXPECT_EQ(Shape(false, true, angle), "PipeLargeCorner");
    EXPECT_FLOAT_EQ(angle, kPi);
    EXPECT_EQ(Shape(true, true, angle), "PipeSmall");
    EXPECT_FLOAT_EQ(angle, kHalfPi) << "the planned large pipe leaves the small family's right open";
}

TEST_F(WaterOverlayTest, TheUtilitiesModeListsWaterConsumersOnlyUnderTheWaterOverlay)
{
    WorldRenderer& renderer = m_app.m_worldRenderer;
    renderer.LoadSpriteBanks();
    m_app.m_interface.m_camera.x = kWidth / 2.0f;
    m_app.m_interface.m_camera.y = kHeight / 2.0f;
    WorldObject* shower = Place(WorldObject::TypeShowerHead, 4.5f, 4.5f);
    WorldObject* bed = Place(WorldObject::TypeBed, 10.5f, 8.5f);
    auto listed = [&](const WorldObject* object) {
        renderer.BuildVisibleObjectList();
        for (int i = 0; i < renderer.GetNumVisibleObjects(); ++i)
        {
            if (renderer.GetVisibleObject(i) == object)
                return true;
        }
        return false;
    };
    struct Case
    {
        int m_mode;
        bool m_waterOverlay;
        bool m_showerListed;
        bool m_bedListed;
    } const cases[] = {
        {Interface::ModeUtilities, true, true, false},
        {Interface::ModeUtilities, false, false, false},
        {Interface::ModeObjects, false, true, true},
    };
    // In the utilities mode the shower is listed only with the water overlay and the bed never is;
    // in the objects mode both are listed.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.m_mode << ", overlay " << c.m_waterOverlay);
        m_app.m_interface.m_mode = c.m_mode;
        renderer.m_waterOverlay = c.m_waterOverlay;
        EXPECT_EQ(listed(shower), c.m_showerListed);
        EXPECT_EQ(listed(bed), c.m_bedListed);
    }
}

// The pictures and the glyph the water overlay draws with ship with the game.
TEST(WaterOverlayDataTest, ThePipeAndDemandSpritesAndTheFlowMarkExist)
{
    SpriteBank bank;
    bank.Load("objects");
    const char* const pipes[] = {"PipeLarge", "PipeLargeCorner", "PipeLargeCross", "PipeLargeTJunction",
                                 "PipeLargeTerminator", "PipeSmall", "PipeSmallCorner", "PipeSmallCross",
                                 "PipeSmallTJunction", "PipeSmallTerminator"};
    // The ten pipe sprites must sit at ids 244 to 253 in the order listed, both by name lookup and
    // in the loaded bank.
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(WorldRenderer::ObjectSpriteId(pipes[i]), 244 + i) << pipes[i];
        EXPECT_EQ(bank.GetSprite(244 + i).m_name, pipes[i]);
    }
    // The two demand icons must be found by name at 349 and 350, and each must have a nonzero
    // width.
    for (const auto& [name, id] : {std::pair{"WaterIcon", 349}, std::pair{"WaterOffIcon", 350}})
    {
        EXPECT_EQ(WorldRenderer::ObjectSpriteId(name), id) << name;
        EXPECT_EQ(bank.GetSprite(id).m_name, name);
        EXPECT_GT(bank.GetSprite(id).m_w, 0) << name;
    }

    // Builds a bitmap font from catalogue.bmp and requires a nonzero width for ">" at size 20.
    std::unique_ptr<BinaryReader> reader(g_fileSystem->GetBinaryReader("data/fonts/catalogue.bmp"));
    ASSERT_NE(reader, nullptr);
    Bitmap glyphs(reader.get(), "bmp");
    BitmapFont handwriting(&glyphs, 0);
    EXPECT_GT(handwriting.GetTextWidth(U">", 20.0f), 0.0f);
}

}  // namespace
