/*
 * Tests that an alert marker for an off-screen find draws a red icon where CalculateIconPosition
 * places it, once its flash time is over, and draws nothing when the target is in view. SetUp
 * installs a fake window manager the size of the test window. It then sets the interface view to
 * kCell pixels a cell around the camera and gives the marker system a StillClock, which the test
 * moves forward by hand. DrawMarkers sets the 2D projection from the interface's view bounds
 * before RenderDebug, so markers land where the interface would put them.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "gucci/fake_window_manager.h"
#include "render/gl_test_window.h"
#include "world/equipment.h"
#include "world/material_library.h"
#include "world/security/marker_system.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world_sprites_gl_fixture.h"

// An alert marker's icon drawn as the interface draws it after the world, in
// the world's projection, over a black window, read back.
namespace
{

class MarkerOverlayGlTest : public WorldSpritesGlFixture
{
protected:
    // The clock is moved half a second past this so the icon has stopped flashing.
    static constexpr float kFlashSeconds = 5.0f;

    void SetUp() override
    {
        WorldSpritesGlFixture::SetUp();
        g_windowManager = &m_window;
        // The window shows cells x -4..12, y 0..8: the map's east end is off screen.
        Interface& view = m_app.m_interface;
        view.m_screenW = GlTestWindow::kWidth;
        view.m_screenH = GlTestWindow::kHeight;
        view.m_zoom = view.m_targetZoom = 1.0f / kCell;
        view.m_camera.Set(4.0f, 4.0f);
        TheMap().m_markerSystem->SetClock(m_clock);
    }
    void TearDown() override
    {
        g_windowManager = nullptr;
        WorldSpritesGlFixture::TearDown();
    }

    // The markers drawn in the interface's view of the world.
    std::vector<Colour> DrawMarkers()
    {
        GlTestWindow::StartPixelFrame();
        float left, right, top, bottom;
        m_app.m_interface.GetViewBounds(left, right, top, bottom);
        // GetViewBounds gives top before bottom, while Set2DProjection takes bottom before top.
        g_renderer->Set2DProjection(left, right, bottom, top);
        TheMap().m_markerSystem->RenderDebug();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return GlTestWindow::ReadFrame();
    }

    FakeWindowManager m_window{GlTestWindow::kWidth, GlTestWindow::kHeight};
    StillClock m_clock{0.0};
};

bool NearFindRed(const Colour& c)
{
    // Each channel must lie within 40 of (250, 50, 50).
    return std::abs(c.m_r - 250) <= 40 && std::abs(c.m_g - 50) <= 40 && std::abs(c.m_b - 50) <= 40;
}

TEST_F(MarkerOverlayGlTest, AnOffScreenFindShowsARedIconAtTheViewsEdgeOnceItsFlashingIsOver)
{
    const int knifeType = MaterialLibrary::LookupEquipmentId("Knife");
    // The knife at x = 14.5 lies beyond the view's east edge at 12.
    Equipment* knife =
        MaterialLibrary::SpawnEquipment(knifeType, Vector2(14.5f, 4.0f), Vector2(0.0f, 1.0f), Vector2(), false);
    ASSERT_NE(knife, nullptr);
    MarkerSystem& markers = *TheMap().m_markerSystem;
    markers.NotifyActive(knife->m_id, MarkerSystem::KindContraband);
    // Update is what creates the marker and sets its off-screen state.
    markers.Update();
    ASSERT_EQ(markers.NumMarkers(), 1);
    ASSERT_EQ(markers.GetMarker(0).GetState(), MarkerIcon::StateOffScreen);
    m_clock.m_now += kFlashSeconds + 0.5;

    InterfaceScreen screen;
    ASSERT_TRUE(GetInterfaceScreen(screen));
    MarkerIconPlacement placement;
    // The call returns false for this marker but still fills the placement that the pixel checks
    // below use.
    ASSERT_FALSE(markers.GetMarker(0).CalculateIconPosition(screen, placement));
    const std::vector<Colour> frame = DrawMarkers();

    // World coordinates become window pixels by taking the screen's left and top edges away and
    // scaling by kCell. Adding 0.5 rounds to the nearest pixel.
    const int x0 = static_cast<int>((placement.m_corner.x - screen.m_left) * kCell + 0.5f);
    const int y0 = static_cast<int>((placement.m_corner.y - screen.m_top) * kCell + 0.5f);
    // The icon must be more than 4 pixels across and must end inside the window's width.
    const int side = static_cast<int>(placement.m_size * kCell);
    ASSERT_GT(side, 4);
    ASSERT_LE(x0 + side, GlTestWindow::kWidth);
    int red = 0;
    for (int py = y0; py < y0 + side; ++py)
        for (int px = x0; px < x0 + side; ++px)
            red += NearFindRed(Pixel(frame, px, py)) ? 1 : 0;
    // At least a fifth of the icon's square must be red. A side of 10 pixels needs 20 of the 100
    // pixels.
    EXPECT_GE(red * 5, side * side) << red << " of " << side * side << " pixels red";

    // Nothing is drawn for a target in view.
    m_app.m_interface.m_camera.x = 8.0f;
    markers.Update();
    const std::vector<Colour> inView = DrawMarkers();
    // The whole frame is checked, not just the icon's former square.
    EXPECT_EQ(std::count_if(inView.begin(), inView.end(), NearFindRed), 0);
}

}  // namespace
