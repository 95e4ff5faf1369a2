#include "dialog/components/selection_list.h"

#include "debug/debug_utils.h"
#include "dialog/components/component_lookup.h"
#include "dialog/components/scroll_bar.h"
#include "dialog/dialog_input_event.h"
#include "math/math_utils.h"

void SelectionList::InputEvent(DialogInputEvent* event)
{
    DialogComponent::InputEvent(event);
    ScrollByWheel(event);
}

void SelectionList::ScrollByWheel(DialogInputEvent* event)
{
    if (event->m_type != DialogInputEvent::TypeMouseWheel)
        return;
    if (ScrollBar* scrollbar = GetScrollbar())
        scrollbar->InputEvent(event);
}

int SelectionList::CalculateNumVisible() const
{
    float pitch = m_itemHeight + m_itemGap;
    // A zero pitch would ask for endless rows.
    if (!(pitch > 0.0f))
        return 0;
    return TruncateToInt(m_h / pitch);
}

void SelectionList::CreateSelectionList()
{
    DialogWindow* window = FindDialogWindow(m_windowId);
    if (!window)
        return;
    int rows = CalculateNumVisible();
    bool needsScrollbar = rows < m_numItems;
    float rowWidth = needsScrollbar ? m_w - ScrollBarStrip : m_w;
    // Rows cover the whole height even with fewer items; the spare ones
    // hide themselves until items arrive.
    for (int row = 0; row < rows; ++row)
    {
        auto* item = new SelectionListItem;
        item->SetProperties(ItemName(row), m_x, m_y + static_cast<float>(row) * (m_itemHeight + m_itemGap), rowWidth,
                            m_itemHeight);
        item->m_listId = m_id;
        item->m_row = row;
        window->AddComponent(item);
    }

    m_scrollbarId = -1;
    if (!needsScrollbar)
        return;
    auto* scrollbar = new ScrollBar;
    scrollbar->SetProperties(ScrollbarName(), m_x + m_w - ScrollBarWidth, m_y, ScrollBarWidth, m_h);
    scrollbar->m_numRows = m_numItems;
    scrollbar->m_winSize = rows;
    m_scrollbarId = window->AddComponent(scrollbar);
}

void SelectionList::RemoveSelectionList()
{
    if (DialogWindow* window = FindDialogWindow(m_windowId))
    {
        int row = 0;
        while (window->RemoveComponent(ItemName(row)))
            ++row;
        window->RemoveComponent(ScrollbarName());
    }
    m_scrollbarId = -1;
}

void SelectionList::UpdateSelectionList()
{
    DialogWindow* window = FindDialogWindow(m_windowId);
    if (!window)
        return;
    int rows = CalculateNumVisible();
    bool fits = rows >= m_numItems;

    DialogComponent* component = window->GetComponent(m_scrollbarId);
    auto* scrollbar = dynamic_cast<ScrollBar*>(component);
    // Ids are never reused: anything but our bar under its id is a broken
    // invariant, while nothing there means the window removed the bar.
    AppReleaseAssert(!component || scrollbar, "Assertion failed : 'scrollbar->m_type == TypeScrollbar'\n\n%s",
                     "lib/dialog/components/selection_list");
    if (!scrollbar)
    {
        m_scrollbarId = -1;
        if (fits)
            return;
    }
    else if (!fits)
    {
        // A list scrolled to its end stays there as items arrive; any other
        // view stays where it was, as far as the shorter list allows.
        bool atEnd = scrollbar->m_currentValue + scrollbar->m_winSize >= scrollbar->m_numRows;
        scrollbar->m_winSize = rows;
        scrollbar->m_numRows = m_numItems;
        scrollbar->SetCurrentValue(atEnd ? m_numItems - rows : scrollbar->m_currentValue);
        return;
    }
    // The bar comes or goes: the rows change width.
    RemoveSelectionList();
    CreateSelectionList();
}

SelectionListItem* SelectionList::GetItem(int index) const
{
    int row = index;
    if (ScrollBar* scrollbar = GetScrollbar())
        row -= scrollbar->m_currentValue;
    if (row < 0 || row >= m_numItems)
        return nullptr;
    auto* listItem = FindComponent<SelectionListItem>(m_windowId, ItemName(row));
    if (listItem)
        AppAssert(listItem->GetIndex() == index);
    return listItem;
}

ScrollBar* SelectionList::GetScrollbar() const
{
    return FindComponent<ScrollBar>(m_windowId, m_scrollbarId);
}

std::string SelectionList::ItemName(int row) const
{
    return m_name + "Item " + std::to_string(row);
}

std::string SelectionList::ScrollbarName() const
{
    return m_name + "Scrollbar";
}

void SelectionListItem::Render(DialogRenderEvent* event)
{
    const SelectionList* list = GetList();
    if (!list)
        return;
    int index = GetIndex();
    // Disabled, an empty row is skipped by hit testing too.
    m_enabled = index >= 0 && index < list->m_numItems;
    if (m_enabled)
        DialogComponent::Render(event);
}

void SelectionListItem::InputEvent(DialogInputEvent* event)
{
    DialogComponent::InputEvent(event);
    SelectionList* list = GetList();
    if (!list)
        return;
    if (event->LeftClick())
        list->m_selected = GetIndex();
    list->ScrollByWheel(event);
}

SelectionList* SelectionListItem::GetList() const
{
    return FindComponent<SelectionList>(m_windowId, m_listId);
}

ScrollBar* SelectionListItem::GetScrollbar() const
{
    const SelectionList* list = GetList();
    return list ? list->GetScrollbar() : nullptr;
}

int SelectionListItem::GetIndex() const
{
    const ScrollBar* scrollbar = GetScrollbar();
    return scrollbar ? m_row + scrollbar->m_currentValue : m_row;
}
