/*
 * Edits the autosave interval and room drawing on copies of the preferences and writes them back
 * only on "Apply". CreateComponents loads the copies before binding them to the controls.
 * InputEvent checks Apply first and then the sub-menu rows.
 */
#include "interface/codex/codex_options_gameplay_window.h"

#include "debug/debug_utils.h"
#include "dialog/components/check_box.h"
#include "dialog/components/input_field.h"
#include "preferences.h"

namespace
{
constexpr const char* kOwnRow = "GameOptions";
}  // namespace

CodexOptionsGameplayWindow::CodexOptionsGameplayWindow() : CodexOptionsSubWindow(kOwnRow) {}

void CodexOptionsGameplayWindow::CreateComponents()
{
    BuildOptionPage(LayoutName);
    // Copied before binding, so the controls open showing the current preferences.
    m_autosaveInterval = g_preferences.m_autoSaveTimer;
    m_renderRooms = g_preferences.m_renderRooms;
    if (auto* autosave = dynamic_cast<InputField*>(GetComponent("Autosave")))
        autosave->RegisterInt(&m_autosaveInterval);
    if (auto* rooms = dynamic_cast<CheckBox*>(GetComponent("RenderRooms")))
        rooms->RegisterBool(&m_renderRooms);
    else
        AppDebugOut("WARNING: Failed to activate checkbox '%s'\n", "RenderRooms");
}

void CodexOptionsGameplayWindow::InputEvent(DialogInputEvent* event)
{
    CodexWindow::InputEvent(event);
    if (ClickedOn(event, "Apply"))
    {
        // Marked dirty on every Apply, changed or not.
        g_preferences.m_dirty = true;
        g_preferences.m_autoSaveTimer = m_autosaveInterval;
        g_preferences.m_renderRooms = m_renderRooms;
    }
    // Runs after the Apply check, so a press on an option row still switches page.
    SubMenuInputEvent(event);
}
