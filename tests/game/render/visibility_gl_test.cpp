/*
 * Runs the fog of war against a real GL context from RendererGlFixture, on a 48 by 32 world
 * holding one walled indoor room. SetUp changes into the source tree, sets the globals
 * g_windowManager and g_app, builds the world and room, settles the sectors and switches
 * visibility on. TearDown undoes this largely in reverse. The tests advance the fog with Pass,
 * then read what it produced: the renderer's visible object list, the fog texture and the cone
 * buffer read back from the card, and the texture handles across a graphics reset.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "app.h"
#include "gucci/fake_window_manager.h"
#include "render/gl_test_window.h"
#include "render/offscreen_buffer.h"
#include "render/visibility_textures.h"
#include "render/world_renderer.h"
#include "renderer_gl_fixture.h"
#include "source_paths.h"
#include "world/material_library.h"
#include "world/security/sector_system.h"
#include "world/security/visibility_system.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_object.h"

// The fog of war on the graphics card: the pass pictures the shaders will
// sample and the cone buffer, read back, and what the renderer leaves out
// of its object list in hidden rooms.
namespace
{

constexpr int kMapW = 48;
constexpr int kMapH = 32;
// A Pass is kFramesPerPass sweeps of kFrameSeconds, 8 x 1/16, so half a second of fog updates.
constexpr double kFrameSeconds = 1.0 / 16.0;
constexpr int kFramesPerPass = 8;

class VisibilityGlTest : public RendererGlFixture
{
protected:
    // A walled room, indoors, with the outdoors round it.
    static constexpr int kLeft = 4, kTop = 4, kRight = 14, kBottom = 12;

    void SetUp() override
    {
        // The world reads the material file from the source tree.
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        RendererGlFixture::SetUp();
        // Drawing into the cone buffer hands back to the window's projection after.
        g_windowManager = &m_window;
        g_app = &m_app;
        m_app.m_world = new World;
        m_app.m_world->Initialise(kMapW, kMapH);
        // Cells on the rectangle's edge become brick wall and the inside becomes concrete floor,
        // all marked indoor. Cells outside the rectangle stay outdoors, which the texture test
        // relies on.
        for (int x = kLeft; x <= kRight; ++x)
        {
            for (int y = kTop; y <= kBottom; ++y)
            {
                WorldCell* cell = TheMap().GetCell(x, y);
                const bool wall = x == kLeft || x == kRight || y == kTop || y == kBottom;
                cell->m_material = wall ? MaterialLibrary::MaterialBrickWall : MaterialLibrary::MaterialConcreteFloor;
                cell->m_indoor = true;
            }
        }
        // Sectors are settled after the walls are laid so the room exists as a sector before any
        // visibility test runs.
        FinishSectors();
        TheMap().m_enabledVisibility = true;
        // A static, reset here so a value left by an earlier test cannot carry over.
        VisibilitySystem::s_revealed = false;
    }
    void TearDown() override
    {
        // The world is deleted before the fixture's own teardown and the globals are nulled, so no
        // later test reaches a freed world through them.
        delete m_app.m_world;
        m_app.m_world = nullptr;
        g_app = nullptr;
        g_windowManager = nullptr;
        RendererGlFixture::TearDown();
    }

    World& TheMap() { return *m_app.m_world; }
    VisibilitySystem& Fog() { return *TheMap().m_visibilitySystem; }

    // Flags the walls as changed for one update to start the rebuild, then clears the flag so
    // later updates do not restart it. It keeps updating until the broadcast has finished.
    void FinishSectors()
    {
        SectorSystem& sectors = *TheMap().m_sectorSystem;
        TheMap().m_wallsChanged = true;
        sectors.Update(0.0f);
        TheMap().m_wallsChanged = false;
        while (sectors.IsBroadcastRunning())
            sectors.Update(0.0f);
    }

    WorldObject* Place(int type, float x, float y)
    {
        WorldObject* object = WorldObject::Create(type);
        EXPECT_NE(object, nullptr);
        object->m_pos.Set(x, y);
        TheMap().AddObject(object);
        return object;
    }

    // A prisoner in the room, counted by the census the fog reads, and
    // the room already dark.
    WorldObject* HiddenPrisoner()
    {
        WorldObject* prisoner = Place(WorldObject::TypeEntityPrisoner, 8.5f, 8.5f);
        // The census runs before the room is darkened so the fog knows of the prisoner. Every room
        // cell, walls included, is then zeroed, and a Pass carries that darkness into the
        // textures.
        TheMap().m_supplyChain->CalculateShortages();
        for (int x = kLeft; x <= kRight; ++x)
            for (int y = kTop; y <= kBottom; ++y)
                *Fog().GetCell(x, y) = 0.0f;
        Pass();
        return prisoner;
    }

    void Pass()
    {
        for (int frame = 0; frame < kFramesPerPass; ++frame)
            Fog().Sweep(kFrameSeconds);
    }

    bool InObjectList(const WorldObject* object)
    {
        WorldRenderer& renderer = m_app.m_worldRenderer;
        // The list is rebuilt on every call so it reflects the fog as it stands now.
        renderer.BuildVisibleObjectList();
        for (int i = 0; i < renderer.GetNumVisibleObjects(); ++i)
        {
            if (renderer.GetVisibleObject(i) == object)
                return true;
        }
        return false;
    }

    FakeWindowManager m_window{GlTestWindow::kWidth, GlTestWindow::kHeight};
    App m_app;
};

TEST_F(VisibilityGlTest, APrisonerInAHiddenRoomIsDrawnOnlyOnceAGuardEnters)
{
    // The whole map in view.
    m_app.m_interface.m_camera.Set(kMapW / 2.0f, kMapH / 2.0f);
    // At this zoom, with the camera at the map's centre, only the fog can keep the prisoner out of
    // the list.
    m_app.m_interface.m_zoom = 0.05f;
    const WorldObject* bed = Place(WorldObject::TypeBed, 6.5f, 6.5f);
    const WorldObject* prisoner = HiddenPrisoner();
    ASSERT_FALSE(Fog().IsVisible(prisoner->m_pos, true));
    EXPECT_FALSE(InObjectList(prisoner));
    EXPECT_TRUE(InObjectList(bed)) << "furniture shows even in the dark";

    // The guard stands inside the room, three cells east of the prisoner; after one more Pass the
    // prisoner is listed.
    Place(WorldObject::TypeEntityGuard, 11.5f, 8.5f);
    Pass();
    EXPECT_TRUE(InObjectList(prisoner));
}

TEST_F(VisibilityGlTest, TheFogTextureIsOpaqueOverAHiddenCellAndClearOutdoors)
{
    const VisibilityTextures* textures = Fog().GetTextures();
    ASSERT_NE(textures, nullptr);
    int front = -1, back = -1, cones = -1;
    float fraction = 0.0f;
    Fog().GetTextureIds(front, back, fraction, cones);
    ASSERT_NE(front, -1);
    ASSERT_NE(back, -1);
    // Two separate textures, front and back, exist from the start.
    ASSERT_NE(front, back);

    HiddenPrisoner();
    int flippedFront = -1, flippedBack = -1;
    Fog().GetTextureIds(flippedFront, flippedBack, fraction, cones);
    EXPECT_EQ(flippedFront, back) << "each pass swaps the two";
    EXPECT_EQ(flippedBack, front);

    std::vector<Colour> texels(static_cast<size_t>(kMapW) * kMapH);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(flippedFront));
    // Rows are packed with no padding so the vector's index is y * kMapW + x.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Row y of the texture is the world's row y.
    const auto texel = [&](int x, int y) { return texels[static_cast<size_t>(y) * kMapW + x]; };
    // (8, 8) lies inside the room and (kLeft, 8) on its west wall, while (20, 8) and (8, 20) lie
    // outside the rectangle.
    EXPECT_EQ(texel(8, 8).m_a, 255) << "hidden";
    EXPECT_EQ(texel(kLeft, 8).m_a, 255) << "a hidden wall";
    EXPECT_EQ(texel(20, 8).m_a, 0) << "outdoors";
    EXPECT_EQ(texel(8, 20).m_a, 0) << "outdoors";
}

TEST_F(VisibilityGlTest, AConeLightsTheBufferAheadOfTheCameraAndNotBehind)
{
    ASSERT_NE(Fog().GetTextures(), nullptr);
    OffscreenBuffer* buffer = Fog().GetTextures()->GetConeBuffer();
    ASSERT_NE(buffer, nullptr);
    int front = -1, back = -1, cones = -1;
    float fraction = 0.0f;
    Fog().GetTextureIds(front, back, fraction, cones);
    // The cone handle that GetTextureIds reports is the cone buffer's own texture.
    EXPECT_EQ(cones, buffer->m_textureId);

    // Indoors everywhere, so the camera's cone counts.
    for (int x = 0; x < kMapW; ++x)
        for (int y = 0; y < kMapH; ++y)
            TheMap().GetCell(x, y)->m_indoor = true;
    const Vector2 camera(12.0f, kMapH / 2.0f);
    // The observer stands at (12, 16) looking along +x.
    Fog().UpdateObserver(camera, Vector2(1.0f, 0.0f), 20.0f, 80.0f);
    ASSERT_EQ(Fog().GetObservers().size(), 1u);
    // The next update draws the cones registered since the last.
    Fog().Sweep(0.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    Bitmap picture;
    ASSERT_TRUE(buffer->CopyToBmp(picture));
    ASSERT_EQ(picture.m_width, VisibilityTextures::ConeBufferSize);
    // The buffer spans the grid; the camera's row is its middle, which
    // reads the same from the top or the bottom.
    const auto level = [&](float cellX) {
        // The sample column scales cells to pixels. For example, 22 cells gives 22 * width / 48, a
        // little under half the buffer's width.
        const Colour& c = picture.GetPixel(static_cast<int>(cellX * picture.m_width / kMapW), picture.m_height / 2);
        return std::max({c.m_r, c.m_g, c.m_b});
    };
    // Ten cells ahead (x 22) must be lit, while ten behind (x 2) and twenty-four ahead (x 36) must
    // be dark.
    EXPECT_GE(level(camera.x + 10.0f), 200) << "ten cells ahead";
    EXPECT_EQ(level(camera.x - 10.0f), 0) << "ten cells behind";
    EXPECT_EQ(level(camera.x + 24.0f), 0) << "beyond the range";
}

TEST_F(VisibilityGlTest, TheApplicationsGraphicsResetRemakesTheFogTextures)
{
    ASSERT_NE(Fog().GetTextures(), nullptr);
    m_app.ShutdownOffscreenBuffers();
    EXPECT_EQ(Fog().GetTextures(), nullptr);
    // Seeded with 7 to show which outputs the call writes: with no textures, front becomes -1
    // while cones keeps 7.
    int front = 7, back = 7, cones = 7;
    float fraction = 0.0f;
    Fog().GetTextureIds(front, back, fraction, cones);
    EXPECT_EQ(front, -1);
    EXPECT_EQ(cones, 7);

    // Setting the buffers up again must rebuild the fog textures and their cone buffer, with two
    // distinct handles.
    m_app.SetupOffscreenBuffers();
    ASSERT_NE(Fog().GetTextures(), nullptr);
    EXPECT_NE(Fog().GetTextures()->GetConeBuffer(), nullptr);
    Fog().GetTextureIds(front, back, fraction, cones);
    EXPECT_NE(front, -1);
    EXPECT_NE(front, back);
}

}  // namespace
