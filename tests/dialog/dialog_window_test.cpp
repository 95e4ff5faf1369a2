/*
 * Drives dialog windows through DialogFixture with simulated mouse moves, presses and frames. It
 * checks the manager's mouse and hover modes, and each window's position, size, components and
 * stacking order. The tests cover dragging with an on-screen margin, border resizing down to the
 * opening size, fullscreen and maximise, duplicate component names, and child placement. They also
 * cover windows that add, remove, raise or close things while being drawn. The centring checks
 * imply an 800 × 600 screen, since a 300-wide window centres at x 250 and a 200-high one at y 200.
 */
#include <string>
#include <vector>

#include "dialog/dialog_renderer.h"
#include "dialog_fixture.h"

namespace
{

using DialogWindowTest = DialogFixture;

TEST_F(DialogWindowTest, DraggedWindowKeepsFivePixelsOnScreen)
{
    RecordingWindow* window = OpenWindow(100, 100, 200, 150);
    // Grab the body 50 pixels in, away from the buttons and the border.
    MoveTo(150, 200);
    Press();
    // The press at (150, 200) lands 50 pixels right of and 100 pixels below the window's corner,
    // and that offset holds for the whole drag.
    EXPECT_EQ(m_manager.m_mouseMode, MouseModeMoveWindow);

    MoveTo(-500, -500);
    // Five pixels of the window must stay on screen, so a 200-wide window goes no further left
    // than 5 − 200 = −195.
    EXPECT_FLOAT_EQ(window->m_x, 5.0f - 200.0f);
    EXPECT_FLOAT_EQ(window->m_y, 5.0f - 150.0f);
    MoveTo(5000, 5000);
    EXPECT_FLOAT_EQ(window->m_x, kScreenW - 5.0f);
    EXPECT_FLOAT_EQ(window->m_y, kScreenH - 5.0f);
    MoveTo(300, 300);
    // Inside the screen the offset applies unclamped: 300 − 50 = 250 and 300 − 100 = 200.
    EXPECT_FLOAT_EQ(window->m_x, 250.0f);
    EXPECT_FLOAT_EQ(window->m_y, 200.0f);

    Release();
    MoveTo(400, 400);
    // After the release the drag has ended, so later moves leave the window where it is.
    EXPECT_FLOAT_EQ(window->m_x, 250.0f);
}

TEST_F(DialogWindowTest, BorderResizesDownToTheMinimumRebuildingComponents)
{
    // Each entry pairs a point with the hover mode the manager must report there; 394 is too far
    // inside the right edge to resize.
    struct Border
    {
        int m_x, m_y;
        DialogMouseMode m_mode;
    };
    // The window spans (100, 100) to (400, 300).
    const Border borders[] = {
        {398, 200, MouseModeResizeWidth},
        {200, 297, MouseModeResizeHeight},
        {396, 296, MouseModeResizeBoth},
        {394, 200, MouseModeMoveWindow},
    };
    for (const Border& border : borders)
    {
        // A fresh window per point, closed and cleared by a frame, keeps each point's hover check
        // on a single window.
        RecordingWindow* window = OpenWindow(100, 100, 300, 200);
        MoveTo(border.m_x, border.m_y);
        EXPECT_EQ(m_manager.m_hoverMode, border.m_mode) << border.m_x << "," << border.m_y;
        window->Close();
        Frame();
    }

    RecordingWindow* window = OpenWindow(100, 100, 300, 200);
    MoveTo(398, 200);
    Press();
    int before = window->m_nextComponentId;
    MoveTo(500, 200);
    // The width follows the pointer's distance from the left edge, 500 − 100 = 400, not the old
    // width plus the 102-pixel move.
    EXPECT_FLOAT_EQ(window->m_w, 400.0f);
    // Each resize step rebuilds the window's components, using two new ids.
    EXPECT_EQ(window->m_nextComponentId, before + 2);
    // The close button follows the new right edge.
    EXPECT_FLOAT_EQ(window->GetComponent(DialogWindow::CloseButtonName)->m_x, 400.0f - 22.0f);
    MoveTo(150, 200);
    // The pointer at 150 asks for a width of 50, but the window stops at the 300 pixels it opened
    // with; the clamped step still rebuilds.
    EXPECT_FLOAT_EQ(window->m_w, 300.0f);
    EXPECT_EQ(window->m_nextComponentId, before + 4);
    Release();
    EXPECT_EQ(m_manager.m_mouseMode, MouseModeNone);
}

TEST_F(DialogWindowTest, FullscreenWindowStaysBehindAndNeverMoves)
{
    RecordingWindow* full = OpenWindow(100, 100, 300, 200, "Full");
    RecordingWindow* other = OpenWindow(100, 100, 100, 100, "Other");
    m_manager.WindowFullscreen(full->m_id);
    EXPECT_EQ(full->m_x, 0.0f);
    EXPECT_EQ(full->m_w, static_cast<float>(kScreenW));
    EXPECT_EQ(full->GetComponent(DialogWindow::CloseButtonName), nullptr);
    // The fullscreen window drops behind the other one, which now heads the manager's list.
    EXPECT_EQ(m_manager.m_windows[0], other);

    MoveTo(700, 500);
    // A fullscreen window offers no move or resize, so the drag that follows leaves it in place
    // and behind.
    EXPECT_EQ(m_manager.m_hoverMode, MouseModeNone);
    Press();
    MoveTo(600, 400);
    Release();
    EXPECT_EQ(full->m_x, 0.0f);
    EXPECT_EQ(m_manager.m_windows[0], other);

    // Ending fullscreen returns to the minimum size, centred, with buttons.
    m_manager.WindowFullscreen(-1);
    EXPECT_FLOAT_EQ(full->m_w, 300.0f);
    // Centred again: (800 − 300) / 2 = 250.
    EXPECT_FLOAT_EQ(full->m_x, 250.0f);
    EXPECT_NE(full->GetComponent(DialogWindow::CloseButtonName), nullptr);
    EXPECT_EQ(m_manager.m_fullscreenWindowId, -1);
}

TEST_F(DialogWindowTest, MaximiseTwiceReturnsToTheMinimumSizeCentred)
{
    RecordingWindow* window = OpenWindow(10, 20, 300, 200);
    // Widening by hand to 350 shows that the second Maximise restores the opening size, not the
    // width the window had before.
    window->m_w = 350.0f;
    window->Maximise();
    EXPECT_EQ(window->m_x, 0.0f);
    EXPECT_EQ(window->m_w, static_cast<float>(kScreenW));
    EXPECT_EQ(window->m_h, static_cast<float>(kScreenH));
    window->Maximise();
    EXPECT_FLOAT_EQ(window->m_w, 300.0f);
    EXPECT_FLOAT_EQ(window->m_h, 200.0f);
    // Both axes centre: (800 − 300) / 2 = 250 and (600 − 200) / 2 = 200.
    EXPECT_FLOAT_EQ(window->m_x, 250.0f);
    EXPECT_FLOAT_EQ(window->m_y, 200.0f);
}

// A window that reads the event's component after the base dispatch, as
// windows that react to clicks do.
class ReadingWindow : public RecordingWindow
{
public:
    using RecordingWindow::RecordingWindow;
    void InputEvent(DialogInputEvent* event) override
    {
        RecordingWindow::InputEvent(event);
        // The component is read only after the base class has handled the event, so a rebuild
        // during that handling must leave it null or pointing at a live component.
        if (event->m_component)
            m_names.push_back(event->m_component->m_name);
    }
    std::vector<std::string> m_names;
};

TEST_F(DialogWindowTest, TitleBarMaximiseRebuildsSafely)
{
    auto* window = new ReadingWindow(&m_log);
    window->SetPosition(100, 100);
    window->SetSize(300, 200);
    m_manager.RegisterWindow(window, nullptr);
    // The maximise button sits 44 pixels from the right edge.
    MoveTo(100 + 300 - 44 + 5, 110);
    // 100 + 300 − 44 + 5 = 361 lies 5 pixels into the maximise button.
    Press();
    Release();
    EXPECT_EQ(window->m_w, static_cast<float>(kScreenW));
    // Down and up named the live button; the click rebuilt it and names none.
    EXPECT_EQ(window->m_names, (std::vector<std::string>{"DialogWindowMaximise", "DialogWindowMaximise"}));
    // The click comes last and carries no component, because the maximise had already rebuilt the
    // buttons.
    EXPECT_EQ(m_log.back().m_type, DialogInputEvent::TypeMouseClick);
    EXPECT_FALSE(window->HasShutdown());
}

TEST_F(DialogWindowTest, PanelsAndComponentLookups)
{
    auto* panel = new RecordingWindow(&m_log);
    panel->m_panel = true;
    m_manager.RegisterWindow(panel, nullptr);
    // A panel is given none of the title bar buttons an ordinary window gets.
    EXPECT_EQ(panel->m_components.Size(), 0);

    RecordingWindow* window = OpenWindow(0, 0, 200, 100);
    int older = AddButton(window, "Twin", 0, 0);
    int newer = AddButton(window, "Twin", 0, 0);
    // Of two components with the same name, lookup by name finds the one added last; the lookup is
    // case-sensitive.
    EXPECT_EQ(window->GetComponent("Twin")->m_id, newer);
    EXPECT_EQ(window->GetComponent("twin"), nullptr);
    // Removal by name takes every component with that name, so the older one is gone too and a
    // second removal finds nothing.
    EXPECT_TRUE(window->RemoveComponent("Twin"));
    EXPECT_EQ(window->GetComponent(older), nullptr);
    EXPECT_FALSE(window->RemoveComponent("Twin"));

    int first = AddButton(window, "First", 0, 0);
    AddButton(window, "Second", 0, 0);
    window->MoveToFront(first);
    // Index 0 is the front of the component list and the last index the back.
    EXPECT_EQ(window->m_components[0]->m_id, first);
    window->MoveToBack(first);
    EXPECT_EQ(window->m_components[window->m_components.Size() - 1]->m_id, first);
}

TEST_F(DialogWindowTest, ChildIsPlacedNearItsParentAndClamped)
{
    RecordingWindow* parent = OpenWindow(100, 100, 200, 150, "Parent");
    // Twenty registrations check that the bounds hold for every placement, not just one.
    for (int i = 0; i < 20; ++i)
    {
        auto* child = new RecordingWindow(&m_log);
        child->SetSize(100, 80);
        m_manager.RegisterWindow(child, parent);
        EXPECT_EQ(child->m_parentId, parent->m_id);
        // On the screen's left and top half, it opens over the parent.
        EXPECT_GE(child->m_x, 100.0f);
        EXPECT_LE(child->m_x, 300.0f);
        EXPECT_GE(child->m_y, 100.0f);
        EXPECT_LE(child->m_y, 250.0f);
        EXPECT_EQ(child->m_y, static_cast<float>(static_cast<int>(child->m_y)));
    }

    auto* placed = new RecordingWindow(&m_log);
    placed->SetPosition(780, 590);
    placed->SetSize(100, 80);
    m_manager.RegisterWindow(placed, parent);
    // A window placed partly off screen is pulled back to fit: 800 − 100 = 700 and 600 − 80 = 520.
    EXPECT_EQ(placed->m_x, 700.0f);
    EXPECT_EQ(placed->m_y, 520.0f);
}

// Opens, raises and closes windows and components while it is drawn.
class UnrulyWindow : public RecordingWindow
{
public:
    using RecordingWindow::RecordingWindow;
    void RenderEvent(DialogRenderEvent* event) override
    {
        ++m_drawn;
        // Drawing one component removes the others and adds a new one.
        for (int id : ComponentIds())
        {
            // Removes every component but the one being drawn while the window is still drawing
            // them.
            if (id != event->m_component->m_id)
                RemoveComponent(id);
        }
        auto* added = DialogComponent::CreateDialogComponent(DialogComponent::TypeButton);
        AddComponent(added);
        RecordingWindow::RenderEvent(event);
    }
    void RenderOverlay() override
    {
        // Registers, raises and closes windows from inside the manager's draw pass.
        auto* popup = new RecordingWindow(nullptr);
        g_dialogManager->RegisterWindow(popup, nullptr);
        g_dialogManager->WindowToBack(m_id);
        g_dialogManager->CloseWindow(m_neighbourId);
    }
    int m_drawn = 0;
    int m_neighbourId = -1;
};

TEST_F(DialogWindowTest, DrawingThatChangesWindowsAndComponentsIsSafe)
{
    RecordingWindow* neighbour = OpenWindow(0, 0, 100, 100, "Neighbour");
    auto* window = new UnrulyWindow(&m_log);
    window->SetSize(200, 100);
    m_manager.RegisterWindow(window, nullptr);
    window->m_neighbourId = neighbour->m_id;
    AddButton(window, "A", 10, 10);
    AddButton(window, "B", 60, 10);

    m_manager.Render();
    // Only one of A and B was drawn, because the first draw removed the other before its turn.
    EXPECT_EQ(window->m_drawn, 1);
    // The closed neighbour still counts until the next frame, alongside this window and the new
    // popup.
    EXPECT_EQ(m_manager.NumWindows(), 3);
    Frame();
    EXPECT_EQ(m_manager.NumWindows(), 2);
    // A second draw, after the window gained components and was sent back, must still complete.
    m_manager.Render();
}

}  // namespace
