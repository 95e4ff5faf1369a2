/*
 * Runs the time-lapse options page. CreateComponents builds the layout and, when offscreen buffers
 * are supported, reads the preferences into four menu indices. It then fills the drop-down menus
 * from fixed tables and binds each menu to its member index. Preferences are written only by
 * SaveTimeLapseSettings, called from the SaveSettings button and before every record toggle; it
 * turns indices back into stored numbers through the same tables. Starting a recording disables
 * the option menus and stopping re-enables them, while RenderEvent greys the captions and shows
 * the unsupported text whenever the options are disabled.
 */
#include "interface/codex/codex_time_lapse_window.h"

#include <array>

#include "app.h"
#include "dialog/components/canvas.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "preferences.h"
#include "render/offscreen_buffer.h"
#include "render/renderer.h"
#include "text/language_table.h"
#include "time_lapse.h"

namespace
{
constexpr const char* kOwnRow = "TimeLapseOptions";
constexpr const char* kOptionMenus[] = {"CameraMode", "FPS", "Interval", "Quality"};
constexpr const Colour kDisabledInk(128, 128, 128, 255);
// The explanation is written at a fixed size, not one that follows the book's height.
constexpr float kUnsupportedLineHeight = 20.0f;

// One menu option: its label and the numbers stored for it. Rates are fractions so that 12.5 fps
// can be 25 / 2; the other tables keep a denominator of 1.
struct Choice
{
    const char* m_text;
    int m_numerator;
    int m_denominator;
};

constexpr std::array<const char*, 4> kCameraTexts = {"Zoom Camera", "Fit Map", "Fit Map Height", "Fit Map Width"};
constexpr std::array<Choice, 8> kRates = {{{"10 fps", 10, 1},
                                           {"12 fps", 12, 1},
                                           {"12.5 fps", 25, 2},
                                           {"15 fps", 15, 1},
                                           {"24 fps", 24, 1},
                                           {"25 fps", 25, 1},
                                           {"30 fps", 30, 1},
                                           {"60 fps", 60, 1}}};
constexpr std::array<Choice, 7> kIntervals = {{{"1 Game Minute", 1, 1},
                                               {"2 Game Minutes", 2, 1},
                                               {"5 Game Minutes", 5, 1},
                                               {"10 Game Minutes", 10, 1},
                                               {"20 Game Minutes", 20, 1},
                                               {"30 Game Minutes", 30, 1},
                                               {"60 Game Minutes", 60, 1}}};
// Unknown intervals show as five minutes.
constexpr int kDefaultInterval = 2;
// The stored quality is the numerator: 63, 55 or 29.
constexpr std::array<Choice, 3> kQualities = {{{"High", 63, 1}, {"Medium", 55, 1}, {"Low", 29, 1}}};
// The lowest stored quality each option stands for, best first.
constexpr int kMediumQualityFloor = 30;
constexpr int kHighQualityFloor = 63;

// Returns the index of the entry whose numerator and denominator both match, else the fallback: 25
// / 2 gives 2, and 25 / 1 gives 5.
template <size_t N>
int FindChoice(const std::array<Choice, N>& table, int numerator, int denominator, int otherwise)
{
    for (size_t i = 0; i < N; ++i)
        if (table[i].m_numerator == numerator && table[i].m_denominator == denominator)
            return static_cast<int>(i);
    return otherwise;
}

// Any index outside the table, negative ones included, falls back to the given one, which must
// itself lie in the table: ChoiceAt(kIntervals, 9, 2) gives "5 Game Minutes".
template <size_t N>
const Choice& ChoiceAt(const std::array<Choice, N>& table, int value, int otherwise)
{
    return table[value >= 0 && value < static_cast<int>(N) ? static_cast<size_t>(value) : static_cast<size_t>(otherwise)];
}

template <size_t N>
void FillMenu(DialogComponent* component, const std::array<Choice, N>& table, int* value)
{
    // A missing component, or one that is not a drop-down, is left alone, and its index stays
    // unbound.
    auto* menu = dynamic_cast<DropDownMenu*>(component);
    if (!menu)
        return;
    for (const Choice& choice : table)
        menu->AddOption(MakeLString(choice.m_text));
    // Options are added in table order, so the bound int is the table index.
    menu->RegisterInt(value);
}
}  // namespace

CodexTimeLapseWindow::CodexTimeLapseWindow() : CodexOptionsSubWindow(kOwnRow) {}

void CodexTimeLapseWindow::CreateComponents()
{
    BuildOptionPage(LayoutName);
    // Either kind of offscreen buffer is enough. Without both, the indices keep their default of 0
    // and the menus are filled but disabled.
    const bool supported = OffscreenBuffer::IsHWSupported(OffscreenBufferMultiSampled) ||
                           OffscreenBuffer::IsHWSupported(OffscreenBufferFrameBuffer);
    if (supported)
        ReadTimeLapseSettings();
    // Camera modes have no stored numbers: the menu index is itself the preference.
    if (auto* camera = dynamic_cast<DropDownMenu*>(GetComponent("CameraMode")))
    {
        for (const char* text : kCameraTexts)
            camera->AddOption(MakeLString(text));
        camera->RegisterInt(&m_camera);
    }
    FillMenu(GetComponent("FPS"), kRates, &m_fps);
    FillMenu(GetComponent("Quality"), kQualities, &m_quality);
    FillMenu(GetComponent("Interval"), kIntervals, &m_interval);
    if (!supported)
    {
        DisableOptions();
        if (DialogComponent* record = GetComponent("Record"))
            record->m_enabled = false;
    }
}

void CodexTimeLapseWindow::ReadTimeLapseSettings()
{
    // 24 / 2 is no choice of the menu: it shows the first.
    m_fps = FindChoice(kRates, g_preferences.m_timeLapseFPSNumerator, g_preferences.m_timeLapseFPSDenominator, 0);
    m_interval = FindChoice(kIntervals, g_preferences.m_timeLapseInterval, 1, kDefaultInterval);
    const int quality = g_preferences.m_timeLapseQuality;
    // Stored quality maps by floors: 63 or more is High (0), 30 to 62 is Medium (1), and below 30
    // is Low (2). So 55 reads back as Medium and 29 as Low.
    m_quality = quality >= kHighQualityFloor ? 0 : quality >= kMediumQualityFloor ? 1 : 2;
    // The camera preference is used unchanged as the menu index.
    m_camera = g_preferences.m_timeLapseCamera;
}

void CodexTimeLapseWindow::SetOptionsEnabled(bool enabled)
{
    m_optionsEnabled = enabled;
    // Record is not among these menus, so it stays clickable while a recording runs.
    for (const char* name : kOptionMenus)
        if (DialogComponent* menu = GetComponent(name))
            menu->m_enabled = enabled;
}

void CodexTimeLapseWindow::DisableOptions()
{
    SetOptionsEnabled(false);
}

void CodexTimeLapseWindow::EnableOptions()
{
    SetOptionsEnabled(true);
}

void CodexTimeLapseWindow::SaveTimeLapseSettings()
{
    // The rate comes from the table, whatever the menu's text says.
    const Choice& rate = ChoiceAt(kRates, m_fps, 0);
    g_preferences.m_timeLapseFPSNumerator = rate.m_numerator;
    g_preferences.m_timeLapseFPSDenominator = rate.m_denominator;
    // Index 1 stores 55; any index outside 0 to 2 stores High's 63.
    g_preferences.m_timeLapseQuality = ChoiceAt(kQualities, m_quality, 0).m_numerator;
    g_preferences.m_timeLapseCamera = m_camera;
    // An interval index outside the table stores 5 minutes.
    g_preferences.m_timeLapseInterval = ChoiceAt(kIntervals, m_interval, kDefaultInterval).m_numerator;
    // Saved with the frame, so a crash does not lose them.
    g_preferences.m_dirty = true;
}

void CodexTimeLapseWindow::ToggleTimeLapse()
{
    if (!g_app)
        return;
    // The TimeLapse object is made on first use and kept on the app.
    if (!g_app->m_timeLapse)
        g_app->m_timeLapse = new TimeLapse;
    // Saving comes before the recording check, so the preferences hold the menus' choices before a
    // recording is set up.
    SaveTimeLapseSettings();
    if (g_app->m_timeLapse->IsRecording())
        StopTimeLapse();
    else
        StartTimeLapse();
}

void CodexTimeLapseWindow::StartTimeLapse()
{
    // If setup fails, the caption and the menus stay as they were, so the page still offers
    // Record.
    if (!g_app->m_timeLapse->SetupTheora())
        return;
    if (DialogComponent* record = GetComponent("Record"))
        record->SetCaption(LookupGlobalPhrase("codex_timelapse_stop"));
    DisableOptions();
}

void CodexTimeLapseWindow::StopTimeLapse()
{
    // The menus come back as soon as the shutdown is requested.
    g_app->m_timeLapse->PrepareShutdown();
    EnableOptions();
    if (DialogComponent* record = GetComponent("Record"))
        record->SetCaption(LookupGlobalPhrase("codex_timelapse_record"));
}

void CodexTimeLapseWindow::InputEvent(DialogInputEvent* event)
{
    CodexWindow::InputEvent(event);
    // Base handling comes first. One click lands on one component, so Record and SaveSettings
    // never both fire; the sub-menu is handled last either way.
    if (ClickedOn(event, "Record"))
        ToggleTimeLapse();
    else if (ClickedOn(event, "SaveSettings"))
        SaveTimeLapseSettings();
    SubMenuInputEvent(event);
}

void CodexTimeLapseWindow::RenderEvent(DialogRenderEvent* event)
{
    DialogComponent* component = event->m_component;
    const bool caption = component && component->m_name.ends_with("Caption");
    // While the options are disabled, captions skip the sub-window's drawing and get the grey line
    // below instead.
    if (!caption || m_optionsEnabled)
        CodexOptionsSubWindow::RenderEvent(event);
    if (!component || !g_renderer)
        return;
    if (caption && !m_optionsEnabled)
    {
        // Only the plain book drawing here, so the caption is not also drawn in normal ink.
        CodexWindow::RenderEvent(event);
        RenderCaptionLine(component->m_caption, event->m_x, event->m_y, component->m_w, component->m_h,
                          kDisabledInk);
    }
    else if (component->m_name == "TimeLapseTitle")
    {
        // The time-lapse title box is drawn after the sub-window's own drawing of the component.
        RenderTitleBox(component->m_caption, event->m_x, event->m_y, component->m_w, component->m_h);
    }
    else if (component->m_name == "UnsupportedError" && !m_optionsEnabled)
    {
        if (auto* canvas = dynamic_cast<Canvas*>(component))
            RenderMultiLine(canvas, component->m_caption, event->m_x, event->m_y, component->m_w, component->m_h);
    }
}

void CodexTimeLapseWindow::RenderMultiLine(Canvas* canvas, const LString& text, float x, float y, float w, float h)
{
    // The wrapped text is kept in m_unsupportedLines between frames. It wraps to the full canvas
    // width at the fixed line height.
    RenderHandwrittenText(canvas, &m_unsupportedLines, text, x, y, w, h, kUnsupportedLineHeight, w);
}
