// The campaign's map commands: loading a chapter's map, or the player's copy
// of it, and keeping the player's work on a map in the profile.
#include "app.h"
#include "campaign.h"
#include "campaign_command.h"

void Campaign::Run_SetMap(CampaignCommand* command)
{
    if (command->m_name == m_map)
        return;
    // A map that did not load is not the current one, so asking again tries
    // again instead of doing nothing.
    if (g_app->RunCampaignMap(command->m_name, false))
    {
        m_map = command->m_name;
        m_polaroids.clear();
    }
}

void Campaign::Run_SaveMap(CampaignCommand* command)
{
    g_app->SaveCampaignMap(command->m_name);
}

bool Campaign::IsPlainMapName(const std::string& map)
{
    return !map.empty() && map.find_first_of("/\\") == std::string::npos && map.find("..") == std::string::npos;
}
