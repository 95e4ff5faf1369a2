#pragma once

#include <array>
#include <string>

#include "tosser/llist.h"

// The state of the keyboard, one byte per key code (gucci/key_codes.h).
extern unsigned char g_keys[256];       // 1 while the key is held
extern unsigned char g_keyDeltas[256];  // 1 when pressed during the last frame
extern double g_keyDownTime[256];       // GetHighResTime of the last press
extern const std::array<std::string, 256> g_keyNames;

// The name of a key code from 0 to KEY_META; any other code is fatal.
const char* GetKeyName(int keyCode);
// The first key code whose name equals the text in any case, or -1.
int GetKeyId(const char* name);

enum InputEventType
{
    InputMouseDown = 1,
    InputMouseUp = 2,
    InputMouseMove = 3,
    InputMouseWheel = 4,
    InputKeyDown = 5,
    InputKeyUp = 6,
    InputJoypadButtonDown = 7,
    InputJoypadButtonUp = 8,
};

// One discrete input event of a frame, owned by the list holding it.
class InputEvent
{
public:
    InputEvent(int type, int keyCode) : m_type(type), m_keyCode(keyCode) {}

    int m_type;
    // The key code; the mouse button (0 left, 2 right); -1 for moves and
    // the wheel; the joypad button index.
    int m_keyCode;
    // -1 for keyboard and mouse, else the joypad's port.
    int m_deviceId = -1;
};

// Turns the window system's input into the state the game polls once per
// frame, and into the frame's list of events for the dialog windows. The
// window manager's Flip feeds it every event; Advance then closes the frame.
class InputManager
{
public:
    static constexpr int MouseLeft = 0;
    static constexpr int MouseRight = 2;

    static InputManager* Create();

    InputManager();
    virtual ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    virtual void ResetWindowHandle() = 0;
    // Blocks until an event is waiting, leaving it to the next poll.
    virtual void WaitEvent() = 0;
    // 0 when the event was handled, -1 when it is someone else's.
    virtual int EventHandler(unsigned int eventType, unsigned int, int, void* event) = 0;
    // Moves the pointer without losing this frame's movement.
    virtual void SetMousePos(int x, int y);
    // Once per frame, after the dialog windows have taken their events.
    virtual void Advance();

    // The character the key typed when last pressed, 0 for a key that types
    // nothing (shift, arrows, enter).
    int GetKeyAscii(int keyCode) const;
    // Whether the button (MouseLeft, MouseRight) went down this frame: the
    // polled edge, or a press released again within the frame, which the
    // polled state never saw.
    bool ButtonWentDown(int button) const;

    bool m_lmbOld = false, m_mmbOld = false, m_rmbOld = false;
    int m_mouseOldX = 0, m_mouseOldY = 0, m_mouseOldZ = 0;
    int m_numKeysDown = 0;
    unsigned char m_keyNewDeltas[256] = {};
    LList<InputEvent*> m_newEvents;
    bool m_windowHasFocus = true;
    // The window was closed; the game ends after the frame.
    bool m_quitRequested = false;

    bool m_lmb = false, m_mmb = false, m_rmb = false;
    bool m_lmbClicked = false, m_mmbClicked = false, m_rmbClicked = false;
    bool m_lmbUnClicked = false, m_mmbUnClicked = false, m_rmbUnClicked = false;
    int m_mouseX = 0, m_mouseY = 0;
    // Wheel position: +1 per click up, -1 per click down.
    int m_mouseZ = 0;
    int m_mouseVelX = 0, m_mouseVelY = 0, m_mouseVelZ = 0;
    // This frame's events, after Advance.
    LList<InputEvent*> m_events;

protected:
    // The key state changes every implementation shares.
    void PressKey(int keyCode, int character);
    void ReleaseKey(int keyCode);
    void QueueEvent(int type, int keyCode) { m_newEvents.PutDataAtEnd(new InputEvent(type, keyCode)); }

    int m_keyCharacters[256] = {};
};

extern InputManager* g_inputManager;
