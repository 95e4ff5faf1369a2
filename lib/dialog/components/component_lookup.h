#pragma once

#include <string>

#include "dialog/dialog_manager.h"
#include "dialog/dialog_window.h"

// Components refer to their window and to each other only by id or name,
// since a window may rebuild or remove any of them between two calls.

// The window with that id, or null.
inline DialogWindow* FindDialogWindow(int windowId)
{
    return g_dialogManager ? g_dialogManager->GetWindow(windowId) : nullptr;
}

// The window's component with that id when it is a T, else null.
template <class T>
T* FindComponent(int windowId, int componentId)
{
    DialogWindow* window = FindDialogWindow(windowId);
    return window ? dynamic_cast<T*>(window->GetComponent(componentId)) : nullptr;
}

// The window's newest component of that name when it is a T, else null.
template <class T>
T* FindComponent(int windowId, const std::string& name)
{
    DialogWindow* window = FindDialogWindow(windowId);
    return window ? dynamic_cast<T*>(window->GetComponent(name)) : nullptr;
}
