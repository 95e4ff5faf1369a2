#pragma once

#include "interface/codex/codex_window.h"
#include "render/multi_line_text.h"
#include "tosser/fast_list.h"

// The book's first page: what the player can do (the campaign's
// introduction, a new prison, loading and saving, the save folder, the
// named characters, time-lapse recording, options, help, leaving the game),
// the version, the web pages and the message of the day. The list follows
// the campaign and the recorder as they are when the page is built.
class CodexMainWindow : public CodexWindow
{
public:
    CodexMainWindow();
    ~CodexMainWindow() override;

    void CreateComponents() override;
    // The version, the web address, the link buttons and the message.
    void RenderEvent(DialogRenderEvent* event) override;
    // A row acts by its key; a link button opens its page.
    void InputEvent(DialogInputEvent* event) override;

    // The campaign from its first chapter, its saved progress wiped.
    static void RunIntroduction();
    // Wraps the message of the day once it has arrived.
    void ProcessMOTD(float width, float size);
    void RenderMotd(DialogRenderEvent* event);

    // The message without its link tags.
    MultiLineText m_motd;
    // Owned.
    FastList<URLInfo*> m_motdLinks;

private:
    static void ActOnRow(const std::string& key);
};
