#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tosser/llist.h"

class DialogInputEvent;
class DialogRenderer;
class DialogWindow;
class InputEvent;
class SliceClock;

enum DialogMouseMode
{
    MouseModeNone = 0,
    MouseModeMoveWindow = 1,
    MouseModeComponent = 2,
    MouseModeResizeWidth = 3,
    MouseModeResizeHeight = 4,
    MouseModeResizeBoth = 5,
};

// Owns every dialog window, in front-to-back order, and turns each frame's
// mouse, key and joypad events into clicks, drags, wheel and key events for
// the right window and component. It moves and resizes windows dragged by
// their body, deletes closed windows and draws the rest through the skin.
// The one instance is g_dialogManager.
class DialogManager
{
public:
    // Presses and releases closer than this make a click; clicks closer than
    // the double-click time on the same component make a double click.
    static constexpr double ClickTime = 0.25;
    static constexpr double DoubleClickTime = 0.5;
    // The last pixels of a window's right and bottom edges resize it.
    static constexpr float ResizeBorder = 5.0f;

    DialogManager();
    ~DialogManager();
    DialogManager(const DialogManager&) = delete;
    DialogManager& operator=(const DialogManager&) = delete;

    // Takes the skin, deleting the previous one.
    void SetRenderer(DialogRenderer* renderer);
    DialogRenderer* GetRenderer() const { return m_renderer.get(); }
    // Where clicks and windows' timers are timed; the real clock unless a
    // test sets its own.
    void SetClock(SliceClock* clock);
    double Now() const;
    // Tells managers apart: each numbers its windows from 0, so an id kept
    // from an earlier manager may name another window in a later one.
    int GetSerial() const { return m_serial; }

    // Takes the window, puts it in front and builds its components; a window
    // opened from a parent is placed near it. Returns its id.
    int RegisterWindow(DialogWindow* window, DialogWindow* parent);
    // Null for a negative or unknown id.
    DialogWindow* GetWindow(int id) const;
    int LookupWindowId(const std::string& name) const;
    // The front-most window of that name that has not been closed: one
    // closed in this frame stays listed until the next Update.
    DialogWindow* FindOpenWindow(const std::string& name) const;
    void CloseWindow(int id);
    void CloseAllWindows();
    void WindowToFront(int id);
    void WindowToBack(int id);
    // -1 ends fullscreen.
    void WindowFullscreen(int id);
    // The front-most window under the mouse and its component hit first;
    // -1 for none.
    void LookUnderMouse(int& windowId, int& componentId) const;
    // The window that receives keys and joypad buttons, or -1.
    int GetWindowFocus() const;
    // Hands an event to a window by id, when it still exists.
    void SendEvent(int windowId, DialogInputEvent* event);

    // The pressed component while a button holds it, else the one under
    // the mouse.
    void GetHighlight(int& windowId, int& componentId) const;
    void GetMousePosition(float& x, float& y) const;

    // Routes the frame's input, updates the windows and deletes closed ones.
    void Update();
    // Back to front.
    void Render();

    int NumWindows() const { return m_windows.Size(); }

    // Windows the player cannot see take no input: while this is false,
    // Update routes no mouse, key or joypad event to them.
    bool m_takesInput = true;

    // Owned; the front window first.
    LList<DialogWindow*> m_windows;
    DialogMouseMode m_mouseMode = MouseModeNone;
    int m_mouseButton = -1;
    int m_pressedWindowId = -1;
    int m_pressedComponentId = -1;
    int m_nextWindowId = 0;
    DialogMouseMode m_hoverMode = MouseModeNone;
    int m_fullscreenWindowId = -1;
    float m_grabX = 0.0f;
    float m_grabY = 0.0f;
    double m_mouseDownTime = 0.0;
    double m_lastClickTime = 0.0;
    // Where the last single click went: a double click needs the same.
    int m_lastClickWindowId = -1;
    int m_lastClickComponentId = -1;

private:
    void HandleMouseDown(const InputEvent& raw);
    void HandleMouseUp(const InputEvent& raw);
    void HandleMouseMove();
    void HandleMouseWheel();
    void HandleKeyEvent(const InputEvent& raw);
    void HandleJoypadEvent(const InputEvent& raw);
    // Moves or resizes the pressed window, or drags its component.
    void DragPressed();
    void UpdateHoverMode();
    // A mouse event for the pressed component, with its object and the
    // mouse relative to it when it still exists.
    void SendMouseEvent(int type, int button);
    void PlaceNearParent(DialogWindow* window, const DialogWindow* parent) const;
    // Front to back, taken before a walk that may open or close windows.
    std::vector<int> WindowIds() const;

    std::unique_ptr<DialogRenderer> m_renderer;
    SliceClock* m_clock;
    int m_serial;
};

extern DialogManager* g_dialogManager;
