/*
 * Keeps an owned list of entries and a highlight index that joypad presses move with wrap-around.
 * The lower face button sends the parent window a callback event that names the menu and carries
 * the highlighted entry. Each draw lays the entries out top to bottom at a fixed pitch and asks
 * the window to render the ones overlapping the menu, marking the highlighted one.
 */
#include "dialog/components/menu.h"

#include "debug/debug_utils.h"
#include "dialog/components/clip_scope.h"
#include "dialog/components/component_lookup.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "dialog/dialog_window.h"
#include "gucci/joypad.h"

void Menu::AddOption(const std::string& name, const LString& caption, bool enabled)
{
    // The factory knows the entry's class; the menu only names the type.
    auto* item = static_cast<MenuItem*>(CreateDialogComponent(TypeMenuBoxItem));
    item->m_name = name;
    item->m_caption = caption;
    item->m_enabled = enabled;
    m_items.emplace_back(item);
}

void Menu::HandleMoveUp()
{
    if (m_items.empty())
        return;
    // Wraps round: in a list of 3 entries, moving up from 0 gives 2.
    --m_currentHighlight;
    if (m_currentHighlight < 0)
        m_currentHighlight = static_cast<int>(m_items.size()) - 1;
}

void Menu::HandleMoveDown()
{
    if (m_items.empty())
        return;
    // Moving down past the last entry wraps back to 0.
    ++m_currentHighlight;
    if (m_currentHighlight >= static_cast<int>(m_items.size()))
        m_currentHighlight = 0;
}

void Menu::HandleSelectCurrentItem()
{
    // An empty menu has nothing to choose; its highlight names no entry.
    if (m_items.empty())
        return;
    // A highlight left outside the list stops the program here rather than reading past it.
    AppReleaseAssert(m_currentHighlight >= 0 && m_currentHighlight < static_cast<int>(m_items.size()),
                     "m_items.ValidIndex(m_currentHighlight)");
    MenuItem* item = m_items[m_currentHighlight].get();
    if (!item->m_enabled)
        return;
    // The parent window must exist while the menu takes input; a missing one stops the program.
    DialogWindow* parent = FindDialogWindow(m_windowId);
    AppReleaseAssert(parent != nullptr, "parent");
    DialogInputEvent callback;
    callback.m_type = DialogInputEvent::TypeCallback;
    callback.m_componentId = m_id;
    // m_componentId names the menu, and m_component tells the window which entry was chosen.
    callback.m_component = item;
    parent->InputEvent(&callback);
}

void Menu::Render(DialogRenderEvent* event)
{
    DialogWindow* window = FindDialogWindow(m_windowId);
    if (!window)
        return;
    ClipScope clip(event->m_x, event->m_y, m_w, m_h);
    // Entries sit at a pitch of gap plus height: with the defaults, entry 2 starts at 5 + 2 * 35 =
    // 75 pixels below the menu's top.
    float top = m_gap;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
    {
        MenuItem* item = m_items[i].get();
        // Index and geometry are relative to the menu and are refreshed only here, so they hold
        // only after a draw.
        item->m_index = i;
        item->m_x = m_gap;
        item->m_y = top;
        item->m_w = m_w - 2.0f * m_gap;
        item->m_h = m_itemHeight;

        DialogRenderEvent itemEvent;
        itemEvent.m_component = item;
        itemEvent.m_x = event->m_x + m_gap;
        itemEvent.m_y = event->m_y + top;
        itemEvent.m_highlighted = i == m_currentHighlight;
        // Only entries whose rectangle overlaps the menu's are handed to the window; the rest keep
        // their layout but are not drawn.
        if (ClipScope::Overlaps(itemEvent.m_x, itemEvent.m_y, item->m_w, item->m_h, event->m_x, event->m_y, m_w, m_h))
            window->RenderEvent(&itemEvent);
        top += m_gap + m_itemHeight;
    }
}

void Menu::InputEvent(DialogInputEvent* event)
{
    // The base component sees every event first; only a joypad button press then drives the menu.
    DialogComponent::InputEvent(event);
    if (event->m_type != DialogInputEvent::TypeJoypadButtonDown)
        return;
    switch (event->m_key)
    {
        case JoypadButton::DpadUp:
            HandleMoveUp();
            break;
        case JoypadButton::DpadDown:
            HandleMoveDown();
            break;
        case JoypadButton::FaceDown:
            HandleSelectCurrentItem();
            break;
        default:
            break;
    }
}
