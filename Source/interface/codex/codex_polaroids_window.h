#pragma once

#include "interface/codex/codex_window.h"

// The gallery of story photos: one icon per photo, the found ones showing
// their picture and the rest a blank card. Photos found since the last
// visit blink "NEW", and the gallery opens at the photo found last. Leaving
// it, by any way, counts every photo as seen.
class CodexPolaroidsWindow : public CodexWindow
{
public:
    CodexPolaroidsWindow();
    ~CodexPolaroidsWindow() override;

    void CreateComponents() override;
    // After the book's own drawing, an icon's "NEW" and the chosen one's outline.
    void RenderEvent(DialogRenderEvent* event) override;
    // "Close" shuts the whole book.
    void InputEvent(DialogInputEvent* event) override;

private:
    // Chooses the icon of the selection and scrolls it into view; the
    // icons are made anew on every resize.
    void ShowSelectedIcon();
};
