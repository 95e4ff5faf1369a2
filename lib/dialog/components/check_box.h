#pragma once

#include "dialog/dialog_component.h"

// Toggles a bool that belongs to the caller, which must outlive the box.
class CheckBox : public DialogComponent
{
public:
    void InputEvent(DialogInputEvent* event) override;

    void RegisterBool(bool* value);
    // False while nothing is bound.
    bool GetValue() const { return m_value && *m_value; }

    bool* m_value = nullptr;
};
