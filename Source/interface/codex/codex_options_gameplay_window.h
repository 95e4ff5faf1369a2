#pragma once

#include "interface/codex/codex_options_window.h"

// The gameplay page: the autosave interval and whether room areas are drawn.
class CodexOptionsGameplayWindow : public CodexOptionsSubWindow
{
public:
    static constexpr const char* LayoutName = "codex-optionsgameplay.txt";

    CodexOptionsGameplayWindow();

    void CreateComponents() override;
    // "Apply", then the sub-menu.
    void InputEvent(DialogInputEvent* event) override;

    // Minutes of real time, as typed.
    int m_autosaveInterval = 10;
    bool m_renderRooms = false;
};
