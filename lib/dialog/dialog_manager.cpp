/*
 * Owns the open dialog windows and turns raw mouse, key and joypad input into DialogInputEvents
 * for them. m_windows is kept front to back: index 0 is the front window. Hit tests start at the
 * front, and rendering walks the ids from back to front. A press records the pressed window and
 * component; later moves either move or resize that window or send drag events to that component.
 * The release sends the up event, then a click or double click chosen by time and target. Each
 * Update dispatches the frame's input, updates every window, deletes the ones that have shut down,
 * and keeps a fullscreen window at the back.
 */
#include "dialog/dialog_manager.h"

#include <cmath>

#include "debug/slice_clock.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "dialog/dialog_window.h"
#include "gucci/input.h"
#include "gucci/joypad_manager.h"
#include "gucci/window_manager.h"
#include "math/random.h"
#include "profiler/profiler.h"

DialogManager* g_dialogManager = nullptr;

namespace
{

// Without an input manager, the mouse reads as (0, 0).
float MouseX()
{
    return g_inputManager ? static_cast<float>(g_inputManager->m_mouseX) : 0.0f;
}

float MouseY()
{
    return g_inputManager ? static_cast<float>(g_inputManager->m_mouseY) : 0.0f;
}

bool Contains(float x, float y, float w, float h, float pointX, float pointY)
{
    // Both edges count as inside: a window at x 0 and 100 wide contains x 100.
    return x <= pointX && pointX <= x + w && y <= pointY && pointY <= y + h;
}

// Times a window's work under its name while the profiler runs.
class ProfileScope
{
public:
    // Starts on construction and ends on destruction. With copying deleted, each start pairs with
    // exactly one end. The name is kept as a copy, so the end call does not depend on the window
    // still being alive.
    explicit ProfileScope(const std::string& name) : m_name(name)
    {
        if (g_profiler)
            g_profiler->StartProfile(m_name.c_str());
    }
    ~ProfileScope()
    {
        if (g_profiler)
            g_profiler->EndProfile(m_name.c_str());
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    std::string m_name;
};

int NextManagerSerial()
{
    static int serial = 0;
    // Numbers the managers made in this process, from 1.
    return ++serial;
}

}  // namespace

DialogManager::DialogManager()
    : m_renderer(std::make_unique<DialogRenderer>()), m_clock(&SliceClock::Real()), m_serial(NextManagerSerial())
{
}

DialogManager::~DialogManager()
{
    // Every window still in the list is deleted with the manager.
    m_windows.EmptyAndDelete();
}

void DialogManager::SetRenderer(DialogRenderer* renderer)
{
    m_renderer.reset(renderer);
}

void DialogManager::SetClock(SliceClock* clock)
{
    // A null clock brings back the real clock, so Now always has a clock to read.
    m_clock = clock ? clock : &SliceClock::Real();
}

double DialogManager::Now() const
{
    return m_clock->Now();
}

int DialogManager::RegisterWindow(DialogWindow* window, DialogWindow* parent)
{
    // Ids come from a rising counter and are not reused. CreateComponents runs before placement,
    // so the size it sets is the one that gets placed and clamped.
    window->m_id = m_nextWindowId++;
    if (parent)
        window->m_parentId = parent->m_id;
    m_windows.PutDataAtStart(window);
    window->CreateComponents();
    if (parent && window->m_x == 0.0f && window->m_y == 0.0f)
        PlaceNearParent(window, parent);

    // The left and top edges are clamped first, then the right and bottom. A 300-wide window at x
    // 1100 on a 1280 screen moves to 980; a window wider than the screen ends with a negative x.
    if (window->m_x < 0.0f)
        window->m_x = 0.0f;
    if (window->m_y < 0.0f)
        window->m_y = 0.0f;
    if (window->m_x + window->m_w > ScreenWidth())
        window->m_x = ScreenWidth() - window->m_w;
    if (window->m_y + window->m_h > ScreenHeight())
        window->m_y = ScreenHeight() - window->m_h;
    return window->m_id;
}

void DialogManager::PlaceNearParent(DialogWindow* window, const DialogWindow* parent) const
{
    // The child goes toward the side with more room, offset by g_random.frand(1.0f). On a 1280
    // screen with a parent at x 100 and 400 wide, and a 300-wide child: 640 - 100 = 540 > 150, so
    // the child's x lands from 100 across the parent's width. Vertical placement is truncated to
    // whole pixels.
    if (ScreenWidth() * 0.5f - parent->m_x > window->m_w * 0.5f)
        window->m_x = parent->m_x + g_random.frand(1.0f) * parent->m_w;
    else
        window->m_x = parent->m_x - g_random.frand(1.0f) * window->m_w;
    if (ScreenHeight() * 0.5f - parent->m_y > window->m_h * 0.5f)
        window->m_y = std::trunc(parent->m_y + g_random.frand(1.0f) * parent->m_h);
    else
        window->m_y = std::trunc(parent->m_y - g_random.frand(1.0f) * window->m_h * 0.5f);
}

DialogWindow* DialogManager::GetWindow(int id) const
{
    // Negative ids name no window; -1 stands for "none" throughout this class.
    if (id < 0)
        return nullptr;
    for (int i = 0; i < m_windows.Size(); ++i)
    {
        if (m_windows[i]->m_id == id)
            return m_windows[i];
    }
    return nullptr;
}

int DialogManager::LookupWindowId(const std::string& name) const
{
    // The first match from the front wins, even a window that has shut down; FindOpenWindow skips
    // those.
    for (int i = 0; i < m_windows.Size(); ++i)
    {
        if (m_windows[i]->m_name == name)
            return m_windows[i]->m_id;
    }
    return -1;
}

DialogWindow* DialogManager::FindOpenWindow(const std::string& name) const
{
    for (int i = 0; i < m_windows.Size(); ++i)
    {
        if (m_windows[i]->m_name == name && !m_windows[i]->HasShutdown())
            return m_windows[i];
    }
    return nullptr;
}

void DialogManager::CloseWindow(int id)
{
    if (DialogWindow* window = GetWindow(id))
        window->Close();
}

void DialogManager::CloseAllWindows()
{
    // Nothing is removed here; Update deletes each window once HasShutdown reports it.
    for (int i = 0; i < m_windows.Size(); ++i)
        m_windows[i]->Close();
}

void DialogManager::WindowToFront(int id)
{
    DialogWindow* window = GetWindow(id);
    int index = m_windows.FindData(window);
    // A window already at the front, or no window, leaves the order as it is.
    if (!window || index == 0)
        return;
    m_windows.RemoveData(index);
    m_windows.PutDataAtStart(window);
}

void DialogManager::WindowToBack(int id)
{
    DialogWindow* window = GetWindow(id);
    if (!window)
        return;
    m_windows.RemoveData(m_windows.FindData(window));
    m_windows.PutDataAtEnd(window);
}

void DialogManager::WindowFullscreen(int id)
{
    // The previous fullscreen window goes back to its minimum size and is centred.
    // m_fullscreenWindowId is already -1 while its HandleResize and Centralise run. Passing -1 or
    // a closed id just ends fullscreen.
    if (DialogWindow* current = GetWindow(m_fullscreenWindowId))
    {
        m_fullscreenWindowId = -1;
        current->m_w = current->m_minW;
        current->m_h = current->m_minH;
        current->HandleResize();
        current->Centralise();
    }
    m_fullscreenWindowId = -1;

    DialogWindow* window = GetWindow(id);
    if (!window)
        return;
    m_fullscreenWindowId = id;
    window->m_x = 0.0f;
    window->m_y = 0.0f;
    window->m_w = ScreenWidth();
    window->m_h = ScreenHeight();
    window->HandleResize();
    // The fullscreen window sits at the back, so other windows draw over it.
    WindowToBack(id);
}

void DialogManager::LookUnderMouse(int& windowId, int& componentId) const
{
    windowId = -1;
    componentId = -1;
    float mouseX = MouseX();
    float mouseY = MouseY();
    for (int i = 0; i < m_windows.Size(); ++i)
    {
        const DialogWindow* window = m_windows[i];
        // The front-most window that takes input and contains the mouse stops the search, even
        // when none of its components is hit, so windows behind it never see the mouse.
        if (window->m_ignoreInput || !Contains(window->m_x, window->m_y, window->m_w, window->m_h, mouseX, mouseY))
            continue;
        windowId = window->m_id;
        for (int c = 0; c < window->m_components.Size(); ++c)
        {
            const DialogComponent* component = window->m_components[c];
            // Component positions are relative to the window; the first enabled component in list
            // order that contains the mouse wins.
            if (component->m_enabled && Contains(window->m_x + component->m_x, window->m_y + component->m_y,
                                                 component->m_w, component->m_h, mouseX, mouseY))
            {
                componentId = component->m_id;
                return;
            }
        }
        return;
    }
}

int DialogManager::GetWindowFocus() const
{
    // Keys and joypads go to the pressed window while it exists. Otherwise they go to the
    // fullscreen window when the mouse is over it, since at the back it would never win the
    // front-most search below.
    if (GetWindow(m_pressedWindowId))
        return m_pressedWindowId;
    if (m_fullscreenWindowId != -1)
    {
        int windowId = -1;
        int componentId = -1;
        LookUnderMouse(windowId, componentId);
        if (windowId == m_fullscreenWindowId)
            return windowId;
    }
    for (int i = 0; i < m_windows.Size(); ++i)
    {
        if (!m_windows[i]->m_ignoreInput)
            return m_windows[i]->m_id;
    }
    return -1;
}

void DialogManager::SendEvent(int windowId, DialogInputEvent* event)
{
    if (DialogWindow* window = GetWindow(windowId))
        window->InputEvent(event);
}

void DialogManager::GetHighlight(int& windowId, int& componentId) const
{
    // While a component is held, the highlight stays on it even if the mouse leaves it.
    if (m_pressedWindowId != -1 && m_pressedComponentId != -1)
    {
        windowId = m_pressedWindowId;
        componentId = m_pressedComponentId;
        return;
    }
    LookUnderMouse(windowId, componentId);
}

void DialogManager::GetMousePosition(float& x, float& y) const
{
    x = MouseX();
    y = MouseY();
}

void DialogManager::Update()
{
    if (g_inputManager && m_takesInput)
    {
        // Raw events are handled in the order they arrived, and only while m_takesInput is set.
        for (int i = 0; i < g_inputManager->m_events.Size(); ++i)
        {
            const InputEvent& raw = *g_inputManager->m_events[i];
            switch (raw.m_type)
            {
                case InputMouseDown:
                    HandleMouseDown(raw);
                    break;
                case InputMouseUp:
                    HandleMouseUp(raw);
                    break;
                case InputMouseMove:
                    HandleMouseMove();
                    break;
                case InputMouseWheel:
                    HandleMouseWheel();
                    break;
                case InputKeyDown:
                case InputKeyUp:
                    HandleKeyEvent(raw);
                    break;
                default:
                    break;
            }
        }
    }
    if (g_joypadManager && m_takesInput)
    {
        LList<InputEvent*> joypadEvents;
        g_joypadManager->GetEvents(-1, joypadEvents);
        for (int i = 0; i < joypadEvents.Size(); ++i)
            HandleJoypadEvent(*joypadEvents[i]);
    }

    // The loop walks a snapshot of ids because window updates and the deletion below change
    // m_windows. Each id is looked up again, so a window deleted meanwhile is skipped. A window
    // that shuts down during its Update is deleted in the same pass; one already shut down is
    // deleted without updating.
    for (int id : WindowIds())
    {
        DialogWindow* window = GetWindow(id);
        if (!window)
            continue;
        if (!window->HasShutdown())
        {
            ProfileScope profile(window->m_name);
            window->Update();
        }
        if (window->HasShutdown())
        {
            m_windows.RemoveData(m_windows.FindData(window));
            delete window;
        }
    }

    // Other windows come to the front when pressed, so the fullscreen window is pushed back every
    // frame; once it is deleted, fullscreen ends.
    if (m_fullscreenWindowId != -1)
    {
        if (GetWindow(m_fullscreenWindowId))
            WindowToBack(m_fullscreenWindowId);
        else
            m_fullscreenWindowId = -1;
    }
}

void DialogManager::Render()
{
    ProfileScope dialogs("Dialogs");
    std::vector<int> ids = WindowIds();
    // Walking the front-to-back ids in reverse draws the back window first, so the front window
    // ends on top.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id)
    {
        DialogWindow* window = GetWindow(*id);
        if (!window || window->m_hidden)
            continue;
        ProfileScope profile(window->m_name);
        if (m_renderer)
            m_renderer->BeginRenderWindow(window);
        window->Render();
        window->RenderComponents();
        window->RenderOverlay();
        // Drawing may have closed or replaced the window.
        if (m_renderer && GetWindow(*id) == window)
            m_renderer->EndRenderWindow(window);
    }
}

void DialogManager::HandleMouseDown(const InputEvent& raw)
{
    int windowId = -1;
    int componentId = -1;
    LookUnderMouse(windowId, componentId);
    DialogWindow* window = GetWindow(windowId);
    if (!window)
        return;
    // The pressed window comes to the front, except a fullscreen window, which stays at the back.
    // The press time is kept for the click test on release.
    if (windowId != m_fullscreenWindowId)
        WindowToFront(windowId);
    m_pressedWindowId = windowId;
    m_mouseDownTime = Now();

    // The button is remembered so that later drag events carry it.
    if (componentId != -1)
    {
        m_pressedComponentId = componentId;
        m_mouseMode = MouseModeComponent;
        m_mouseButton = raw.m_keyCode;
        SendMouseEvent(DialogInputEvent::TypeMouseDown, raw.m_keyCode);
        return;
    }
    // A left press on a window's body takes the hover mode found on the last mouse move (move or
    // resize) and the grab offset. Other buttons on the body only set the pressed window.
    if (raw.m_keyCode == InputManager::MouseLeft && windowId != m_fullscreenWindowId)
    {
        m_mouseMode = m_hoverMode;
        m_grabX = MouseX() - window->m_x;
        m_grabY = MouseY() - window->m_y;
    }
}

void DialogManager::HandleMouseUp(const InputEvent& raw)
{
    if (m_pressedWindowId != -1 || m_pressedComponentId != -1)
    {
        int pressedWindowId = m_pressedWindowId;
        int pressedComponentId = m_pressedComponentId;
        SendMouseEvent(DialogInputEvent::TypeMouseUp, raw.m_keyCode);

        // Only a component is clicked: a press and release on a window's
        // body is no click.
        int windowId = -1;
        int componentId = -1;
        LookUnderMouse(windowId, componentId);
        double now = Now();
        // A click needs a pressed component, a release within ClickTime of the press, and the
        // mouse still over the same window and component. A second click on the same target within
        // DoubleClickTime becomes a double click and resets the record, so a third click counts as
        // single again.
        if (pressedComponentId != -1 && now - m_mouseDownTime < ClickTime && windowId == pressedWindowId &&
            componentId == pressedComponentId)
        {
            bool sameTarget = m_lastClickWindowId == windowId && m_lastClickComponentId == componentId;
            int type = DialogInputEvent::TypeMouseClick;
            if (sameTarget && now - m_lastClickTime < DoubleClickTime)
            {
                type = DialogInputEvent::TypeMouseDoubleClick;
                m_lastClickTime = 0.0;
                m_lastClickWindowId = -1;
                m_lastClickComponentId = -1;
            }
            else
            {
                m_lastClickTime = now;
                m_lastClickWindowId = windowId;
                m_lastClickComponentId = componentId;
            }
            SendMouseEvent(type, raw.m_keyCode);
        }
        m_pressedWindowId = -1;
        m_pressedComponentId = -1;
    }
    m_mouseMode = MouseModeNone;
    m_mouseButton = -1;
}

void DialogManager::SendMouseEvent(int type, int button)
{
    DialogWindow* window = GetWindow(m_pressedWindowId);
    DialogComponent* component = window ? window->GetComponent(m_pressedComponentId) : nullptr;
    // Only drag events reach a window when no component was pressed; they then carry the stored
    // component id and zero local coordinates.
    if (!component && type != DialogInputEvent::TypeMouseDrag)
        return;
    if (!window)
        return;
    DialogInputEvent event;
    event.m_type = type;
    event.m_key = button;
    event.m_componentId = m_pressedComponentId;
    if (component)
    {
        event.m_component = component;
        // Local coordinates are measured from the component's top-left corner on the screen.
        event.m_localMouseX = MouseX() - (window->m_x + component->m_x);
        event.m_localMouseY = MouseY() - (window->m_y + component->m_y);
    }
    window->InputEvent(&event);
}

void DialogManager::HandleMouseMove()
{
    // If the pressed window has gone mid-drag, the press is forgotten. Otherwise the drag goes on,
    // and the hover mode is recomputed only when no button is held, so the resize zone stays fixed
    // during a drag.
    if (m_mouseMode != MouseModeNone && !GetWindow(m_pressedWindowId))
    {
        m_mouseMode = MouseModeNone;
        m_pressedWindowId = -1;
        m_pressedComponentId = -1;
    }
    else
    {
        DragPressed();
        if (m_mouseMode != MouseModeNone)
            return;
    }
    UpdateHoverMode();
}

void DialogManager::DragPressed()
{
    DialogWindow* window = GetWindow(m_pressedWindowId);
    if (!window)
        return;
    switch (m_mouseMode)
    {
        case MouseModeMoveWindow:
            // Moving keeps the grab offset under the mouse, then ClampToScreen pulls the window
            // back onto the screen.
            window->m_x = MouseX() - m_grabX;
            window->m_y = MouseY() - m_grabY;
            window->ClampToScreen();
            break;
        case MouseModeComponent:
            SendMouseEvent(DialogInputEvent::TypeMouseDrag, m_mouseButton);
            break;
        case MouseModeResizeWidth:
            // The size runs from the window's corner to the mouse: a window at x 100 with the
            // mouse at 450 becomes 350 wide. HandleResize lets the window react to its new size.
            window->m_w = MouseX() - window->m_x;
            window->HandleResize();
            break;
        case MouseModeResizeHeight:
            window->m_h = MouseY() - window->m_y;
            window->HandleResize();
            break;
        case MouseModeResizeBoth:
            window->m_w = MouseX() - window->m_x;
            window->m_h = MouseY() - window->m_y;
            window->HandleResize();
            break;
        default:
            break;
    }
}

void DialogManager::UpdateHoverMode()
{
    int windowId = -1;
    int componentId = -1;
    LookUnderMouse(windowId, componentId);
    const DialogWindow* window = GetWindow(windowId);
    // Hovering over a component, over no window, or over the fullscreen window offers no move or
    // resize.
    if (!window || componentId != -1 || windowId == m_fullscreenWindowId)
    {
        m_hoverMode = MouseModeNone;
        return;
    }
    // Within ResizeBorder of the right or bottom edge the body resizes; elsewhere it moves the
    // window.
    bool nearRight = MouseX() >= window->m_x + window->m_w - ResizeBorder;
    bool nearBottom = MouseY() >= window->m_y + window->m_h - ResizeBorder;
    if (nearRight && nearBottom)
        m_hoverMode = MouseModeResizeBoth;
    else if (nearBottom)
        m_hoverMode = MouseModeResizeHeight;
    else if (nearRight)
        m_hoverMode = MouseModeResizeWidth;
    else
        m_hoverMode = MouseModeMoveWindow;
}

void DialogManager::HandleMouseWheel()
{
    int windowId = -1;
    int componentId = -1;
    LookUnderMouse(windowId, componentId);
    // The wheel goes to the window under the mouse rather than to the focus, with the hit
    // component's id, or -1 if none was hit.
    DialogWindow* window = GetWindow(windowId);
    if (!window)
        return;
    DialogInputEvent event;
    event.m_type = DialogInputEvent::TypeMouseWheel;
    event.m_componentId = componentId;
    event.m_wheel = g_inputManager ? static_cast<float>(g_inputManager->m_mouseVelZ) : 0.0f;
    window->InputEvent(&event);
}

void DialogManager::HandleKeyEvent(const InputEvent& raw)
{
    DialogInputEvent event;
    // Key events go to the window chosen by GetWindowFocus.
    event.m_type = raw.m_type == InputKeyDown ? DialogInputEvent::TypeKeyDown : DialogInputEvent::TypeKeyUp;
    event.m_key = raw.m_keyCode;
    SendEvent(GetWindowFocus(), &event);
}

void DialogManager::HandleJoypadEvent(const InputEvent& raw)
{
    DialogInputEvent event;
    if (raw.m_type == InputJoypadButtonDown)
        event.m_type = DialogInputEvent::TypeJoypadButtonDown;
    else if (raw.m_type == InputJoypadButtonUp)
        event.m_type = DialogInputEvent::TypeJoypadButtonUp;
    event.m_key = raw.m_keyCode;
    event.m_deviceIndex = raw.m_deviceId;
    SendEvent(GetWindowFocus(), &event);
}

std::vector<int> DialogManager::WindowIds() const
{
    // The ids come out in front-to-back order.
    std::vector<int> ids;
    ids.reserve(m_windows.Size());
    for (int i = 0; i < m_windows.Size(); ++i)
        ids.push_back(m_windows[i]->m_id);
    return ids;
}
