/*
 * A confirmation dialog shown after the display settings change. The constructor fixes a deadline
 * SecondsToConfirm after now on the dialog manager's clock. The message is rebuilt on every render
 * with the whole seconds still left. Update reverts once fewer than one second remains. "Accept"
 * marks the preferences dirty and closes the dialog. "Revert" writes the old sampling flags back
 * into the preferences and has the graphics options window set up the old size and window mode,
 * then closes.
 */
#include "interface/graphics_confirm_window.h"

#include <cmath>

#include "dialog/components/canvas.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "gucci/window_manager.h"
#include "interface/codex/codex_options_graphics_window.h"
#include "interface/codex/codex_window.h"
#include "preferences.h"
#include "render/renderer.h"
#include "resource/resource.h"
#include "text/language_table.h"

namespace
{

constexpr float kLineHeightPerWindowHeight = 0.025f;

double Now()
{
    return g_dialogManager->Now();
}

}  // namespace

GraphicsConfirmWindow::Settings GraphicsConfirmWindow::Settings::FromPreferences()
{
    Settings settings;
    settings.m_width = g_preferences.m_screenW;
    settings.m_height = g_preferences.m_screenH;
    settings.m_windowed = g_preferences.m_screenWindowed;
    settings.m_multiSampled = g_preferences.m_screenMultiSampled;
    settings.m_superSampled = g_preferences.m_screenSuperSampled;
    return settings;
}

GraphicsConfirmWindow::GraphicsConfirmWindow(const Settings& revert)
    : m_revert(revert), m_deadline(Now() + SecondsToConfirm)
{
}

void GraphicsConfirmWindow::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    m_messagePrefix = LookupGlobalPhrase("graphicschange_message");
    m_messageSuffix = LookupGlobalPhrase("graphicschange_time");
    // Of the display window: the dialog's own height gives unreadable text.
    m_lineHeight = kLineHeightPerWindowHeight * static_cast<float>(g_windowManager->m_screenH);
    BuildMessage();
}

int GraphicsConfirmWindow::SecondsLeft() const
{
    // Rounded up: 14.2 seconds left show as 15 and 0.3 as 1; once the deadline passes the result
    // is 0 or less, which triggers the revert.
    return static_cast<int>(std::ceil(m_deadline - Now()));
}

void GraphicsConfirmWindow::BuildMessage()
{
    const DialogComponent* message = GetComponent("Message");
    if (!message)
        return;
    m_message.Clear();
    m_message.Process(m_messagePrefix + ToLString(" %d ", SecondsLeft()) + m_messageSuffix, message->m_w,
                      m_lineHeight);
}

bool GraphicsConfirmWindow::Update()
{
    // Skipped while m_shutdown is set.
    if (!m_shutdown && SecondsLeft() < 1)
        Revert();
    return DialogWindow::Update();
}

void GraphicsConfirmWindow::Render()
{
    DialogWindow::Render();
    Image* background = g_resource && !m_backgroundImage.empty() ? g_resource->GetImage(m_backgroundImage) : nullptr;
    if (background && g_renderer)
        g_renderer->Blit(background, m_x, m_y, m_w, m_h, White);
}

void GraphicsConfirmWindow::RenderEvent(DialogRenderEvent* event)
{
    auto* canvas = dynamic_cast<Canvas*>(event->m_component);
    if (!canvas || canvas->m_name != "Message")
    {
        DialogWindow::RenderEvent(event);
        return;
    }
    // Rebuilt on each render, so the count in the text follows the clock.
    BuildMessage();
    CodexWindow::RenderHandwrittenLines(canvas, m_message, event->m_x, event->m_y, canvas->m_w, canvas->m_h,
                                        m_lineHeight);
}

void GraphicsConfirmWindow::InputEvent(DialogInputEvent* event)
{
    DialogWindow::InputEvent(event);
    if (!event->LeftClick() || !event->m_component)
        return;
    if (event->m_component->m_name == "Accept")
    {
        // The new settings are already in effect; accepting only marks the preferences as changed.
        g_preferences.m_dirty = true;
        Close();
    }
    else if (event->m_component->m_name == "Revert")
    {
        Revert();
    }
}

void GraphicsConfirmWindow::Revert()
{
    g_preferences.m_screenMultiSampled = m_revert.m_multiSampled;
    g_preferences.m_screenSuperSampled = m_revert.m_superSampled;
    // Size and window mode go through NewWindowSetup, while the sampling flags are only written
    // into the preferences here.
    CodexOptionsGraphicsWindow::NewWindowSetup(m_revert.m_width, m_revert.m_height, m_revert.m_windowed);
    Close();
}
