/*
 * Lets the player choose resolution, window mode and filtering. On Apply it re-creates the window
 * and every graphics asset, then opens a confirmation window holding the previous settings. Apply
 * compares the choices with the preferences and stops early when nothing differs. NewWindowSetup
 * destroys the window, opens the new one with a single fallback, rebuilds assets through
 * RebuildGraphics, stores what was used and closes the codex; ToggleWindowed follows the same path
 * for the mode alone.
 */
#include "interface/codex/codex_options_graphics_window.h"

#include <cstdio>

#include "app.h"
#include "debug/debug_utils.h"
#include "dialog/components/check_box.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "gucci/window_manager.h"
#include "interface/graphics_confirm_window.h"
#include "preferences.h"
#include "render/renderer.h"
#include "resource/resource.h"
#include "startup.h"
#include "text/language_table.h"

namespace
{

constexpr const char* kOwnRow = "GraphicsOptions";
constexpr const char* kCaption = "Halvorn";
constexpr int kColourBits = 32;
constexpr int kRefreshRate = 60;
constexpr int kDepthBits = 24;
constexpr const char* kResolutionFormat = "%dX%d";
constexpr const char* kFilteringKeys[] = {"codex_options_nofiltering", "codex_options_multisampled",
                                          "codex_options_supersampled"};

// 0 x 0 stands for the size the window manager suggests.
void ResolveSize(int& width, int& height)
{
    // Either dimension being zero replaces both: 0 x 768 becomes the suggested size.
    if (width == 0 || height == 0)
        g_windowManager->SuggestDefaultRes(&width, &height, nullptr, nullptr);
}

bool OpenWindow(int width, int height, bool windowed)
{
    return g_windowManager->CreateWin(width, height, windowed, kColourBits, kRefreshRate, kDepthBits, kCaption);
}

// Whether the preferences already filter as chosen.
bool FiltersAs(int filtering)
{
    switch (filtering)
    {
        case CodexOptionsGraphicsWindow::FilteringNone:
            return !g_preferences.m_screenMultiSampled && !g_preferences.m_screenSuperSampled;
        case CodexOptionsGraphicsWindow::FilteringMultiSampled:
            return g_preferences.m_screenMultiSampled;
        // Covers supersampled and any other value.
        default:
            return g_preferences.m_screenSuperSampled;
    }
}

// Everything made for the old display: its textures died with its context.
void RebuildGraphics()
{
    if (!g_resource || !g_renderer || !g_app)
        return;
    // Resource restart comes first and the app's assets are cleared before fonts and the interface
    // reload; remaking the assets comes last, on the fresh context.
    g_resource->Restart();
    g_renderer->EnableSmoothLines();
    g_app->ClearAssets();
    CodexOptionsGraphicsWindow::ResetFonts();
    CodexOptionsGraphicsWindow::ResetInterface();
    g_app->RemakeAssets();
}

void OpenConfirmation(const GraphicsConfirmWindow::Settings& revert)
{
    auto* confirm = new GraphicsConfirmWindow(revert);
    g_dialogManager->RegisterWindow(confirm, nullptr);
    // Centred: on a 1920-wide screen a 400-wide window sits at x 760.
    confirm->SetPosition(0.5f * (g_windowManager->m_screenW - confirm->m_w),
                         0.5f * (g_windowManager->m_screenH - confirm->m_h));
}

}  // namespace

CodexOptionsGraphicsWindow::CodexOptionsGraphicsWindow() : CodexOptionsSubWindow(kOwnRow) {}

int CodexOptionsGraphicsWindow::ResolutionOption()
{
    // Option 0 is the automatic entry; unset sizes or no window manager show it.
    if (g_preferences.m_screenW == 0 || g_preferences.m_screenH == 0 || !g_windowManager)
        return 0;
    // Shifted by one past the automatic entry: resolution id 3 is option 4.
    return g_windowManager->GetResolutionId(g_preferences.m_screenW, g_preferences.m_screenH) + 1;
}

void CodexOptionsGraphicsWindow::CreateComponents()
{
    BuildOptionPage(LayoutName);
    // Set before binding: a control shows its value as it is bound.
    m_resolution = ResolutionOption();
    // Supersampling is checked first, so preferences with both flags show as supersampled.
    m_filtering = g_preferences.m_screenSuperSampled   ? FilteringSuperSampled
                  : g_preferences.m_screenMultiSampled ? FilteringMultiSampled
                                                       : FilteringNone;
    m_windowed = g_preferences.m_screenWindowed;
    if (auto* windowed = dynamic_cast<CheckBox*>(GetComponent("Windowed")))
        windowed->RegisterBool(&m_windowed);
    else
        AppDebugOut("WARNING: Failed to activate checkbox '%s'\n", "Windowed");
    if (auto* resolution = dynamic_cast<DropDownMenu*>(GetComponent("Resolution")))
    {
        resolution->AddOption(LookupGlobalPhrase("codex_options_resolutionauto"));
        // Stops at the first index with no resolution.
        for (int i = 0; g_windowManager && g_windowManager->GetResolution(i); ++i)
        {
            const WindowResolution* size = g_windowManager->GetResolution(i);
            // Apply parses this text back with the same format, so the two must match.
            resolution->AddOption(ToLString(kResolutionFormat, size->m_width, size->m_height));
        }
        resolution->RegisterInt(&m_resolution);
    }
    if (auto* filtering = dynamic_cast<DropDownMenu*>(GetComponent("Filtering")))
    {
        for (const char* key : kFilteringKeys)
            filtering->AddOption(LookupGlobalPhrase(key));
        filtering->RegisterInt(&m_filtering);
    }
}

void CodexOptionsGraphicsWindow::InputEvent(DialogInputEvent* event)
{
    CodexWindow::InputEvent(event);
    if (ClickedOn(event, "Apply"))
        Apply();
    SubMenuInputEvent(event);
}

void CodexOptionsGraphicsWindow::Apply()
{
    const GraphicsConfirmWindow::Settings before = GraphicsConfirmWindow::Settings::FromPreferences();
    int width = 0;
    int height = 0;
    auto* resolution = dynamic_cast<DropDownMenu*>(GetComponent("Resolution"));
    // The automatic option leaves 0 x 0, which NewWindowSetup turns into the suggested size.
    if (m_resolution != 0 && resolution)
        std::sscanf(LStringToString(resolution->GetSelectionName()).c_str(), kResolutionFormat, &width, &height);
    const bool sameWindow = width == before.m_width && height == before.m_height && m_windowed == before.m_windowed;
    if (sameWindow && FiltersAs(m_filtering))
        return;
    // The filter flags go into the preferences before the new window and assets are made.
    g_preferences.m_screenMultiSampled = m_filtering == FilteringMultiSampled;
    g_preferences.m_screenSuperSampled = m_filtering == FilteringSuperSampled;
    NewWindowSetup(width, height, m_windowed);
    // before was read before any change, so the confirmation can restore it.
    OpenConfirmation(before);
}

void CodexOptionsGraphicsWindow::NewWindowSetup(int width, int height, bool windowed)
{
    // Resolved before the old window is destroyed.
    ResolveSize(width, height);
    g_windowManager->DestroyWin();
    if (!OpenWindow(width, height, windowed))
    {
        // The preferences still hold the old settings here, since they are only written after a
        // window opens.
        width = g_preferences.m_screenW;
        height = g_preferences.m_screenH;
        windowed = g_preferences.m_screenWindowed;
        ResolveSize(width, height);
        // A second failure stops the program through the release assert.
        AppReleaseAssert(OpenWindow(width, height, windowed), "Failed to set a reasonable screen resolution\n");
    }
    RebuildGraphics();
    // The resolved size is stored, never 0 x 0.
    g_preferences.m_screenW = width;
    g_preferences.m_screenH = height;
    g_preferences.m_screenWindowed = windowed;
    g_preferences.m_dirty = true;
    CloseCodex();
}

void CodexOptionsGraphicsWindow::ResetFonts()
{
    SetupFonts();
}

void CodexOptionsGraphicsWindow::ResetInterface()
{
    if (!g_app)
        return;
    g_app->m_interface.LoadSpriteSheet();
    g_resource->GetImage("letter.png");
}

void CodexOptionsGraphicsWindow::ResetDialogs()
{
    InitialiseDialogs();
}

void CodexOptionsGraphicsWindow::ResetLanguage()
{
    SetupLanguage();
}

void CodexOptionsGraphicsWindow::ToggleWindowed()
{
    const GraphicsConfirmWindow::Settings before = GraphicsConfirmWindow::Settings::FromPreferences();
    // Same size, the other mode.
    NewWindowSetup(before.m_width, before.m_height, !before.m_windowed);
    OpenConfirmation(before);
}
