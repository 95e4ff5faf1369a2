/*
 * Builds the codex front page and acts on it. The constructor picks its rows from the app's state
 * at that moment: with a campaign running, the introduction row restarts it and there is no Save
 * row, and the time-lapse caption follows the recorder. InputEvent sends a clicked row's key to
 * ActOnRow, which either turns to another page through kPageRows or runs a direct action; link
 * buttons open their web pages. RenderEvent draws the version, the website, the link buttons and
 * the message of the day. That message is fetched and wrapped lazily into m_motd and m_motdLinks,
 * whose links the destructor deletes.
 */
#include "interface/codex/codex_main_window.h"

#include "app.h"
#include "campaign.h"
#include "dialog/components/canvas.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "filesys/file_system_utils.h"
#include "gucci/window_manager.h"
#include "motd.h"
#include "render/renderer.h"
#include "time_lapse.h"
#include "web_addresses.h"
#include "world/people/biography_generator.h"
#include "world/world.h"

namespace
{

constexpr const char* kLayout = "codex-mainmenu.txt";
constexpr const char* kFirstChapter = "DeathRow";

// Rows that turn to another page.
struct PageRow
{
    const char* m_key;
    int m_screen;
};
// ActOnRow searches this table by key before any other action; "LoadPerformance" opens the same
// screen as "DeveloperLoad".
constexpr PageRow kPageRows[] = {
    {"Campaign", CodexScreenCampaign},
    {"Cutscenes", CodexScreenCutscenes},
    {"Qualifications", CodexScreenQualifications},
    {"Contacts", CodexScreenContacts},
    {"Materials", CodexScreenMaterials},
    {"DeveloperLoad", CodexScreenDeveloperLoad},
    {"DeveloperSave", CodexScreenDeveloperSave},
    {"Load", CodexScreenLoad},
    {"Save", CodexScreenSave},
    {"LoadPerformance", CodexScreenDeveloperLoad},
    {"New", CodexScreenNew},
    {"Polaroids", CodexScreenPolaroids},
    {"NamesInTheGame", CodexScreenNamesInTheGame},
    {"SteamWorkshop", CodexScreenWorkshop},
    {"Options", CodexScreenOptions},
};

// Buttons drawn as hand-written links, each opening a web page.
struct LinkButton
{
    const char* m_name;
    const char* m_address;
};
constexpr LinkButton kLinkButtons[] = {
    {"CheckForUpdates", kDownloadsPage},
    {"TermsConditions", kTermsPage},
    {"PreOrder", kProductPage},
    {"Twitter", kTwitterPage},
};

const Colour kPrintInk(100, 50, 0, 255);
constexpr float kPrintSize = 15.0f;
const Colour kMotdInk(50, 25, 0, 255);
const Colour kMotdHighlight(100, 50, 0, 40);
const Colour kMotdBullet(0, 0, 0, 200);
constexpr float kMotdSize = 17.0f;
// The message's bullet: its side, and how far left of the canvas it sits,
// in text sizes; it is centred on the first line.
constexpr float kMotdBulletPerSize = 0.45f;
constexpr float kMotdBulletLeftPerSize = 1.35f;

// A linear search by component name, returning nullptr for any name not in kLinkButtons.
const LinkButton* FindLinkButton(const std::string& name)
{
    for (const LinkButton& button : kLinkButtons)
    {
        if (name == button.m_name)
            return &button;
    }
    return nullptr;
}

int CountNamesInTheGame()
{
    // Zero when there is no app, no world or no biography generator.
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world || !world->m_biographyGenerator)
        return 0;
    return world->m_biographyGenerator->m_namesInTheGame.Size();
}

bool IsRecordingTimeLapse()
{
    return g_app && g_app->m_timeLapse && g_app->m_timeLapse->IsRecording();
}

void OpenWebsite(const char* address)
{
    if (g_windowManager)
        g_windowManager->OpenWebsite(address);
}

void ToggleTimeLapse()
{
    // The recorder is created on first use and stored in the app. Each call either stops a running
    // recording or starts a new one, then closes the book.
    if (!g_app->m_timeLapse)
        g_app->m_timeLapse = new TimeLapse;
    if (g_app->m_timeLapse->IsRecording())
        g_app->m_timeLapse->PrepareShutdown();
    else
        g_app->m_timeLapse->SetupTheora();
    CodexWindow::CloseCodex();
}

LString VersionText()
{
    // __DATE__ expands to the date this file was compiled.
    return MakeLString("Version " + App::GetFullVersionId() + "            compiled " + __DATE__);
}

}  // namespace

CodexMainWindow::CodexMainWindow()
{
    m_fitRows = true;
    const bool campaign = g_app && g_app->m_campaign;
    AddEntry("Introduction", campaign ? "codex_restartintroduction" : "codex_introduction");
    AddSeparator();
    AddEntry("New", "codex_new");
    AddEntry("Load", "codex_load");
    if (!campaign)
        AddEntry("Save", "codex_save");
    AddEntry("OpenSaveFolder", "codex_opensavefolder");
    AddSeparator();
    // The detail column shows how many names the world held when the page was built.
    AddEntry("NamesInTheGame", "codex_nitgs")->m_detail = ToLString("%d", CountNamesInTheGame());
    AddEntry("TimeLapse", IsRecordingTimeLapse() ? "codex_timelapse_stop" : "codex_timelapse_record");
    AddEntry("Options", "codex_options");
    AddEntry("Help", "codex_help");
    AddEntry("Exit", "dialog_exit");
}

CodexMainWindow::~CodexMainWindow()
{
    m_motdLinks.EmptyAndDelete();
}

void CodexMainWindow::CreateComponents()
{
    BuildPage(kLayout, "codex_mainmenu");
}

void CodexMainWindow::InputEvent(DialogInputEvent* event)
{
    CodexWindow::InputEvent(event);
    if (!event->LeftClick() || !event->m_component)
        return;
    int index = -1;
    // A row is tried first; only a component that is not a row is matched against the link
    // buttons.
    if (const CodexEntry* entry = EntryOfRow(event->m_component, index))
        ActOnRow(entry->m_name);
    else if (const LinkButton* button = FindLinkButton(event->m_component->m_name))
        OpenWebsite(button->m_address);
}

void CodexMainWindow::ActOnRow(const std::string& key)
{
    for (const PageRow& row : kPageRows)
    {
        if (key == row.m_key)
        {
            // Page rows need no app; every action below does.
            PushCodexScreen(row.m_screen);
            return;
        }
    }
    if (!g_app)
        return;
    if (key == "TimeLapse")
        ToggleTimeLapse();
    else if (key == "Introduction")
        RunIntroduction();
    else if (key == "Help")
        OpenWebsite(kHelpPage);
    else if (key == "OpenSaveFolder" && g_windowManager)
        g_windowManager->OpenFolder(GetAppSaveFolder());
    else if (key == "Exit")
        g_app->m_requestQuit = true;
}

void CodexMainWindow::RunIntroduction()
{
    // The campaign profile's progress is deleted before the restart, so the run begins again from
    // DeathRow.
    g_app->DeleteCampaignProgress(App::kCampaignProfile);
    // The empty name always restarts, even while the campaign runs.
    g_app->RunCampaign("");
    g_app->m_campaign->Queue_SetChapter(kFirstChapter);
    CloseCodex();
}

void CodexMainWindow::RenderEvent(DialogRenderEvent* event)
{
    CodexWindow::RenderEvent(event);
    DialogComponent* component = event->m_component;
    if (!component || !g_renderer)
        return;
    const std::string& name = component->m_name;
    // Version and Website share one print style. The link buttons are drawn like list rows, using
    // their caption and hover state.
    if (name == "Version" || name == "Website")
        g_renderer->TextInBox(event->m_x, event->m_y, component->m_w, component->m_h, kPrintInk, kPrintSize, true,
                              name == "Version" ? VersionText() : MakeLString(kWebsiteText));
    else if (FindLinkButton(name))
        RenderListItem(0, component->m_caption, LString(), LString(), event->m_x, event->m_y, component->m_w,
                       component->m_h, event->m_highlighted, false, false, nullptr);
    else if (name == "motd")
        RenderMotd(event);
}

void CodexMainWindow::RenderMotd(DialogRenderEvent* event)
{
    DialogComponent* canvas = dynamic_cast<Canvas*>(event->m_component);
    if (!canvas)
        return;
    // The message is wrapped at the canvas width on first draw, and retried on every draw until it
    // has arrived.
    if (m_motd.NumLines() == 0)
        ProcessMOTD(canvas->m_w, kMotdSize);
    if (m_motd.NumLines() == 0)
        return;
    // With size 17 the bullet is 7.65 px square, placed 22.95 px left of the canvas and 4.675 px
    // down, which centres it on the first 17 px line.
    const float bullet = kMotdBulletPerSize * kMotdSize;
    g_renderer->RectFill(event->m_x - kMotdBulletLeftPerSize * kMotdSize, event->m_y + 0.5f * (kMotdSize - bullet),
                         bullet, bullet, kMotdBullet);
    RenderURLMultiLine(m_motd, m_motdLinks, event->m_x, event->m_y, canvas->m_w, canvas->m_h, kMotdSize, kMotdInk,
                       kMotdHighlight, true);
}

void CodexMainWindow::ProcessMOTD(float width, float size)
{
    // Until the message arrives, each call asks again.
    if (!Motd::Download())
        return;
    // Link tags are moved out of the text into m_motdLinks, whose entries the destructor deletes.
    ProcessURLText(MakeLString(Motd::Get()), m_motd, width, size, m_motdLinks);
}
