#pragma once

#include "interface/codex/codex_options_window.h"

// The graphics page: resolution, full screen or windowed, and the filter
// (none, multisampled, supersampled). Applying re-creates the display with
// every graphics asset, closes the book and asks for a confirmation that
// reverts the change unless given within 15 seconds.
class CodexOptionsGraphicsWindow : public CodexOptionsSubWindow
{
public:
    static constexpr const char* LayoutName = "codex-optionsgraphics.txt";
    enum Filtering
    {
        FilteringNone = 0,
        FilteringMultiSampled = 1,
        FilteringSuperSampled = 2,
    };

    CodexOptionsGraphicsWindow();

    void CreateComponents() override;
    // "Apply", then the sub-menu.
    void InputEvent(DialogInputEvent* event) override;

    // Re-creates the window at the size (0 x 0: the suggested one) and mode,
    // falling back once to the preferences' settings, rebuilds the graphics
    // assets, stores what was used in the preferences and closes the book.
    static void NewWindowSetup(int width, int height, bool windowed);
    static void ResetFonts();
    // The interface's sprite sheet and the letter paper, for a new display.
    static void ResetInterface();
    static void ResetDialogs();
    static void ResetLanguage();
    // The other window mode at the preferences' size, to be confirmed.
    static void ToggleWindowed();

    // 0 automatic, i + 1 the window manager's resolution i.
    int m_resolution = 0;
    int m_filtering = FilteringNone;
    bool m_windowed = false;

private:
    void Apply();
    // The preferences' resolution as an option of the "Resolution" menu.
    static int ResolutionOption();
};
