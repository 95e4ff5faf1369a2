/*
 * Holds one static table of research items, shared by every ResearchSystem; each item has a
 * prerequisite, a department, a cost, a duration and a progress from 0 to 1. An item moves from
 * not begun to begun when BeginResearch charges its cost. After that, GetResearchAssignment hands
 * it to staff of its department while it is desired and unfinished, and Research adds their work
 * until it completes. A small administrator table links staff types to departments both ways, so
 * an item with a head counts as activated only while that head is on site. Menu gating by mode and
 * entry builds on these states. Write and Read save desired flags and progress by item name, while
 * screen positions live in a separate layout file.
 */
#include "world/work/research_system.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <sstream>

#include "debug/debug_utils.h"
#include "filesys/file_system.h"
#include "filesys/file_system_utils.h"
#include "filesys/text_reader.h"
#include "sound/sound_system.h"
#include "text/language_table.h"
#include "tosser/directory.h"
#include "world/material_library.h"
#include "world/work/finance_system.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
// Progress of an item paid for and not yet worked on.
constexpr float kBegunProgress = 0.0001f;
// Progress below this counts as not begun; kBegunProgress sits above it, so an item just paid for
// reads as begun while an untouched 0 does not.
constexpr float kNotBegun = 0.000001f;

// Pairs a staff type with the department item it works on and the flag IsAdministratorUnique
// reports.
struct Administrator
{
    int m_type;
    int m_department;
    bool m_unique;
};

// Searched linearly in both directions, the first match winning; the six departments here are the
// only items with a head whose presence IsResearchedAndActivated checks.
const Administrator s_administrators[] = {
    {WorldObject::TypeEntityWarden, ResearchSystem::ItemWarden, true},
    {WorldObject::TypeEntityChief, ResearchSystem::ItemSecurity, true},
    {WorldObject::TypeEntityForeman, ResearchSystem::ItemMaintainance, true},
    {WorldObject::TypeEntityPsychologist, ResearchSystem::ItemMentalHealth, false},
    {WorldObject::TypeEntityAccountant, ResearchSystem::ItemFinance, false},
    {WorldObject::TypeEntityLawyer, ResearchSystem::ItemLegal, false},
};

// Plays nothing when no sound system exists.
void TriggerBureaucracySound(const char* event)
{
    if (g_soundSystem)
        g_soundSystem->TriggerEvent("_Bureaucracy", event);
}
}  // namespace

// Each name is its item's key in the layout file, in saved games and in GetResearchId, and, with a
// research_ prefix, in the phrase table.
const char* const ResearchSystem::s_researchNames[] = {
    "None",     "Warden",  "Maintainance", "Security",       "Legal",        "MentalHealth",
    "Finance",  "Cctv",    "Health",       "Cleaning",       "GroundsKeeping", "Clone",
    "Deployment", "Patrols", "PrisonLabour", "LandExpansion", "Contraband",   "Policy",
};

// name, localised name, kind, prerequisite, department, shown type, cost, duration
ResearchItem ResearchSystem::s_researchItems[NumItems] = {
    {s_researchNames[0], {}, 0, ItemNone, ItemNone, 0, 0, 0},
    {s_researchNames[1], {}, 1, ItemNone, ItemNone, WorldObject::TypeEntityWarden, 0, 0},
    {s_researchNames[2], {}, 1, ItemWarden, ItemWarden, WorldObject::TypeEntityForeman, -500, 360},
    {s_researchNames[3], {}, 1, ItemWarden, ItemWarden, WorldObject::TypeEntityChief, -500, 360},
    {s_researchNames[4], {}, 1, ItemWarden, ItemWarden, WorldObject::TypeEntityLawyer, -500, 360},
    {s_researchNames[5], {}, 1, ItemWarden, ItemWarden, WorldObject::TypeEntityPsychologist, -500, 360},
    {s_researchNames[6], {}, 1, ItemWarden, ItemWarden, WorldObject::TypeEntityAccountant, -500, 360},
    {s_researchNames[7], {}, 2, ItemDeployment, ItemSecurity, WorldObject::TypeCctv, -2000, 360},
    {s_researchNames[8], {}, 1, ItemWarden, ItemWarden, WorldObject::TypeEntityDoctor, -500, 360},
    {s_researchNames[9], {}, 1, ItemMaintainance, ItemMaintainance, WorldObject::TypeEntityJanitor, -2000, 360},
    {s_researchNames[10], {}, 1, ItemMaintainance, ItemMaintainance, WorldObject::TypeEntityGardener, -2000, 360},
    {s_researchNames[11], {}, 2, ItemMaintainance, ItemMaintainance, 0, -1500, 360},
    {s_researchNames[12], {}, 2, ItemSecurity, ItemSecurity, 0, -1000, 360},
    {s_researchNames[13], {}, 2, ItemSecurity, ItemSecurity, 0, -1000, 360},
    {s_researchNames[14], {}, 2, ItemMaintainance, ItemMaintainance, WorldObject::TypeLicensePlate, -1000, 360},
    {s_researchNames[15], {}, 2, ItemFinance, ItemFinance, 0, -1000, 720},
    {s_researchNames[16], {}, 2, ItemSecurity, ItemSecurity, 0, -1000, 360},
    {s_researchNames[17], {}, 2, ItemSecurity, ItemSecurity, 0, -1000, 360},
};

// Positions are read before progress is reset; an item missing from the layout keeps whatever
// position it had. Items of zero cost and zero duration, the None and Warden rows, start complete;
// every other item starts at 0, and all start undesired.
void ResearchSystem::Initialise()
{
    ReadLayout();
    for (ResearchItem& item : s_researchItems)
    {
        item.m_desired = false;
        item.m_progress = item.m_cost == 0 && item.m_duration == 0 ? 1.0f : 0.0f;
        // The phrase key is the name with a prefix, such as research_Cctv.
        item.m_localisedName = LookupGlobalPhrase(std::string("research_") + item.m_name);
    }
}

// A missing or unopened file is logged and leaves every position unchanged; an item with no
// section of its own keeps its position too.
void ResearchSystem::ReadLayout()
{
    AppDebugOut("Research System reading layout from %s\n", LayoutFile);
    // The reader is owned here and deleted when this returns.
    std::unique_ptr<TextReader> reader(g_fileSystem ? g_fileSystem->GetTextReader(LayoutFile) : nullptr);
    if (!reader || !reader->IsOpen())
    {
        AppDebugOut("ERROR : Research system failed to load layout file\n");
        return;
    }
    Directory root;
    root.ReadPlaintext(reader.get());
    for (ResearchItem& item : s_researchItems)
    {
        const Directory* position = root.GetDirectory(item.m_name);
        if (!position)
            continue;
        item.m_x = position->GetDataInt("X");
        item.m_y = position->GetDataInt("Y");
    }
}

// Writes every item's position under its name, in the form ReadLayout reads back, and returns
// whether the file was replaced.
bool ResearchSystem::WriteLayout()
{
    Directory root;
    for (const ResearchItem& item : s_researchItems)
    {
        Directory* position = root.AddDirectory(item.m_name);
        position->CreateData("X", item.m_x);
        position->CreateData("Y", item.m_y);
    }
    std::ostringstream text;
    root.WritePlainText(text, -1, true);
    return ReplaceFileContents(LayoutFile, text.str(), "ResearchSystem::WriteLayout");
}

// Each item gets a section named after it, holding only its desired flag and progress; positions
// come from the layout file, costs from the table.
void ResearchSystem::Write(Directory* directory)
{
    for (const ResearchItem& item : s_researchItems)
    {
        Directory* saved = directory->AddDirectory(item.m_name);
        saved->CreateData("Desired", item.m_desired);
        saved->CreateData("Progress", item.m_progress);
    }
}

// A null directory leaves everything as it is; an item with no section keeps its current state,
// and one without a Desired value reads as not desired.
void ResearchSystem::Read(Directory* directory)
{
    if (!directory)
        return;
    for (ResearchItem& item : s_researchItems)
    {
        const Directory* saved = directory->GetDirectory(item.m_name);
        if (!saved)
            continue;
        item.m_desired = saved->HasData("Desired") && saved->GetDataBool("Desired");
        // Without a progress the item was never begun; a damaged one is kept in range.
        float progress = saved->HasData("Progress") ? saved->GetDataFloat("Progress") : 0.0f;
        // For example, 1.7 becomes 1, -0.2 becomes 0, and a non-finite value becomes 0, which
        // reads as not begun.
        item.m_progress = std::isfinite(progress) ? std::fmin(std::fmax(progress, 0.0f), 1.0f) : 0.0f;
    }
}

// Exact, case-sensitive match on the table name; -1 when none matches.
int ResearchSystem::GetResearchId(const std::string& name)
{
    for (int i = 0; i < NumItems; ++i)
    {
        if (name == s_researchItems[i].m_name)
            return i;
    }
    return -1;
}

const ResearchItem& ResearchSystem::GetResearch(int item)
{
    // Any index out of range yields the None row, so callers always get a reference to a table
    // entry.
    return s_researchItems[ValidItem(item) ? item : ItemNone];
}

void ResearchSystem::BeginResearch(int item)
{
    // Only an item whose progress is still about zero can be begun, so the cost is charged once; a
    // begun, partly done or finished item returns here.
    if (!ValidItem(item) || std::fabs(s_researchItems[item].m_progress) >= kNotBegun)
        return;
    ResearchItem& research = s_researchItems[item];
    World* world = TheWorld();
    // Costs in the table are negative and are passed to the finance system as they stand; with no
    // world nothing is charged, but the item is still begun.
    if (research.m_cost != 0 && world)
        world->m_financeSystem->IncurCost(research.m_cost, research.m_name);
    research.m_progress = kBegunProgress;
    TriggerBureaucracySound("BeginResearch");
}

// Work is scaled by the duration: with 360, each amount of 36 adds 0.1, so ten such calls finish
// the item. The result is clamped to 0..1; completion clears the desired flag and plays its sound
// once, since a finished item returns early.
void ResearchSystem::Research(int item, float amount)
{
    if (!ValidItem(item) || s_researchItems[item].m_progress >= 1.0f)
        return;
    ResearchItem& research = s_researchItems[item];
    // An item of no duration needs no work.
    float progress = research.m_duration > 0 ? research.m_progress + amount / research.m_duration : 1.0f;
    research.m_progress = std::fmin(std::fmax(progress, 0.0f), 1.0f);
    if (research.m_progress >= 1.0f)
    {
        research.m_desired = false;
        TriggerBureaucracySound("CountdownComplete");
    }
}

// IsPossible is asked with false, so the item itself may be unfinished while every prerequisite up
// its chain must be complete.
bool ResearchSystem::ValidResearchAssignment(int item) const
{
    // ItemNone and out-of-range values never make an assignment.
    if (item < ItemWarden || item >= NumItems)
        return false;
    const ResearchItem& research = s_researchItems[item];
    // Only paid-for research is worked on: the payment begins it.
    return research.m_desired && research.m_progress >= kNotBegun && research.m_progress < 1.0f &&
           IsPossible(item, false);
}

// Staff with no department get -1. Otherwise the first item in table order whose department
// matches and that passes ValidResearchAssignment is returned: a warden is offered Maintainance
// before Security, Legal, MentalHealth, Finance and Health.
int ResearchSystem::GetResearchAssignment(int entityType) const
{
    int department = MapEntityOntoResearchType(entityType);
    if (department < 0)
        return -1;
    for (int item = 0; item < NumItems; ++item)
    {
        if (s_researchItems[item].m_department == department && ValidResearchAssignment(item))
            return item;
    }
    return -1;
}

// Tracing Cctv: it need not be complete itself, but its prerequisite Deployment, then Security,
// then Warden must each be complete, and Warden's prerequisite falls outside the valid range,
// which ends the walk with true. ItemNone or an out-of-range item gives false, as does a walk
// longer than NumItems steps.
bool ResearchSystem::IsPossible(int item, bool mustBeComplete) const
{
    // The chain is walked rather than recursed: a prerequisite loop in the
    // table would otherwise never end.
    for (int depth = 0; depth < NumItems; ++depth)
    {
        if (item < ItemWarden || item >= NumItems)
            return false;
        const ResearchItem& research = s_researchItems[item];
        if (mustBeComplete && research.m_progress < 1.0f)
            return false;
        if (research.m_prerequisite < ItemWarden || research.m_prerequisite >= NumItems)
            return true;
        item = research.m_prerequisite;
        mustBeComplete = true;
    }
    return false;
}

// Items with a head in the administrator table also need at least one of that staff type on site;
// any other researched item counts as activated. With no world, a headed item is not activated.
bool ResearchSystem::IsResearchedAndActivated(int item) const
{
    if (!IsResearched(item))
        return false;
    int head = MapResearchOntoEntityType(item);
    if (head < 0)
        return true;
    const World* world = TheWorld();
    return world && world->m_supplyChain->m_onSite[head] > 0;
}

int ResearchSystem::GetResearchRequirement(int mode, int entry) const
{
    // Declared before the switch so the case labels do not jump over an initialisation.
    int required = 0;
    switch (mode)
    {
    case ModeTopLevel:
        if (entry == ModeDeployment)
            return ItemDeployment;
        if (entry == ModeResearch)
            return ItemWarden;
        if (entry == ModeClone)
            return ItemClone;
        return -1;
    case ModeObjects:
    case ModeStaff:
        // Entry 0 and anything past the object count have no requirement.
        if (entry <= 0 || entry >= WorldObject::NumObjects)
            return -1;
        required = MaterialLibrary::GetObject(entry).m_requiredResearch;
        // A table value of ItemNone means no research is needed and is reported as -1, like every
        // other entry without a requirement.
        return required != ItemNone ? required : -1;
    case ModeDesignation:
        if (entry <= 0 || entry >= MaterialLibrary::NumZones)
            return -1;
        required = MaterialLibrary::GetZone(entry).m_research;
        return required != ItemNone ? required : -1;
    case ModeOverlays:
        if (entry == OverlayDecay)
            return ItemMaintainance;
        if (entry == OverlaySecurity)
            return ItemSecurity;
        return -1;
    case ModeDeployment:
        return entry == DeploymentJobs ? ItemPrisonLabour : -1;
    default:
        return -1;
    }
}

bool ResearchSystem::IsMaterialPossible(int mode, int entry) const
{
    switch (mode)
    {
    case ModeTopLevel:
    {
        // During a campaign six top-level menus are hidden, whatever has been researched.
        bool campaign = IsCampaignRunning();
        if (campaign && (entry == ModePlanning || entry == ModeOverlays || entry == ModeDeployment ||
                         entry == ModeResearch || entry == ModeEmergencies || entry == ModeClone))
            return false;
        // Outside a campaign the research menu appears only once the warden is researched and on
        // site.
        if (!campaign && entry == ModeResearch)
            return IsResearchedAndActivated(ItemWarden);
        if (entry == ModeClone)
            return IsResearchedAndActivated(ItemClone);
        if (entry == ModeDeployment)
            return IsResearchedAndActivated(ItemDeployment);
        if (entry == ModeContraband)
            return IsResearchedAndActivated(ItemContraband);
        if (entry == ModeUtilities)
        {
            const World* world = TheWorld();
            // Utilities show when there is no world, or when either electricity or water is
            // enabled.
            return !world || world->m_enabledElectricity || world->m_enabledWater;
        }
        return true;
    }
    case ModeObjects:
    case ModeStaff:
    {
        int required = GetResearchRequirement(mode, entry);
        // Objects and staff need the research only; designations below also need its head on site.
        return required < 0 || IsResearched(required);
    }
    case ModeDesignation:
    {
        int required = GetResearchRequirement(mode, entry);
        return required < 0 || IsResearchedAndActivated(required);
    }
    case ModeOverlays:
        if (entry == OverlayDecay)
            return IsResearchedAndActivated(ItemMaintainance);
        if (entry == OverlaySecurity)
            return IsResearchedAndActivated(ItemSecurity);
        return true;
    case ModeDeployment:
        if (entry == DeploymentJobs)
            return IsResearchedAndActivated(ItemPrisonLabour);
        if (entry == DeploymentPatrols)
            return IsResearchedAndActivated(ItemPatrols);
        return true;
    default:
        // Modes not listed here are never restricted.
        return true;
    }
}

// Returns the department whose research this staff type carries out, or -1 for staff outside the
// table.
int ResearchSystem::MapEntityOntoResearchType(int entityType)
{
    for (const Administrator& administrator : s_administrators)
    {
        if (administrator.m_type == entityType)
            return administrator.m_department;
    }
    return -1;
}

// The reverse lookup: the staff type heading a department item, or -1 for items without a head,
// such as Cctv.
int ResearchSystem::MapResearchOntoEntityType(int item)
{
    for (const Administrator& administrator : s_administrators)
    {
        if (administrator.m_department == item)
            return administrator.m_type;
    }
    return -1;
}

// Staff types outside the table are reported as not unique.
bool ResearchSystem::IsAdministratorUnique(int entityType)
{
    for (const Administrator& administrator : s_administrators)
    {
        if (administrator.m_type == entityType)
            return administrator.m_unique;
    }
    return false;
}
