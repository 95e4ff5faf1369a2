/*
 * Tests DropDownMenu, whose options are added by text with automatic or given values. RegisterInt
 * binds a menu to an int, and choosing an option writes that int and reports a value-changed event
 * to the menu's window. Clicking the menu opens a separate DropDownWindow list beside it, and
 * pressing a row chooses an option and closes the list. The tests also cover one open list at a
 * time, Empty, destroyed and disabled menus, and lists split into columns. They further cover
 * menus rebuilt by a resize and lists left over from an earlier manager.
 */
#include "dialog/components/drop_down_menu.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialog_fixture.h"

// The menu window lies at (100, 100), 300 x 200; its menu "Mode" at
// (20, 40) in it, 100 x 20, so the list opens at (220, 140).
namespace
{

using Options = std::vector<std::pair<std::string, int>>;

Options ListOptions(const DropDownMenu& menu)
{
    Options options;
    for (const DropDownOptionData& option : menu.m_options)
        options.emplace_back(LStringToString(option.m_text), option.m_value);
    return options;
}

void AddOptions(DropDownMenu& menu, const std::vector<const char*>& texts)
{
    for (const char* text : texts)
        menu.AddOption(MakeLString(text));
}

DropDownMenu* AddMenu(DialogWindow* window, const std::string& name, float x, float y, float h = 20.0f)
{
    // Built with false, unlike the sorting menu made with true below.
    auto* menu = new DropDownMenu(false);
    menu->SetProperties(name, x, y, 100.0f, h);
    window->AddComponent(menu);
    return menu;
}

// Builds a menu bound to its own int whenever it builds its components, as
// option screens do, so every resize makes a new menu.
class MenuWindow : public RecordingWindow
{
public:
    using RecordingWindow::RecordingWindow;

    void CreateComponents() override
    {
        // A new menu is made on every CreateComponents call, so each rebuild of the window
        // replaces the menu bound to m_choice.
        DropDownMenu* menu = AddMenu(this, "Mode", 20.0f, 40.0f);
        AddOptions(*menu, {"Output", "Stack", "Explorer"});
        menu->RegisterInt(&m_choice);
        DialogWindow::CreateComponents();
    }

    // Starts at 2, the value of "Explorer".
    int m_choice = 2;
};

}  // namespace

class DropDownMenuTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        m_window = OpenWindow(100, 100, 300, 200);
        // The window spans (100, 100) to (400, 300), so the menu covers x 120 to 220 and y 140 to
        // 160; (170, 150) is its middle.
        m_menu = AddMenu(m_window, "Mode", 20, 40);
    }

    std::vector<ReceivedEvent> ValueChanges() const
    {
        std::vector<ReceivedEvent> changes;
        for (const ReceivedEvent& event : m_log)
        {
            if (event.m_type == DialogInputEvent::TypeValueChanged)
                changes.push_back(event);
        }
        return changes;
    }
    void ClickMenu() { ClickAt(170, 150); }
    // The press alone chooses a row of a list opened at (220, listTop).
    void PressRow(int row, int listTop = 140)
    {
        // Rows start 10 pixels below the list's top and lie 20 apart, and the last 10 aims at a
        // row's middle: row 2 of a list at 140 is pressed at y 200.
        MoveTo(240, listTop + 10 + row * 20 + 10);
        Press();
        Release();
    }
    DialogWindow* FrontWindow() const { return m_manager.m_windows[0]; }

    RecordingWindow* m_window = nullptr;
    DropDownMenu* m_menu = nullptr;
    int m_value = 0;
};

TEST_F(DropDownMenuTest, OptionsKeepTheOrderAddedOrSortWithoutCase)
{
    std::unique_ptr<DialogComponent> made(DialogComponent::CreateDialogComponent(DialogComponent::TypeDropDownMenu));
    auto* plain = dynamic_cast<DropDownMenu*>(made.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_type, DialogComponent::TypeDropDownMenu);
    // A factory-made menu starts disabled; RegisterInt enables it.
    EXPECT_FALSE(plain->m_enabled);
    AddOptions(*plain, {"Banana", "apple", "Cherry"});
    // Without sorting, the automatic values follow the order in which options were added.
    EXPECT_EQ(ListOptions(*plain), (Options{{"Banana", 0}, {"apple", 1}, {"Cherry", 2}}));

    DropDownMenu sorted(true);
    AddOptions(sorted, {"Banana", "apple", "Cherry"});
    sorted.AddOption(U"APPLE", 7);
    sorted.AddOption(U"aardvark");
    // Sorting ignores case and puts a new text after an existing one that is equal but for case.
    // The explicit 7 does not advance the automatic numbering, so aardvark gets 3 rather than 4.
    EXPECT_EQ(ListOptions(sorted), (Options{{"aardvark", 3}, {"apple", 1}, {"APPLE", 7}, {"Banana", 0}, {"Cherry", 2}}));
}

TEST_F(DropDownMenuTest, ChoosingWritesTheIntAndReportsTheValue)
{
    AddOptions(*m_menu, {"Small", "Medium", "Large"});
    m_value = 1;
    m_menu->RegisterInt(&m_value);
    EXPECT_TRUE(m_menu->m_enabled);
    // Binding reads the int and captions the menu with the option holding that value.
    EXPECT_EQ(LStringToString(m_menu->m_caption), "Medium");

    // Choosing by text ignores case; an unknown text chooses nothing and leaves the int alone.
    EXPECT_TRUE(m_menu->SelectOption2(U"LARGE"));
    EXPECT_EQ(m_value, 2);
    EXPECT_EQ(LStringToString(m_menu->GetSelectionName()), "Large");
    EXPECT_FALSE(m_menu->SelectOption2(U"Huge"));
    EXPECT_EQ(m_value, 2);
    // Binding reported the starting value 1, and the failed choice reported nothing.
    EXPECT_EQ(ValueChanges(), (std::vector<ReceivedEvent>{{m_window->m_id, DialogInputEvent::TypeValueChanged,
                                                            m_menu->m_id, 1},
                                                           {m_window->m_id, DialogInputEvent::TypeValueChanged,
                                                            m_menu->m_id, 2}}));
}

TEST_F(DropDownMenuTest, AValueNoOptionHasShowsTheNameAndIsKept)
{
    AddOptions(*m_menu, {"Small", "Medium"});
    m_value = 42;
    m_menu->RegisterInt(&m_value);
    EXPECT_EQ(m_value, 42);
    // With no matching option, the caption falls back to the menu's own name and the int is not
    // overwritten.
    EXPECT_EQ(LStringToString(m_menu->m_caption), "Mode");
    EXPECT_EQ(m_menu->GetSelectionValue(), -1);
    EXPECT_EQ(m_menu->GetSelectionName(), LString());
}

TEST_F(DropDownMenuTest, EmptyRenumbersAndReportsNoneOnceLeavingTheInt)
{
    AddOptions(*m_menu, {"Small", "Medium", "Large"});
    m_value = 2;
    m_menu->RegisterInt(&m_value);
    // Clears the report made by binding.
    m_log.clear();

    m_menu->Empty();
    AddOptions(*m_menu, {"North", "South"});
    EXPECT_EQ(ListOptions(*m_menu), (Options{{"North", 0}, {"South", 1}}));
    // Emptying reports -1 exactly once, and options added afterwards report nothing and are
    // numbered from 0 again.
    EXPECT_EQ(ValueChanges(), (std::vector<ReceivedEvent>{{m_window->m_id, DialogInputEvent::TypeValueChanged,
                                                            m_menu->m_id, -1}}));
    // The int keeps 2 even though no option holds that value now.
    EXPECT_EQ(m_value, 2);
    EXPECT_EQ(m_menu->GetSelectionName(), LString());
}

TEST_F(DropDownMenuTest, ADestroyedMenuReportsNothingAndLeavesTheInt)
{
    AddOptions(*m_menu, {"Small", "Medium"});
    m_value = 1;
    m_menu->RegisterInt(&m_value);
    m_log.clear();
    m_window->RemoveComponent(m_menu->m_id);
    // Removing the component neither reports a change nor writes the int.
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_value, 1);
}

TEST_F(DropDownMenuTest, PressingARowOfTheOpenListChoosesItAndClosesTheList)
{
    AddOptions(*m_menu, {"Small", "Medium", "Large"});
    m_menu->RegisterInt(&m_value);
    ClickMenu();
    auto* list = dynamic_cast<DropDownWindow*>(FrontWindow());
    ASSERT_NE(list, nullptr);
    // 100 + 20 + 100 = 220 and 100 + 40 = 140.
    EXPECT_EQ(list->m_x, 220.0f);
    EXPECT_EQ(list->m_y, 140.0f);
    EXPECT_TRUE(m_menu->IsMenuVisible());
    // Clicks elsewhere leave it open.
    ClickAt(50, 550);
    EXPECT_TRUE(m_menu->IsMenuVisible());

    m_log.clear();
    PressRow(2);
    EXPECT_EQ(m_value, 2);
    EXPECT_EQ(ValueChanges(), (std::vector<ReceivedEvent>{{m_window->m_id, DialogInputEvent::TypeValueChanged,
                                                            m_menu->m_id, 2}}));
    EXPECT_FALSE(m_menu->IsMenuVisible());
    EXPECT_EQ(DropDownWindow::GetOpenWindow(), nullptr);
    // Only the menu's window remains once the list is gone.
    EXPECT_EQ(m_manager.NumWindows(), 1);
}

TEST_F(DropDownMenuTest, OneListIsOpenAtATime)
{
    DropDownMenu* other = AddMenu(m_window, "Other", 20, 100);
    for (DropDownMenu* menu : {m_menu, other})
    {
        AddOptions(*menu, {"Small", "Medium"});
        menu->RegisterInt(&m_value);
    }
    ClickMenu();
    // m_menuWindowId is the id of the list window the menu opened.
    int first = m_menu->m_menuWindowId;
    // Clicking the open menu opens it anew.
    ClickMenu();
    // The second click closes the first list and opens another one with a new id.
    EXPECT_NE(m_menu->m_menuWindowId, first);
    EXPECT_EQ(m_manager.GetWindow(first), nullptr);
    EXPECT_TRUE(m_menu->IsMenuVisible());

    // (170, 210) is the middle of the second menu, which spans y 200 to 220 on screen; opening it
    // closes the first list.
    ClickAt(170, 210);
    EXPECT_FALSE(m_menu->IsMenuVisible());
    EXPECT_TRUE(other->IsMenuVisible());
    EXPECT_EQ(m_manager.NumWindows(), 2);
}

TEST_F(DropDownMenuTest, TheListClosesOnceTheMenusWindowHasGone)
{
    AddOptions(*m_menu, {"Small"});
    m_menu->RegisterInt(&m_value);
    ClickMenu();
    m_window->Close();
    Frame();
    // Two frames pass so that both the window and its list are gone.
    Frame();
    EXPECT_EQ(m_manager.NumWindows(), 0);
}

TEST_F(DropDownMenuTest, ADisabledMenuIsNotHit)
{
    int below = AddButton(m_window, "Below", 20, 40);
    // The button sits behind the menu at the same place, so it gets the click only if the disabled
    // menu is skipped.
    m_window->MoveToBack(below);
    m_menu->RegisterInt(&m_value);
    m_menu->Disable();
    ClickAt(130, 150);
    EXPECT_EQ(m_log.back(), (ReceivedEvent{m_window->m_id, DialogInputEvent::TypeMouseClick, below, 0}));
    // No list was opened.
    EXPECT_EQ(m_manager.NumWindows(), 1);
}

TEST_F(DropDownMenuTest, ThirtyRowsSplitIntoTwoColumnsAndTheListStaysOnScreen)
{
    for (int i = 0; i < 30; ++i)
        m_menu->AddOption(ToLString("Option %d", i));
    // With -1, -1 the list is placed beside the menu.
    int id = m_menu->CreateMenu(-1, -1);
    DialogWindow* list = m_manager.GetWindow(id);
    ASSERT_NE(list, nullptr);
    // Thirty rows make two columns of fifteen, and 315 = 10 + 15 × 20 + 5.
    EXPECT_FLOAT_EQ(list->m_w, 240.0f);
    EXPECT_FLOAT_EQ(list->m_h, 315.0f);
    // Rows fill the first column before the second; columns a menu's width apart.
    DialogComponent* row14 = list->GetComponent("Mode 14");
    DialogComponent* row15 = list->GetComponent("Mode 15");
    ASSERT_NE(row14, nullptr);
    ASSERT_NE(row15, nullptr);
    // Row 14 ends the first column at 10 + 14 × 20 = 290, and row 15 starts the second column back
    // at y 10, 100 pixels further right.
    EXPECT_EQ(std::make_pair(row14->m_x, row14->m_y), std::make_pair(7.0f, 290.0f));
    EXPECT_EQ(std::make_pair(row15->m_x, row15->m_y), std::make_pair(107.0f, 10.0f));
    EXPECT_EQ(row15->m_w, 106.0f);
    EXPECT_EQ(LStringToString(row15->m_caption), "Option 15");

    id = m_menu->CreateMenu(700, 400);
    list = m_manager.GetWindow(id);
    // Asked for (700, 400), the 240 × 315 list is pulled back on screen: 800 − 240 = 560 and 600 −
    // 315 = 285.
    EXPECT_EQ(std::make_pair(list->m_x, list->m_y), std::make_pair(560.0f, 285.0f));
}

TEST_F(DropDownMenuTest, ResizingAWindowRebuildsItsBoundMenuWithoutReportingTheOldOne)
{
    auto* window = new MenuWindow(&m_log);
    window->SetPosition(100, 300);
    window->SetSize(300, 200);
    m_manager.RegisterWindow(window, nullptr);
    // The list is open while the window is dragged bigger.
    ClickAt(170, 350);
    ASSERT_NE(DropDownWindow::GetOpenWindow(), nullptr);
    m_log.clear();

    // (400, 500) is the window's bottom-right corner, where a press resizes both ways.
    MoveTo(400, 500);
    Press();
    for (int i = 1; i <= 20; ++i)
        MoveTo(400 + i, 500 + i);
    Release();
    EXPECT_EQ(window->m_w, 320.0f);
    for (const ReceivedEvent& change : ValueChanges())
        EXPECT_EQ(change.m_key, 2);
    EXPECT_EQ(ValueChanges().size(), 20u);
    EXPECT_EQ(window->m_choice, 2);

    // The list's rows name the menu the resize took away.
    m_manager.WindowToFront(DropDownWindow::GetOpenWindow()->m_id);
    PressRow(0, 340);
    // The row's menu was removed by the rebuild, so choosing a row does not reach m_choice.
    EXPECT_EQ(window->m_choice, 2);
}

TEST_F(DropDownMenuTest, AListOfAnEarlierManagerNamesNoWindowOfANewOne)
{
    AddOptions(*m_menu, {"Small"});
    m_menu->RegisterInt(&m_value);
    ClickMenu();
    int oldListId = m_menu->m_menuWindowId;

    DialogManager later;
    later.SetClock(&m_clock);
    // The global manager now points at the new one, and the last line restores it.
    g_dialogManager = &later;
    std::vector<ReceivedEvent> laterLog;
    RecordingWindow* first = nullptr;
    // Registering oldListId + 1 windows makes the new manager hand out the old list's id again.
    for (int id = 0; id <= oldListId; ++id)
    {
        auto* window = new RecordingWindow(&laterLog);
        window->SetSize(300, 200);
        later.RegisterWindow(window, nullptr);
        first = first ? first : window;
    }
    DialogWindow* namesake = later.GetWindow(oldListId);
    // A list opened under the old manager is not reported as open under the new one.
    EXPECT_EQ(DropDownWindow::GetOpenWindow(), nullptr);

    DropDownMenu* menu = AddMenu(first, "Later", 20, 40);
    AddOptions(*menu, {"One"});
    menu->CreateMenu(-1, -1);
    // Neither opening nor removing the new menu's list touches the window that only shares the old
    // list's id.
    EXPECT_FALSE(namesake->HasShutdown());
    menu->RemoveMenu();
    EXPECT_FALSE(namesake->HasShutdown());
    g_dialogManager = &m_manager;
}
