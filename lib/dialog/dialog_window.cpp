/*
 * Implements the base window: its geometry, its owned component list, the title-bar close and
 * maximise buttons, and building components from a layout blueprint. Components are kept newest
 * first, with ids from a counter that never resets. m_generation counts rebuilds, so InputEvent
 * can tell when a component's own handler tore the list down. Resizing and maximising go through
 * HandleResize, which rebuilds every component at the new size. Drawing walks a snapshot of ids,
 * because drawing may add or remove components.
 */
#include "dialog/dialog_window.h"

#include <algorithm>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "dialog/interface_sound.h"
#include "gucci/window_manager.h"
#include "text/language_table.h"
#include "text/string_utils.h"

namespace
{

// Title buttons are 15-pixel squares 5 pixels below the top; close starts 22 pixels in from the
// right edge and maximise 44, so on a 300-wide window close spans x 278 to 293 and maximise 256 to
// 271.
constexpr float kTitleButtonSize = 15.0f;
constexpr float kTitleButtonTop = 5.0f;
constexpr float kCloseButtonInset = 22.0f;
constexpr float kMaximiseButtonInset = 44.0f;
// Pixels of a dragged window that stay on the screen.
constexpr float kOnScreenMargin = 5.0f;

void AddTitleButton(DialogWindow& window, const char* name, float inset, const char32_t* role)
{
    auto* button = DialogComponent::CreateDialogComponent(DialogComponent::TypeButton);
    // The position comes from the width at build time, so a width change needs a rebuild to move
    // the button; the caption is a single space.
    button->SetProperties(name, window.m_w - inset, kTitleButtonTop, kTitleButtonSize, kTitleButtonSize, U" ",
                          role);
    window.AddComponent(button);
}

// Layout keys are looked up lower-cased.
LString LowerCasePhrase(std::string key)
{
    // The key is taken by value, so lowering it in place changes only this copy.
    return LookupGlobalPhrase(strlwr(key));
}

}  // namespace

DialogWindow::~DialogWindow()
{
    m_components.EmptyAndDelete();
}

void DialogWindow::SetPosition(float x, float y)
{
    m_x = x;
    m_y = y;
}

void DialogWindow::SetSize(float w, float h)
{
    m_w = m_minW = w;
    m_h = m_minH = h;
}

void DialogWindow::Close()
{
    m_shutdown = true;
}

void DialogWindow::CreateComponents()
{
    // The id check matters: an unregistered window's -1 would otherwise match the manager's -1 for
    // "no fullscreen window" and lose its buttons.
    bool fullscreen = g_dialogManager && g_dialogManager->m_fullscreenWindowId == m_id && m_id != -1;
    if (fullscreen || m_panel)
        return;
    AddTitleButton(*this, CloseButtonName, kCloseButtonInset, U"close");
    AddTitleButton(*this, MaximiseButtonName, kMaximiseButtonInset, U"maximise");
}

void DialogWindow::RemoveComponents()
{
    // Detached before deleting, so nothing reached from a destructor walks
    // a list of deleted components.
    LList<DialogComponent*> doomed = m_components;
    m_components.Empty();
    // Bumping the generation lets an InputEvent that is still running learn that the component it
    // dispatched to has been deleted.
    ++m_generation;
    doomed.EmptyAndDelete();
}

bool DialogWindow::Update()
{
    // The base window only reports whether Close was called.
    return m_shutdown;
}

void DialogWindow::Render()
{
    DialogRenderer* renderer = g_dialogManager ? g_dialogManager->GetRenderer() : nullptr;
    if (!renderer)
        return;
    if (m_panel)
        renderer->RenderPanel(this);
    else
        renderer->RenderWindow(this);
}

void DialogWindow::RenderComponents()
{
    int highlightWindowId = -1;
    int highlightComponentId = -1;
    if (g_dialogManager)
        g_dialogManager->GetHighlight(highlightWindowId, highlightComponentId);
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    if (g_dialogManager)
        g_dialogManager->GetMousePosition(mouseX, mouseY);

    // Oldest first, from a snapshot: drawing may add or remove components.
    std::vector<int> ids = ComponentIds();
    for (auto id = ids.rbegin(); id != ids.rend(); ++id)
    {
        DialogComponent* component = GetComponent(*id);
        // A component removed by an earlier draw in this pass is skipped.
        if (!component)
            continue;
        DialogRenderEvent event;
        event.m_component = component;
        // Component coordinates are relative to the window: a component at (10, 20) in a window at
        // (100, 50) draws at (110, 70), and a mouse at (115, 75) gives local (5, 5).
        event.m_x = m_x + component->m_x;
        event.m_y = m_y + component->m_y;
        event.m_highlighted = highlightWindowId == m_id && highlightComponentId == component->m_id;
        event.m_localMouseX = mouseX - event.m_x;
        event.m_localMouseY = mouseY - event.m_y;
        RenderEvent(&event);
    }
}

void DialogWindow::RenderOverlay() {}

void DialogWindow::RenderEvent(DialogRenderEvent* event)
{
    event->m_component->Render(event);
}

void DialogWindow::InputEvent(DialogInputEvent* event)
{
    // Any press or release drops keyboard focus, so keys and joypad buttons reach no component
    // until something sets focus again.
    if (event->m_type == DialogInputEvent::TypeMouseDown || event->m_type == DialogInputEvent::TypeMouseUp)
        m_focusComponentId = -1;

    int generation = m_generation;
    DialogComponent* component = GetComponent(event->m_componentId);
    // After a mouse press or release focus is already -1, so this fallback serves only events that
    // name no component, such as keys.
    if (!component)
        component = GetComponent(m_focusComponentId);
    // The title buttons act only on a left click that named them directly, not on one reaching
    // them as the focus component.
    if (component && component->m_id == event->m_componentId && event->LeftClick())
    {
        if (stricmp(component->m_name, CloseButtonName) == 0)
        {
            PlayInterfaceSound("Cancel");
            Close();
            return;
        }
        if (stricmp(component->m_name, MaximiseButtonName) == 0)
        {
            Maximise();
            // Maximise rebuilds the components, deleting this button, so clearing m_component
            // tells the caller that the event's component is gone.
            event->m_component = nullptr;
            return;
        }
    }
    if (component)
        component->InputEvent(event);
    // The same holds when the component's own handler rebuilt the window.
    if (generation != m_generation)
        event->m_component = nullptr;
}

int DialogWindow::AddComponent(DialogComponent* component)
{
    component->m_windowId = m_id;
    // Ids only grow within a window, so an id kept across a rebuild finds nothing rather than a
    // different component.
    component->m_id = m_nextComponentId++;
    m_components.PutDataAtStart(component);
    return component->m_id;
}

DialogComponent* DialogWindow::GetComponent(int id) const
{
    // Negative ids, such as -1 for no focus, find nothing without a walk.
    if (id < 0)
        return nullptr;
    for (int i = 0; i < m_components.Size(); ++i)
    {
        if (m_components[i]->m_id == id)
            return m_components[i];
    }
    return nullptr;
}

DialogComponent* DialogWindow::GetComponent(const std::string& name) const
{
    for (int i = 0; i < m_components.Size(); ++i)
    {
        if (m_components[i]->m_name == name)
            return m_components[i];
    }
    return nullptr;
}

bool DialogWindow::RemoveComponent(int id)
{
    bool removed = false;
    // Walking backwards keeps the indices still to visit valid after each removal; every match is
    // deleted, and the result says whether any was.
    for (int i = m_components.Size() - 1; i >= 0; --i)
    {
        DialogComponent* component = m_components[i];
        if (component->m_id != id)
            continue;
        m_components.RemoveData(i);
        delete component;
        removed = true;
    }
    return removed;
}

bool DialogWindow::RemoveComponent(const std::string& name)
{
    bool removed = false;
    for (int i = m_components.Size() - 1; i >= 0; --i)
    {
        DialogComponent* component = m_components[i];
        if (component->m_name != name)
            continue;
        m_components.RemoveData(i);
        delete component;
        removed = true;
    }
    return removed;
}

void DialogWindow::MoveToBack(int id)
{
    DialogComponent* component = GetComponent(id);
    if (!component)
        return;
    // The end of the list is drawn first and hit last, so this puts the component under the
    // others.
    m_components.RemoveData(m_components.FindData(component));
    m_components.PutDataAtEnd(component);
}

void DialogWindow::MoveToFront(int id)
{
    DialogComponent* component = GetComponent(id);
    if (!component)
        return;
    m_components.RemoveData(m_components.FindData(component));
    m_components.PutDataAtStart(component);
}

void DialogWindow::ClampToScreen()
{
    // A 200-wide window dragged to x -300 snaps to x -195, leaving its right 5 pixels visible; on
    // the right, x is capped so its left 5 pixels stay on the screen.
    if (m_x + m_w < kOnScreenMargin)
        m_x = kOnScreenMargin - m_w;
    if (m_y + m_h < kOnScreenMargin)
        m_y = kOnScreenMargin - m_h;
    if (m_x > ScreenWidth() - kOnScreenMargin)
        m_x = ScreenWidth() - kOnScreenMargin;
    if (m_y > ScreenHeight() - kOnScreenMargin)
        m_y = ScreenHeight() - kOnScreenMargin;
}

void DialogWindow::HandleResize()
{
    // Never smaller than the minimum, whatever size the caller set.
    m_w = std::max(m_w, m_minW);
    m_h = std::max(m_h, m_minH);
    RemoveComponents();
    CreateComponents();
}

void DialogWindow::Maximise()
{
    // A second press restores: a window that exactly fills the screen goes back to its minimum
    // size, centred.
    if (m_w == ScreenWidth() && m_h == ScreenHeight())
    {
        m_w = m_minW;
        m_h = m_minH;
        HandleResize();
        Centralise();
        return;
    }
    m_x = 0.0f;
    m_y = 0.0f;
    m_w = ScreenWidth();
    m_h = ScreenHeight();
    HandleResize();
}

void DialogWindow::Centralise()
{
    // On a 1024-wide screen, a 300-wide window gets x = 512 - 150 = 362.
    m_x = ScreenWidth() * 0.5f - m_w * 0.5f;
    m_y = ScreenHeight() * 0.5f - m_h * 0.5f;
}

void DialogWindow::CreateFromBlueprint(const std::string& layoutName)
{
    DialogBlueprint blueprint;
    blueprint.LoadBlueprint(layoutName);
    CreateFromBlueprint(&blueprint);
}

void DialogWindow::CreateFromBlueprint(const DialogBlueprint* blueprint)
{
    // The minimum is the layout's size capped at the screen: a 1200-wide layout on a 1024-wide
    // screen gets a minimum of 1024. The current size only grows.
    m_minW = std::min(blueprint->m_width, ScreenWidth());
    m_minH = std::min(blueprint->m_height, ScreenHeight());
    m_w = std::max(m_w, m_minW);
    m_h = std::max(m_h, m_minH);

    m_name = blueprint->m_name;
    m_backgroundImage = blueprint->m_background;
    m_panel = blueprint->m_panel;
    // Without a caption, a window named "Options" looks up its title under "options_title".
    if (!blueprint->m_caption.empty())
        m_title = LookupGlobalPhrase(blueprint->m_caption);
    else if (!m_name.empty())
        m_title = LowerCasePhrase(m_name + "_title");

    for (int i = 0; i < blueprint->m_components.Size(); ++i)
    {
        const DialogComponentBlueprint* entry = blueprint->m_components[i];
        DialogComponent* component = DialogComponent::CreateDialogComponent(entry->m_type);
        // Each coordinate is resolved against the window's current width or height, already raised
        // to the minimum, so a rebuild after a resize lays the components out afresh.
        component->m_x = entry->m_x.GetPosition(m_w);
        component->m_w = entry->m_width.GetPosition(m_w);
        component->m_y = entry->m_y.GetPosition(m_h);
        component->m_h = entry->m_height.GetPosition(m_h);
        component->m_name = entry->m_name;
        if (!entry->m_caption.empty())
            component->m_caption = LookupGlobalPhrase(entry->m_caption);
        else if (!entry->m_name.empty())
            component->m_caption = LowerCasePhrase(m_name + "_" + entry->m_name);
        AddComponent(component);
    }
}

std::vector<int> DialogWindow::ComponentIds() const
{
    std::vector<int> ids;
    ids.reserve(m_components.Size());
    for (int i = 0; i < m_components.Size(); ++i)
        ids.push_back(m_components[i]->m_id);
    return ids;
}
