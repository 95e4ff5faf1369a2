/*
 * Lists the map files of one folder as codex entries and loads or saves a chosen name there. The
 * screen given to the constructor fixes both the folder and whether the page loads: the player's
 * save folder for Load and Save, the campaign maps folder otherwise. CreateComponents swaps the
 * title slot for a text field bound to m_filename, so clicking a row and typing both edit the same
 * string. Play and double clicks hand that string to RunMap, which checks the name and updates the
 * recent-map preference.
 */
#include "interface/codex/codex_load_save_window.h"

#include <memory>

#include "app.h"
#include "debug/debug_utils.h"
#include "dialog/components/input_field.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "filesys/file_system.h"
#include "filesys/file_system_utils.h"
#include "gucci/window_manager.h"
#include "preferences.h"
#include "render/renderer.h"
#include "text/language_table.h"

namespace
{

constexpr const char* kLayout = "codex-campaign.txt";
constexpr const char* kSavesFolder = "saves/";
constexpr const char* kCampaignMapsFolder = "data/campaign/";
constexpr const char* kMapExtension = "prison";
constexpr const char* kMapFilter = "*.prison";

const Colour kFolderHighlight(50, 50, 50, 200);
const Colour kFolderInk(0, 0, 0, 255);
constexpr float kFolderTextSize = 15.0f;
constexpr const char* kHandwriting = "handwriting";

bool IsPlayersPage(int screen)
{
    return screen == CodexScreenLoad || screen == CodexScreenSave;
}

// A name with a folder in it, or a hidden or parent name, could reach
// beyond the listed folder.
bool NamesAFileOfTheFolder(const std::string& name)
{
    // Examples: "a/b" and "..\x" fail on a separator, ".." and ".hidden" fail on the leading dot,
    // and an empty name is refused outright.
    return !name.empty() && name[0] != '.' && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

CodexLoadSaveWindow::CodexLoadSaveWindow(int screen)
    : m_folder(IsPlayersPage(screen) ? GetAppSaveFolder() + kSavesFolder : std::string(kCampaignMapsFolder)),
      m_load(screen == CodexScreenLoad || screen == CodexScreenDeveloperLoad)
{
    // Without a file system the page has no entries.
    if (!g_fileSystem)
        return;
    // Only names matching *.prison are listed; the list itself is released when the constructor
    // ends.
    std::unique_ptr<LList<std::string>> files(g_fileSystem->ListArchive(m_folder, kMapFilter, false));
    for (int i = 0; i < files->Size(); ++i)
    {
        const std::string& file = (*files)[i];
        auto* entry = new CodexEntry(file, MakeLString(file));
        // The thumbnail name is built from the full path, folder plus file.
        entry->m_image = App::GenerateThumbnailFilename(m_folder + file);
        m_entries.PutDataAtEnd(entry);
    }
}

void CodexLoadSaveWindow::CreateComponents()
{
    BuildPage(kLayout, m_load ? "codex_load" : "codex_save");
    // One layout serves both modes; only the title key and Play's caption change.
    if (DialogComponent* play = GetComponent("Play"))
        play->SetCaption(LookupGlobalPhrase(m_load ? "dialog_load" : "dialog_save"));
    // The chosen name stands, editable, where other pages show the
    // selected row's title.
    if (DialogComponent* selected = GetComponent("Selected"))
    {
        // The new field takes the removed component's rectangle and the name "Filename", which
        // SetFilename looks up. RegisterString binds it to m_filename, capped at
        // MaxFilenameLength.
        auto* field = new InputField;
        field->m_type = DialogComponent::TypeInputField;
        field->SetProperties("Filename", selected->m_x, selected->m_y, selected->m_w, selected->m_h, LString(),
                             LString());
        field->m_align = InputField::AlignLeft;
        RemoveComponent("Selected");
        AddComponent(field);
        field->RegisterString(&m_filename, MaxFilenameLength);
    }
}

void CodexLoadSaveWindow::InputEvent(DialogInputEvent* event)
{
    CodexWindow::InputEvent(event);
    DialogComponent* component = event->m_component;
    if (!component)
        return;
    int index = -1;
    const auto* row = dynamic_cast<const SelectionListItem*>(component);
    if (event->LeftClick())
    {
        if (row && row->m_enabled)
        {
            // A row below the last file moves the selection but keeps the name.
            m_selected = row->GetIndex();
            if (const CodexEntry* entry = EntryOfRow(component, index))
                SetFilename(entry->m_name);
        }
        else if (component->m_name == "Play")
        {
            Play();
        }
        else if (component->m_name == "SavePath" && g_windowManager)
        {
            // SavePath opens the listed folder in the system's file browser.
            g_windowManager->OpenFolder(m_folder);
        }
    }
    else if (event->m_type == DialogInputEvent::TypeMouseDoubleClick && event->m_key == 0 && row && row->m_enabled)
    {
        Play();
    }
}

void CodexLoadSaveWindow::SetFilename(const std::string& name)
{
    m_filename = name;
    // Refresh makes the field show the new m_filename.
    if (auto* field = dynamic_cast<InputField*>(GetComponent("Filename")))
        field->Refresh();
}

void CodexLoadSaveWindow::Play()
{
    if (m_filename.empty())
        return;
    // RunMap answers true even when the load or save itself fails, so the book closes then too;
    // only a refused name keeps it open.
    if (RunMap(m_screenId, m_load, m_folder, m_filename))
        CloseCodex();
}

void CodexLoadSaveWindow::RenderEvent(DialogRenderEvent* event)
{
    CodexWindow::RenderEvent(event);
    DialogComponent* component = event->m_component;
    if (!component || component->m_name != "SavePath" || !g_renderer)
        return;
    if (event->m_highlighted)
        g_renderer->RectFill(event->m_x, event->m_y, component->m_w, component->m_h, kFolderHighlight);
    g_renderer->SetFont(kHandwriting, false);
    g_renderer->TextInBox(event->m_x, event->m_y, component->m_w, component->m_h, kFolderInk, kFolderTextSize, false,
                          MakeLString(m_folder));
    g_renderer->SetFont("", false);
}

bool RunMap(int screen, bool load, const std::string& folder, const std::string& name)
{
    if (!NamesAFileOfTheFolder(name))
    {
        AppDebugOut("CodexWindow ERROR : '%s' is no file name of the folder '%s'; nothing is %s\n", name.c_str(),
                    folder.c_str(), load ? "loaded" : "saved");
        return false;
    }
    // With no app there is nothing to load into, yet the name still counts as accepted.
    if (!g_app)
        return true;
    std::string file = load ? name : EnsureExtension(name, kMapExtension);
    bool done = false;
    if (load)
    {
        // The running campaign is closed before the map loads.
        g_app->CloseCampaign();
        done = g_app->LoadMap(folder + file);
    }
    else
    {
        // The first save of a new player finds no saves folder yet.
        if (!CreateDirectory(folder))
            AppDebugOut("CodexWindow ERROR : cannot create the folder '%s'\n", folder.c_str());
        done = g_app->SaveMap(folder + file);
    }
    // A failed load or save leaves the recent map naming the last good one.
    if (done && IsPlayersPage(screen))
    {
        // Only the file name is stored, without its folder, and m_dirty marks the preferences as
        // changed.
        g_preferences.m_recentMap = file;
        g_preferences.m_dirty = true;
    }
    return true;
}
