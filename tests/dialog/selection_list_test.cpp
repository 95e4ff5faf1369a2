/*
 * Tests the selection list, which builds its row components and, when items outnumber the rows, a
 * scroll bar inside its window. Rows are named "FilesItem n" and the bar "FilesScrollbar", and
 * tests find them by those names. Rows narrow to leave room for the bar. Each row learns during
 * rendering whether it shows an item, and enables or disables itself. GetItem and each row's index
 * map item numbers through the bar's value. Clicks on rows select items and play a sound, and the
 * wheel moves the bar. The fixture's skin records each drawn row, so tests see where rows land on
 * screen.
 */
#include <memory>
#include <string>
#include <typeinfo>

#include "dialog/components/scroll_bar.h"
#include "dialog/components/selection_list.h"
#include "interface_sound_log.h"
#include "snapshot_skin.h"

namespace
{

// A window at (100, 100) whose list "Files" lies at (10, 30), 200 x 100:
// four rows of 20 with gaps of 3, rows starting on the screen at y = 130,
// 153, 176 and 199.
class SelectionListTest : public SnapshotSkinTest
{
protected:
    // The window's x of 100 plus the list's 10.
    static constexpr int kListLeft = 110;
    // The window's y of 100 plus the list's 30. Each row below starts 23 further down.
    static constexpr int kListTop = 130;

    // A new window holding the list with that many items, built as a
    // window's CreateComponents would.
    SelectionList* MakeList(int items)
    {
        // Each call opens a new window, so tests close the last one and run a frame before calling
        // again.
        m_window = OpenWindow(100, 100, 300, 300);
        auto* list = new SelectionList;
        list->SetProperties("Files", 10, 30, 200, 100);
        m_window->AddComponent(list);
        // The count must be set before CreateSelectionList, which decides from it whether a bar is
        // built.
        list->m_numItems = items;
        list->CreateSelectionList();
        return list;
    }
    SelectionListItem* Row(int row) const
    {
        // Gives null when no row of that number exists, so tests can check where the rows stop.
        return dynamic_cast<SelectionListItem*>(m_window->GetComponent("FilesItem " + std::to_string(row)));
    }
    ScrollBar* Bar() const { return dynamic_cast<ScrollBar*>(m_window->GetComponent("FilesScrollbar")); }
    // Draws the window's components; rows find out here whether they show an item.
    std::vector<DrawnPart> DrawRows()
    {
        // Clearing first leaves only this render's rows in the result.
        m_skin->m_parts.clear();
        m_window->RenderComponents();
        return m_skin->Drawn("Row");
    }
    void Wheel(int x, int y, int velZ)
    {
        m_input.m_mouseX = x;
        m_input.m_mouseY = y;
        m_input.m_mouseVelZ = velZ;
        m_input.Add(InputMouseWheel);
        // The frame delivers the wheel input to whatever lies under (x, y).
        Frame();
    }
    void Click(int x, int y)
    {
        MoveTo(x, y);
        Press();
        Release();
    }

    RecordingWindow* m_window = nullptr;
};

TEST(SelectionListFactory, MakesListsAndRowsOfTheirClasses)
{
    std::unique_ptr<DialogComponent> list(DialogComponent::CreateDialogComponent(DialogComponent::TypeSelectionList));
    std::unique_ptr<DialogComponent> row(DialogComponent::CreateDialogComponent(DialogComponent::TypeSelectionListItem));
    EXPECT_EQ(typeid(*list), typeid(SelectionList));
    EXPECT_EQ(typeid(*row), typeid(SelectionListItem));
    EXPECT_EQ(list->m_type, DialogComponent::TypeSelectionList);
    EXPECT_EQ(row->m_type, DialogComponent::TypeSelectionListItem);
    // Both come from the factory enabled, though the tests below show rows turning disabled once
    // they are drawn empty.
    EXPECT_TRUE(list->m_enabled && row->m_enabled);
}

TEST(SelectionListRows, WholeRowsFitTheHeightAndAZeroPitchGivesNone)
{
    SelectionList list;
    list.m_h = 100.0f;
    // With a pitch of 23 (row 20, gap 3), 100 / 23 = 4.35 gives 4 rows.
    EXPECT_EQ(list.CalculateNumVisible(), 4);
    list.m_h = 91.9f;
    // 91.9 / 23 is just under 4, so the last row's gap counts even though four rows of 20 with
    // three gaps would need only 89.
    EXPECT_EQ(list.CalculateNumVisible(), 3);
    list.m_itemHeight = 0.0f;
    list.m_itemGap = 0.0f;
    // A pitch of 0 yields no rows rather than dividing by zero.
    EXPECT_EQ(list.CalculateNumVisible(), 0) << "no endless rows";
}

TEST_F(SelectionListTest, RowsCoverTheHeightAndABarAppearsOnlyWhenItemsOverflow)
{
    struct Case
    {
        int m_items;
        bool m_scrollbar;
        float m_rowWidth;
        int m_drawnRows;
    };
    const Case cases[] = {
        {0, false, 200.0f, 0}, {3, false, 200.0f, 3}, {4, false, 200.0f, 4}, {5, true, 180.0f, 4}, {10, true, 180.0f, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_items << " items");
        SelectionList* list = MakeList(c.m_items);
        for (int r = 0; r < 4; ++r)
        {
            SelectionListItem* row = Row(r);
            ASSERT_NE(row, nullptr) << r;
            EXPECT_EQ(row->m_x, 10.0f);
            EXPECT_EQ(row->m_y, 30.0f + 23.0f * static_cast<float>(r));
            // With a bar the rows lose 20 pixels while the bar is 15 wide.
            EXPECT_EQ(row->m_w, c.m_rowWidth);
            EXPECT_EQ(row->m_h, 20.0f);
            EXPECT_EQ(row->m_listId, list->m_id);
            EXPECT_EQ(row->m_row, r);
            EXPECT_EQ(row->m_caption, MakeLString(row->m_name));
        }
        EXPECT_EQ(Row(4), nullptr);

        ScrollBar* bar = Bar();
        ASSERT_EQ(bar != nullptr, c.m_scrollbar);
        EXPECT_EQ(list->GetScrollbar(), bar);
        EXPECT_EQ(list->m_scrollbarId, bar ? bar->m_id : -1);
        if (bar)
        {
            // The bar's right edge, 195 + 15, meets the list's, 10 + 200.
            EXPECT_EQ(bar->m_x, 195.0f);
            EXPECT_EQ(bar->m_y, 30.0f);
            EXPECT_EQ(bar->m_w, 15.0f);
            EXPECT_EQ(bar->m_h, 100.0f);
            EXPECT_EQ(bar->m_numRows, c.m_items);
            EXPECT_EQ(bar->m_winSize, 4);
            EXPECT_FALSE(bar->m_horizontal);
        }

        // Rows without an item are neither drawn nor hit.
        std::vector<DrawnPart> drawn = DrawRows();
        ASSERT_EQ(static_cast<int>(drawn.size()), c.m_drawnRows);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(Row(r)->m_enabled, r < c.m_drawnRows) << r;
        for (int r = 0; r < c.m_drawnRows; ++r)
        {
            EXPECT_EQ(drawn[r].m_name, "FilesItem " + std::to_string(r));
            // Drawn y is on the screen: the list top at 130 plus 23 per row.
            EXPECT_EQ(drawn[r].m_y, static_cast<float>(kListTop + 23 * r));
        }
        m_window->Close();
        Frame();
    }
}

TEST_F(SelectionListTest, UpdateKeepsTheViewInsideTheNewCount)
{
    struct Case
    {
        const char* m_what;
        int m_items;
        int m_value;
        int m_newItems;
        // -1 when the list ends without a bar.
        int m_newValue;
        bool m_rebuilt;
    };
    const Case cases[] = {
        {"a list scrolled to its end stays at its end", 10, 6, 15, 11, false},
        {"a list scrolled elsewhere stays put", 10, 2, 15, 2, false},
        {"a shrink clamps the view to the shorter list", 20, 10, 12, 8, false},
        {"a shrinking list seen to its end stays at its end", 20, 16, 12, 8, false},
        {"items that now fit drop the bar", 10, 2, 3, -1, true},
        {"items that no longer fit bring a bar", 3, 0, 10, 0, true},
        {"items that still fit change nothing", 3, 0, 4, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        SelectionList* list = MakeList(c.m_items);
        if (ScrollBar* bar = Bar())
            bar->SetCurrentValue(c.m_value);
        // A changed id on row 0 afterwards shows that the rows were torn down and built again.
        int firstRowId = Row(0)->m_id;

        list->m_numItems = c.m_newItems;
        // The bar's value is fixed here, not at the next draw, so item indices are right at once.
        list->UpdateSelectionList();

        ScrollBar* bar = list->GetScrollbar();
        ASSERT_EQ(bar != nullptr, c.m_newValue != -1);
        EXPECT_EQ(Bar(), bar);
        if (bar)
        {
            EXPECT_EQ(bar->m_currentValue, c.m_newValue);
            EXPECT_EQ(bar->m_numRows, c.m_newItems);
            EXPECT_EQ(bar->m_winSize, 4);
        }
        EXPECT_EQ(Row(0)->m_id != firstRowId, c.m_rebuilt);
        EXPECT_EQ(Row(0)->m_w, bar ? 180.0f : 200.0f);
        EXPECT_EQ(Row(4), nullptr);
        // Every visible row still names an item, so none is left blank.
        if (bar)
        {
            // Row 3 shows the item three below the bar's value, so no row points past the last
            // item.
            EXPECT_EQ(Row(3)->GetIndex(), c.m_newValue + 3);
        }
        m_window->Close();
        Frame();
    }
}

TEST_F(SelectionListTest, ABarRemovedBehindTheListsBackCountsAsNoBar)
{
    SelectionList* list = MakeList(10);
    Bar()->SetCurrentValue(3);
    // Removed through the window, the bar is gone while the list still holds its id.
    ASSERT_TRUE(m_window->RemoveComponent("FilesScrollbar"));

    EXPECT_EQ(list->GetScrollbar(), nullptr);
    // With no bar the view counts from item 0, as if the value were 0.
    EXPECT_EQ(Row(1)->GetIndex(), 1);
    EXPECT_EQ(list->GetItem(1), Row(1));
    // The wheel over the list finds no bar and changes nothing.
    Wheel(kListLeft + 50, kListTop + 10, -2);

    // Still too many items: the list builds itself a new bar.
    list->UpdateSelectionList();
    ASSERT_NE(list->GetScrollbar(), nullptr);
    // The new bar starts at 0, not at the 3 the old bar held.
    EXPECT_EQ(list->GetScrollbar()->m_currentValue, 0);
    EXPECT_EQ(Row(0)->m_w, 180.0f);

    ASSERT_TRUE(m_window->RemoveComponent("FilesScrollbar"));
    list->m_numItems = 3;
    list->UpdateSelectionList();
    EXPECT_EQ(list->m_scrollbarId, -1);
    // The list drops only a bar it finds, so rows already narrowed keep 180.
    EXPECT_EQ(Row(0)->m_w, 180.0f) << "rows that fit are left as they are";
}

TEST_F(SelectionListTest, GetItemFindsOnlyTheRowsInView)
{
    SelectionList* list = MakeList(10);
    Bar()->SetCurrentValue(3);
    // With the bar at 3 the rows show items 3 to 6.
    EXPECT_EQ(list->GetItem(2), nullptr) << "above the view";
    EXPECT_EQ(list->GetItem(3), Row(0));
    EXPECT_EQ(list->GetItem(6), Row(3));
    EXPECT_EQ(list->GetItem(7), nullptr) << "below the view";
    EXPECT_EQ(Row(2)->GetIndex(), 5);
    m_window->Close();
    Frame();

    list = MakeList(3);
    EXPECT_EQ(list->GetItem(2), Row(2));
    // With 3 items the fourth row shows nothing, and GetItem gives null past the end and below 0.
    EXPECT_EQ(list->GetItem(3), nullptr) << "the spare row shows no item";
    EXPECT_EQ(list->GetItem(-1), nullptr);
}

TEST_F(SelectionListTest, AClickOnARowSelectsItsItemAndAnEmptyRowSelectsNothing)
{
    InterfaceSoundLog sounds;
    SelectionList* list = MakeList(10);
    Bar()->SetCurrentValue(3);
    // Drawing first enables the rows that show items. Without it the rows keep their state from
    // creation.
    DrawRows();
    // y = 130 + 23 + 10 lies inside row 1. With the bar at 3, that row shows item 4.
    Click(kListLeft + 50, kListTop + 23 + 10);
    EXPECT_EQ(list->m_selected, 4);
    EXPECT_EQ(sounds.Count("Select"), 1);
    ReceivedEvent click{m_window->m_id, DialogInputEvent::TypeMouseClick, Row(1)->m_id, 0};
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), click), m_log.end()) << "the window reads the row's index";

    m_window->Close();
    Frame();
    list = MakeList(3);
    DrawRows();
    // Row 3, at 130 + 69 + 10, shows no item, so it was disabled when drawn.
    Click(kListLeft + 50, kListTop + 3 * 23 + 10);
    EXPECT_EQ(list->m_selected, -1);
    EXPECT_EQ(sounds.Count("Select"), 1);
    // The sound count is still 1, so nothing was selected.
    EXPECT_EQ(m_log.back().m_componentId, list->m_id) << "the disabled row lets the click through to the list";
}

TEST_F(SelectionListTest, TheWheelOverARowOrTheListScrollsTheBar)
{
    MakeList(10);
    ScrollBar* bar = Bar();
    // −2 moves the bar 2 rows down.
    Wheel(kListLeft + 50, kListTop + 10, -2);
    EXPECT_EQ(bar->m_currentValue, 2) << "over row 0";
    // Between rows 0 and 1 the list itself is under the mouse.
    Wheel(kListLeft + 50, kListTop + 22, -3);
    EXPECT_EQ(m_log.back().m_componentId, m_window->GetComponent("Files")->m_id);
    EXPECT_EQ(bar->m_currentValue, 5);
    Wheel(kListLeft + 50, kListTop + 22, -3);
    // Ten items in four rows stop at 6.
    EXPECT_EQ(bar->m_currentValue, 6) << "clamped at the end";
    Wheel(kListLeft + 50, kListTop + 10, 10);
    // A turn of 10 upward would go below 0 and stops there.
    EXPECT_EQ(bar->m_currentValue, 0) << "the wheel turned up scrolls back";
}

using SelectionListDeathTest = SelectionListTest;

TEST_F(SelectionListDeathTest, ABarIdNamingAnotherComponentIsABrokenInvariant)
{
    SelectionList* list = MakeList(10);
    // The id now names a button, so the list's lookup finds a component of the wrong type.
    list->m_scrollbarId = AddButton(m_window, "NotABar", 250, 250);
    EXPECT_DEATH(list->UpdateSelectionList(), "scrollbar->m_type == TypeScrollbar");
}

}  // namespace
