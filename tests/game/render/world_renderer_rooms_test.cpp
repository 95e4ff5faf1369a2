/*
 * Checks room drawing: tints by room type, the designation chessboard, captions and warning
 * positions. The fixture saves and restores the global render-rooms preference and resets the
 * renderer before the recording fixture tears down. MakeRoom builds a rectangular room cell by
 * cell. RoomQuadColours runs one room-colour update, lowers the world's rooms-changed flag as the
 * application does after drawing, and reads one colour per quad. The caption and warning tests
 * call static WorldRenderer functions directly and pass in a text measurer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "preferences.h"
#include "recording_screen_fixture.h"
#include "render/vertex_array.h"
#include "render/world_renderer.h"
#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/room.h"

// Room tints, the designation chessboard, captions and the warnings drawn
// over rooms, read from the layers and the recording renderer.
namespace
{

class RoomsDrawnTest : public RecordingScreenFixture
{
protected:
    void SetUp() override
    {
        RecordingScreenFixture::SetUp();
        // The preference is global; TearDown puts it back so other tests see the saved value.
        m_savedRenderRooms = g_preferences.m_renderRooms;
    }
    void TearDown() override
    {
        g_preferences.m_renderRooms = m_savedRenderRooms;
        Renderer().Reset();
        RecordingScreenFixture::TearDown();
    }

    WorldRenderer& Renderer() { return m_app.m_worldRenderer; }

    // Covers cells x0 to x0 + w - 1 and y0 to y0 + h - 1, e.g. (2, 2, 2, 1) gives cells (2, 2) and
    // (3, 2).
    Room* MakeRoom(int type, int x0, int y0, int w, int h)
    {
        Room* room = m_world->CreateRoom();
        room->m_roomType = type;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                room->AddCell(x, y);
        return room;
    }

    // The colour of each quad of the room-colour layer, after one update.
    std::vector<Colour> RoomQuadColours()
    {
        Renderer().UpdateRoomColours();
        // Lowering the flag here means the next call rebuilds only if a mode, preference or room
        // change asks for it.
        m_world->m_roomsChanged = false;
        std::vector<Colour> colours;
        VertexArray* layer = Renderer().GetRoomColoursLayer();
        // Reads the first of every four vertexes, taking that as the colour of its quad.
        for (int i = 0; i < layer->GetNumVertexes(); i += 4)
        {
            Vector3 pos, normal;
            float u, v;
            Colour colour;
            layer->GetVertex(i, &pos, &normal, &u, &v, &colour);
            colours.push_back(colour);
        }
        return colours;
    }

    bool m_savedRenderRooms = false;
};

TEST_F(RoomsDrawnTest, TintsByTypeAndEnteringDesignationAddsTheChessboardInTheSameFrame)
{
    g_preferences.m_renderRooms = false;
    MakeRoom(MaterialLibrary::ZoneCell, 2, 2, 2, 1);
    MakeRoom(MaterialLibrary::ZoneYard, 6, 2, 1, 1);
    std::vector<Colour> plain = RoomQuadColours();
    // Two quads are the cell room's two cells, since the yard adds none.
    ASSERT_EQ(plain.size(), 2u) << "the yard has no tint";
    EXPECT_EQ(plain[0], Colour(101, 45, 21, 80));

    m_app.m_interface.m_mode = BuildModes::ModeDesignation;
    // Entering designation must rebuild the layer in this same call even though the rooms-changed
    // flag was lowered.
    std::vector<Colour> designating = RoomQuadColours();
    // Cell (2, 2): tint, dark square; (3, 2): tint, light square; yard (6, 2): dark.
    std::vector<Colour> expected = {Colour(101, 45, 21, 80), Colour(100, 100, 127, 100), Colour(101, 45, 21, 80),
                                    Colour(200, 200, 255, 100), Colour(100, 100, 127, 100)};
    EXPECT_EQ(designating, expected);

    m_app.m_interface.m_mode = BuildModes::ModeTopLevel;
    EXPECT_EQ(RoomQuadColours(), plain) << "leaving rebuilds without the grid";

    g_preferences.m_renderRooms = true;
    // A preference change alone does not flag the rooms, so the test scratches them to force a
    // rebuild.
    m_world->NotifyRoomScratched();
    std::vector<Colour> withGrid = RoomQuadColours();
    ASSERT_EQ(withGrid.size(), 5u);
    // With the preference on, the grid square is drawn at alpha 40 instead of designation's 100.
    EXPECT_EQ(withGrid[1], Colour(100, 100, 127, 40));
}

TEST_F(RoomsDrawnTest, DesignationShowsTheGridWithBothOptionsOff)
{
    g_preferences.m_renderRooms = false;
    // Neither room colours nor render-rooms is on, so the layer is empty until designation adds
    // the grid.
    Renderer().m_roomColours = false;
    MakeRoom(MaterialLibrary::ZoneCell, 3, 2, 1, 1);
    EXPECT_TRUE(RoomQuadColours().empty());
    m_app.m_interface.m_mode = BuildModes::ModeDesignation;
    EXPECT_EQ(RoomQuadColours(), std::vector<Colour>{Colour(200, 200, 255, 100)});
}

TEST_F(RoomsDrawnTest, RenderRoomsDefaultsOn)
{
    Preferences preferences;
    preferences.SetDefaults();
    EXPECT_TRUE(preferences.m_renderRooms);
}

// Every character 1 wide at size 1.
float UnitWidth(const LString& text, float size)
{
    // E.g. a 7-character caption at size 0.5 measures 3.5.
    return static_cast<float>(text.size()) * size;
}

TEST_F(RoomsDrawnTest, CaptionsRunAlongWideRoomsAndUpTallOnes)
{
    // The canteen spans x 2 to 12 and y 2 to 6, so it is wider than tall, with centre x 7 and
    // bottom edge y 6.
    MakeRoom(MaterialLibrary::ZoneCanteen, 2, 2, 10, 4);
    // The shower spans x 14 to 17 and y 2 to 10, so it is taller than wide, with centre y 6 and
    // right edge x 17.
    MakeRoom(MaterialLibrary::ZoneShower, 14, 2, 3, 8);
    std::vector<RoomCaption> captions = WorldRenderer::LayOutRoomCaptions(UnitWidth);
    ASSERT_EQ(captions.size(), 2u);

    const RoomCaption& wide = captions[0];
    EXPECT_EQ(wide.m_right, Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(wide.m_up, Vector3(0.0f, -1.0f, 0.0f));
    EXPECT_FLOAT_EQ(wide.m_pos.y, 6.0f - wide.m_size) << "along the bottom edge";
    float w = UnitWidth(wide.m_text, wide.m_size);
    EXPECT_FLOAT_EQ(wide.m_pos.x + w / 2.0f, 7.0f) << "centred";
    // The caption must fit inside the 10-cell width with room to spare.
    EXPECT_LE(w, 9.5f + 1e-4f);

    const RoomCaption& tall = captions[1];
    EXPECT_EQ(tall.m_right, Vector3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(tall.m_up, Vector3(-1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(tall.m_pos.x, 17.0f - tall.m_size) << "along the right edge";
    // The text runs along -y from its position, so its middle lies half a width above m_pos.y.
    EXPECT_FLOAT_EQ(tall.m_pos.y - UnitWidth(tall.m_text, tall.m_size) / 2.0f, 6.0f);
}

TEST_F(RoomsDrawnTest, OfficeIsNamedAfterItsOwnerAndUnmeasurableCaptionsAreSkipped)
{
    Room* office = MakeRoom(MaterialLibrary::ZoneOffice, 2, 2, 4, 4);
    office->m_entity = Place(WorldObject::TypeEntityWarden, 3.0f, 3.0f)->m_id;
    std::vector<RoomCaption> captions = WorldRenderer::LayOutRoomCaptions(UnitWidth);
    ASSERT_EQ(captions.size(), 1u);
    // Upper-cased by hand to match the caption's capitals.
    std::string owner = LStringToString(MaterialLibrary::GetObject(WorldObject::TypeEntityWarden).m_displayName);
    for (char& c : owner)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(LStringToString(captions[0].m_text), owner + "'S OFFICE");

    // A measurer that returns zero width yields no captions at all.
    EXPECT_TRUE(WorldRenderer::LayOutRoomCaptions([](const LString&, float) { return 0.0f; }).empty());
}

TEST_F(RoomsDrawnTest, WarningsOnlyForRoomsWithUnmetRequirements)
{
    Room* unmet = MakeRoom(MaterialLibrary::ZoneKitchen, 2, 2, 2, 2);
    Room* met = MakeRoom(MaterialLibrary::ZoneKitchen, 8, 2, 2, 2);
    // A room with no cells gets no warning even with its flag set.
    Room* empty = m_world->CreateRoom();
    unmet->m_requirementsFailed = true;
    met->m_requirementsFailed = false;
    empty->m_requirementsFailed = true;
    std::vector<Vector2> warnings = WorldRenderer::RoomWarningCentres();
    ASSERT_EQ(warnings.size(), 1u);
    // x 3.0 is the middle of cells 2 and 3.
    EXPECT_FLOAT_EQ(warnings[0].x, 3.0f);
    EXPECT_FLOAT_EQ(warnings[0].y, 2.5f);
}

}  // namespace
