/*
 * Names the joypad buttons and turns changes in a controller's held buttons into InputEvents. The
 * instance owns those events until its Advance deletes them. A driver fills m_buttons and calls
 * GenerateEvents, the manager collects m_events, and Advance drops them.
 */
#include "gucci/joypad.h"

#include "debug/debug_utils.h"

namespace
{
constexpr const char* s_buttonNames[] = {
    "FaceLeft",   "FaceRight",   "FaceUp",      "FaceDown",     "DpadLeft", "DpadRight",
    "DpadUp",     "DpadDown",    "ThumbLeft",   "ThumbRight",   "BumperLeft", "BumperRight",
    "TriggerLeft", "TriggerRight", "Start",     "Back",         "Guide",
};
// A name added to or missing from the enum fails this check at compile time.
static_assert(sizeof(s_buttonNames) / sizeof(s_buttonNames[0]) == JoypadButton::NumButtons);

const LString* ButtonNames()
{
    // The strings are built on the first call only; static local initialisation runs once.
    static const LString* names = [] {
        static LString built[JoypadButton::NumButtons];
        for (int i = 0; i < JoypadButton::NumButtons; ++i)
            built[i] = MakeLString(s_buttonNames[i]);
        return built;
    }();
    return names;
}
} // namespace

LString JoypadButton::GetButtonName(int index)
{
    AppReleaseAssert(index >= 0 && index < NumButtons, "index >= 0 && index < NumButtons (%d)", index);
    return ButtonNames()[index];
}

int JoypadButton::GetButtonIndex(const LString& name)
{
    for (int i = 0; i < NumButtons; ++i)
    {
        if (ButtonNames()[i] == name)
            return i;
    }
    return -1;
}

JoypadInstance::~JoypadInstance()
{
    m_events.EmptyAndDelete();
}

void JoypadInstance::Initialise(int portId)
{
    AppReleaseAssert(m_joypadPortId == -1, "m_joypadPortId == -1 (port %d)", m_joypadPortId);
    m_joypadPortId = portId;
}

void JoypadInstance::Advance()
{
    m_events.EmptyAndDelete();
}

void JoypadInstance::GenerateEvents()
{
    for (int i = 0; i < JoypadButton::NumButtons; ++i)
    {
        // m_previousButtons is only read here, so the caller must update it. m_changed is set for
        // buttons that changed but is never cleared here.
        if (m_buttons[i].m_held == m_previousButtons[i].m_held)
            continue;
        m_buttons[i].m_changed = true;
        auto* event = new InputEvent(m_buttons[i].m_held ? InputJoypadButtonDown : InputJoypadButtonUp, i);
        event->m_deviceId = m_joypadPortId;
        m_events.PutDataAtEnd(event);
    }
}
