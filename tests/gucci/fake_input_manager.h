#pragma once

#include "gucci/input.h"

// An input manager without a window system: tests set the mouse and fill
// the frame's event list by hand.
class FakeInputManager : public InputManager
{
public:
    ~FakeInputManager() override { m_events.EmptyAndDelete(); }

    void ResetWindowHandle() override {}
    void WaitEvent() override {}
    int EventHandler(unsigned int, unsigned int, int, void*) override { return -1; }

    // Appends one raw event to this frame's list.
    void Add(int type, int keyCode = -1) { m_events.PutDataAtEnd(new InputEvent(type, keyCode)); }
    // Moves the mouse and lists the move, as a frame of real input would.
    void MoveTo(int x, int y)
    {
        m_mouseX = x;
        m_mouseY = y;
        Add(InputMouseMove);
    }
    // Lists a press and a release of the key, which types the character
    // (0 for a key that types nothing).
    void AddKeyStroke(int keyCode, int character)
    {
        PressKey(keyCode, character);
        Add(InputKeyDown, keyCode);
        ReleaseKey(keyCode);
        Add(InputKeyUp, keyCode);
    }
    // Starts a new frame with no events.
    void Clear() { m_events.EmptyAndDelete(); }
};
