/*
 * Implements a drop-down menu: a button holding text and value options that, when clicked, opens a
 * separate panel window whose rows are DropDownMenuOption components. Only one panel is tracked at
 * a time, by id in DropDownWindow's static state, checked against the dialog manager's serial. A
 * clicked row looks its menu up anew by window and component id and calls SelectOption, which
 * writes the bound int and sends a value-changed event to the menu's window; the row then closes
 * the panel.
 */
#include "dialog/components/drop_down_menu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "debug/debug_utils.h"
#include "dialog/components/component_lookup.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "gucci/window_manager.h"
#include "math/colour.h"
#include "math/math_utils.h"
#include "render/renderer.h"
#include "text/string_utils.h"

namespace
{

// A list taller than this share of the screen is split into columns.
constexpr double kListScreenShare = 0.8;
// Each column is this much wider than the menu, for the texts' margins.
constexpr float kColumnWidthFactor = 1.2f;
constexpr float kOptionLeft = 7.0f;
constexpr float kOptionTop = 10.0f;
// The room the rows leave below the last one, with kOptionTop.
constexpr float kListExtraHeight = 15.0f;
constexpr float kArrowInsetFar = 14.0f;
constexpr float kArrowInsetNear = 6.0f;
constexpr float kArrowHalfSize = 4.0f;

// How many columns keep n rows of height h within the screen's share. A
// list never has more columns than options to fill them.
int CountColumns(float h, int n)
{
    // With a screen 1000 high a column may be 800 high; 50 rows of 20 make 1000, so floor(1.25) +
    // 1 gives 2 columns. No window manager gives 1, and with no options max keeps 1.
    double perColumn = g_windowManager ? g_windowManager->m_screenH * kListScreenShare : 0.0;
    double columns = perColumn > 0.0 ? std::floor(h * n / perColumn) + 1.0 : 1.0;
    if (!(columns >= 1.0))
        return 1;
    if (columns >= n)
        return std::max(n, 1);
    return static_cast<int>(columns);
}

}  // namespace

// -1 means no list is tracked; the serial is the manager's as read when the list was registered.
int DropDownWindow::s_windowId = -1;
int DropDownWindow::s_managerSerial = 0;

// Stays disabled, drawn as a shaded box, until RegisterInt binds a non-null int.
DropDownMenu::DropDownMenu(bool sorting) : m_sorting(sorting)
{
    m_type = TypeDropDownMenu;
    m_enabled = false;
}

void DropDownMenu::Render(DialogRenderEvent* event)
{
    if (!g_renderer)
        return;
    if (!m_enabled)
    {
        g_renderer->RectFill(event->m_x, event->m_y, m_w, m_h, Colour(0, 0, 0, 50));
        return;
    }
    if (DialogRenderer* skin = g_dialogManager ? g_dialogManager->GetRenderer() : nullptr)
        skin->RenderButton(event);
    float right = event->m_x + m_w;
    float centre = event->m_y + m_h * 0.5f;
    // The arrow's base runs from 14 to 6 pixels in from the right edge at the middle minus 4; its
    // tip is 10 in, at the middle plus 4.
    g_renderer->Triangle(right - kArrowInsetFar, centre - kArrowHalfSize, right - kArrowInsetNear,
                         centre - kArrowHalfSize, right - (kArrowInsetFar + kArrowInsetNear) * 0.5f,
                         centre + kArrowHalfSize, White);
}

void DropDownMenu::InputEvent(DialogInputEvent* event)
{
    DialogComponent::InputEvent(event);
    // A click on an open menu opens it anew rather than closing it.
    if (event->LeftClick())
    {
        RemoveMenu();
        CreateMenu(-1, -1);
    }
}

void DropDownMenu::SelectOption(int value)
{
    // -1 when no option has the value; the caption then falls back to the menu's name.
    m_selected = FindValue(value);
    m_caption = m_selected == -1 ? MakeLString(m_name) : m_options[m_selected].m_text;
    // A value no option has is kept, so a setting the menu cannot show
    // survives being shown.
    if (m_value && value != -1)
        *m_value = value;
    // The event goes out on every call, -1 included, whenever the owning window exists.
    if (!FindDialogWindow(m_windowId))
        return;
    DialogInputEvent changed;
    changed.m_type = DialogInputEvent::TypeValueChanged;
    changed.m_componentId = m_id;
    changed.m_key = value;
    changed.m_string = m_name;
    g_dialogManager->SendEvent(m_windowId, &changed);
}

void DropDownMenu::RegisterInt(int* value)
{
    m_value = value;
    // A null binding disables the menu; a real one enables it and shows its current value, which
    // also sends a changed event.
    if (!value)
    {
        Disable();
        return;
    }
    m_enabled = true;
    SelectOption(*value);
}

void DropDownMenu::AddOption(const LString& text, int value)
{
    // NextValue draws from a counter that starts at 0 and is reset by Empty; explicit values leave
    // the counter alone.
    if (value == NextValue)
        value = m_nextValue++;
    auto at = m_options.end();
    if (m_sorting)
    {
        // Inserts before the first option whose text compares greater ignoring case, so options
        // with equal text keep the order they were added in.
        at = std::find_if(m_options.begin(), m_options.end(),
                          [&](const DropDownOptionData& option) { return stricmp(option.m_text, text) > 0; });
    }
    m_options.insert(at, {text, value});
}

void DropDownMenu::Empty()
{
    m_options.clear();
    m_nextValue = 0;
    // Shows no selection and sends a -1 change; the bound int keeps its value, since -1 is never
    // written to it.
    SelectOption(-1);
}

int DropDownMenu::FindValue(int value) const
{
    for (int i = 0; i < GetNumOptions(); ++i)
    {
        if (m_options[i].m_value == value)
            return i;
    }
    return -1;
}

int DropDownMenu::GetSelectionValue() const
{
    return m_selected == -1 ? -1 : m_options[m_selected].m_value;
}

LString DropDownMenu::GetSelectionName() const
{
    return m_selected == -1 ? LString() : m_options[m_selected].m_text;
}

bool DropDownMenu::SelectOption2(const LString& text)
{
    for (const DropDownOptionData& option : m_options)
    {
        if (stricmp(option.m_text, text) == 0)
        {
            SelectOption(option.m_value);
            return true;
        }
    }
    return false;
}

int DropDownMenu::CreateMenu(int x, int y)
{
    DialogWindow* parent = FindDialogWindow(m_windowId);
    // Aborts with a black box report when the menu's window is gone.
    AppAssert(parent);
    DropDownWindow* list = DropDownWindow::CreateDropDownWindow(m_windowId);
    // Negative coordinates open the list just right of the menu's right edge, level with its top.
    if (x < 0 || y < 0)
        list->SetPosition(parent->m_x + m_x + m_w, parent->m_y + m_y);
    else
        list->SetPosition(static_cast<float>(x), static_cast<float>(y));
    m_menuWindowId = list->m_id;

    int count = GetNumOptions();
    int columns = CountColumns(m_h, count);
    int rows = (count + columns - 1) / columns;
    list->SetSize(kColumnWidthFactor * m_w * columns, static_cast<float>(rows) * m_h + kListExtraHeight);

    // Columns sit a menu's width apart, though each is wider: the rows of
    // one column overlap the next one's margin.
    float optionWidth = std::trunc(kColumnWidthFactor * m_w - 4.0f) - 10.0f;
    for (int j = 0; j < count; ++j)
    {
        auto* option = new DropDownMenuOption;
        // Options fill each column top to bottom first: with 25 rows, option 30 is the sixth row
        // of the second column.
        option->SetProperties(m_name + " " + std::to_string(j), static_cast<float>(j / rows) * m_w + kOptionLeft,
                              static_cast<float>(j % rows) * m_h + kOptionTop, optionWidth, m_h,
                              m_options[j].m_text, U" ");
        option->SetParentMenu(m_windowId, m_id, m_options[j].m_value);
        list->AddComponent(option);
    }

    if (g_windowManager)
    {
        auto screenW = static_cast<float>(g_windowManager->m_screenW);
        auto screenH = static_cast<float>(g_windowManager->m_screenH);
        // A list that runs past the bottom or right edge is moved back until its far edge meets
        // the screen's.
        if (list->m_y + list->m_h > screenH)
            list->m_y = screenH - list->m_h;
        if (list->m_x + list->m_w > screenW)
            list->m_x = screenW - list->m_w;
    }
    return list->m_id;
}

void DropDownMenu::RemoveMenu()
{
    DropDownWindow::RemoveDropDownWindow();
}

bool DropDownMenu::IsMenuVisible() const
{
    return dynamic_cast<DropDownWindow*>(FindDialogWindow(m_menuWindowId)) != nullptr;
}

DropDownWindow* DropDownWindow::CreateDropDownWindow(int parentWindowId)
{
    // The tracked list closes first, so a new one replaces it.
    RemoveDropDownWindow();
    auto* list = new DropDownWindow(parentWindowId);
    list->SetName("DropDownWindow");
    list->m_panel = true;
    s_windowId = g_dialogManager->RegisterWindow(list, nullptr);
    // Kept so GetOpenWindow can drop the stored id once the manager reports a different serial.
    s_managerSerial = g_dialogManager->GetSerial();
    return list;
}

void DropDownWindow::RemoveDropDownWindow()
{
    if (DropDownWindow* list = GetOpenWindow())
        g_dialogManager->CloseWindow(list->m_id);
    s_windowId = -1;
}

DropDownWindow* DropDownWindow::GetOpenWindow()
{
    if (!g_dialogManager || g_dialogManager->GetSerial() != s_managerSerial)
        s_windowId = -1;
    return dynamic_cast<DropDownWindow*>(FindDialogWindow(s_windowId));
}

bool DropDownWindow::Update()
{
    // A list stays open after its parent window is gone only until its next update.
    if (!FindDialogWindow(m_parentWindowId))
        RemoveDropDownWindow();
    return DialogWindow::Update();
}

void DropDownWindow::Render()
{
    if (g_renderer)
        g_renderer->RectFill(m_x, m_y, m_w, m_h, Colour(0, 0, 0, 200));
    DialogWindow::Render();
}

void DropDownMenuOption::Render(DialogRenderEvent* event)
{
    if (!g_renderer)
        return;
    if (event->m_highlighted)
        g_renderer->RectFill(event->m_x, event->m_y, m_w, m_h, Colour(100, 100, 200, 100));
    if (DialogRenderer* skin = g_dialogManager ? g_dialogManager->GetRenderer() : nullptr)
        skin->RenderCaption(event);
}

void DropDownMenuOption::InputEvent(DialogInputEvent* event)
{
    DialogComponent::InputEvent(event);
    // The press is the first event a row hears, so the button going down
    // chooses. The menu may have been rebuilt away since the list opened.
    auto* menu = FindComponent<DropDownMenu>(m_parentWindowId, m_parentMenuId);
    if (!menu)
        return;
    // Writes the bound int and notifies the menu's window, then closes the list this row belongs
    // to.
    menu->SelectOption(m_value);
    DropDownWindow::RemoveDropDownWindow();
}

void DropDownMenuOption::SetParentMenu(int windowId, int menuId, int value)
{
    m_parentWindowId = windowId;
    m_parentMenuId = menuId;
    m_value = value;
}
