#include "dialog/components/check_box.h"

#include "dialog/dialog_input_event.h"

void CheckBox::InputEvent(DialogInputEvent* event)
{
    // The window hears of the change through the click it receives anyway.
    if (event->LeftClick() && m_value)
        *m_value = !*m_value;
}

void CheckBox::RegisterBool(bool* value)
{
    m_value = value;
    m_enabled = true;
}
