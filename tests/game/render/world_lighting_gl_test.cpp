/*
 * Draws the world through the lighting, roof, shadow and lantern passes with the fixture's frame
 * path and judges each effect by pixel means: mostly a frame with the effect on against one with
 * it off, sometimes against a tile read from the tileset texture. Each case first shapes the map
 * with Fill or Wall, then sets the hour and runs the light map with Settle. Only then does it
 * draw, so the frames see the settled light. Mean and its callers reduce regions of the read-back
 * frames to one colour. The last test checks the sun's shadow vector alone, with no window or map.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "filesys/file_system.h"
#include "gucci/fake_window_manager.h"
#include "preferences.h"
#include "render/gl_test_window.h"
#include "render/renderer.h"
#include "render/shader_opengl.h"
#include "render/vertex_array.h"
#include "render/world_renderer.h"
#include "resource/resource.h"
#include "source_paths.h"
#include "still_clock.h"
#include "world/facilities/light_map.h"
#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/security/visibility_system.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"
#include "world_frame_gl_fixture.h"

// The world drawn through the lighting shaders and judged by its pixels, 32
// pixels a cell: each case against the same frame with the thing absent.
namespace
{

// The map is exactly one view of cells, so with the fixture's camera at its middle every cell is
// on screen and cell (x, y) fills pixels x*32 to x*32+31.
constexpr int kMapW = WorldFrameGlFixture::kViewW;
constexpr int kMapH = WorldFrameGlFixture::kViewH;
// 64 sweeps of 1/32 second make two seconds of light map time per Settle.
constexpr double kFrameSeconds = 1.0 / 32.0;
constexpr int kSweepFrames = 64;

class WorldLightingGlTest : public WorldFrameGlFixture
{
protected:
    WorldLightingGlTest() : WorldFrameGlFixture(kMapW, kMapH, MaterialLibrary::MaterialConcreteFloor) {}

    void SetUp() override
    {
        // The fixture's set-up composes the sprite banks with safe mode on; safe mode is lowered
        // only after that returns.
        WorldFrameGlFixture::SetUp();
        // The shaders are made out of safe mode.
        g_preferences.m_safeMode = false;
        Passes().m_softEdges = false;
        // Room warnings blink: two frames compared must see them alike.
        Passes().m_blinkClock = &m_blinkClock;
        // Every cell is an indoor concrete floor, so an unlit case stands inside a building.
        Fill(MaterialLibrary::MaterialConcreteFloor, true);
    }

    World& Map() { return *TheMap(); }

    StillClock m_blinkClock;

    void Fill(int material, bool indoor)
    {
        for (int y = 0; y < kMapH; ++y)
        {
            for (int x = 0; x < kMapW; ++x)
            {
                WorldCell* cell = Map().GetCell(x, y);
                cell->m_material = material;
                cell->m_indoor = indoor;
            }
        }
        // Raising every change flag makes the next frame rebuild its layers from the new cells;
        // Frame lowers the flags again.
        Map().ScratchAll(true);
    }

    // Full sweeps of the light map at that hour, a lamp burning on each lit cell.
    void Settle(double hour, const std::vector<std::pair<int, int>>& lamps = {})
    {
        // The time index is the hour times 60, so noon gives 720 and midnight 0.
        Map().m_timeIndex = hour * 60.0;
        for (int frame = 0; frame < kSweepFrames; ++frame)
        {
            Map().m_lightMap->Sweep(kFrameSeconds);
            // The lamps are provided anew after each sweep, not once before them.
            for (const auto& [x, y] : lamps)
                Map().m_lightMap->ProvideLight(x, y, 1.0f);
        }
    }

    // The mean colour of a rectangle of a picture that many pixels wide.
    static Colour Mean(const std::vector<Colour>& pixels, int stride, int left, int top, int width, int height)
    {
        // Integer sums: a 16 x 16 region at full 255 sums to 65,280 a channel, well inside an int.
        // Width and height must be positive, or the division below fails.
        int sum[3] = {};
        for (int py = top; py < top + height; ++py)
        {
            for (int px = left; px < left + width; ++px)
            {
                const Colour& c = pixels[static_cast<size_t>(py) * stride + px];
                sum[0] += c.m_r;
                sum[1] += c.m_g;
                sum[2] += c.m_b;
            }
        }
        const int count = width * height;
        // Each channel is truncated, so 25 pixels whose reds sum to 1,010 give 40. Alpha is always
        // 255.
        return Colour(sum[0] / count, sum[1] / count, sum[2] / count, 255);
    }

    // The mean colour of the middle half of a cell, at that many pixels a cell.
    static Colour CellMean(const std::vector<Colour>& frame, int x, int y, int cell = kCell)
    {
        // For cell (2, 2) at 32 pixels this is the 16 x 16 square from pixel (72, 72). It keeps
        // clear of the cell's edges, where neighbouring tiles meet.
        return Mean(frame, GlTestWindow::kWidth, x * cell + cell / 4, y * cell + cell / 4, cell / 2, cell / 2);
    }

    // Reads the program's current value of an integer uniform, so a test can check what an
    // activation set without drawing. The value stays -1 if the query writes nothing.
    int Uniform(const ShaderOpenGL& shader, const char* name)
    {
        GLint value = -1;
        glGetUniformiv(static_cast<GLuint>(shader.m_programId),
                       glGetUniformLocation(static_cast<GLuint>(shader.m_programId), name), &value);
        return value;
    }

    // The mean colour of a 5 x 5 pixel patch centred on a point of the world.
    static Colour PatchAt(const std::vector<Colour>& frame, float x, float y)
    {
        // At x = 3.5 the centre pixel is 112, and the patch spans pixels 110 to 114.
        const int left = static_cast<int>(x * kCell) - 2;
        return Mean(frame, GlTestWindow::kWidth, left, static_cast<int>(y * kCell) - 2, 5, 5);
    }

    void Wall(int x, int y)
    {
        Map().GetCell(x, y)->m_material = MaterialLibrary::MaterialBrickWall;
        // The wall takes effect only at the next frame, after the flags are raised.
        Map().ScratchAll(true);
    }

    // The mean colour of the middle half of a tileset tile, read back from
    // its texture, whose rows count from the picture's bottom.
    Colour TileMean(int tileX, int tileY)
    {
        // The side is read from the width only; the tileset texture is taken to be square.
        GLint side = 0;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(Passes().GetTileset().GetTextureId()));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &side);
        std::vector<Colour> texels(static_cast<size_t>(side) * side);
        // Rows are packed with no padding between them, so texel (x, r) sits at r * side + x.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // A tile is the texture's side over its cell count.
        const int tile = side / WorldRenderer::kTilesetCells;
        const int pictureTop = tileY * tile + tile / 4;
        // The texture's rows count up from the bottom, so the picture rows are flipped. With tile
        // 32 and tileY 0, pictureTop is 8 and the read starts at row side - 24. That covers
        // texture rows side - 24 to side - 9, which are picture rows 23 down to 8.
        return Mean(texels, side, tileX * tile + tile / 4, side - pictureTop - tile / 2, tile / 2, tile / 2);
    }

    // Every cell hidden in both of the fog's pictures, so that the
    // cross-fade between them reads hidden whatever its blend.
    void HideEverything()
    {
        VisibilitySystem& fog = *Map().m_visibilitySystem;
        for (int pass = 0; pass < 2; ++pass)
        {
            // The loops take the map's own size, so the helper also serves a map that NewWorld has
            // resized.
            for (int y = 0; y < Map().m_numCellsY; ++y)
            {
                for (int x = 0; x < Map().m_numCellsX; ++x)
                    fog.SetVisibility(x, y, 0.0f);
            }
            // The flip between the passes sends the second pass into the other picture.
            fog.Flip();
        }
    }

    // Unit 0 active and no extra unit left texturing.
    static void ExpectUnitsReleased(const char* after)
    {
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(active, GL_TEXTURE0) << after;
        // Units 1 to 4 are checked for a 2D texture left enabled. The active unit is set back to 0
        // afterwards, so the check leaves the state as it found it.
        for (int unit = 1; unit <= 4; ++unit)
        {
            glActiveTexture(GL_TEXTURE0 + unit);
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << after << ": unit " << unit;
        }
        glActiveTexture(GL_TEXTURE0);
    }

};

// A brick column at x = 4 splits the map, with the lamp on its left at (1, 1). The lamp's cell
// must be at least half again as bright as cell (6, 1) across the wall.
TEST_F(WorldLightingGlTest, AtMidnightALampLightsItsRoomAndTheOtherSideOfTheWallStaysDark)
{
    for (int y = 0; y < kMapH; ++y)
        Map().GetCell(4, y)->m_material = MaterialLibrary::MaterialBrickWall;
    Map().ScratchAll(true);
    Settle(0.0, {{1, 1}});
    std::vector<Colour> frame = Frame();
    // The shader exists only once a frame has been drawn out of safe mode, so this shows the lit
    // path drew the frame.
    ASSERT_NE(Passes().GetLightMapShader(), nullptr);
    EXPECT_GE(Luminance(CellMean(frame, 1, 1)), 1.5f * Luminance(CellMean(frame, 6, 1)));
}

TEST_F(WorldLightingGlTest, GrassIsBrighterAtNoonThanAtMidnightAndGreyUnderBlackAndWhite)
{
    // Outdoor grass, so the hour, not the indoor flag, sets the light.
    Fill(MaterialLibrary::MaterialGrass, false);
    Settle(0.0);
    const float night = Luminance(CellMean(Frame(), 2, 2));
    Settle(12.0);
    const float noon = Luminance(CellMean(Frame(), 2, 2));
    EXPECT_GE(noon, 1.5f * night);

    Passes().m_blackAndWhite = true;
    std::vector<Colour> frame = Frame();
    for (const Colour& c : frame)
    {
        // Under black and white every pixel's channels may differ by at most 2.
        ASSERT_LE(std::max({c.m_r, c.m_g, c.m_b}) - std::min({c.m_r, c.m_g, c.m_b}), 2)
            << int(c.m_r) << ", " << int(c.m_g) << ", " << int(c.m_b);
    }
    EXPECT_EQ(Uniform(*Passes().GetLightMapShader(), "blackAndWhite"), 1);
}

TEST_F(WorldLightingGlTest, ActivationsLeaveUnitZeroActiveAndSetTheirFlags)
{
    // Passing true must set noTexture to 1; false, below, sets it to 0.
    Passes().ActivateShader_Lightmap(true, 1.0f);
    const ShaderOpenGL* lighting = Passes().GetLightMapShader();
    ASSERT_NE(lighting, nullptr);
    EXPECT_EQ(Uniform(*lighting, "noTexture"), 1);
    EXPECT_EQ(Uniform(*lighting, "blackAndWhite"), 0);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    Passes().DeActivateShader_Lightmap();
    ExpectUnitsReleased("lighting");
    GLint program = -1;
    // Deactivation must leave no program bound.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);

    Passes().ActivateShader_Lightmap(false, 1.0f);
    EXPECT_EQ(Uniform(*lighting, "noTexture"), 0);
    Passes().DeActivateShader_Lightmap();

    Passes().ActivateShader_Roofs();
    Passes().DeActivateShader_Roofs();
    ExpectUnitsReleased("roofs");
    // One cell's size in texture units and the map's cell counts; for this 16-wide map that is
    // 1/16.
    Passes().ActivateShader_SunShadows(1.0f / kMapW, 1.0f / kMapH, kMapW, kMapH, 0);
    Passes().DeActivateShader_SunShadows();
    ExpectUnitsReleased("sun shadows");
    EXPECT_TRUE(Passes().GetRoofsShader()->m_valid);
    EXPECT_TRUE(Passes().GetSunShadowsShader()->m_valid);

    // A new map makes the lighting and roof programs again; the sun's stays.
    Passes().Reset();
    // Reset clears the lighting and roof programs; the sun shadow program survives it.
    EXPECT_EQ(Passes().GetLightMapShader(), nullptr);
    EXPECT_EQ(Passes().GetRoofsShader(), nullptr);
    EXPECT_NE(Passes().GetSunShadowsShader(), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WorldLightingGlTest, SafeModeMakesNoShaderAndTheGroundIsStillDrawn)
{
    Settle(0.0);
    // Safe mode is raised after the light map has settled, so only the shader is skipped.
    g_preferences.m_safeMode = true;
    std::vector<Colour> frame = Frame();
    EXPECT_EQ(Passes().GetLightMapShader(), nullptr);
    EXPECT_GT(Luminance(CellMean(frame, 2, 2)), 20.0f);
    // Deactivating without an activation must leave the texture units released too.
    Passes().DeActivateShader_Lightmap();
    ExpectUnitsReleased("a deactivation in safe mode");
}

TEST_F(WorldLightingGlTest, ABrokenShaderIsLoggedOnceAndItsPassesDrawAsInSafeMode)
{
    Settle(0.0);
    g_preferences.m_safeMode = true;
    // Safe mode draws without a lighting shader, so this frame is the reference a broken shader
    // must match. No non-safe frame runs before the directory changes below, so the lighting
    // shader's first build comes from the broken files.
    const Colour unlit = CellMean(Frame(), 2, 2);
    g_preferences.m_safeMode = false;

    const std::filesystem::path broken = std::filesystem::temp_directory_path() / "halvorn-broken-shaders";
    std::filesystem::create_directories(broken / "data" / "shaders");
    // Only the lighting pair is written, and its vertex source does not compile.
    std::ofstream(broken / "data" / "shaders" / "lightmap.vs") << "#version 110\nvoid main() { not glsl }\n";
    std::ofstream(broken / "data" / "shaders" / "lightmap.fs") << "#version 110\nvoid main() {}\n";
    ASSERT_EQ(chdir(broken.c_str()), 0);

    testing::internal::CaptureStderr();
    Colour drawn = CellMean(Frame(), 2, 2);
    // A second frame checks that the failure is reported once, not once per frame.
    Frame();
    std::string log = testing::internal::GetCapturedStderr();
    // The working directory returns to the source tree before the temporary tree is removed.
    ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
    std::filesystem::remove_all(broken);

    size_t first = log.find("'LightMap' unusable");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("'LightMap' unusable", first + 1), std::string::npos) << log;
    // A broken shader must be reported as unusable, without the message about a shader not set up.
    EXPECT_EQ(log.find("isn't properly set up"), std::string::npos) << log;
    EXPECT_EQ(drawn, unlit);
}

TEST_F(WorldLightingGlTest, TheBlueprintShowsWallsAfterAResetWhateverTheFlagsAndRoofsLeaveDemolishedCells)
{
    Map().GetCell(2, 1)->m_material = MaterialLibrary::MaterialConcreteWall;
    Map().ScratchAll(true);
    // The layers hold six vertices a cell, in rows of kMapW cells; the first vertex's texture
    // coordinates stand for the cell.
    auto texCoord = [](VertexArray* layer, int x, int y) {
        Vector3 pos, normal;
        float u = 0.0f, v = 0.0f;
        Colour colour;
        layer->GetVertex(6 * (x + y * kMapW), &pos, &normal, &u, &v, &colour);
        return std::make_pair(u, v);
    };
    const SpriteCoord wall = MaterialLibrary::GetMaterial(MaterialLibrary::MaterialConcreteWall)
                                 .m_sprites[MaterialLibrary::DetermineSpriteLinkType(false, false, false, false)];
    float u, v, uw, vh;
    Passes().GetTileset().GetTexCoords(wall.x + 13, wall.y, 1, 1, u, v, uw, vh);

    // A display reset raises the cells' flag but not the walls'.
    Passes().Reset();
    // Only the cells' flag is up, yet the blueprint must still pick up the wall.
    Map().m_cellsChanged = true;
    Map().m_wallsChanged = false;
    Passes().UpdateFowBlueprint();
    ASSERT_NE(Passes().GetFowBlueprintLayer(), nullptr);
    EXPECT_EQ(texCoord(Passes().GetFowBlueprintLayer(), 2, 1), std::make_pair(u, v));
    // A floor cell gets no blueprint: zero texture coordinates.
    EXPECT_EQ(texCoord(Passes().GetFowBlueprintLayer(), 5, 1), std::make_pair(0.0f, 0.0f));

    // The whole map stands indoors; then the building comes down.
    Passes().UpdateRoofs();
    // Every cell is indoor after SetUp, so (5, 2) carries a roof tile.
    EXPECT_NE(texCoord(Passes().GetRoofsLayer(), 5, 2), std::make_pair(0.0f, 0.0f));
    Fill(MaterialLibrary::MaterialGrass, false);
    Passes().UpdateRoofs();
    // Outdoor grass everywhere must clear the roof tile from the same cell.
    EXPECT_EQ(texCoord(Passes().GetRoofsLayer(), 5, 2), std::make_pair(0.0f, 0.0f));
}

TEST_F(WorldLightingGlTest, AHiddenWallShowsItsBlueprintInBlueAndAHiddenFloorNone)
{
    // Visibility must be on for the fog to hide anything.
    Map().m_enabledVisibility = true;
    Wall(3, 1);
    Settle(12.0);
    const std::vector<Colour> seen = Frame();
    HideEverything();
    const std::vector<Colour> hidden = Frame();
    ASSERT_NE(Passes().GetRoofsShader(), nullptr);
    auto blueOverRed = [](const Colour& c) { return int(c.m_b) - int(c.m_r); };
    // A hidden wall's blue over red must rise by at least 20. A hidden floor's must rise by less
    // than 10.
    EXPECT_GE(blueOverRed(CellMean(hidden, 3, 1)) - blueOverRed(CellMean(seen, 3, 1)), 20) << "the wall";
    EXPECT_LT(blueOverRed(CellMean(hidden, 6, 2)) - blueOverRed(CellMean(seen, 6, 2)), 10) << "the floor";
}

TEST_F(WorldLightingGlTest, AtWholeMapZoomRoofsHideABedInsideABuildingExceptNearTheMouse)
{
    // 16 pixels a cell: the whole 16 x 8 map fills the window.
    constexpr int kWholeMapCell = kCell / 2;
    // These give a map of whole-map-cell size: the window over 16 pixels a cell.
    constexpr int kWideW = GlTestWindow::kWidth / kWholeMapCell;
    constexpr int kWideH = GlTestWindow::kHeight / kWholeMapCell;
    NewWorld(kWideW, kWideH, MaterialLibrary::MaterialGrass);
    Interface& view = m_app->m_interface;
    view.m_zoom = 1.0f / kWholeMapCell;
    view.m_camera.Set(kWideW / 2.0f, kWideH / 2.0f);
    // A 6 x 6 building, walls round a floor, its roof's interior tiles
    // from (2, 2) to (4, 4).
    for (int y = 1; y <= 6; ++y)
    {
        for (int x = 1; x <= 6; ++x)
        {
            // The ring at x or y equal to 1 or 6 is brick; cells 2 to 5 inside are floor.
            const bool wall = x == 1 || x == 6 || y == 1 || y == 6;
            WorldCell* cell = Map().GetCell(x, y);
            cell->m_material = wall ? MaterialLibrary::MaterialBrickWall : MaterialLibrary::MaterialConcreteFloor;
            cell->m_indoor = true;
        }
    }
    Map().ScratchAll(true);
    Map().m_enabledVisibility = true;
    // The mouse starts at (14.5, 6.5), outside the building, so nothing opens the roof yet.
    view.m_mousePos.Set(14.5f, 6.5f);
    // Lamps over the bed, so that it shows when the roof is off.
    Settle(12.0, {{3, 3}, {3, 4}});
    // The lit building without the bed is the base for showing that the bed draws.
    const std::vector<Colour> empty = Frame();

    // Two cells long, down the screen: (3, 3) and (3, 4).
    WorldObject* bed = WorldObject::Create(WorldObject::TypeBed);
    bed->m_pos.Set(3.5f, 4.0f);
    bed->m_or.Set(0.0f, 1.0f);
    Map().AddObject(bed);
    // Updated once so the bed holds the depth key it would keep in play.
    bed->WorldObject::Update(0.0f);
    const std::vector<Colour> open = Frame();
    Passes().m_roofs = true;
    // Roofs are turned on only after the open frame, so the frames differ only by the roof.
    const std::vector<Colour> roofed = Frame();
    // The mouse moves onto the bed for the peek frame.
    view.m_mousePos.Set(3.5f, 3.5f);
    const std::vector<Colour> peek = Frame();

    auto channelGap = [](const Colour& a, const Colour& b) {
        return std::max({std::abs(a.m_r - b.m_r), std::abs(a.m_g - b.m_g), std::abs(a.m_b - b.m_b)});
    };
    // The test takes (3, 3)'s roof tile as column 20 plus x mod 2 and row 12 plus y mod 4. For (3,
    // 3) that is tile (21, 15).
    const Colour roof = TileMean(20 + 3 % 2, 12 + 3 % 4);
    const Colour covered = CellMean(roofed, 3, 3, kWholeMapCell);
    // A roofed cell may differ from the tile's own mean by at most 20 in any channel.
    EXPECT_LE(channelGap(covered, roof), 20) << int(covered.m_r) << ", " << int(covered.m_g) << ", "
                                             << int(covered.m_b) << " against the roof's " << int(roof.m_r)
                                             << ", " << int(roof.m_g) << ", " << int(roof.m_b);
    EXPECT_GE(channelGap(CellMean(open, 3, 3, kWholeMapCell), CellMean(empty, 3, 3, kWholeMapCell)), 20)
        << "the bed shows with the roof off";
    // Under the mouse the roofed frame must match the open one to within 3.
    EXPECT_LE(channelGap(CellMean(peek, 3, 3, kWholeMapCell), CellMean(open, 3, 3, kWholeMapCell)), 3)
        << "the roof opens under the mouse";
}

TEST_F(WorldLightingGlTest, TheLanternFillsWithinItsRadiusAndStopsAtWalls)
{
    // A 30 x 30 map replaces the fixture's so that a radius of 5 around (15.5, 15.5) fits with
    // room to spare.
    delete m_app->m_world;
    m_app->m_world = new World();
    Map().Initialise(30, 30);
    for (int y = 0; y < 30; ++y)
        Map().GetCell(18, y)->m_material = MaterialLibrary::MaterialBrickWall;
    const float cx = 15.5f, cy = 15.5f;
    // Radius 5 and strength 0.4; the wall column at x = 18 lies 2.5 from the centre.
    std::vector<WorldRenderer::LanternCell> lit = WorldRenderer::LanternFill(Map(), cx, cy, 5.0f, 0.4f);
    bool reachedFive = false;
    for (const WorldRenderer::LanternCell& cell : lit)
    {
        // Each lit cell's centre lies within 5.5 of the lantern.
        EXPECT_LT(std::hypot(cell.m_x + 0.5f - cx, cell.m_y + 0.5f - cy), 5.5f) << cell.m_x << ", " << cell.m_y;
        EXPECT_LE(cell.m_x, 18) << "lit behind the wall at " << cell.m_y;
        reachedFive |= cell.m_x == 10 && cell.m_y == 15;
        if (cell.m_x == 18 && cell.m_y == 15)
        {
            // For the wall cell this is 0.5 * (1 - 2.55 / 5) * 0.4, about 0.098.
            EXPECT_NEAR(cell.m_light[0], 0.5f * (1.0f - std::hypot(2.5f, 0.5f) / 5.0f) * 0.4f, 1e-4f);
        }
        if (cell.m_x == 10 && cell.m_y == 15)
        {
            // Cell (10, 15)'s centre is exactly 5 from the lantern, so under a falloff of 1 - d /
            // 5 it is reached but gets zero.
            EXPECT_EQ(cell.m_light[0], 0.0f) << "no light 5 cells from the centre";
        }
    }
    EXPECT_TRUE(reachedFive);
}

TEST_F(WorldLightingGlTest, DepthShadowsDarkenRightOfAndBelowALoneWallAndOnlyItsTopEdgeAbove)
{
    // Unlit, so that only the shadow tells the frames apart.
    g_preferences.m_safeMode = true;
    // The sun's shadows are off, so only the depth shadow changes the frames.
    Passes().m_sunShadows = false;
    Wall(3, 1);
    Passes().m_depthShadows = false;
    const std::vector<Colour> plain = Frame();
    Passes().m_depthShadows = true;
    const std::vector<Colour> shaded = Frame();
    for (const Vector2& at : {Vector2(4.25f, 1.5f), Vector2(3.5f, 2.25f)})
    {
        // The patches right of the wall and below it must lose at least a quarter of their
        // brightness.
        EXPECT_LE(Luminance(PatchAt(shaded, at.x, at.y)), 0.75f * Luminance(PatchAt(plain, at.x, at.y)))
            << at.x << ", " << at.y;
    }
    // At y = 0.4 the patch rows are 10 to 14. These lie in the cell above, clear of the wall's top
    // edge at row 32.
    EXPECT_EQ(PatchAt(shaded, 3.5f, 0.4f), PatchAt(plain, 3.5f, 0.4f));
}

TEST_F(WorldLightingGlTest, SunShadowsFallAwayFromTheSunOnOpenGroundAndNotAtNight)
{
    g_preferences.m_safeMode = true;
    Passes().m_depthShadows = false;
    Fill(MaterialLibrary::MaterialGrass, false);
    Wall(3, 1);
    // In the evening shadow's way: the shadow passes over it, not onto it.
    Wall(0, 1);
    struct Case
    {
        double hour;
        Vector2 shaded;
        Vector2 unchanged;
    };
    // At noon the shadow falls down the screen; at 18:00 it falls left; at 03:00 open ground gets
    // none. This matches the signs SunShadowVector gives at those hours in the last test.
    const Case cases[] = {
        {12.0, Vector2(3.5f, 2.5f), Vector2(3.5f, 0.5f)},
        {18.0, Vector2(1.5f, 1.5f), Vector2(5.5f, 1.5f)},
        {3.0, Vector2(), Vector2(3.5f, 2.5f)},
    };
    for (const Case& c : cases)
    {
        Map().m_timeIndex = c.hour * 60.0;
        Passes().m_sunShadows = false;
        const std::vector<Colour> plain = Frame();
        Passes().m_sunShadows = true;
        const std::vector<Colour> shaded = Frame();
        // Cases with no shaded point to check are skipped by this test on x.
        if (c.shaded.x > 0.0f)
        {
            EXPECT_LE(Luminance(PatchAt(shaded, c.shaded.x, c.shaded.y)),
                      0.85f * Luminance(PatchAt(plain, c.shaded.x, c.shaded.y)))
                << c.hour;
        }
        EXPECT_EQ(PatchAt(shaded, c.unchanged.x, c.unchanged.y), PatchAt(plain, c.unchanged.x, c.unchanged.y))
            << c.hour;
        EXPECT_EQ(PatchAt(shaded, 0.5f, 1.5f), PatchAt(plain, 0.5f, 1.5f)) << c.hour << ": the wall itself";
    }
    GLfloat lineWidth = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    // The sun shadow pass must leave the line width at 4.
    EXPECT_EQ(lineWidth, 4.0f);

    // The deployment plan keeps faint shadows at night, up and right at 03:00.
    m_app->m_interface.m_mode = BuildModes::ModeDeployment;
    Passes().m_sunShadows = false;
    const std::vector<Colour> plan = Frame();
    Passes().m_sunShadows = true;
    const std::vector<Colour> planShaded = Frame();
    EXPECT_LE(Luminance(PatchAt(planShaded, 4.3f, 1.2f)), 0.9f * Luminance(PatchAt(plan, 4.3f, 1.2f)));
    EXPECT_EQ(PatchAt(planShaded, 2.5f, 2.5f), PatchAt(plan, 2.5f, 2.5f));
}

TEST_F(WorldLightingGlTest, TheShaderSunShadowsDarkenTheGroundBelowAWallAtNoon)
{
    // The picture of the casters hands back to the window's projection.
    FakeWindowManager window(GlTestWindow::kWidth, GlTestWindow::kHeight);
    // The global points at a window on this stack frame.
    g_windowManager = &window;
    Passes().m_sunShadows = false;
    Passes().m_depthShadows = false;
    Fill(MaterialLibrary::MaterialGrass, false);
    Wall(3, 1);
    Settle(12.0);
    const std::vector<Colour> plain = Frame();
    // The pass is drawn after the world, inside the same frame.
    const std::vector<Colour> shaded = Frame([&] { Passes().RenderSunShadows(); });
    // Cleared before the assertions, so a failing ASSERT cannot leave the global pointing at the
    // dead window.
    g_windowManager = nullptr;
    ASSERT_NE(Passes().GetSunShadowsShader(), nullptr);
    // At noon the cell below the wall must lose at least 15 percent of its brightness, while the
    // cell above keeps its exact colour.
    EXPECT_LE(Luminance(PatchAt(shaded, 3.5f, 2.5f)), 0.85f * Luminance(PatchAt(plain, 3.5f, 2.5f)));
    EXPECT_EQ(PatchAt(shaded, 3.5f, 0.5f), PatchAt(plain, 3.5f, 0.5f));
}

TEST_F(WorldLightingGlTest, RoomsAreTintedByTypeAndAYardIsLeftAsItIs)
{
    const bool renderRooms = g_preferences.m_renderRooms;
    // Saved and restored: the preference is global and outlives the test.
    g_preferences.m_renderRooms = false;
    struct Case
    {
        int type;
        int x;
    };
    const Case cases[] = {{MaterialLibrary::ZoneCell, 1}, {MaterialLibrary::ZoneKitchen, 3}, {MaterialLibrary::ZoneYard, 5}};
    for (const Case& c : cases)
    {
        // Each room is one cell, on row 1 at x = 1, 3 and 5.
        Room* room = Map().CreateRoom();
        room->m_roomType = c.type;
        room->AddCell(c.x, 1);
    }
    Map().NotifyRoomScratched();
    // Unlit: the light texture eases between frames, the tint does not.
    g_preferences.m_safeMode = true;
    // The rooms' scratch picks new floor tiles: the frames compared come after.
    Frame();
    Passes().m_roomColours = false;
    // Raised before each frame, since Frame lowers the change flags and the tint must be rebuilt
    // for the new setting.
    Map().m_roomsChanged = true;
    const std::vector<Colour> bare = Frame();
    Passes().m_roomColours = true;
    Map().m_roomsChanged = true;
    const std::vector<Colour> tinted = Frame();
    // Restored before the expectations, so none of them can skip the restore.
    g_preferences.m_renderRooms = renderRooms;

    auto redOverBlue = [](const Colour& c) { return int(c.m_r) - int(c.m_b); };
    auto greenOverRed = [](const Colour& c) { return int(c.m_g) - int(c.m_r); };
    // A cell room must gain at least 10 in red over blue, and a kitchen at least 6 in green over
    // red.
    EXPECT_GE(redOverBlue(CellMean(tinted, 1, 1)) - redOverBlue(CellMean(bare, 1, 1)), 10) << "a cell";
    EXPECT_GE(greenOverRed(CellMean(tinted, 3, 1)) - greenOverRed(CellMean(bare, 3, 1)), 6) << "a kitchen";
    const Colour yard = CellMean(tinted, 5, 1);
    const Colour before = CellMean(bare, 5, 1);
    // A yard must keep each channel within 2 of its untinted colour.
    EXPECT_NEAR(yard.m_r, before.m_r, 2);
    EXPECT_NEAR(yard.m_g, before.m_g, 2);
    EXPECT_NEAR(yard.m_b, before.m_b, 2);
}

TEST_F(WorldLightingGlTest, AtMidnightTheLanternWarmsTheDarkGroundAtTheMouse)
{
    // An unlit building at night, darker than moonlit grass.
    Settle(0.0);
    // The lantern's strength is how far the cell falls short of 0.4 brightness; it must be
    // positive for the lantern to add anything.
    const float darkness = 0.4f - Map().m_lightMap->GetCellBrightness(1, 1);
    ASSERT_GT(darkness, 0.0f);
    const std::vector<Colour> frame = Frame([&] { Passes().RenderLanternEffect(1.5f, 1.5f, 5.0f, darkness); });
    const Colour atMouse = CellMean(frame, 1, 1);
    // Cell (7, 1)'s centre lies 6 from the lantern, beyond its radius of 5.
    const Colour away = CellMean(frame, 7, 1);
    EXPECT_GT(Luminance(atMouse), Luminance(away));
    // The warmth shows as red over blue rising by at least 15 more at the mouse than away from it.
    EXPECT_GE((int(atMouse.m_r) - int(atMouse.m_b)) - (int(away.m_r) - int(away.m_b)), 15);
}

TEST(SunShadowVector, TurnsWithTheHourAndShortensWhileTheSunStandsHigh)
{
    struct Case
    {
        double hour;
        float x;
        float y;
    };
    // Lengths are 13 at midnight and at 06:00, about 4.48 at 09:00, and 2.12 at noon and 14:00.
    // Hour 24 repeats hour 0.
    const Case cases[] = {{0, 0.0f, -13.0f},   {6, 13.0f, 0.0f},     {9, 3.17f, 3.17f},    {12, 0.0f, 2.12f},
                          {14, -1.06f, 1.84f}, {18, -3.81f, 0.0f},   {21, -9.19f, -9.19f}, {24, 0.0f, -13.0f}};
    for (const Case& c : cases)
    {
        // The vector takes the time index in minutes, as the map's does.
        Vector2 light = WorldRenderer::SunShadowVector(c.hour * 60.0);
        EXPECT_NEAR(light.x, c.x, 0.02f) << c.hour;
        EXPECT_NEAR(light.y, c.y, 0.02f) << c.hour;
    }
}

}  // namespace
