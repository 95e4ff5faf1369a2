/*
 * Provides the options hub and the base for each option page. Both list the same four rows from
 * kOptionRows, and each row names the codex screen it opens. The hub pushes that screen on a left
 * click, while a sub-page replaces itself with it on a mouse press, shades its own row and draws
 * its title and any "...Caption" component. Sub-pages call BuildOptionPage from CreateComponents
 * and route input through ClickedOn and SubMenuInputEvent.
 */
#include "interface/codex/codex_options_window.h"

#include "dialog/dialog_component.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "render/renderer.h"
#include "text/language_table.h"

namespace
{

constexpr const char* kLayout = "codex-options.txt";
constexpr const char* kTitleKey = "codex_options";

struct OptionRow
{
    const char* m_key;
    const char* m_titleKey;
    int m_screen;
};
constexpr OptionRow kOptionRows[] = {
    {"GraphicsOptions", "codex_options_graphics", CodexScreenGraphics},
    {"AudioOptions", "codex_options_audio", CodexScreenSound},
    {"GameOptions", "codex_options_gameplay", CodexScreenGameplay},
    {"TimeLapseOptions", "codex_options_timelapse", CodexScreenTimeLapse},
};

// The same rows on the options page and on every option page.
void AddOptionRows(LList<CodexEntry*>& entries)
{
    for (const OptionRow& row : kOptionRows)
        entries.PutDataAtEnd(new CodexEntry(row.m_key, LookupGlobalPhrase(row.m_titleKey)));
}

const Colour kOwnRowShade(100, 50, 0, 75);

bool EndsWith(const std::string& text, const std::string& ending)
{
    // The size check comes first so the subtraction cannot wrap: "WorldSizeCaption" ends with
    // "Caption", "Cap" does not.
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

CodexOptionsWindow::CodexOptionsWindow()
{
    AddOptionRows(m_entries);
}

void CodexOptionsWindow::CreateComponents()
{
    BuildPage(kLayout, kTitleKey);
}

int CodexOptionsWindow::ScreenOfRow(const std::string& key)
{
    for (const OptionRow& row : kOptionRows)
    {
        if (key == row.m_key)
            return row.m_screen;
    }
    // -1 for a key that matches no row.
    return -1;
}

void CodexOptionsWindow::InputEvent(DialogInputEvent* event)
{
    CodexWindow::InputEvent(event);
    if (!event->LeftClick())
        return;
    int index = -1;
    const CodexEntry* entry = EntryOfRow(event->m_component, index);
    const int screen = entry ? ScreenOfRow(entry->m_name) : -1;
    // Pushed on top, so the hub stays beneath the option page.
    if (screen != -1)
        PushCodexScreen(screen);
}

CodexOptionsSubWindow::CodexOptionsSubWindow(const char* ownRow) : m_ownRow(ownRow)
{
    AddOptionRows(m_entries);
}

void CodexOptionsSubWindow::CreateComponents()
{
    // The base builds the components, then the shared options title replaces the page's own.
    CodexWindow::CreateComponents();
    SetTitle(LookupGlobalPhrase(kTitleKey));
}

void CodexOptionsSubWindow::BuildOptionPage(const std::string& layout)
{
    CreateFromBlueprint(layout);
    // Qualified call: a virtual call would reach the sub-page's CreateComponents, which calls
    // BuildOptionPage again.
    CodexOptionsSubWindow::CreateComponents();
}

bool CodexOptionsSubWindow::ClickedOn(const DialogInputEvent* event, const char* name)
{
    return event->LeftClick() && event->m_component && event->m_component->m_name == name;
}

void CodexOptionsSubWindow::SubMenuInputEvent(DialogInputEvent* event)
{
    // Only the press switches: the click that follows it reaches the new
    // page, and wheel turns and drags name rows too.
    if (!event || event->m_type != DialogInputEvent::TypeMouseDown || event->m_key != 0)
        return;
    int index = -1;
    const CodexEntry* entry = EntryOfRow(event->m_component, index);
    const int screen = entry ? CodexOptionsWindow::ScreenOfRow(entry->m_name) : -1;
    if (screen == -1)
        return;
    // Pop then push replaces the page, keeping the stack depth; pressing the page's own row
    // re-creates it.
    PopCodexScreen();
    PushCodexScreen(screen);
}

void CodexOptionsSubWindow::RenderEvent(DialogRenderEvent* event)
{
    CodexWindow::RenderEvent(event);
    DialogComponent* component = event->m_component;
    if (!component || !g_renderer)
        return;
    const float x = event->m_x;
    const float y = event->m_y;
    int index = -1;
    if (const CodexEntry* entry = EntryOfRow(component, index))
    {
        // Rows get only the shade of the page's own row and nothing else.
        if (entry->m_name == m_ownRow)
            g_renderer->RectFill(x, y, component->m_w, component->m_h, kOwnRowShade);
        return;
    }
    if (component->m_name == "OptionsTitle")
        RenderTitleBox(component->m_caption, x, y, component->m_w, component->m_h);
    else if (EndsWith(component->m_name, "Caption"))
        RenderCaptionLine(component->m_caption, x, y, component->m_w, component->m_h);
}
