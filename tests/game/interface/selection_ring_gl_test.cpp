/*
 * Builds a 20 by 16 world of concrete floor, draws it through the application's world renderer and
 * interface into an offscreen GL window, and reads pixels back to check the selection ring. It
 * also checks the interface's sprite bank. SetUp changes to the source root before the GL fixture
 * starts, and installs the fake window and input managers as globals before the App is built. It
 * then sets each cell's material before calling ScratchAll. DrawFrame gives the interface the
 * window's size before asking it for view bounds, and TearDown clears the globals only after the
 * App is gone.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "app.h"
#include "gucci/fake_input_manager.h"
#include "gucci/fake_window_manager.h"
#include "preferences.h"
#include "render/gl_test_window.h"
#include "render/renderer.h"
#include "render/sprite_names.h"
#include "render/world_renderer.h"
#include "renderer_gl_fixture.h"
#include "source_paths.h"
#include "world/material_library.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"

// The interface drawn over the world in a window, 32 pixels a cell, and
// read back.
namespace
{

// Pixels per world cell: the zoom is set to its inverse so one cell spans 32 pixels.
constexpr int kCell = 32;
constexpr int kMapW = 20;
constexpr int kMapH = 16;

class SelectionRingGlTest : public RendererGlFixture
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        RendererGlFixture::SetUp();
        // The halved atlas composes quicker and draws the same people.
        g_preferences.m_safeMode = true;
        g_windowManager = &m_screen;
        g_inputManager = &m_input;
        m_app = std::make_unique<App>();
        m_app->m_world = new World();
        m_app->m_world->Initialise(kMapW, kMapH);
        for (int y = 0; y < kMapH; ++y)
        {
            for (int x = 0; x < kMapW; ++x)
                m_app->m_world->GetCell(x, y)->m_material = MaterialLibrary::MaterialConcreteFloor;
        }
        m_app->m_world->ScratchAll(true);
        // Whatever SetupSpriteBanks writes to stderr is captured and thrown away, so it never
        // reaches the test output.
        testing::internal::CaptureStderr();
        m_app->m_worldRenderer.SetupSpriteBanks();
        testing::internal::GetCapturedStderr();
    }

    void TearDown() override
    {
        g_preferences.m_safeMode = false;
        // The App is destroyed while the globals it was built with still point at live objects.
        m_app.reset();
        g_inputManager = nullptr;
        g_windowManager = nullptr;
        RendererGlFixture::TearDown();
    }

    // One frame as the application draws it: the world in the interface's
    // view, then the interface over it.
    void DrawFrame()
    {
        GlTestWindow::StartPixelFrame();
        Interface& ui = m_app->m_interface;
        ui.m_screenW = GlTestWindow::kWidth;
        ui.m_screenH = GlTestWindow::kHeight;
        float left, right, top, bottom;
        // The bounds are asked for after the screen size is set, since they come from the
        // interface's own state. Top and bottom are passed to Set2DProjection in swapped order
        // compared with this call.
        ui.GetViewBounds(left, right, top, bottom);
        g_renderer->Set2DProjection(left, right, bottom, top);
        m_app->m_worldRenderer.Render();
        ui.UpdateAndRender();
        // A GL error from either the world pass or the interface pass fails the frame here.
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    FakeWindowManager m_screen{GlTestWindow::kWidth, GlTestWindow::kHeight};
    FakeInputManager m_input;
    std::unique_ptr<App> m_app;
};

TEST_F(SelectionRingGlTest, ASelectedPrisonerStandsInAGreenRing)
{
    WorldObject* prisoner = WorldObject::Create(WorldObject::TypeEntityPrisoner);
    prisoner->m_pos.Set(10.5f, 8.5f);
    m_app->m_world->AddObject(prisoner);
    Interface& ui = m_app->m_interface;
    ui.m_camera = prisoner->m_pos;
    // A zoom of 1/32 puts one world unit at 32 pixels, matching kCell. The target zoom gets the
    // same value.
    ui.m_zoom = ui.m_targetZoom = 1.0f / kCell;
    // The mouse, and the spot a right click would send him to, far off.
    m_input.m_mouseX = 4;
    m_input.m_mouseY = 4;
    ui.SelectObject(prisoner->m_id, false);
    DrawFrame();

    // The ring's radius is 0.7 cells about the prisoner in the window's centre.
    const float radius = 0.7f * kCell;
    int green = 0;
    constexpr int kPoints = 36;
    for (int i = 0; i < kPoints; ++i)
    {
        // The 36 samples are spaced 10 degrees apart on that circle, and lround takes the nearest
        // pixel. For example, angle 0 gives (kWidth/2.0 + 22.4), which rounds to 22 pixels right
        // of centre on the centre row.
        const double angle = 2.0 * std::numbers::pi * i / kPoints;
        const int x = static_cast<int>(std::lround(GlTestWindow::kWidth / 2.0 + radius * std::cos(angle)));
        const int y = static_cast<int>(std::lround(GlTestWindow::kHeight / 2.0 + radius * std::sin(angle)));
        const Colour pixel = GlTestWindow::ReadPixel(x, y);
        // A sample counts as green only if G is at least 200 and R and B are at most 80, so white,
        // yellow or grey pixels don't count.
        if (pixel.m_g >= 200 && pixel.m_r <= 80 && pixel.m_b <= 80)
            ++green;
    }
    // 36 * 6 / 10 is 21 in integer arithmetic, so 21 of the 36 samples must be green and up to 15
    // may miss.
    EXPECT_GE(green, kPoints * 6 / 10);

    // Dropped, he stands without one.
    ui.ClearSelection();
    DrawFrame();
    // This is a single sample one radius east of centre, with 22.4 truncated to 22. After the
    // selection is cleared it must not pass the green test.
    const Colour right =
        GlTestWindow::ReadPixel(static_cast<int>(GlTestWindow::kWidth / 2 + radius), GlTestWindow::kHeight / 2);
    EXPECT_FALSE(right.m_g >= 200 && right.m_r <= 80 && right.m_b <= 80);
}

TEST_F(SelectionRingGlTest, TheInterfaceIconsLoadWithTheGame)
{
    const SpriteBank& icons = m_app->m_interface.m_spriteBank;
    ASSERT_TRUE(icons.Loaded());
    // The bank has one slot per interface sprite, and "Utilities" resolves to the last id.
    EXPECT_EQ(icons.NumSpriteSlots(), NumInterfaceSprites);
    EXPECT_EQ(icons.LookupSpriteId("Utilities"), NumInterfaceSprites - 1);
}

}  // namespace
