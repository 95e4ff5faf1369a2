/*
 * Checks, through a real GL context, that the docked needs report paints the Food bar in the
 * critical red when ten prisoners have a full food charge. The test places the prisoners and
 * records them as on site in the supply chain. It then opens the needs screen docked and runs ten
 * dialog updates and frames so the screen settles at the right edge. Finally it reads back one
 * pixel in the middle of the Food row's bar.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "dialog/dialog_component.h"
#include "dialog/dialog_renderer.h"
#include "dialogs_gl_fixture.h"
#include "interface/needs_report.h"
#include "interface/reports_window.h"
#include "report_screen_fixture.h"
#include "render/app_dialog_renderer.h"
#include "render/gl_test_window.h"
#include "render/renderer.h"
#include "world/people/needs_system.h"
#include "world/people/prisoner.h"
#include "world/work/research_system.h"
#include "world/work/supply_chain.h"

// The docked needs report drawn for real through the game's skin.
namespace
{

class NeedsReportGlTest : public DialogsGlFixture
{
protected:
    void TearDown() override
    {
        DialogsGlFixture::TearDown();
        // The reports window keeps these as statics, so they are put back here; otherwise the
        // docked, open-report and minimised state of this test would carry into the next one.
        ReportsWindow::s_attached = false;
        ReportsWindow::s_currentReportId = -1;
        ReportsWindow::s_minimised = false;
    }
};

TEST_F(NeedsReportGlTest, TenHungryPrisonersFillTheFoodBarInTheCriticalRed)
{
    ActivateResearch(*m_world, ResearchSystem::ItemMentalHealth);
    for (int i = 0; i < 10; ++i)
    {
        auto* prisoner = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 20.5f + i, 20.5f));
        prisoner->m_needs.GetNeed(EntityNeedsLibrary::NeedFood)->m_charge = 100.0f;
    }
    // The report's scale follows this on-site count rather than the placed objects, so it is set
    // to match the ten placed.
    m_world->m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner] = 10;

    // Docked: the screen slides in from the right edge.
    ReportsWindow::s_attached = true;
    ReportsWindow::OpenReportsScreen(ReportsWindow::ReportNeeds);
    // Ten update-and-draw frames give the screen time to slide in before its position is checked.
    for (int frame = 0; frame < 10; ++frame)
    {
        m_dialogs->Update();
        Frame();
    }
    auto* screen = dynamic_cast<NeedsWindow*>(m_dialogs->FindOpenWindow(ReportsWindow::WindowName));
    ASSERT_NE(screen, nullptr);
    ASSERT_FLOAT_EQ(screen->m_x, kScreenW - screen->m_w);
    const DialogComponent* canvas = screen->GetComponent("Canvas");
    ASSERT_NE(canvas, nullptr);

    // Food is the eleventh row from Clothing; all ten prisoners fill its bar.
    float left, top;
    m_dialogs->GetRenderer()->CalculateScreenPosition(screen, left, top);
    const float w = canvas->m_w;
    const float row = 0.05f * w;
    // Worked example for a canvas 400 wide: row is 20, so Food's top is top + canvas y + 20 + 30 +
    // 10 × 26.6, that is 316 below the canvas top.
    const float foodTop = top + canvas->m_y + row + 1.5f * row + 10.0f * (row + 0.33f * row);
    // A full bar starts 0.2 of the canvas width in and is 0.8 wide, so 0.2w + 0.4w samples its
    // middle, half a row down.
    const Colour middle = DrawAndRead(left + canvas->m_x + 0.2f * w + 0.4f * w, foodTop + 0.5f * row);
    // The critical colour is 200, 0, 0; a margin of 12 either way allows small differences in the
    // read-back.
    EXPECT_NEAR(middle.m_r, 200, 12);
    EXPECT_NEAR(middle.m_g, 0, 12);
    EXPECT_NEAR(middle.m_b, 0, 12);
}

}  // namespace
