#pragma once

#include "gucci/input.h"
#include "text/lstring.h"
#include "tosser/llist.h"

class JoypadManager;

// One button of a game controller.
class JoypadButton
{
public:
    enum Index
    {
        FaceLeft,
        FaceRight,
        FaceUp,
        FaceDown,
        DpadLeft,
        DpadRight,
        DpadUp,
        DpadDown,
        ThumbLeft,
        ThumbRight,
        BumperLeft,
        BumperRight,
        TriggerLeft,
        TriggerRight,
        Start,
        Back,
        Guide,
        NumButtons
    };

    // The index's name; an index outside the buttons is fatal.
    static LString GetButtonName(int index);
    // The index whose name equals the text exactly, or -1.
    static int GetButtonIndex(const LString& name);

    bool m_held = false;
    int m_value = 0;
    bool m_changed = false;
};

// One connected controller. Its driver fills the buttons each frame, calls
// GenerateEvents and keeps the previous states itself.
class JoypadInstance
{
public:
    static constexpr int NumAxes = 4;

    JoypadInstance() = default;
    virtual ~JoypadInstance();
    JoypadInstance(const JoypadInstance&) = delete;
    JoypadInstance& operator=(const JoypadInstance&) = delete;

    // Once, before the instance is handed to the manager.
    virtual void Initialise(int portId);
    // Drops the events of the frame once they have been collected.
    virtual void Advance();

    // An event for every button whose held flag differs from its previous one.
    void GenerateEvents();

    int m_joypadPortId = -1;
    float m_axes[NumAxes] = {};
    JoypadButton m_buttons[JoypadButton::NumButtons];
    JoypadButton m_previousButtons[JoypadButton::NumButtons];
    LList<InputEvent*> m_events;
};

// Reads one kind of controller and keeps its instances up to date.
class JoypadDriver
{
public:
    virtual ~JoypadDriver() = default;
    virtual void Initialise() = 0;
    // Once per frame, before the events are collected.
    virtual void Advance(JoypadManager* manager) = 0;
};
