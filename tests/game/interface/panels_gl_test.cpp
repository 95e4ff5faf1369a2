/*
 * Draws three in-game panels in the GL test window using a fake window and input manager and a
 * real App and World. The shakedown bar and the hovered squad dismiss button are drawn straight to
 * GL and checked by reading pixels back. The minimap is drawn through a renderer subclass that
 * also records blits, so its picture and view outline can be checked against the camera and zoom.
 * The fixture moves to the source root so data files load, installs the fakes and the app as
 * globals and builds a fresh world. On tear-down it deletes the world and clears the globals.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_renderer.h"
#include "gucci/fake_input_manager.h"
#include "gucci/fake_window_manager.h"
#include "interface/minimap_window.h"
#include "interface/squad_window.h"
#include "render/gl_test_window.h"
#include "render/recording_renderer.h"
#include "render/renderer.h"
#include "renderer_gl_fixture.h"
#include "source_paths.h"
#include "world/material_library.h"
#include "world/security/contraband_system.h"
#include "world/security/squad_system.h"
#include "world/world.h"
#include "world/world_object.h"

// The shakedown bar, the squad panel's dismiss button and the minimap in
// the test window: the first two read back, the minimap with the context
// its picture needs and its drawing taken down.
namespace
{

// A tall screen puts the shakedown bar, a tenth of the way down, well
// inside the 128 rows of the test window.
constexpr int kScreenW = GlTestWindow::kWidth;
constexpr int kScreenH = 640;

bool IsRed(const Colour& c)
{
    // Accepts any pixel with red at least 200 and both green and blue at most 60.
    return c.m_r >= 200 && c.m_g <= 60 && c.m_b <= 60;
}

class PanelsGlTest : public RendererGlFixture
{
protected:
    void SetUp() override
    {
        // Data paths are relative, so the working directory must be the source root; if it cannot
        // be changed, the test stops before anything loads.
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        RendererGlFixture::SetUp();
        g_windowManager = &m_screen;
        g_inputManager = &m_input;
        g_app = &m_app;
        // A 20 by 16 world serves by default; tests needing another size call MakeWorld again.
        MakeWorld(20, 16);
    }
    void TearDown() override
    {
        // The world is deleted and the app's pointer cleared before the globals are, the reverse
        // of SetUp.
        delete m_app.m_world;
        m_app.m_world = nullptr;
        g_app = nullptr;
        g_inputManager = nullptr;
        g_windowManager = nullptr;
        RendererGlFixture::TearDown();
    }
    void MakeWorld(int width, int height)
    {
        // Deleting the previous world first lets a test rebuild it, as the minimap test does at
        // 100 by 80.
        delete m_app.m_world;
        m_app.m_world = new World;
        m_app.m_world->Initialise(width, height);
        m_world = m_app.m_world;
    }

    App m_app;
    World* m_world = nullptr;
    FakeWindowManager m_screen{kScreenW, kScreenH};
    FakeInputManager m_input;
};

TEST_F(PanelsGlTest, TheShakedownBarIsGreenAsFarAsTheSearchesDone)
{
    ContrabandSystem& system = *m_world->m_contrabandSystem;
    system.m_shakedown = true;
    system.m_searchJobsMax = 10;
    system.m_searchJobsLeft = 7;
    system.m_searchJobsInProgress = 0;
    // Seven of ten searches left with none running means three are done, so the bar should be
    // green over about its first 30% and dark red past that.
    system.RenderDebug2DOverlay();

    const float barW = 0.3f * kScreenW;
    const float barX = (kScreenW - barW) / 2.0f;
    // With a 640-high screen: 64 + 32.256 + 7.68 = 103.9, so row 103 is read, inside the test
    // window's 128 rows.
    const int y = static_cast<int>(0.1f * kScreenH + 0.9f * 0.056f * kScreenH + 0.012f * kScreenH);
    // Sampled at 15% across the bar, inside the done part; the next sample, at 85%, falls in the
    // part still to do.
    const Colour done = GlTestWindow::ReadPixel(static_cast<int>(barX + 0.15f * barW), y);
    EXPECT_GE(done.m_g, 200);
    EXPECT_LE(done.m_r, 60);
    const Colour left = GlTestWindow::ReadPixel(static_cast<int>(barX + 0.85f * barW), y);
    // The part still to do reads as 50, 0, 0.
    EXPECT_NEAR(left.m_r, 50, 3);
    EXPECT_NEAR(left.m_g, 0, 3);
    EXPECT_NEAR(left.m_b, 0, 3);
}

TEST_F(PanelsGlTest, AHoveredDismissButtonIsMostlyRed)
{
    SquadSystem& squads = *m_world->m_squadSystem;
    const ObjectId id = squads.NewSquad(MaterialLibrary::CalloutRiotPolice);
    WorldObject* guard = WorldObject::Create(WorldObject::TypeEntityRiotGuard);
    guard->m_pos.Set(5.0f, 5.0f);
    m_world->AddObject(guard);
    squads.AddSquadMember(id, guard->m_id);
    SquadWindow panel;
    panel.SetPosition(0.0f, 5.0f);
    // The first drawing sizes the panel against the right edge.
    panel.RenderOverlay();
    // -10 - 17.15 + 12.25 puts the button's centre 14.9 in from the panel's right edge, and the y
    // terms put it 14.9 below the top.
    const float centreX = panel.m_x + panel.m_w - 10.0f - 17.15f + 12.25f;
    const float centreY = panel.m_y + 10.0f - 7.35f + 12.25f;
    m_input.m_mouseX = static_cast<int>(centreX);
    m_input.m_mouseY = static_cast<int>(centreY);
    // The pixel frame starts before the second drawing, the one with the mouse over the button
    // that is read back.
    GlTestWindow::StartPixelFrame();
    panel.RenderOverlay();

    int inside = 0;
    int red = 0;
    // Scans a 23 by 23 square around the centre and keeps only pixels within a radius of 10; more
    // than half of those must be red.
    for (int y = static_cast<int>(centreY) - 11; y <= static_cast<int>(centreY) + 11; ++y)
    {
        for (int x = static_cast<int>(centreX) - 11; x <= static_cast<int>(centreX) + 11; ++x)
        {
            // Adding 0.5 measures the distance from each pixel's centre.
            if (std::hypot(x + 0.5f - centreX, y + 0.5f - centreY) > 10.0f)
                continue;
            ++inside;
            red += IsRed(GlTestWindow::ReadPixel(x, y)) ? 1 : 0;
        }
    }
    ASSERT_GT(inside, 0);
    EXPECT_GT(red, inside / 2);
}

// Takes down the pictures blitted besides the shapes.
class BlitRecorder : public RecordingRenderer
{
public:
    using RecordingRenderer::Blit;
    // The using declaration above keeps the base's other Blit overloads callable; this overload
    // only records the image and its rectangle and ignores the colour.
    void Blit(Image* image, float x, float y, float w, float h, const Colour&) override
    {
        m_blits.push_back({image, x, y, w, h});
    }
    struct Picture
    {
        Image* image;
        float x, y, w, h;
    };
    std::vector<Picture> m_blits;
};

TEST_F(PanelsGlTest, TheMinimapDrawsThePictureAndTheViewOutline)
{
    struct Case
    {
        float zoom;
        float outlineX, outlineY, outlineW, outlineH;
    };
    // A view wider than the map draws an outline wider than the picture.
    const std::vector<Case> cases = {{0.05f, 36.0f, 44.0f, 128.0f, 72.0f},
                                     {0.2f, -156.0f, -64.0f, 512.0f, 288.0f}};
    // A 100 by 80 world in a 200 by 160 map gives 2 pixels a tile, and the camera at 50, 40 maps
    // to pixel 100, 80. At zoom 0.05 the outline is 128 by 72 around that point (36 + 64 = 100).
    // At zoom 0.2 it is four times larger, 512 by 288 starting at -156, -64.
    MakeWorld(100, 80);
    MiniMapWindow window;
    auto* map = DialogComponent::CreateDialogComponent(DialogComponent::TypeCustom);
    // The blit lands at x 0, not 10, so drawing is placed by the event's zero offsets rather than
    // the component's own position.
    map->SetProperties(MiniMapWindow::MapName, 10.0f, 30.0f, 200.0f, 160.0f);
    window.AddComponent(map);
    BlitRecorder recorder;
    // The recorder is swapped in for the minimap draws and the fixture's renderer is put back at
    // the end.
    g_renderer = &recorder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.zoom);
        m_app.m_interface.m_camera.Set(50.0f, 40.0f);
        m_app.m_interface.m_zoom = c.zoom;
        recorder.m_blits.clear();
        recorder.m_shapes.clear();
        DialogRenderEvent event;
        event.m_component = map;
        event.m_x = 0.0f;
        event.m_y = 0.0f;
        window.RenderEvent(&event);
        ASSERT_EQ(recorder.m_blits.size(), 1u);
        const BlitRecorder::Picture& picture = recorder.m_blits[0];
        // The picture blitted is the world renderer's minimap image.
        EXPECT_EQ(picture.image, m_app.m_worldRenderer.GetMinimap());
        // Upside down: from the bottom edge, 200 wide and 160 high.
        EXPECT_FLOAT_EQ(picture.x, 0.0f);
        EXPECT_FLOAT_EQ(picture.y, 160.0f);
        EXPECT_FLOAT_EQ(picture.w, 200.0f);
        EXPECT_FLOAT_EQ(picture.h, -160.0f);
        std::vector<Shape> outlines;
        for (const Shape& shape : recorder.m_shapes)
        {
            if (shape.kind == Shape::KindRect && shape.colour == White)
                outlines.push_back(shape);
        }
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_FLOAT_EQ(outlines[0].from.x, c.outlineX);
        EXPECT_FLOAT_EQ(outlines[0].from.y, c.outlineY);
        EXPECT_FLOAT_EQ(outlines[0].to.x, c.outlineW);
        EXPECT_FLOAT_EQ(outlines[0].to.y, c.outlineH);
    }
    // Points the global back at the fixture's renderer once the recorder is finished with.
    g_renderer = m_renderer.get();
}

}  // namespace
