/*
 * Draws the clock window's face and the top bar's budget into the GL test window, then reads the
 * pixels back to check where a tag sits and what colour a figure is. Draw renders one named
 * component at the window's position and fails on any GL error. Share reads the whole frame once
 * and returns the fraction of a box's pixels that pass a predicate. SetUp starts GL before the
 * interface fixture and opens a pixel frame with normal blending, and TearDown stops them in
 * reverse order.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog/dialog_component.h"
#include "dialog/dialog_renderer.h"
#include "gl_interface_setup.h"
#include "interface/clock_window.h"
#include "interface/top_bar.h"
#include "interface_fixture.h"
#include "render/gl_test_window.h"
#include "render/renderer.h"
#include "world/work/finance_system.h"
#include "world/work/research_system.h"
#include "world/work/supply_chain.h"

// The clock and the top bar drawn for real in the test window and read back.
namespace
{

class HeadlineWindowsGlTest : public InterfaceFixture
{
protected:
    void SetUp() override
    {
        m_gl.Start();
        InterfaceFixture::SetUp();
        GlTestWindow::StartPixelFrame();
        glEnable(GL_BLEND);
        g_renderer->SetBlendMode(BlendModeNormal);
    }
    void TearDown() override
    {
        InterfaceFixture::TearDown();
        m_gl.Stop();
    }

    // The window's component drawn at the window's place.
    static void Draw(DialogWindow& window, const std::string& name)
    {
        DialogComponent* component = window.GetComponent(name);
        ASSERT_NE(component, nullptr) << name;
        DialogRenderEvent event;
        event.m_component = component;
        event.m_x = window.m_x + component->m_x;
        event.m_y = window.m_y + component->m_y;
        window.RenderEvent(&event);
        // Checking for a GL error right after each draw makes a failing draw fail at this call,
        // not at a later read.
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The share of the box's pixels that pass the test, read in one go.
    template <class Test>
    static float Share(int x, int y, int w, int h, Test test)
    {
        // The frame is stored row by row, kWidth pixels to a row, so pixel (3, 2) sits at 2 *
        // kWidth + 3. Callers keep the box inside the frame.
        const std::vector<Colour> frame = GlTestWindow::ReadFrame();
        int passed = 0;
        for (int row = y; row < y + h; ++row)
        {
            for (int column = x; column < x + w; ++column)
                passed += test(frame[row * GlTestWindow::kWidth + column]) ? 1 : 0;
        }
        return static_cast<float>(passed) / static_cast<float>(w * h);
    }

    GlInterfaceSetup m_gl;
};

TEST_F(HeadlineWindowsGlTest, TheClockTagSitsRightOfCentreInTheMorningAndLeftInTheAfternoon)
{
    auto* clock = new ClockWindow();
    m_dialogs->RegisterWindow(clock, nullptr);
    clock->SetPosition(0.0f, 0.0f);
    const DialogComponent* face = clock->GetComponent("ClockFace");
    ASSERT_NE(face, nullptr);
    // The face's centre and radius come from its component box. The window is placed at 0, 0, so
    // these are also screen coordinates.
    const float cx = face->m_x + 0.5f * face->m_w;
    const float cy = face->m_y + 0.5f * face->m_h;
    const float r = 0.5f * std::min(face->m_w, face->m_h);
    // Example: a 100 x 100 face gives cx 50, cy 50 and r 50. The boxes' top is then int(55) + 2 =
    // 57, the right box starts at 57 and the left box at int(25) + 2 = 27, which lies 20 pixels
    // further out.
    const int top = static_cast<int>(cy + 0.1f * r) + 2;
    const int rightX = static_cast<int>(cx + 0.1f * r) + 2;
    const int leftX = static_cast<int>(cx - 0.1f * r - 20.0f) + 2;
    auto dark = [](const Colour& pixel) { return pixel.m_r < 80 && pixel.m_g < 80 && pixel.m_b < 80; };

    const struct
    {
        double minutes;
        bool right;
    } cases[] = {{8 * 60 + 5, true}, {14 * 60 + 5, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.minutes);
        GlTestWindow::StartPixelFrame();
        // A light face, so the tag's dark box shows against it.
        g_renderer->RectFill(0.0f, 0.0f, 256.0f, 128.0f, White);
        m_world->m_timeIndex = c.minutes;
        Draw(*clock, "ClockFace");
        // The box where the tag should be must be at least 40% dark, and the mirror box must be
        // less.
        const float onTag = Share(c.right ? rightX : leftX, top, 16, 8, dark);
        const float offTag = Share(c.right ? leftX : rightX, top, 16, 8, dark);
        EXPECT_GE(onTag, 0.4f);
        EXPECT_LT(offTag, 0.4f);
    }
}

TEST_F(HeadlineWindowsGlTest, ACashFlowInTheRedIsDrawnRed)
{
    // This walks the prerequisite chain down from Finance, completing each item until the chain
    // reaches ItemNone.
    for (int step = ResearchSystem::ItemFinance; step > ResearchSystem::ItemNone;
         step = ResearchSystem::s_researchItems[step].m_prerequisite)
        ResearchSystem::s_researchItems[step].m_progress = 1.0f;
    // One object of the entity type that Finance unlocks is put on site.
    m_world->m_supplyChain->m_onSite[ResearchSystem::MapResearchOntoEntityType(ResearchSystem::ItemFinance)] = 1;
    m_world->m_financeSystem->m_today.m_income = 100;
    // Today's income of 100 against expenditure of 900 is a net -800.
    m_world->m_financeSystem->m_today.m_expenditure = 900;

    auto* bar = new TopBarWindow();
    m_dialogs->RegisterWindow(bar, nullptr);
    const DialogComponent* budget = bar->GetComponent("Budget");
    ASSERT_NE(budget, nullptr);
    // Shifting the window left by the budget's offset draws the budget at the screen's left edge,
    // where the Share box at 0, 0 looks.
    bar->SetPosition(-budget->m_x, 0.0f);
    Draw(*bar, "Budget");
    auto red = [](const Colour& pixel) { return pixel.m_r >= 200 && pixel.m_g <= 60 && pixel.m_b <= 60; };
    EXPECT_GE(Share(0, 0, static_cast<int>(budget->m_w), static_cast<int>(budget->m_h), red), 0.01f);

    // In the black it is not.
    GlTestWindow::StartPixelFrame();
    // An income of 1000 against 900 turns the day to +100, so the same box should now hold almost
    // no red.
    m_world->m_financeSystem->m_today.m_income = 1000;
    Draw(*bar, "Budget");
    EXPECT_LT(Share(0, 0, static_cast<int>(budget->m_w), static_cast<int>(budget->m_h), red), 0.001f);
}

}  // namespace
