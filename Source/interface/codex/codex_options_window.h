#pragma once

#include <string>

#include "interface/codex/codex_window.h"

// The page that leads to the option pages: graphics, sound, gameplay and
// time-lapse recording.
class CodexOptionsWindow : public CodexWindow
{
public:
    CodexOptionsWindow();

    void CreateComponents() override;
    // A left click on a row turns to its option page.
    void InputEvent(DialogInputEvent* event) override;

    // The option page a row of the sub-menu leads to, or -1 for another key.
    static int ScreenOfRow(const std::string& key);
};

// The base of the option pages. Each shows the options page's rows again as
// a sub-menu; moving between option pages replaces the page on the stack, so
// one Escape always leads back to the options page. The pages keep what the
// controls show in members of their own, copied from the preferences when
// built and back only when applied.
class CodexOptionsSubWindow : public CodexWindow
{
public:
    // The key of the page's own row of the sub-menu.
    explicit CodexOptionsSubWindow(const char* ownRow);

    // The page's layout must be loaded first.
    void CreateComponents() override;
    // The title box, the caption lines of the options and the page's own row.
    void RenderEvent(DialogRenderEvent* event) override;

    // A left press on a row of the sub-menu turns to that option page; a
    // wheel turn, a drag or the click after the press turns nothing.
    void SubMenuInputEvent(DialogInputEvent* event);

protected:
    // A page's CreateComponents: its layout, the list and the title.
    void BuildOptionPage(const std::string& layout);
    // Whether the event is a left click on the component of that name.
    static bool ClickedOn(const DialogInputEvent* event, const char* name);

private:
    const char* m_ownRow;
};
