/*
 * Tests a menu driven by a joypad. SetUp registers a pad on port 0, makes its manager the global
 * one and makes a menu the focus of a MenuWindow. That window records the menu's callbacks and
 * every menu item it is asked to draw. PressPad queues a button down and up, runs a frame and then
 * advances the pad manager. The tests check how the highlight moves and wraps, that choosing
 * reports only enabled entries, and which entries are drawn for a given menu height.
 */
#include <vector>

#include "dialog/components/menu.h"
#include "dialog/dialog_renderer.h"
#include "dialog_fixture.h"
#include "gucci/joypad.h"
#include "gucci/joypad_manager.h"

namespace
{

// A window that takes down the menu's callbacks and the entries it is asked
// to draw.
class MenuWindow : public DialogWindow
{
public:
    struct DrawnItem
    {
        int m_index;
        float m_x;
        float m_y;
        bool m_highlighted;

        bool operator==(const DrawnItem&) const = default;
    };

    // Each callback event is copied before the base handles it, so tests can read it later.
    void InputEvent(DialogInputEvent* event) override
    {
        if (event->m_type == DialogInputEvent::TypeCallback)
            m_callbacks.push_back(*event);
        DialogWindow::InputEvent(event);
    }
    // The static_cast relies on the component's type tag naming a menu item.
    void RenderEvent(DialogRenderEvent* event) override
    {
        if (event->m_component->m_type == DialogComponent::TypeMenuBoxItem)
        {
            auto* item = static_cast<MenuItem*>(event->m_component);
            m_drawn.push_back({item->m_index, event->m_x, event->m_y, event->m_highlighted});
        }
        DialogWindow::RenderEvent(event);
    }

    std::vector<DialogInputEvent> m_callbacks;
    std::vector<DrawnItem> m_drawn;
};

// Lets gtest print DrawnItem values when a comparison fails.
std::ostream& operator<<(std::ostream& out, const MenuWindow::DrawnItem& item)
{
    return out << "{" << item.m_index << " at " << item.m_x << ", " << item.m_y
               << (item.m_highlighted ? " highlighted}" : "}");
}

// A window at (100, 50) whose focus is a 200 x 100 menu at (10, 30), and a
// pad on port 0 whose presses go through the dialog manager.
class JoypadMenuTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        auto* pad = new JoypadInstance;
        pad->Initialise(0);
        m_joypads.AddJoypad(pad);
        g_joypadManager = &m_joypads;

        m_window = new MenuWindow;
        m_window->SetPosition(100, 50);
        m_window->SetSize(300, 200);
        m_manager.RegisterWindow(m_window, nullptr);
        m_menu = dynamic_cast<Menu*>(DialogComponent::CreateDialogComponent(DialogComponent::TypeMenu));
        ASSERT_NE(m_menu, nullptr);
        m_menu->SetProperties("Menu", 10, 30, 200, 100);
        // AddComponent returns the id, and setting it as focus makes pad presses go to the menu.
        m_window->m_focusComponentId = m_window->AddComponent(m_menu);
    }
    void TearDown() override
    {
        g_joypadManager = nullptr;
        DialogFixture::TearDown();
    }

    // Entries are named "Entry0", "Entry1" and so on, all of them enabled.
    void AddEntries(int count)
    {
        for (int i = 0; i < count; ++i)
            m_menu->AddOption("Entry" + std::to_string(i), U"Entry", true);
    }
    void PressPad(int button)
    {
        JoypadInstance* pad = m_joypads.GetJoypad(0);
        pad->m_events.PutDataAtEnd(new InputEvent(InputJoypadButtonDown, button));
        pad->m_events.PutDataAtEnd(new InputEvent(InputJoypadButtonUp, button));
        Frame();
        m_joypads.Advance();
    }

    JoypadManager m_joypads;
    MenuWindow* m_window = nullptr;
    Menu* m_menu = nullptr;
};

TEST_F(JoypadMenuTest, PadMovesTheHighlightRound)
{
    struct Case
    {
        int m_entries;
        int m_from;
        int m_button;
        int m_to;
    };
    // Up from 0 of 3 wraps to 2, and down from 2 wraps to 0. Left and FaceUp leave the highlight
    // where it is. With one entry or none the highlight stays at 0.
    const Case cases[] = {
        {3, 0, JoypadButton::DpadUp, 2},    {3, 2, JoypadButton::DpadDown, 0},  {3, 1, JoypadButton::DpadUp, 0},
        {3, 1, JoypadButton::DpadDown, 2},  {3, 1, JoypadButton::DpadLeft, 1}, {3, 1, JoypadButton::FaceUp, 1},
        {1, 0, JoypadButton::DpadUp, 0},    {1, 0, JoypadButton::DpadDown, 0}, {0, 0, JoypadButton::DpadUp, 0},
        {0, 0, JoypadButton::DpadDown, 0},
    };
    for (const Case& c : cases)
    {
        // Clearing the items lets each case start with exactly its own count of entries.
        m_menu->m_items.clear();
        AddEntries(c.m_entries);
        m_menu->m_currentHighlight = c.m_from;
        PressPad(c.m_button);
        EXPECT_EQ(m_menu->m_currentHighlight, c.m_to)
            << c.m_entries << " entries from " << c.m_from << " by button " << c.m_button;
    }
    EXPECT_TRUE(m_window->m_callbacks.empty());
}

TEST_F(JoypadMenuTest, ChoosingReportsOnlyEnabledEntries)
{
    m_menu->AddOption("Open", U"Open", true);
    m_menu->AddOption("Locked", U"Locked", false);

    // A disabled entry is highlighted first, so FaceDown must raise no callback. The enabled one
    // then raises one callback carrying the menu's id and the item.
    m_menu->m_currentHighlight = 1;
    PressPad(JoypadButton::FaceDown);
    EXPECT_TRUE(m_window->m_callbacks.empty());

    m_menu->m_currentHighlight = 0;
    PressPad(JoypadButton::FaceDown);
    ASSERT_EQ(m_window->m_callbacks.size(), 1u);
    EXPECT_EQ(m_window->m_callbacks[0].m_componentId, m_menu->m_id);
    EXPECT_EQ(m_window->m_callbacks[0].m_component, m_menu->m_items[0].get());
    EXPECT_EQ(m_menu->m_items[0]->m_name, "Open");
}

TEST_F(JoypadMenuTest, AnEmptyMenuIgnoresChoosing)
{
    PressPad(JoypadButton::FaceDown);
    // Both the pad and a direct call must leave an empty menu with no callback and the highlight
    // at 0.
    m_menu->HandleSelectCurrentItem();
    EXPECT_TRUE(m_window->m_callbacks.empty());
    EXPECT_EQ(m_menu->m_currentHighlight, 0);
}

TEST_F(JoypadMenuTest, DrawsTheEntriesThatReachIntoTheMenu)
{
    using Drawn = MenuWindow::DrawnItem;
    // Entries lie 35 apart from 5 below the top: the fourth starts at 110,
    // drawn only when it touches the menu's bottom edge.
    struct Case
    {
        float m_menuHeight;
        std::vector<Drawn> m_drawn;
    };
    // Window x 100 plus menu x 10 plus the entry's indent 5 gives 115; window y 50 plus menu y 30
    // gives 80.
    const float left = 100 + 10 + 5;
    const float top = 50 + 30;
    const std::vector<Drawn> firstThree = {
        {0, left, top + 5, false}, {1, left, top + 40, true}, {2, left, top + 75, false}};
    std::vector<Drawn> all = firstThree;
    all.push_back({3, left, top + 110, false});
    // At heights 100 and 109 the fourth entry, starting at 110, lies beyond the menu; at 110 it
    // touches the bottom edge and is drawn.
    const Case cases[] = {{100.0f, firstThree}, {109.0f, firstThree}, {110.0f, all}};

    AddEntries(4);
    m_menu->m_currentHighlight = 1;
    for (const Case& c : cases)
    {
        m_menu->m_h = c.m_menuHeight;
        m_window->m_drawn.clear();
        m_window->RenderComponents();
        EXPECT_EQ(m_window->m_drawn, c.m_drawn) << "menu height " << c.m_menuHeight;
    }
    // The entry's own rectangle is relative to the menu: width 200 less 10 and height 30, which is
    // 35 less a 5 gap.
    const MenuItem& entry = *m_menu->m_items[3];
    EXPECT_FLOAT_EQ(entry.m_x, 5.0f);
    EXPECT_FLOAT_EQ(entry.m_y, 110.0f);
    EXPECT_FLOAT_EQ(entry.m_w, 200.0f - 10.0f);
    EXPECT_FLOAT_EQ(entry.m_h, 30.0f);
}

}  // namespace
