#pragma once

#include <string>

#include "dialog/dialog_window.h"

// A small window that asks for one line of text and, on Ok, hands it to a
// chosen component of a chosen window as a callback event.
class InputWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "input-window.txt";
    static constexpr int MaxInputLength = 32;

    void CreateComponents() override;
    void InputEvent(DialogInputEvent* event) override;

    void SetInitialInput(const std::string& text) { m_input = text; }
    void SetCallback(int windowId, int componentId);
    // Sends the text and closes; without the target window and component
    // the window stays open.
    void ClickOk();

    std::string m_input;
    int m_callbackWindowId = -1;
    int m_callbackComponentId = -1;
};
