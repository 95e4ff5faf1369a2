/*
 * Records prisoners' misconduct into reports, one per prisoner, turns it into punishment time
 * through a policy for each misconduct type, and counts that time down while the prisoner is in a
 * suitable room. Reports sit in m_reports at the slot of the prisoner's object index and are
 * matched by full id, so a reused index gets a fresh report. The Notify functions add entries and
 * mark the report. Update periodically asks the work queue for punishment jobs for marked reports,
 * and DeterminePunishments convicts entries, assigns their time and may queue searches. Each
 * Update also serves owed time, counts prisoners owing lockdown or solitary, and marks entries
 * punished once all their time is served.
 */
#include "world/security/misconduct_system.h"

#include <algorithm>

#include "debug/debug_utils.h"
#include "math/random.h"
#include "text/language_table.h"
#include "tosser/directory.h"
#include "tosser/llist.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/people/thermometer.h"
#include "world/room.h"
#include "world/saved_size.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"

const char* const MisconductSystem::s_reportNames[] = {
    "None",          "Complaint",     "Destruction",       "EscapeAttempt",     "InjuredPrisoner",
    "InjuredStaff",  "SeriousInjury", "Murder",            "ContrabandWeapons", "ContrabandTools",
    "ContrabandNarcotics", "ContrabandLuxuries",
};
// These asserts keep the name tables the same length as the enums, since saves and policies index
// the tables by type and punishment.
static_assert(sizeof(MisconductSystem::s_reportNames) / sizeof(MisconductSystem::s_reportNames[0]) ==
              NumMisconductTypes);

const char* const MisconductSystem::s_punishmentNames[] = {"None", "Lockdown", "Solitary"};
static_assert(sizeof(MisconductSystem::s_punishmentNames) / sizeof(MisconductSystem::s_punishmentNames[0]) ==
              NumPunishments);

namespace
{
// The built-in punishment for a type, and the quantity that DeterminePunishment adds to the time
// owed.
struct PolicyDefault
{
    int m_punishment;
    int m_quantity;
};

// The built-in policy table, index = report type.
constexpr PolicyDefault kPolicyDefaults[NumMisconductTypes] = {
    {PunishmentNone, 0},       {PunishmentNone, 0},       {PunishmentLockdown, 60}, {PunishmentLockdown, 120},
    {PunishmentLockdown, 60},  {PunishmentSolitary, 120}, {PunishmentSolitary, 240}, {PunishmentNone, 0},
    {PunishmentSolitary, 120}, {PunishmentLockdown, 120}, {PunishmentSolitary, 120}, {PunishmentNone, 0},
};

// Contraband categories in the order they decide an item's kind.
struct ContrabandKind
{
    int m_property;
    int m_type;
};
// Only the first matching category is recorded, so an item that is both a weapon and a tool counts
// as weapons.
constexpr ContrabandKind kContrabandKinds[] = {
    {MaterialLibrary::EquipmentPropertyWeapons, MisconductContrabandWeapons},
    {MaterialLibrary::EquipmentPropertyTools, MisconductContrabandTools},
    {MaterialLibrary::EquipmentPropertyNarcotics, MisconductContrabandNarcotics},
    {MaterialLibrary::EquipmentPropertyLuxuries, MisconductContrabandLuxuries},
};

// A report table no bigger than the world's object table may ever be.
constexpr int kMaxReportSlots = 1 << 20;

// The prisoner the id names while he is still one; null once he is gone.
Prisoner* FindPrisoner(const World& world, const ObjectId& id)
{
    WorldObject* object = world.GetObject(id);
    // The type is checked before the cast, so an object of any other type gives null.
    return object && object->m_type == WorldObject::TypeEntityPrisoner ? dynamic_cast<Prisoner*>(object) : nullptr;
}

Room* RoomAt(World& world, int x, int y)
{
    return world.GetRoom(world.GetCell(x, y)->m_room);
}

Room* RoomUnder(World& world, const Prisoner& prisoner)
{
    // The position is converted to cell coordinates before the room lookup.
    return RoomAt(world, GridNavigationSystem::CellCoordinate(prisoner.m_pos.x),
                  GridNavigationSystem::CellCoordinate(prisoner.m_pos.y));
}
}  // namespace

// ---- MisconductPolicy ------------------------------------------------------------

void MisconductPolicy::Bind(int punishment, int quantity)
{
    m_punishment = punishment;
    m_quantity = quantity;
    // The punishment field takes its names from s_punishmentNames; the two search flags keep their
    // class defaults.
    m_registry.RegisterData("Punishment", &m_punishment);
    m_registry.ProvideEnum("Punishment", NumPunishments, MisconductSystem::s_punishmentNames);
    m_registry.RegisterData("Quantity", &m_quantity);
    m_registry.RegisterData("SearchPrisoner", &m_searchPrisoner);
    m_registry.RegisterData("SearchCell", &m_searchCell);
}

void MisconductPolicy::Set(int punishment, int quantity, bool searchPrisoner, bool searchCell)
{
    m_punishment = punishment;
    m_quantity = quantity;
    m_searchPrisoner = searchPrisoner;
    m_searchCell = searchCell;
}

// ---- MisconductSystem ------------------------------------------------------------

MisconductSystem::MisconductSystem()
{
    // Each type gets its row of kPolicyDefaults; for example, Destruction starts as 60 of
    // lockdown.
    for (int type = 0; type < NumMisconductTypes; ++type)
        m_policies[type].Bind(kPolicyDefaults[type].m_punishment, kPolicyDefaults[type].m_quantity);
}

MisconductSystem::~MisconductSystem()
{
    m_reports.EmptyAndDelete();
}

std::string MisconductSystem::GetReportName(int type)
{
    // An unknown type falls back to "None" instead of indexing past the table.
    return type >= 0 && type < NumMisconductTypes ? s_reportNames[type] : s_reportNames[MisconductNone];
}

int MisconductSystem::GetReportId(const std::string& name)
{
    for (int type = 0; type < NumMisconductTypes; ++type)
    {
        if (name == s_reportNames[type])
            return type;
    }
    // Returns -1 for a name not in the table, and Read skips policy directories with such names.
    return -1;
}

std::string MisconductSystem::GetPunishmentName(int punishment)
{
    return punishment >= 0 && punishment < NumPunishments ? s_punishmentNames[punishment]
                                                          : s_punishmentNames[PunishmentNone];
}

LString MisconductSystem::GetReportNameTranslated(int type)
{
    return LookupGlobalPhrase("misconduct_reporttype_" + GetReportName(type));
}

// ---- lookup ----------------------------------------------------------------------

MisconductReport* MisconductSystem::GetReport(const Prisoner* prisoner) const
{
    if (!prisoner)
        return nullptr;
    // The slot is the object index. Comparing the whole id rejects a report left by an earlier
    // object that had the same index.
    MisconductReport* report = GetReportAt(prisoner->m_id.m_index);
    return report && report->m_prisonerId == prisoner->m_id ? report : nullptr;
}

MisconductReport* MisconductSystem::GetOrCreateReport(Prisoner* prisoner)
{
    // A negative index has no slot.
    if (!prisoner || prisoner->m_id.m_index < 0)
        return nullptr;
    if (MisconductReport* report = GetReport(prisoner))
        return report;
    const int slot = prisoner->m_id.m_index;
    // The slot may hold the report of an earlier object of that index.
    if (m_reports.ValidIndex(slot))
    {
        // The stale report is deleted and its slot freed, so PutDataAtSlot below can fill it.
        delete m_reports[slot];
        m_reports.RemoveData(slot);
    }
    // The table is grown to the world's object count so the slot exists. If placing the report
    // still fails, it is freed and null is returned.
    if (World* world = TheWorld(); world && m_reports.Size() < world->m_objects.Size())
        m_reports.SetSize(world->m_objects.Size());
    auto* report = new MisconductReport(prisoner->m_id);
    if (!m_reports.PutDataAtSlot(report, slot))
    {
        delete report;
        return nullptr;
    }
    return report;
}

// ---- recording -------------------------------------------------------------------

void MisconductSystem::NotifyDamaged(Prisoner* prisoner, WorldObject* target, float damage)
{
    // Unlike the other Notify functions, this one asserts on a null prisoner, target or report
    // instead of returning quietly.
    AppReleaseAssert(prisoner, "prisoner");
    AppReleaseAssert(target, "wobj");
    MisconductReport* report = GetOrCreateReport(prisoner);
    AppReleaseAssert(report, "report");

    MisconductEntry* entry = nullptr;
    // A target that is not an entity counts as destruction.
    auto* victim = WorldObject::IsEntity(target->m_type) ? dynamic_cast<Entity*>(target) : nullptr;
    if (!victim)
    {
        entry = report->GetOrCreateEntry(MisconductDestruction, false);
    }
    else
    {
        // The injury is on record even when a worse entry takes the damage.
        const bool prisonerHurt = victim->m_type == WorldObject::TypeEntityPrisoner;
        entry = report->GetOrCreateEntry(prisonerHurt ? MisconductInjuredPrisoner : MisconductInjuredStaff, false);
        // Each death opens a new Murder entry, so every killing stays separate, while serious
        // injuries share one entry.
        if (victim->IsDead())
            entry = report->GetOrCreateEntry(MisconductMurder, true);
        else if (victim->m_damage >= SeriousInjuryDamage)
            entry = report->GetOrCreateEntry(MisconductSeriousInjury, false);
    }
    // Damage goes to the last entry chosen. A hit of 30 that kills adds 30 to the new Murder
    // entry, and the injury entry opened above keeps its earlier sum.
    entry->m_quantity += damage;
}

void MisconductSystem::NotifyEscapeAttempt(Prisoner* prisoner)
{
    if (MisconductReport* report = GetOrCreateReport(prisoner))
        report->GetOrCreateEntry(MisconductEscapeAttempt, false)->m_quantity = 1.0f;
}

void MisconductSystem::NotifyComplaining(Prisoner* prisoner, float elapsed)
{
    // When the policy gives complaints no punishment, no entry is made at all.
    if (m_policies[MisconductComplaint].m_punishment == PunishmentNone)
        return;
    if (MisconductReport* report = GetOrCreateReport(prisoner))
        report->GetOrCreateEntry(MisconductComplaint, false)->m_quantity += elapsed / ComplaintMinutesPerUnit;
}

void MisconductSystem::NotifyContraband(Prisoner* prisoner, int equipment)
{
    // Keys and batons are staff kit a prisoner got hold of, not his contraband.
    if (!prisoner || equipment == MaterialLibrary::EquipmentJailKeys || equipment == MaterialLibrary::EquipmentBaton)
        return;
    // Equipment with none of the four properties records nothing.
    const int properties = MaterialLibrary::GetEquipment(equipment).m_properties;
    for (const ContrabandKind& kind : kContrabandKinds)
    {
        if ((properties & kind.m_property) == 0)
            continue;
        if (MisconductReport* report = GetOrCreateReport(prisoner))
            report->GetOrCreateEntry(kind.m_type, true)->m_quantity = 1.0f;
        return;
    }
}

// ---- punishing -------------------------------------------------------------------

void MisconductSystem::GatherUnconvicted(const MisconductReport& report, FastList<MisconductEntry*>& entries)
{
    for (int i = 0; i < report.m_entries.Size(); ++i)
    {
        if (!report.m_entries[i]->m_convicted)
            entries.PutData(report.m_entries[i]);
    }
}

bool MisconductSystem::DeterminePunishment(const FastList<MisconductEntry*>& entries, float* times,
                                           bool& searchPrisoner, bool& searchCell) const
{
    // The outputs are reset first, so the caller's arrays need no setup.
    std::fill(times, times + NumPunishments, 0.0f);
    searchPrisoner = false;
    searchCell = false;
    bool due = false;
    for (int i = 0; i < entries.Size(); ++i)
    {
        const int type = entries[i]->m_type;
        if (type < 0 || type >= NumMisconductTypes)
            continue;
        const MisconductPolicy& policy = m_policies[type];
        // Only the two timed punishments with a positive quantity add time and make punishment
        // due; the search flags are gathered whatever the punishment.
        if ((policy.m_punishment == PunishmentLockdown || policy.m_punishment == PunishmentSolitary) &&
            policy.m_quantity > 0)
        {
            // Times for the same punishment add up across entries: two Destruction entries under
            // the defaults give 120 of lockdown.
            times[policy.m_punishment] += static_cast<float>(policy.m_quantity);
            due = true;
        }
        searchCell = searchCell || policy.m_searchCell;
        searchPrisoner = searchPrisoner || policy.m_searchPrisoner;
    }
    for (int punishment = 0; punishment < NumPunishments; ++punishment)
    {
        // Only nonzero totals are clamped into the range, so a punishment that earned nothing is
        // not raised to the minimum.
        if (times[punishment] > 0.0f)
            times[punishment] = std::clamp(times[punishment], MinPunishmentTime, MaxPunishmentTime);
    }
    // due says whether any time was added; the search flags may be set even when it is false.
    return due;
}

void MisconductSystem::DeterminePunishments(Prisoner* prisoner)
{
    MisconductReport* report = GetReport(prisoner);
    if (!report)
        return;
    FastList<MisconductEntry*> entries;
    // Entries are convicted before their time is worked out, so types whose policy gives no time
    // are convicted too and are not gathered again.
    GatherUnconvicted(*report, entries);
    for (int i = 0; i < entries.Size(); ++i)
        entries[i]->m_convicted = true;
    float times[NumPunishments];
    bool searchPrisoner = false;
    bool searchCell = false;
    DeterminePunishment(entries, times, searchPrisoner, searchCell);
    // The report is unmarked so the next check does not ask for another punishment for the same
    // entries.
    report->AssignPunishment(times);
    report->m_scratched = false;

    World* world = TheWorld();
    // Searching in the middle of a riot would only feed it.
    if (!world || world->m_thermometer->IsRiotUnderway())
        return;
    WorkQueue& queue = *world->m_workQueue;
    if (searchPrisoner)
        queue.Request_SearchObject(prisoner->m_id);
    // A holding cell is shared and passed through: there is nothing of his to find.
    Room* cell = world->GetRoom(prisoner->m_cell);
    if (searchCell && cell && cell->m_roomType != MaterialLibrary::ZoneHoldingCell)
    {
        LList<int> jobs;
        queue.Request_SearchRoom(cell->m_id, jobs, false);
    }
}

int MisconductSystem::IsBeingPunished(const Prisoner* prisoner) const
{
    const MisconductReport* report = GetReport(prisoner);
    if (!report)
        return 0;
    // Time owed but not served this tick returns 1, the same value as PunishmentLockdown.
    if (report->m_currentPunishment != PunishmentNone)
        return report->m_currentPunishment;
    return report->HasPunishmentRemaining() ? 1 : 0;
}

bool MisconductSystem::EnsurePrisonerInRoom(Prisoner* prisoner, const ObjectId& roomId)
{
    // An invalid room id means there is nowhere to send him.
    if (!roomId.IsValid())
        return false;
    AppReleaseAssert(prisoner, "prisoner");
    World* world = TheWorld();
    if (!world)
        return false;
    Room* here = RoomUnder(*world, *prisoner);
    // Returns true only when he already stands in the room; every other path returns false,
    // meaning he is not there yet.
    if (here && here->m_id == roomId)
        return true;

    WorkQueue& queue = *world->m_workQueue;
    LList<int> jobs;
    queue.LookupJobs(prisoner->m_id, jobs);
    for (int i = 0; i < jobs.Size(); ++i)
    {
        const WorkQueueItem* job = queue.LookupJob(jobs[i]);
        if (!job || job->m_type != WorkQueueItem::TypeEscortPrisoner)
            continue;
        // An escort to any cell of the target room counts as on his way, and nothing is cancelled.
        Room* target = RoomAt(*world, job->m_cellX, job->m_cellY);
        // He is on his way.
        if (target && target->m_id == roomId)
            return false;
    }
    // Otherwise every job naming him is cancelled, not only escorts, before the new escort is
    // asked for.
    for (int i = 0; i < jobs.Size(); ++i)
        queue.CancelJob(jobs[i], false);
    Room* room = world->GetRoom(roomId);
    if (room && room->m_cells.Size() > 0)
    {
        // The escort goes to a random cell of the room; a room with no cells gets no escort.
        const WorldPosition& cell = room->m_cells[static_cast<int>(g_random.rand() % room->m_cells.Size())];
        queue.Request_EscortPrisoner(prisoner->m_id, cell.x, cell.y);
    }
    return false;
}

// ---- the tick --------------------------------------------------------------------

void MisconductSystem::Update(float elapsed)
{
    // When the check runs, the timer restarts at CheckPeriod and any overshoot is dropped, so one
    // large elapsed still gives only one check.
    m_checkTimer -= elapsed;
    if (m_checkTimer <= 0.0f)
    {
        m_checkTimer = CheckPeriod;
        SearchForNewMisconduct();
    }

    // The counts are rebuilt from zero each tick by the loop below.
    m_numLockdown = 0;
    m_numSolitary = 0;
    m_numInSolitary = 0;
    World* world = TheWorld();
    if (!world)
        return;
    for (int slot = 0; slot < m_reports.Size(); ++slot)
    {
        MisconductReport* report = GetReportAt(slot);
        if (!report)
            continue;
        // Time owed by a man who escaped, died or left is never served: it
        // would count him as locked away for ever.
        Prisoner* prisoner = FindPrisoner(*world, report->m_prisonerId);
        if (!prisoner || prisoner->IsDead())
        {
            report->ClearPunishments();
            continue;
        }
        // hadTime is read before serving, so CompleteAllPunishments runs only on the tick when the
        // last owed time reaches 0.
        const bool hadTime = report->HasPunishmentRemaining();
        if (report->m_punishmentTimes[PunishmentSolitary] > 0.0f)
            ++m_numSolitary;
        if (report->m_punishmentTimes[PunishmentLockdown] > 0.0f)
            ++m_numLockdown;
        // A report with no time left but a punishment still set is also updated, which resets
        // m_currentPunishment to none.
        if (hadTime || report->m_currentPunishment != PunishmentNone)
            UpdatePunishmentInProgress(*report, elapsed);
        if (hadTime && !report->HasPunishmentRemaining())
            CompleteAllPunishments(*report);
    }
}

void MisconductSystem::SearchForNewMisconduct()
{
    World* world = TheWorld();
    if (!world)
        return;
    for (int slot = 0; slot < m_reports.Size(); ++slot)
    {
        MisconductReport* report = GetReportAt(slot);
        if (!report || !report->m_scratched)
            continue;
        // Passed over for now, and looked at again at the next check.
        Prisoner* prisoner = FindPrisoner(*world, report->m_prisonerId);
        if (!prisoner || prisoner->IsDead() || prisoner->IsMisbehaving() || prisoner->m_locked ||
            world->m_escapeTunnelManager->IsDiggingTunnel(prisoner->m_id))
            continue;
        FastList<MisconductEntry*> entries;
        GatherUnconvicted(*report, entries);
        float times[NumPunishments];
        bool searchPrisoner = false;
        bool searchCell = false;
        // When the unconvicted entries earn no time, the report is unmarked and no punishment job
        // is asked for.
        if (!DeterminePunishment(entries, times, searchPrisoner, searchCell))
        {
            report->m_scratched = false;
            continue;
        }
        // While another job names him (an escort, a search) no punishment
        // can be asked for: the report stays marked and the next check asks
        // again, so what he did on the way is not forgotten.
        if (world->m_workQueue->Request_PunishPrisoner(prisoner->m_id) != -1)
            report->m_scratched = false;
    }
}

void MisconductSystem::UpdatePunishmentInProgress(MisconductReport& report, float elapsed)
{
    World* world = TheWorld();
    Prisoner* prisoner = FindPrisoner(*world, report.m_prisonerId);
    if (!prisoner)
        return;
    float* times = report.m_punishmentTimes;
    // Owing any solitary requires a solitary cell; otherwise an ordinary cell is required.
    prisoner->m_requiredCellType =
        times[PunishmentSolitary] > 0.0f ? MaterialLibrary::ZoneSolitary : MaterialLibrary::ZoneCell;

    // Cleared first, so it names a punishment only on ticks when one is actually served.
    report.m_currentPunishment = PunishmentNone;
    int served = PunishmentNone;
    Room* here = RoomUnder(*world, *prisoner);
    const int roomType = here ? here->m_roomType : MaterialLibrary::ZoneNone;
    // In solitary, solitary time is served first and lockdown only after it runs out; in a cell or
    // holding cell only lockdown counts. A prisoner owing 120 solitary and 60 lockdown serves
    // nothing in a cell, and serves the 120 first in solitary.
    if (roomType == MaterialLibrary::ZoneSolitary)
    {
        // This counts every prisoner with a report who stands in solitary, whether or not he is
        // serving time.
        ++m_numInSolitary;
        if (times[PunishmentSolitary] > 0.0f)
            served = PunishmentSolitary;
        else if (times[PunishmentLockdown] > 0.0f)
            served = PunishmentLockdown;
    }
    else if ((roomType == MaterialLibrary::ZoneCell || roomType == MaterialLibrary::ZoneHoldingCell) &&
             times[PunishmentLockdown] > 0.0f)
    {
        served = PunishmentLockdown;
    }
    // He is sent back to his assigned cell on every tick, even while serving time elsewhere.
    if (prisoner->m_cell.IsValid())
        EnsurePrisonerInRoom(prisoner, prisoner->m_cell);
    if (served == PunishmentNone)
        return;

    // Shackles come off only while he is serving time inside his own cell.
    if (prisoner->m_shackled && here && here->m_id == prisoner->m_cell)
        prisoner->Unshackle();
    report.m_currentPunishment = served;
    // Only the punishment served this tick counts down. With 2 left and an elapsed of 3, it
    // reaches -1, is set to 0 and the punishment ends.
    times[served] -= elapsed;
    if (times[served] <= 0.0f)
    {
        times[served] = 0.0f;
        report.m_currentPunishment = PunishmentNone;
        world->m_thermometer->Notify(Thermometer::FactorRecentPunishments);
    }
}

void MisconductSystem::CompleteAllPunishments(MisconductReport& report)
{
    World* world = TheWorld();
    Prisoner* prisoner = world ? FindPrisoner(*world, report.m_prisonerId) : nullptr;
    for (int i = 0; i < report.m_entries.Size(); ++i)
    {
        MisconductEntry& entry = *report.m_entries[i];
        // Only convicted, unpunished entries are marked, so entries recorded after the last
        // conviction stay open for the next one.
        if (!entry.m_convicted || entry.m_punished)
            continue;
        entry.m_punished = true;
        if (prisoner)
            prisoner->m_requiredCellType = MaterialLibrary::ZoneCell;
    }
}

// ---- saving ----------------------------------------------------------------------

void MisconductSystem::Write(Directory* directory)
{
    Directory* reports = directory->AddDirectory("MisconductReports");
    // "Size" is the slot count, so gaps survive the save; only filled slots get a directory, named
    // after the slot.
    reports->CreateData("Size", m_reports.Size());
    for (int slot = 0; slot < m_reports.Size(); ++slot)
    {
        if (MisconductReport* report = GetReportAt(slot))
            report->Write(reports->AddDirectory(Directory::ElementName(slot)));
    }
    Directory* policies = directory->AddDirectory("Policy");
    // Policies are written under their type names, which Read maps back with GetReportId.
    for (int type = 0; type < NumMisconductTypes; ++type)
        m_policies[type].m_registry.Write(policies->AddDirectory(s_reportNames[type]), true);
}

void MisconductSystem::Read(Directory* directory)
{
    if (!directory)
        return;
    if (Directory* reports = directory->GetDirectory("MisconductReports"))
        ReadReports(reports);
    Directory* policies = directory->GetDirectory("Policy");
    // Directories whose names match no type are skipped.
    for (int slot = 0; policies && slot < policies->NumDirectorySlots(); ++slot)
    {
        Directory* saved = policies->GetDirectoryAt(slot);
        const int type = saved ? GetReportId(saved->GetName()) : -1;
        if (type < 0)
            continue;
        MisconductPolicy& policy = m_policies[type];
        policy.m_registry.Read(saved);
        // A punishment outside the table is none at all.
        if (policy.m_punishment < PunishmentNone || policy.m_punishment >= NumPunishments)
        {
            AppDebugOut("MisconductSystem::Read WARNING : policy %s has punishment %d; read as None\n",
                        s_reportNames[type], policy.m_punishment);
            policy.m_punishment = PunishmentNone;
        }
    }
}

void MisconductSystem::ReadReports(Directory* reports)
{
    const int size = ReadSavedSize(*reports, kMaxReportSlots, "MisconductSystem::Read", "reports");
    // The table is grown to the saved size but never shrunk.
    if (m_reports.Size() < size)
        m_reports.SetSize(size);
    // Only the reports that are there are walked, not every slot up to "Size".
    for (int child = 0; child < reports->NumDirectorySlots(); ++child)
    {
        Directory* saved = reports->GetDirectoryAt(child);
        const int slot = saved ? Directory::ParseElementName(saved->GetName()) : -1;
        // Slots that are out of range or already filled are skipped, so when a slot name appears
        // twice the first report is kept.
        if (slot < 0 || slot >= size || m_reports.ValidIndex(slot))
            continue;
        auto* report = new MisconductReport;
        report->Read(saved);
        // A report is found by its prisoner's slot; one filed elsewhere
        // would be a second record of the same man.
        if (report->m_prisonerId.m_index != slot)
        {
            AppDebugOut("MisconductSystem::Read WARNING : the report in slot %d names slot %d; dropped\n", slot,
                        report->m_prisonerId.m_index);
            delete report;
            continue;
        }
        m_reports.PutDataAtSlot(report, slot);
    }
}
