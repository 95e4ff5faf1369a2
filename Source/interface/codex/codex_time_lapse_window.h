#pragma once

#include "interface/codex/codex_options_window.h"
#include "render/multi_line_text.h"

// The time-lapse page: the camera, frame rate, game time between frames and
// picture quality of a recording, stored in the preferences, and the button
// that starts or stops one. Without frame buffer objects nothing can be
// recorded, and the page says so.
class CodexTimeLapseWindow : public CodexOptionsSubWindow
{
public:
    static constexpr const char* LayoutName = "codex-timelapse.txt";

    CodexTimeLapseWindow();

    void CreateComponents() override;
    void RenderEvent(DialogRenderEvent* event) override;
    // "Record" and "SaveSettings", then the sub-menu.
    void InputEvent(DialogInputEvent* event) override;

    void DisableOptions();
    void EnableOptions();
    // The five time-lapse preferences as the menus' choices; values no
    // choice stands for show the nearest or the first.
    void ReadTimeLapseSettings();
    // The menus' choices into the five time-lapse preferences.
    void SaveTimeLapseSettings();
    // Saves the settings, then stops a running recording or starts one.
    void ToggleTimeLapse();
    void StartTimeLapse();
    void StopTimeLapse();

    bool m_optionsEnabled = true;
    int m_camera = 0;
    int m_interval = 0;
    int m_fps = 0;
    int m_quality = 0;

    // The text wrapped to the canvas's full width in size-20 handwriting,
    // one line every 20 pixels, scrolling with the canvas.
    void RenderMultiLine(Canvas* canvas, const LString& text, float x, float y, float w, float h);

private:
    void SetOptionsEnabled(bool enabled);

    // The "UnsupportedError" text, wrapped once.
    MultiLineText m_unsupportedLines;
};
