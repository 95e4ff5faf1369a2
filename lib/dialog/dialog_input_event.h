#pragma once

#include <string>

class DialogComponent;

// What windows and components are told of the mouse, keys, joypads and of
// each other, one event at a time.
class DialogInputEvent
{
public:
    enum Type
    {
        TypeMouseDown = 0,
        TypeMouseDrag = 1,
        TypeMouseUp = 2,
        TypeMouseClick = 3,
        TypeMouseDoubleClick = 4,
        TypeMouseWheel = 5,
        TypeKeyDown = 6,
        TypeKeyUp = 7,
        TypeJoypadButtonDown = 8,
        TypeJoypadButtonUp = 9,
        TypeValueChanged = 10,
        TypeCallback = 11,
    };

    // A double click is neither.
    bool LeftClick() const { return m_type == TypeMouseClick && m_key == 0; }
    bool RightClick() const { return m_type == TypeMouseClick && m_key == 2; }

    int m_type = -1;
    // The mouse button (0 left, 2 right), the key code, the joypad button, or
    // a drop-down menu's new value.
    int m_key = -1;
    int m_componentId = -1;
    int m_deviceIndex = -1;
    // The mouse relative to the component's top-left corner on the screen.
    float m_localMouseX = 0.0f;
    float m_localMouseY = 0.0f;
    float m_wheel = 0.0f;
    // The step of an input scroller's callback.
    float m_amount = 0.0f;
    std::string m_string;
    // Valid only until the event's window rebuilds its components: it is
    // cleared then, and handlers look the component up by id.
    DialogComponent* m_component = nullptr;
};
