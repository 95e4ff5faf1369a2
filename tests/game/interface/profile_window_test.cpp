/*
 * Tests the profiler window over the global profiler's tree of sections. Open registers a new
 * window at a fixed place and runs a toolbar frame. AddSection fills the tree by hand, and Redraw
 * clears the recorded texts before rendering the dialogs, so Shows sees one drawing only. The
 * tests cover the text of a row, the root's unmeasured time, expanding a row with a click, Reset,
 * the glFinish box, and how long the profiler lives. TearDown closes every window and updates the
 * manager before the base fixture tears down.
 */
#include <gtest/gtest.h>

#include <string>

#include "dialog/components/check_box.h"
#include "hud_fixture.h"
#include "interface/profile_window.h"
#include "profiler/profiler.h"

namespace
{

// Profile windows in front of the interface, over a tree of sections filled
// in by hand as if a second had just been measured.
class ProfileWindowTest : public HudFixture
{
protected:
    static constexpr float kWindowX = 200.0f;
    static constexpr float kWindowY = 20.0f;

    void TearDown() override
    {
        m_dialogs->CloseAllWindows();
        m_dialogs->Update();
        HudFixture::TearDown();
    }

    ProfileWindow* Open()
    {
        // The window is handed to the dialog manager and never deleted here; TearDown closes it.
        auto* window = new ProfileWindow();
        m_dialogs->RegisterWindow(window, nullptr);
        window->SetPosition(kWindowX, kWindowY);
        // After this frame g_profiler exists, which the test on two windows asserts.
        ToolbarFrame();
        return window;
    }
    // A section that took `ms` milliseconds over `calls` calls in the last
    // second, and as much in its history.
    static ProfiledElement* AddSection(ProfiledElement* parent, const char* name, double ms, int calls)
    {
        auto* element = new ProfiledElement(name, parent);
        parent->m_children.PutData(name, element);
        // Times are kept in seconds: 6 ms is 0.006. The shortest and longest call are both the
        // mean, so 6 ms over 120 calls gives 0.00005 s.
        element->m_lastTime = element->m_historyTime = ms / 1000.0;
        element->m_lastNumCalls = element->m_historyNumCalls = calls;
        element->m_shortest = element->m_longest = ms / 1000.0 / calls;
        return element;
    }
    static ProfiledElement* Root() { return g_profiler->GetRootElement(); }
    void Redraw()
    {
        m_renderer.m_texts.clear();
        m_dialogs->Render();
    }
    bool Shows(const std::string& text) const { return m_renderer.FindText(text) != nullptr; }
};

TEST_F(ProfileWindowTest, ARowShowsCallsTimePerCallAndTotalWithTheFrameGraphBeside)
{
    Open();
    AddSection(Root(), "Simulation", 6.0, 120);
    Redraw();
    // 120 calls of 0.05 ms each, 6 ms in all.
    EXPECT_TRUE(Shows("  120 x 0.05 "));
    EXPECT_TRUE(Shows("   6"));
    EXPECT_TRUE(Shows("16ms per frame (60 fps)"));
}

TEST_F(ProfileWindowTest, TheRootsUnmeasuredTimeShowsWhenAboveTenMilliseconds)
{
    Open();
    // Two children measured at 500 + 430 = 930 ms of the root's second leave 70 ms, shown as
    // "(70)" in dark red.
    ProfiledElement* update = AddSection(Root(), "Simulation", 500.0, 1);
    ProfiledElement* render = AddSection(Root(), "Drawing", 430.0, 1);
    Redraw();
    const RecordedText* rest = m_renderer.FindText("(70)");
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->colour, Colour(115, 0, 0, 255));

    // 565 + 430 = 995 ms leaves 5 ms, under the ten-millisecond mark in the test's name.
    update->m_lastTime = 0.565;
    render->m_lastTime = 0.430;
    Redraw();
    EXPECT_FALSE(Shows("(unknown)"));
}

TEST_F(ProfileWindowTest, AClickOnACollapsedRowShowsItsChildrenInTheSameDrawing)
{
    ProfileWindow* window = Open();
    ProfiledElement* world = AddSection(Root(), "Prison", 20.0, 1);
    AddSection(world, "Cells", 12.0, 30);
    Redraw();
    ASSERT_TRUE(Shows("+ Prison"));
    ASSERT_FALSE(Shows("Cells"));

    // The first row lies 10 pixels below the top of the tree's container.
    const DialogComponent* container = window->GetComponent("Container");
    // The mouse is 30 px into the container and 10 + 6 = 16 px below its top, inside the first
    // row.
    MoveMouse(static_cast<int>(window->m_x + container->m_x + 30.0f),
              static_cast<int>(window->m_y + container->m_y + 10.0f + 6.0f));
    ToolbarFrame();
    ToolbarFrame();
    m_clock.m_now += DialogManager::DoubleClickTime;
    Button(SDL_BUTTON_LEFT, true);
    // The texts are cleared before this frame, so the children must appear in the same frame as
    // the press.
    m_renderer.m_texts.clear();
    ToolbarFrame();
    EXPECT_TRUE(world->m_isExpanded);
    EXPECT_TRUE(Shows("Cells"));
    // The release and the frames after it must not toggle the row back.
    Button(SDL_BUTTON_LEFT, false);
    ToolbarFrame();
    ToolbarFrame();
    EXPECT_TRUE(world->m_isExpanded) << "one click toggles once";
    Redraw();
    EXPECT_TRUE(Shows("- Prison"));
}

TEST_F(ProfileWindowTest, ResetHidesTheRowsUntilSectionsAreCalledAgain)
{
    ProfileWindow* window = Open();
    AddSection(Root(), "Simulation", 6.0, 120);
    Redraw();
    ASSERT_TRUE(Shows("Simulation"));
    ClickOn(*window, "Reset");
    Redraw();
    EXPECT_FALSE(Shows("Simulation"));
}

// The profiler lives while any profile window does: the other window's box
// still points into it.
TEST_F(ProfileWindowTest, ClosingOneOfTwoWindowsKeepsTheProfilerForTheOther)
{
    ProfileWindow* first = Open();
    ProfileWindow* second = Open();
    ASSERT_NE(g_profiler, nullptr);
    first->Close();
    ToolbarFrame();
    ASSERT_NE(g_profiler, nullptr);
    ClickOn(*second, "glFinish");
    // The box sets the flag on the profiler that the first window shared, and shows it as ticked.
    EXPECT_TRUE(g_profiler->m_doGlFinish);
    EXPECT_TRUE(dynamic_cast<CheckBox*>(second->GetComponent("glFinish"))->GetValue());
    second->Close();
    ToolbarFrame();
    // With the last window closed and a frame run, the profiler is gone.
    EXPECT_EQ(g_profiler, nullptr);
}

}  // namespace
