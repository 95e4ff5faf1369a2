/*
 * Tests the light map's texture by reading it back from the graphics card after the CPU sweeps
 * have run. SetUp moves to the source root before the fixture starts, then builds a 20 by 16 world
 * at time index 12 * 60 with a lamp-lit room, a dark room and a paving cell between them.
 * RunFrames alternates one Sweep step with the lamp's ProvideLight. ReadTexture copies level 0 of
 * the texture into a map-sized buffer, and Texel indexes that buffer row by row. ExpectGrey
 * requires all three colour channels to lie near one level and alpha to be 255.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "app.h"
#include "render/gl_test_window.h"
#include "render/light_map_texture.h"
#include "renderer_gl_fixture.h"
#include "source_paths.h"
#include "world/facilities/light_map.h"
#include "world/material_library.h"
#include "world/world.h"

// The light map's texture, as the lighting shader will sample it, read back
// from the graphics card.
namespace
{

constexpr int kMapW = 20;
constexpr int kMapH = 16;
// Each simulated frame advances the sweep by 1/32 of a second.
constexpr double kFrameSeconds = 1.0 / 32.0;
// Sweep counts in the tests are multiples of this. The debug test's three frames ending on row 6
// fit two of the 16 rows being swept each frame.
constexpr int kFramesPerSweep = 8;
// The debug view is scaled with glScalef so that one map cell covers 8 by 8 pixels.
constexpr int kPixelsPerCell = 8;

class LightMapGlTest : public RendererGlFixture
{
protected:
    // A lamp-lit room on the left, a dark closed one on the right, paving
    // between them.
    static constexpr int kLampX = 3, kLampY = 4;
    static constexpr int kDarkX = 15, kDarkY = 11;
    static constexpr int kPavingX = 10, kPavingY = 8;

    void SetUp() override
    {
        // The world reads the material file from the source tree.
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        RendererGlFixture::SetUp();
        // The global app points at this fixture's app while the test runs and is reset in
        // TearDown.
        g_app = &m_app;
        m_app.m_world = new World;
        World& world = *m_app.m_world;
        world.Initialise(kMapW, kMapH);
        world.m_timeIndex = 12.0 * 60.0;
        // The walls lie on x = 1 and x = 6 and on y = 1 and y = 7, so the lamp cell (3, 4) is on
        // the concrete floor inside.
        Room(1, 1, 6, 7);
        // The dark cell (15, 11) is inside this room. The paving cell (10, 8) lies outside both
        // rooms.
        Room(12, 8, 18, 14);
        world.GetCell(kPavingX, kPavingY)->m_material = MaterialLibrary::MaterialPavingStone;
    }
    void TearDown() override
    {
        // The world is deleted before the fixture's own TearDown runs.
        delete m_app.m_world;
        m_app.m_world = nullptr;
        g_app = nullptr;
        RendererGlFixture::TearDown();
    }

    // Brick walls round a concrete floor, all indoors.
    void Room(int x0, int y0, int x1, int y1)
    {
        for (int x = x0; x <= x1; ++x)
        {
            for (int y = y0; y <= y1; ++y)
            {
                WorldCell* cell = m_app.m_world->GetCell(x, y);
                // A cell on any edge of the rectangle is a wall. Room(1, 1, 6, 7) leaves a floor
                // from 2 to 5 across and from 2 to 6 down.
                bool wall = x == x0 || x == x1 || y == y0 || y == y1;
                cell->m_material = wall ? MaterialLibrary::MaterialBrickWall : MaterialLibrary::MaterialConcreteFloor;
                cell->m_indoor = true;
            }
        }
    }

    LightMap& Lights() { return *m_app.m_world->m_lightMap; }

    void RunFrames(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            Lights().Sweep(kFrameSeconds);
            // The lamp's light is supplied again after every sweep step, not once, so each sweep
            // finds it.
            Lights().ProvideLight(kLampX, kLampY, 1.0f);
        }
    }

    std::vector<Colour> ReadTexture()
    {
        // The buffer holds one Colour per map cell, so the texture is read back as kMapW by kMapH.
        std::vector<Colour> texels(static_cast<size_t>(kMapW) * kMapH);
        const LightMapTexture* texture = Lights().GetTexture();
        EXPECT_NE(texture, nullptr);
        // With no texture the caller gets default texels. Its grey checks then fail instead of
        // reading through a null pointer.
        if (!texture)
            return texels;
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture->GetTextureId());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glDisable(GL_TEXTURE_2D);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return texels;
    }

    static const Colour& Texel(const std::vector<Colour>& texels, int x, int y)
    {
        return texels[static_cast<size_t>(y) * kMapW + x];
    }

    static void ExpectGrey(const Colour& colour, int level, int tolerance, const char* where)
    {
        EXPECT_LE(std::abs(colour.m_r - level), tolerance) << where << " red " << int(colour.m_r);
        EXPECT_LE(std::abs(colour.m_g - level), tolerance) << where << " green " << int(colour.m_g);
        EXPECT_LE(std::abs(colour.m_b - level), tolerance) << where << " blue " << int(colour.m_b);
        EXPECT_EQ(colour.m_a, 255) << where;
    }

    App m_app;
};

TEST_F(LightMapGlTest, AtNoonTheTextureHoldsLampDarkRoomAndPaving)
{
    std::vector<Colour> texels = ReadTexture();
    // Before any sweep has run, the texture is all black.
    ExpectGrey(Texel(texels, kPavingX, kPavingY), 0, 0, "black before the first sweep");

    RunFrames(4 * kFramesPerSweep);
    texels = ReadTexture();
    ExpectGrey(Texel(texels, kLampX, kLampY), 255, 0, "lamp");
    ExpectGrey(Texel(texels, kDarkX, kDarkY), 40, 0, "dark closed room");
    ExpectGrey(Texel(texels, kPavingX, kPavingY), 220, 2, "outdoor paving");
    // The uploaded texel must equal the light map's own CPU-side pixel for the same cell.
    EXPECT_EQ(Texel(texels, kDarkX, kDarkY), Lights().GetPixel(kDarkX, kDarkY));
}

TEST_F(LightMapGlTest, AGraphicsResetMakesANewTextureFilledAtTheNextSweep)
{
    RunFrames(2 * kFramesPerSweep);
    // After shutdown no texture exists, and the sweeps below run with nothing to upload into.
    Lights().ShutdownLightMap();
    EXPECT_EQ(Lights().GetTexture(), nullptr);
    RunFrames(kFramesPerSweep);
    Lights().SetupLightMap();
    // The texture that SetupLightMap makes is black until a sweep fills it, even though sweeps ran
    // while the map was shut down.
    ExpectGrey(Texel(ReadTexture(), kPavingX, kPavingY), 0, 0, "a new texture is black");
    RunFrames(2 * kFramesPerSweep);
    ExpectGrey(Texel(ReadTexture(), kPavingX, kPavingY), 220, 2, "filled again");
}

TEST_F(LightMapGlTest, TheDebugViewMarksTheCellTheSweepIsAt)
{
    // Three frames of a 20-cell-wide map's sweep end on cell (0, 6).
    RunFrames(3);
    GlTestWindow::StartPixelFrame();
    glScalef(kPixelsPerCell, kPixelsPerCell, 1.0f);
    Lights().RenderDebug();
    const int half = kPixelsPerCell / 2;
    // Cell (0, 6) is the 8 by 8 square whose centre pixel is (4, 52). It is marked red, while its
    // neighbour (1, 6) stays black.
    EXPECT_EQ(GlTestWindow::ReadPixel(half, 6 * kPixelsPerCell + half), Colour(255, 0, 0, 255));
    EXPECT_EQ(GlTestWindow::ReadPixel(kPixelsPerCell + half, 6 * kPixelsPerCell + half), Colour(0, 0, 0, 255));
}

}  // namespace
