/*
 * Builds a one-line text prompt from its layout file and binds the typed text to the component
 * named InputField. A left click on Cancel closes the window. A left click on Ok sends the text as
 * a callback event to the window and component chosen with SetCallback, then closes. SetCallback
 * must run before Ok is clicked for the text to reach anyone.
 */
#include "dialog/components/input_window.h"

#include "dialog/components/component_lookup.h"
#include "dialog/components/input_field.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "text/string_utils.h"

void InputWindow::CreateComponents()
{
    // The layout's components exist only after this call, so the lookup of the field by name below
    // must follow it.
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    // A layout without a field of that name leaves the text editable only through SetInitialInput.
    if (auto* field = dynamic_cast<InputField*>(GetComponent("InputField")))
        field->RegisterString(&m_input, MaxInputLength);
}

void InputWindow::InputEvent(DialogInputEvent* event)
{
    DialogWindow::InputEvent(event);
    if (!event->LeftClick())
        return;
    const DialogComponent* component = GetComponent(event->m_componentId);
    if (!component)
        return;
    if (stricmp(component->m_name, "Cancel") == 0)
        Close();
    else if (stricmp(component->m_name, "Ok") == 0)
        ClickOk();
}

void InputWindow::SetCallback(int windowId, int componentId)
{
    m_callbackWindowId = windowId;
    m_callbackComponentId = componentId;
}

void InputWindow::ClickOk()
{
    DialogWindow* target = FindDialogWindow(m_callbackWindowId);
    if (!target || !target->GetComponent(m_callbackComponentId))
        return;
    DialogInputEvent callback;
    callback.m_type = DialogInputEvent::TypeCallback;
    callback.m_componentId = m_callbackComponentId;
    callback.m_string = m_input;
    target->InputEvent(&callback);
    // Closing comes only after the target has handled the event.
    Close();
}
