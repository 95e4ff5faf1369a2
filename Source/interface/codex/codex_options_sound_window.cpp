/*
 * Copies volume, stereo swap, DSP flag and mixing frequency from the preferences, binds the
 * controls and writes changes back on Apply. The frequency appears as a menu index and
 * kFrequencies maps it both ways. Apply treats two groups separately: changes to frequency, DSP or
 * swap restart the sound library, while a volume change goes straight to the master volume.
 */
#include "interface/codex/codex_options_sound_window.h"

#include "debug/debug_utils.h"
#include "dialog/components/check_box.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/components/input_slider.h"
#include "preferences.h"
#include "sound/sound_library_3d.h"
#include "sound/sound_system.h"
#include "startup.h"
#include "text/language_table.h"

namespace
{

constexpr const char* kOwnRow = "AudioOptions";
constexpr int kMaxVolume = 255;

// The menu's options in order; any other frequency shows as the default.
struct FrequencyOption
{
    int m_hertz;
    const char* m_key;
};
constexpr FrequencyOption kFrequencies[] = {
    {11025, "codex_options_11khz"},
    {22050, "codex_options_22khz"},
    {44100, "codex_options_44khz"},
};
constexpr int kDefaultFrequencyOption = 1;

int OptionOfFrequency(int hertz)
{
    // Linear search: 44100 gives option 2, and an unlisted 48000 gives the default option 1.
    for (int i = 0; i < static_cast<int>(std::size(kFrequencies)); ++i)
    {
        if (kFrequencies[i].m_hertz == hertz)
            return i;
    }
    return kDefaultFrequencyOption;
}

int FrequencyOfOption(int option)
{
    const bool listed = option >= 0 && option < static_cast<int>(std::size(kFrequencies));
    // Out-of-range options fall back to the default: option 5 gives 22050.
    return kFrequencies[listed ? option : kDefaultFrequencyOption].m_hertz;
}

}  // namespace

CodexOptionsSoundWindow::CodexOptionsSoundWindow() : CodexOptionsSubWindow(kOwnRow) {}

void CodexOptionsSoundWindow::CreateComponents()
{
    BuildOptionPage(LayoutName);
    m_volume = g_preferences.m_soundVolume;
    m_swapStereo = g_preferences.m_soundSwapStereo;
    m_enableDsp = g_preferences.m_soundEnableDsp;
    m_mixFrequency = g_preferences.m_soundMixFrequency;
    // An unlisted preference shows as 22050, and Apply would then store 22050.
    m_frequencyOption = OptionOfFrequency(m_mixFrequency);
    if (auto* volume = dynamic_cast<InputSlider*>(GetComponent("Volume")))
        volume->RegisterData(&m_volume, 0, kMaxVolume);
    if (auto* frequency = dynamic_cast<DropDownMenu*>(GetComponent("Frequency")))
    {
        for (const FrequencyOption& option : kFrequencies)
            frequency->AddOption(LookupGlobalPhrase(option.m_key));
        frequency->RegisterInt(&m_frequencyOption);
    }
    if (auto* swap = dynamic_cast<CheckBox*>(GetComponent("SwapStereo")))
        swap->RegisterBool(&m_swapStereo);
    else
        AppDebugOut("WARNING: Failed to activate checkbox '%s'\n", "SwapStereo");
}

void CodexOptionsSoundWindow::InputEvent(DialogInputEvent* event)
{
    CodexWindow::InputEvent(event);
    if (ClickedOn(event, "Apply"))
        Apply();
    SubMenuInputEvent(event);
}

void CodexOptionsSoundWindow::Apply()
{
    // Converted first, so the comparisons below are in Hz.
    m_mixFrequency = FrequencyOfOption(m_frequencyOption);
    // Captured before the restart block, which also writes the volume, so the second check still
    // sees the old value and still sets the master volume.
    const int volumeBefore = g_preferences.m_soundVolume;
    if (g_preferences.m_soundMixFrequency != m_mixFrequency || g_preferences.m_soundEnableDsp != m_enableDsp ||
        g_preferences.m_soundSwapStereo != m_swapStereo)
    {
        g_preferences.m_soundMixFrequency = m_mixFrequency;
        // The volume goes into the preferences before PreferredSoundSettings is read for the
        // restart.
        g_preferences.m_soundVolume = m_volume;
        g_preferences.m_soundSwapStereo = m_swapStereo;
        g_preferences.m_soundEnableDsp = m_enableDsp;
        // The sound system restarts from its own copy of the settings.
        if (g_soundSystem)
        {
            g_soundSystem->SetSettings(PreferredSoundSettings());
            // The settings are handed over before the restart.
            g_soundSystem->RestartSoundLibrary();
        }
        g_preferences.m_dirty = true;
    }
    if (volumeBefore != m_volume)
    {
        // Without a running library the choice is still kept for the next start.
        if (g_soundLibrary3d)
            g_soundLibrary3d->SetMasterVolume(m_volume);
        g_preferences.m_dirty = true;
        g_preferences.m_soundVolume = m_volume;
    }
}
