/*
 * Builds the new-game page from two toggle entries and a world-size drop-down, and on "Play"
 * replaces any campaign with a freshly generated map. The constructor points the toggles at
 * m_fogOfWar and m_intake, CreateComponents binds the drop-down to m_worldSize, and Play reads all
 * three once the new world exists.
 */
#include "interface/codex/codex_new_window.h"

#include "app.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "render/renderer.h"
#include "text/language_table.h"
#include "world/world.h"

namespace
{
constexpr const char* kWorldSizes[] = {"Small", "Medium", "Large"};
}  // namespace

CodexNewWindow::CodexNewWindow()
{
    m_showPopups = true;
    CodexEntry* fog = AddEntry("FogOfWar", "codex_option_fogofwar");
    fog->m_description = LookupGlobalPhrase("codex_tooltip_fogofwar");
    // The entry holds a pointer to the member, so clicking the toggle changes m_fogOfWar directly.
    fog->m_toggle = &m_fogOfWar;
    CodexEntry* intake = AddEntry("Intake", "codex_option_intake");
    intake->m_description = LookupGlobalPhrase("codex_tooltip_intake");
    intake->m_toggle = &m_intake;
}

void CodexNewWindow::CreateComponents()
{
    BuildPage("codex-new.txt", "codex_new");
    if (auto* sizes = dynamic_cast<DropDownMenu*>(GetComponent("WorldSize")))
    {
        for (const char* size : kWorldSizes)
            sizes->AddOption(MakeLString(size));
        // The drop-down index, 0 to 2, follows kWorldSizes and the WorldSize values in the same
        // order.
        sizes->RegisterInt(&m_worldSize);
    }
}

void CodexNewWindow::InputEvent(DialogInputEvent* event)
{
    CodexWindow::InputEvent(event);
    if (event->LeftClick() && event->m_component && event->m_component->m_name == "Play")
        Play();
}

void CodexNewWindow::RenderEvent(DialogRenderEvent* event)
{
    CodexWindow::RenderEvent(event);
    DialogComponent* component = event->m_component;
    if (component && g_renderer && component->m_name == "WorldSizeCaption")
        RenderCaptionLine(component->m_caption, event->m_x, event->m_y, component->m_w, component->m_h);
}

void CodexNewWindow::Play()
{
    if (!g_app)
        return;
    g_app->CloseCampaign();
    // Size codes start at 1.
    g_app->NewMap(m_worldSize + 1);
    World* world = g_app->m_world;
    world->GenerateNewWorld();
    // The flags go onto the world that NewMap just made, so they have to come after it.
    world->m_enabledVisibility = m_fogOfWar;
    world->m_enabledIntake = m_intake;
    CloseCodex();
    g_app->m_interface.ReopenHud();
}
