#pragma once

#include <string>

#include "dialog/dialog_component.h"

class ScrollBar;
class SelectionListItem;

// A list of items that belong to the window, which tells it only how many
// there are. The list covers its area with one row component per visible
// row and adds a scroll bar at its right when the items do not fit; the
// window draws each row's item itself, finding rows by their generated
// names ("<list>Item <row>") and asking them their index.
class SelectionList : public DialogComponent
{
public:
    // Width of the strip the rows leave free for the scroll bar, and of the bar.
    static constexpr float ScrollBarStrip = 20.0f;
    static constexpr float ScrollBarWidth = 15.0f;

    SelectionList() { m_type = TypeSelectionList; }

    // The wheel scrolls the list.
    void InputEvent(DialogInputEvent* event) override;
    // Hands a wheel event, over the list or one of its rows, to the bar.
    void ScrollByWheel(DialogInputEvent* event);

    // Whole rows that fit in the height; none without a row pitch.
    int CalculateNumVisible() const;
    // Adds the rows and, when needed, the scroll bar to the list's window;
    // the list must already be in it, with m_numItems set.
    void CreateSelectionList();
    void RemoveSelectionList();
    // After m_numItems changed: resizes the scroll bar, or rebuilds the rows
    // when the bar comes or goes.
    void UpdateSelectionList();
    // The row now showing the item, or null when it is out of view.
    SelectionListItem* GetItem(int index) const;
    // Null when the list has no bar or it has gone.
    ScrollBar* GetScrollbar() const;

    std::string ItemName(int row) const;
    std::string ScrollbarName() const;

    int m_numItems = 0;
    float m_itemHeight = 20.0f;
    float m_itemGap = 3.0f;
    int m_selected = -1;
    int m_scrollbarId = -1;
};

// One visible row of a selection list. It shows the item at its row plus
// the list's scroll value, hides itself when that item does not exist and
// selects its item when clicked.
class SelectionListItem : public DialogComponent
{
public:
    SelectionListItem() { m_type = TypeSelectionListItem; }

    // Only rows showing an item are drawn and hit.
    void Render(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // Null when the list is gone.
    SelectionList* GetList() const;
    ScrollBar* GetScrollbar() const;
    int GetIndex() const;

    int m_listId = -1;
    int m_row = -1;
};
