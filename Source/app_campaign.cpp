// The application's side of the campaign: starting and closing it, its maps
// in the profile's folder or the chapter's, and its progress files.
#include <memory>
#include <sstream>

#include "app.h"
#include "campaign.h"
#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "filesys/file_system_utils.h"
#include "preferences.h"
#include "tosser/directory.h"
#include "tosser/llist.h"

namespace
{
constexpr char kCampaignMapExtension[] = ".prison";
}  // namespace

void App::RunCampaign(const std::string& profile)
{
    // The profile is compared as given, so an empty name does not match a running "Campaign"
    // campaign and starts it over; any other running profile is closed with its map.
    if (m_campaign && m_campaign->m_profile == profile)
        return;
    CloseCampaign();
    CloseMap();
    // Once a campaign starts, ContinueGame has no recent ordinary map to resume.
    g_preferences.m_recentMap.clear();
    g_preferences.m_dirty = true;
    AppDebugOut("==================\n");
    AppDebugOut("== RUN CAMPAIGN ==\n");
    AppDebugOut("==================\n");

    std::string name = profile.empty() ? kCampaignProfile : profile;
    std::string folder = GetAppSaveFolder() + name;
    // A folder that cannot be made is only logged; the campaign is still created.
    if (!CreateDirectory(folder))
        AppDebugOut("App ERROR : cannot create the campaign folder '%s'\n", folder.c_str());
    m_campaign = new Campaign(name);
}

void App::CloseCampaign()
{
    if (!m_campaign)
        return;
    AppDebugOut("==================\n");
    AppDebugOut("= CLOSE CAMPAIGN =\n");
    AppDebugOut("==================\n");
    // The world in play is left open; only the campaign object goes.
    delete m_campaign;
    m_campaign = nullptr;
}

void App::DeleteCampaignProgress(const std::string& profile)
{
    // An empty name would make the save folder itself the profile's.
    std::string name = profile.empty() ? kCampaignProfile : profile;
    AppDebugOut("Deleting Campaign progress for profile '%s'\n", name.c_str());
    // Each listed path is deleted in turn; the folder itself is not removed here.
    std::unique_ptr<LList<std::string>> files(ListDirectory(GetAppSaveFolder() + name, "*.*", true));
    for (int i = 0; i < files->Size(); ++i)
    {
        const std::string& path = (*files)[i];
        AppDebugOut("\tDeleting file '%s'\n", path.c_str());
        DeleteThisFile(path);
    }
}

std::string App::CampaignFolder() const
{
    // Dereferences m_campaign, so callers reach it only after CheckCampaignMap or their own null
    // check.
    return GetAppSaveFolder() + m_campaign->m_profile + "/";
}

bool App::CheckCampaignMap(const std::string& map, const char* noCampaignWarning) const
{
    if (!m_campaign)
    {
        AppDebugOut(noCampaignWarning, map.c_str());
        return false;
    }
    // The name is refused before any path is built from it, so nothing is read or written for it.
    if (!Campaign::IsPlainMapName(map))
    {
        AppDebugOut("Campaign ERROR : '%s' is no plain map name; no map is read or written\n", map.c_str());
        return false;
    }
    return true;
}

bool App::RunCampaignMap(const std::string& map, bool restart)
{
    if (!CheckCampaignMap(map, "Warning : Tried to load-or-continue '%s', but no campaign is running\n"))
        return false;
    // The player's copy is sought case-insensitively, e.g. map "intro" in profile "Campaign" as
    // <save folder>Campaign/intro.prison; with restart set or no such file, the chapter's shipped
    // map of the same name is loaded instead.
    std::string path = FindCaseInsensitive(CampaignFolder() + map + kCampaignMapExtension);
    if (restart || !DoesFileExist(path))
        path = Campaign::GetChapterFolder(m_campaign->m_chapter) + map + kCampaignMapExtension;
    // LoadMap keeps the current world when the file is missing or unreadable, so a false result
    // leaves play unchanged.
    return LoadMap(path);
}

bool App::SaveCampaignMap(const std::string& map)
{
    if (!CheckCampaignMap(map, "Warning : Tried to save map '%s' to Campaign, but no campaign is running\n"))
        return false;
    // SaveMap waits for the write to finish, so the result reports the file on disk.
    return SaveMap(CampaignFolder() + map + kCampaignMapExtension);
}

void App::SaveCampaignProgress()
{
    if (!m_campaign)
    {
        AppDebugOut("Warning : Tried to save Campaign Progress, but no campaign is running\n");
        return;
    }
    // The campaign file below is written whatever this save returns.
    SaveCampaignMap(kCurrentCampaignMap);

    double startTime = GetHighResTime();
    std::string path = CampaignFolder() + kCampaignFile;
    AppDebugOut("Saving campaign file to '%s'...", path.c_str());
    // The campaign keeps nothing between runs yet, so its file holds an empty
    // directory, written as map files are.
    Directory root;
    std::ostringstream text;
    root.WritePlainText(text, -1, false);
    ReplaceFileContents(path, text.view(), "App");
    AppDebugOut("Campaign Save completed in %dms\n", static_cast<int>((GetHighResTime() - startTime) * 1000.0));
}

bool App::ContinueGame()
{
    const std::string& recent = g_preferences.m_recentMap;
    // An empty recent name, or one whose file is gone, returns before anything is closed, so the
    // running game stays.
    if (recent.empty())
        return false;
    std::string path = GetMapPath(recent);
    if (!DoesFileExist(path))
        return false;
    AppDebugOut("Continuing game '%s'\n", recent.c_str());
    // The world is closed before loading, so a failed load leaves no world; the answer therefore
    // comes from m_world rather than LoadMap's result.
    CloseCampaign();
    CloseMap();
    LoadMap(path);
    return m_world != nullptr;
}
