#pragma once

#include "interface/codex/codex_window.h"

// The pages that start the campaign at a chosen chapter or scene: each row
// shows its picture and its chapter's description, and "Play" starts the
// default campaign with the row's chapter or scene queued.
class CodexCampaignWindow : public CodexWindow
{
public:
    CodexCampaignWindow();

    void CreateComponents() override;
    void InputEvent(DialogInputEvent* event) override;
};

class CodexCutscenesWindow : public CodexWindow
{
public:
    CodexCutscenesWindow();

    void CreateComponents() override;
    void InputEvent(DialogInputEvent* event) override;
};
