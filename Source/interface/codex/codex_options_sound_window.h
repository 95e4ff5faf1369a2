#pragma once

#include "interface/codex/codex_options_window.h"

// The sound page: master volume, mixing frequency and stereo swapping. A new
// frequency or swap restarts the sound output; a new volume goes straight to
// the mixer.
class CodexOptionsSoundWindow : public CodexOptionsSubWindow
{
public:
    static constexpr const char* LayoutName = "codex-optionssound.txt";

    CodexOptionsSoundWindow();

    void CreateComponents() override;
    // "Apply", then the sub-menu.
    void InputEvent(DialogInputEvent* event) override;

    // 0 to 255.
    int m_volume = 0;
    // In Hz, worked out from m_frequencyOption on Apply.
    int m_mixFrequency = 0;
    // 0 11025 Hz, 1 22050 Hz, 2 44100 Hz.
    int m_frequencyOption = 0;
    bool m_swapStereo = false;
    // Carried through as read: no control shows it.
    bool m_enableDsp = false;

private:
    void Apply();
};
