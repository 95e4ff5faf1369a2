/*
 * Gives each command type its name for the log, and frees with a command the objective or trigger
 * it still carries. Registering an objective sets m_object to null first, so the world's copy is
 * not deleted here as well.
 */
#include "campaign_command.h"

#include <array>

#include "campaign_trigger.h"
#include "world/objective.h"

namespace
{
// Indexed by the type enum, so its order must follow the enum's; the static_assert below catches
// only a wrong count, not two swapped names.
constexpr std::array<const char*, CampaignCommand::NumTypes> s_commandNames = {
    "Unknown",      "SetChapter",       "RunCutscene",      "SetMap",           "SaveMap",
    "AdviserSay",   "CamMove",          "CamZoom",          "CamTrack",         "CamMoveToObject",
    "CamWait",      "Unlock",           "ToggleRender",     "Polaroid",         "HideArea",
    "Power",        "Fade",             "SendEntityToRoom", "SendEntityToPos",  "SendEntityToObject",
    "SetFlag",      "SetSprite",        "SoundEvent",       "StopSound",        "Pause",
    "Delivery",     "Misconduct",       "Spawn",            "SpawnPrisoners",   "SpawnDecal",
    "Damage",       "GiveEquipment",    "Pickup",           "CreateObjective",  "CreateTrigger",
    "GameOver",
};
static_assert(s_commandNames.size() == CampaignCommand::NumTypes);
}  // namespace

CampaignCommand::~CampaignCommand()
{
    if (m_type == TypeCreateTrigger)
        delete static_cast<CampaignTrigger*>(m_object);
    else if (m_type == TypeCreateObjective)
        delete static_cast<Objective*>(m_object);
}

const char* CampaignCommand::GetTypeName(int type)
{
    // TypeNone and any value out of range, such as -1 or NumTypes, give "Unknown".
    return type > TypeNone && type < NumTypes ? s_commandNames[type] : s_commandNames[TypeNone];
}
