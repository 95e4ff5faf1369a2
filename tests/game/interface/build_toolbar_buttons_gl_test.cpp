#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "build_toolbar_fixture.h"
#include "campaign.h"
#include "dialog/rich_text_popup.h"
#include "gl_interface_setup.h"
#include "interface/reports_window.h"
#include "render/app_dialog_renderer.h"
#include "render/renderer.h"
#include "resource/image.h"
#include "world/work/regime.h"

// The modes bar's large buttons, drawn for real in the test window: they
// act on the click of the frame that draws them.
namespace
{

class BuildToolbarButtonsGlTest : public BuildToolbarFixture
{
protected:
    void SetUp() override
    {
        m_gl.Start();
        glEnable(GL_BLEND);
        g_renderer->SetBlendMode(BlendModeNormal);
        BuildToolbarFixture::SetUp();
        // The tooltips' styles come with the skin.
        AppDialogRenderer::Install(*m_dialogs);
        const Image* letter = m_gl.m_resource.GetImage("letter.png");
        m_reportsW = 55.0f * letter->Width() / letter->Height();
    }
    void TearDown() override
    {
        BuildToolbarFixture::TearDown();
        m_gl.Stop();
    }

    // The reports button: the letter, 55 pixels high, at the bottom right.
    float ReportsCentreX() const { return kScreenW - 10.0f - m_reportsW / 2.0f; }
    static float ReportsCentreY() { return kScreenH - 15.0f - 55.0f / 2.0f; }
    // The crowd-control buttons, 40 pixels square, from the right: bang-up,
    // lockdown, shakedown.
    float CrowdCentreX(int button) const { return kScreenW - 40.0f - m_reportsW - 100.0f - 60.0f * button + 20.0f; }
    static float CrowdCentreY() { return kScreenH - 55.0f + 20.0f; }

    GlInterfaceSetup m_gl;
    float m_reportsW = 0.0f;
};

TEST_F(BuildToolbarButtonsGlTest, TheReportsButtonOpensTheReportsAndClosesThemAgain)
{
    ClickAt(ReportsCentreX(), ReportsCentreY());
    EXPECT_TRUE(ReportsWindow::AreReportsOpen());
    ClickAt(ReportsCentreX(), ReportsCentreY());
    EXPECT_FALSE(ReportsWindow::AreReportsOpen());
    ToolbarFrame();
    EXPECT_EQ(m_dialogs->LookupWindowId(ReportsWindow::WindowName), -1);
}

TEST_F(BuildToolbarButtonsGlTest, TheCrowdControlButtonsBangUpLockDownAndCallAShakedown)
{
    ClickAt(CrowdCentreX(0), CrowdCentreY());
    EXPECT_EQ(m_world->m_regime->m_currentActivity, Regime::ActivityLockdown);
    EXPECT_FALSE(m_world->m_doorsLockedDown);
    ClickAt(CrowdCentreX(1), CrowdCentreY());
    EXPECT_TRUE(m_world->m_doorsLockedDown);
    ClickAt(CrowdCentreX(2), CrowdCentreY());
    EXPECT_EQ(Played("_Contraband", "ShakedownStart"), 1);
    // Between the buttons nothing is clicked.
    ClickAt(CrowdCentreX(2) + 30.0f, CrowdCentreY());
    EXPECT_EQ(Played("_Contraband", "ShakedownStart"), 1);
    ClickAt(CrowdCentreX(1), CrowdCentreY());
    EXPECT_FALSE(m_world->m_doorsLockedDown);
}

TEST_F(BuildToolbarButtonsGlTest, AHoveredButtonShowsItsTooltipAboveIt)
{
    MoveMouse(static_cast<int>(CrowdCentreX(0)), static_cast<int>(CrowdCentreY()));
    ToolbarFrame();
    ToolbarFrame();
    const auto* popup = dynamic_cast<RichTextPopup*>(m_dialogs->m_windows[0]);
    ASSERT_NE(popup, nullptr);
    // The caption, then the tooltip text wrapped below it.
    EXPECT_GE(popup->m_textLines.size(), 2u);
    // Level with the button, unless that would run off the screen.
    EXPECT_FLOAT_EQ(popup->m_x, std::min(CrowdCentreX(0) - 20.0f, kScreenW - popup->m_w));
    EXPECT_FLOAT_EQ(popup->m_y + popup->m_h + 10.0f, kScreenH - 55.0f);
}

TEST_F(BuildToolbarButtonsGlTest, ACampaignHidesTheButtonsUntilItGrantsTheReports)
{
    m_app.m_campaign = new Campaign(App::kCampaignProfile);
    ClickAt(ReportsCentreX(), ReportsCentreY());
    ClickAt(CrowdCentreX(1), CrowdCentreY());
    EXPECT_FALSE(ReportsWindow::AreReportsOpen());
    EXPECT_FALSE(m_world->m_doorsLockedDown);
}

}  // namespace
