/*
 * Draws toolbar icons and the land purchase strips into the real GL test window, then reads pixels
 * back to check colours. The fixture starts GL before the base fixture's setup, installs the
 * application dialog renderer, and loads the ui.png sprite sheet into the interface's sprite bank.
 * DrawModeIcon finds the mode's place in the modes bar and sends a render event for that icon
 * alone at a fixed point. IconCentre then samples the icon's middle pixel. The tests compare pixel
 * colours: a white frame left of the chosen mode, a locked icon's brightness against the open one,
 * and a hovered land strip's redness against the map.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "build_toolbar_fixture.h"
#include "gl_interface_setup.h"
#include "interface/land_purchase.h"
#include "render/app_dialog_renderer.h"
#include "render/gl_test_window.h"
#include "render/renderer.h"
#include "resource/image.h"
#include "world/work/research_system.h"

// Toolbar icons and the land purchase's strips drawn for real in the test
// window and read back.
namespace
{

using namespace BuildModes;

// The icon's top-left in window pixels; starting at x 100 leaves room for the frame pixels read
// just left of it.
constexpr float kIconX = 100.0f;
constexpr float kIconY = 30.0f;

// Weighted sum of the channels with the Rec. 601 luma weights, so a dark shade shows as a drop in
// one number.
float Luminance(const Colour& c)
{
    return 0.299f * c.m_r + 0.587f * c.m_g + 0.114f * c.m_b;
}

class BuildToolbarIconsGlTest : public BuildToolbarFixture
{
protected:
    void SetUp() override
    {
        // GL must be running before the base SetUp, because that setup opens the modes bar and
        // already runs a frame that renders the dialogs.
        m_gl.Start();
        glEnable(GL_BLEND);
        g_renderer->SetBlendMode(BlendModeNormal);
        BuildToolbarFixture::SetUp();
        AppDialogRenderer::Install(*m_dialogs);
        // The application was made before the test had pictures to give it.
        Image* ui = m_gl.m_resource.GetImage("ui.png");
        ASSERT_NE(ui, nullptr);
        // The texture is made first; then the sprite bank slices the image into 32 by 32 cells and
        // loads the interface sprites from it.
        ui->MakeTexture(true, true);
        Ui().m_spriteBank.LoadImage(ui, 32, 32);
        Ui().m_spriteBank.Load("interface");
    }
    void TearDown() override
    {
        // Torn down in reverse order, so the toolbar fixture closes while the GL context still
        // exists.
        BuildToolbarFixture::TearDown();
        m_gl.Stop();
    }

    // The modes bar's icon of the mode alone in the window, at (kIconX, kIconY).
    void DrawModeIcon(int mode)
    {
        GlTestWindow::StartPixelFrame();
        g_renderer->SetBlendMode(BlendModeNormal);
        const LList<int>& items = m_bar->GetItems();
        int index = -1;
        // Once index leaves -1 the loop condition stops it; without that, a later mismatch would
        // reset index back to -1.
        for (int i = 0; i < items.Size() && index == -1; ++i)
            index = items[i] == mode ? i : -1;
        ASSERT_NE(index, -1);
        DialogRenderEvent event;
        event.m_component = Box(m_bar)->m_icons[index];
        event.m_x = kIconX;
        event.m_y = kIconY;
        m_bar->RenderEvent(&event);
        // Any GL error raised while drawing the icon fails the test here.
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    Colour IconCentre() const
    {
        const float side = Box(m_bar)->m_iconW;
        // The middle of the icon in window pixels, truncated to whole pixels.
        return GlTestWindow::ReadPixel(static_cast<int>(kIconX + side / 2.0f), static_cast<int>(kIconY + side / 2.0f));
    }

    GlInterfaceSetup m_gl;
};

TEST_F(BuildToolbarIconsGlTest, TheChosenModeIsFramedInWhite)
{
    Ui().SelectMode(ModeConstruction);
    DrawModeIcon(ModeConstruction);
    const int midY = static_cast<int>(kIconY + Box(m_bar)->m_iconH / 2.0f);
    bool white = false;
    // Scans the three pixel columns x = 97, 98 and 99 at the icon's mid-height; one near-white
    // pixel is enough.
    for (int x = static_cast<int>(kIconX) - 3; x < static_cast<int>(kIconX); ++x)
    {
        const Colour pixel = GlTestWindow::ReadPixel(x, midY);
        white = white || (pixel.m_r >= 240 && pixel.m_g >= 240 && pixel.m_b >= 240);
    }
    EXPECT_TRUE(white);

    // Another mode's icon has no frame.
    Ui().SelectMode(ModeObjects);
    DrawModeIcon(ModeConstruction);
    // Only the green channel at x = 98 is checked, which a white frame would push to 240 or above.
    EXPECT_LT(GlTestWindow::ReadPixel(static_cast<int>(kIconX) - 2, midY).m_g, 240);
}

TEST_F(BuildToolbarIconsGlTest, ALockedIconIsShadedDark)
{
    // Precondition: a new prison lacks the deployment research, otherwise the locked brightness
    // would not be locked.
    ASSERT_FALSE(BuildToolbar::IsItemPossible(ModeTopLevel, ModeDeployment));
    DrawModeIcon(ModeDeployment);
    const float locked = Luminance(IconCentre());
    Activate(ResearchSystem::ItemDeployment);
    ASSERT_TRUE(BuildToolbar::IsItemPossible(ModeTopLevel, ModeDeployment));
    DrawModeIcon(ModeDeployment);
    const float open = Luminance(IconCentre());
    EXPECT_GT(open, 0.0f);
    // The locked icon may be at most 30% as bright as the open one; for example, an open luminance
    // of 200 allows at most 60.
    EXPECT_LE(locked, 0.3f * open);
}

TEST_F(BuildToolbarIconsGlTest, TheHoveredStripOfLandGlowsRed)
{
    MakeWorld(20, 16);
    m_world->m_originW = 20;
    m_world->m_originH = 16;
    // 32 pixels a cell, the map's left edge in the middle of the window.
    Interface& ui = Ui();
    ui.m_screenW = GlTestWindow::kWidth;
    ui.m_screenH = GlTestWindow::kHeight;
    // With a zoom of 1/32 one world unit is 32 pixels, and a camera at x 0 puts the map's left
    // edge, x 0, at the window's centre.
    ui.m_camera.Set(0.0f, 8.0f);
    ui.m_zoom = 1.0f / 32.0f;
    float left, right, top, bottom;
    ui.GetViewBounds(left, right, top, bottom);
    // Over the left strip's button.
    ui.m_mousePos.Set(-2.0f, 8.0f);
    GlTestWindow::StartPixelFrame();
    g_renderer->SetBlendMode(BlendModeNormal);
    // The projection uses the same view bounds, so pixelAt can turn world coordinates into window
    // pixels.
    g_renderer->Set2DProjection(left, right, bottom, top);
    LandPurchase::UpdateAndRender();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    auto pixelAt = [&](float x, float y) {
        // World to pixel: (x - left) * 32; a point one unit right of the view's left edge reads
        // pixel column 32.
        return GlTestWindow::ReadPixel(static_cast<int>((x - left) * 32.0f), static_cast<int>((y - top) * 32.0f));
    };
    const Colour strip = pixelAt(-0.5f, 7.0f);
    // The strip just left of the map must be redder than green by at least 60; the map at x 2 must
    // not be.
    EXPECT_GE(strip.m_r - strip.m_g, 60);
    const Colour map = pixelAt(2.0f, 7.0f);
    EXPECT_LT(map.m_r - map.m_g, 60);
}

}  // namespace
