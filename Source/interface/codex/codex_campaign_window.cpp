/*
 * Fills two codex pages from the Campaign tables, one of chapters and one of cutscenes, each
 * starting at table row 1. Both pages share one layout and differ only by title key. A row's key
 * is the chapter id or cutscene name, its title phrase carries a prefix, and its description comes
 * from its chapter. Each page's InputEvent lets the base handle selection first; PlaySelected then
 * starts the default campaign and queues the selected key through the member function it is given.
 */
#include "interface/codex/codex_campaign_window.h"

#include "app.h"
#include "campaign.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_input_event.h"
#include "text/language_table.h"

namespace
{

constexpr const char* kLayout = "codex-campaign.txt";
constexpr const char* kChapterPrefix = "campaignchapter_";
constexpr const char* kCutscenePrefix = "campaigncutscene_";
constexpr const char* kDescriptionSuffix = "_description";

// Rows of the chapter table the player may start; the others are still
// being written.
bool IsChapterOpen(int row)
{
    return row == 1 || row == 2 || row == 4;
}

LString ChapterDescription(const std::string& chapter)
{
    // Example: chapter "DeathRow" looks up the phrase "campaignchapter_DeathRow_description".
    return LookupGlobalPhrase(kChapterPrefix + chapter + kDescriptionSuffix);
}

// "Play" with a row chosen: a new default campaign, the map closed,
// whatever campaign ran before, with the row's key queued; the book closes.
void PlaySelected(const CodexWindow& page, const DialogInputEvent* event,
                  void (Campaign::*queue)(const std::string&))
{
    // Only a left click on Play, with a valid selected row and a running app, acts.
    if (!event->LeftClick() || !event->m_component || event->m_component->m_name != "Play" ||
        !page.m_entries.ValidIndex(page.m_selected) || !g_app)
        return;
    // An empty name never matches the running profile.
    g_app->RunCampaign("");
    (g_app->m_campaign->*queue)(page.m_entries[page.m_selected]->m_name);
    CodexWindow::CloseCodex();
}

}  // namespace

CodexCampaignWindow::CodexCampaignWindow()
{
    m_listStyle = ListStyleNumbered;
    // Rows start at 1, so row 0 of the chapter table never becomes an entry; a row that
    // IsChapterOpen rejects is listed but locked.
    for (int row = 1; row < Campaign::NumChapters; ++row)
    {
        const CampaignChapter chapter = Campaign::GetChapter(row);
        CodexEntry* entry = AddEntry(chapter.m_id, kChapterPrefix + chapter.m_id);
        entry->m_image = chapter.m_image;
        entry->m_description = ChapterDescription(chapter.m_id);
        entry->m_locked = !IsChapterOpen(row);
    }
}

void CodexCampaignWindow::CreateComponents()
{
    BuildPage(kLayout, "codex_campaign");
}

void CodexCampaignWindow::InputEvent(DialogInputEvent* event)
{
    CodexWindow::InputEvent(event);
    // The base handles the click first, so m_selected already reflects it when Play is checked.
    PlaySelected(*this, event, &Campaign::Queue_SetChapter);
}

CodexCutscenesWindow::CodexCutscenesWindow()
{
    m_listStyle = ListStyleNumbered;
    for (int row = 1; row < Campaign::NumCutscenes; ++row)
    {
        const CampaignCutscene cutscene = Campaign::GetCutscene(row);
        CodexEntry* entry = AddEntry(cutscene.m_name, kCutscenePrefix + cutscene.m_name);
        entry->m_image = cutscene.m_image;
        // Scenes of the same chapter show the same description.
        entry->m_description = ChapterDescription(cutscene.m_chapter);
    }
    AddLockedRows();
}

void CodexCutscenesWindow::CreateComponents()
{
    BuildPage(kLayout, "codex_cutscenes");
}

void CodexCutscenesWindow::InputEvent(DialogInputEvent* event)
{
    CodexWindow::InputEvent(event);
    PlaySelected(*this, event, &Campaign::Queue_RunCutscene);
}
