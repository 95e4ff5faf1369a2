#include <gtest/gtest.h>

#include <vector>

#include "app.h"
#include "campaign.h"
#include "gucci/fake_input_manager.h"
#include "gucci/fake_window_manager.h"
#include "math/vector2.h"
#include "profiler/profiler.h"
#include "world/material_library.h"
#include "world_frame_gl_fixture.h"

// The application's frames and its pictures of the world alone, drawn in a
// window 32 pixels a cell and read back.
namespace
{

class AppRenderGlTest : public WorldFrameGlFixture
{
protected:
    AppRenderGlTest() : WorldFrameGlFixture(kViewW, kViewH, MaterialLibrary::MaterialConcreteFloor) {}

    void SetUp() override
    {
        WorldFrameGlFixture::SetUp();
        g_windowManager = &m_screen;
        g_inputManager = &m_input;
    }
    void TearDown() override
    {
        Profiler::Stop();
        Profiler::SetPipelineDrain(nullptr);
        g_inputManager = nullptr;
        g_windowManager = nullptr;
        WorldFrameGlFixture::TearDown();
    }

    FakeWindowManager m_screen{GlTestWindow::kWidth, GlTestWindow::kHeight};
    FakeInputManager m_input;
};

int s_drains = 0;
void CountDrain()
{
    ++s_drains;
}

// A chapter's hidden ground stays black in the saved picture of its map and
// in its time-lapse frames, as it is on screen.
TEST_F(AppRenderGlTest, PicturesOfAChapterMapKeepItsHiddenGroundBlack)
{
    m_app->m_campaign = new Campaign("Test");
    m_app->m_campaign->m_hiddenAreas.push_back({"Beyond", Vector2(4.0f, 0.0f), Vector2(7.0f, 3.0f)});
    GlTestWindow::StartPixelFrame();
    m_app->RenderTimeLapse();
    const std::vector<Colour> frame = GlTestWindow::ReadFrame();
    const Colour black(0, 0, 0, 255);
    EXPECT_EQ(CellCentre(frame, 5, 1), black);
    EXPECT_EQ(CellCentre(frame, 7, 3), black);
    EXPECT_NE(CellCentre(frame, 1, 1), black) << "the open ground is drawn";
}

// The profile window's "glFinish" box drains the pipeline around what is
// timed while a frame or a picture is drawn, and around nothing after it.
TEST_F(AppRenderGlTest, TheProfilerDrainsThePipelineOnlyWhileTheGameDraws)
{
    Profiler::Start();
    g_profiler->ExpandAll();
    g_profiler->m_doGlFinish = true;
    Profiler::SetPipelineDrain(CountDrain);
    for (void (App::*draw)() : {&App::Render, &App::RenderTimeLapse})
    {
        s_drains = 0;
        (m_app.get()->*draw)();
        EXPECT_GE(s_drains, 2) << "the frame's own section at least";
        const int drawn = s_drains;
        {
            ProfileObject update("Update");
        }
        EXPECT_EQ(s_drains, drawn) << "the drawing has ended";
    }
}

// The count of need providers by name is written over the frame in screen
// pixels while their view is on and the map keeps needs, and not otherwise.
TEST_F(AppRenderGlTest, TheProviderCountListsOverTheFrameOnlyWhileItsViewIsOnAndNeedsAreKept)
{
    Place(WorldObject::TypeTv, 1.5f, 1.5f);
    auto frame = [this](bool view, bool needs) {
        Passes().m_needProviders = view;
        TheMap()->m_enabledNeeds = needs;
        GlTestWindow::StartPixelFrame();
        m_app->Render();
        Passes().m_needProviders = false;
        return GlTestWindow::ReadFrame();
    };
    // The share of a row's pixels that the list's black box darkens.
    auto darkened = [](const std::vector<Colour>& shown, const std::vector<Colour>& plain, int top) {
        int dark = 0;
        for (int x = 50; x < 250; ++x)
        {
            const size_t at = static_cast<size_t>(top + 10) * GlTestWindow::kWidth + x;
            dark += Luminance(shown[at]) < Luminance(plain[at]) / 2.0f ? 1 : 0;
        }
        return static_cast<float>(dark) / 200.0f;
    };
    const std::vector<Colour> plain = frame(false, true);
    ASSERT_GT(Luminance(plain[60 * GlTestWindow::kWidth + 150]), 40.0f) << "the floor shows under the list";
    const std::vector<Colour> listed = frame(true, true);
    // The television's row, then the total, 20 pixels each from (50, 50).
    EXPECT_GT(darkened(listed, plain, 50), 0.6f);
    EXPECT_GT(darkened(listed, plain, 70), 0.6f);
    EXPECT_EQ(darkened(listed, plain, 90), 0.0f) << "no third row";
    EXPECT_EQ(darkened(frame(true, false), plain, 50), 0.0f) << "a map without needs lists none";
}

}  // namespace
