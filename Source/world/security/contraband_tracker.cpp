/*
 * Tracks one contraband item as two chances: that its owner carries it, and that it lies in his
 * hiding place. It also keeps a history of positions and events. ResolveLocation settles those
 * chances with one random draw, then confirms the history or cuts off its guessed tail through
 * ResolveLog. NotifyFound marks the item seized and clears both chances. The tracker's own fields
 * are saved through m_registry, which the constructor binds once, and each log entry is saved in
 * its own subdirectory with a temporary registry.
 */
#include "world/security/contraband_tracker.h"

#include <cmath>

#include "math/random.h"
#include "tosser/directory.h"
#include "world/material_library.h"
#include "world/security/contraband_system.h"
#include "world/security/sector_system.h"
#include "world/world.h"
#include "world/world_access.h"

// The arrays are indexed by the State and ContrabandLog::Type enums, and they give each enum its
// text for the save keys "State" and "Log".
const char* const ContrabandTracker::s_states[NumStates] = {"Stolen", "Owned", "Traded", "Found"};
const char* const ContrabandTracker::s_logTypes[ContrabandLog::NumTypes] = {
    "Position", "Stolen", "Smuggled", "Hidden", "Detected", "Found", "Seized"};

namespace
{
// A position is worth a new entry only this far from the last one in the
// same sector.
constexpr float kSameSectorDistance = 4.0f;

float GameClock()
{
    // Game time, taken from the world's time index, so log times advance with the simulation.
    return static_cast<float>(TheWorld()->m_timeIndex);
}

ObjectId RoomAt(const Vector2& pos)
{
    // Truncation picks the cell that holds the position; for example (3.7, 5.2) falls in cell (3,
    // 5).
    return TheWorld()->GetCell(static_cast<int>(pos.x), static_cast<int>(pos.y))->m_room;
}

int SectorAt(const Vector2& pos)
{
    const Sector* sector = TheWorld()->m_sectorSystem->GetSector(static_cast<int>(pos.x), static_cast<int>(pos.y));
    // -1 stands for "no sector", so Log never treats two positions outside any sector as sharing
    // one.
    return sector ? sector->m_id : -1;
}
}  // namespace

void ContrabandLog::RegisterData(DataRegistry& registry)
{
    // Write and Read both call this, so an entry is saved and loaded under the same keys.
    registry.RegisterData("Log", &m_type);
    registry.ProvideEnum("Log", ContrabandLog::NumTypes, ContrabandTracker::s_logTypes);
    registry.RegisterData("Time", &m_time);
    registry.RegisterData("Confirmed", &m_confirmed);
    registry.RegisterData("Pos", &m_pos);
}

ContrabandTracker::ContrabandTracker()
{
    // The registry keeps the members' addresses, so Write and Read work on the live values
    // directly.
    m_registry.RegisterData("ItemType", &m_itemType);
    m_registry.ProvideEnum("ItemType", MaterialLibrary::NumEquipment, MaterialLibrary::s_equipmentNames);
    m_fromRoom.RegisterData(m_registry, "FromRoom");
    m_registry.RegisterData("FoundPos", &m_foundPos);
    m_registry.RegisterData("BirthTime", &m_birthTime);
    m_registry.RegisterData("FoundTime", &m_foundTime);
    m_registry.RegisterData("State", &m_state);
    m_registry.ProvideEnum("State", NumStates, s_states);
    m_prisonerId.RegisterData(m_registry, "Prisoner");
    m_registry.RegisterData("Prisoner.chance", &m_prisonerChance);
    m_objectId.RegisterData(m_registry, "Object");
    m_registry.RegisterData("Object.chance", &m_objectChance);
}

int ContrabandTracker::Properties() const
{
    return MaterialLibrary::GetEquipment(m_itemType).m_properties;
}

void ContrabandTracker::NotifyFound(const Vector2& pos)
{
    // Both chances are zeroed before the log is settled, so the Seized entry appended last is
    // confirmed by its type alone.
    m_state = StateFound;
    m_foundPos = pos;
    m_foundTime = GameClock();
    // The staff hold it now: no chance is left that he carries or hides it.
    m_prisonerChance = 0.0f;
    m_objectChance = 0.0f;
    TheWorld()->m_contrabandSystem->CountFound(m_itemType);
    // Finding the item settles every earlier guess as true.
    ResolveLog(true);
    Log(pos, ContrabandLog::TypeSeized);
}

void ContrabandTracker::Remove()
{
    m_prisonerChance = 0.0f;
    m_objectChance = 0.0f;
}

ObjectId ContrabandTracker::ResolveLocation()
{
    if (IsFound())
        return ObjectId();
    // One draw picks among the three outcomes. With prisoner 0.3 and object 0.5, a draw of 0.2
    // picks the owner, 0.6 the hiding place, and 0.9 picks neither.
    const float r = g_random.frand(1.0f);
    // With no hiding place, the owner is the only possible holder, so the draw is ignored.
    if (r <= m_prisonerChance || !HasHidingPlace())
    {
        m_prisonerChance = 1.0f;
        m_objectChance = 0.0f;
        ResolveLog(true);
        return m_prisonerId;
    }
    if (r <= m_prisonerChance + m_objectChance)
    {
        m_prisonerChance = 0.0f;
        m_objectChance = 1.0f;
        // The item was hidden all along, so the positions guessed while he moved are withdrawn.
        ResolveLog(false);
        return m_objectId;
    }
    // Nowhere: the chances and the log stay as they were.
    return ObjectId();
}

void ContrabandTracker::ResolveLog(bool confirm)
{
    if (confirm)
    {
        for (int i = 0; i < m_log.Size(); ++i)
            m_log[i].m_confirmed = true;
        return;
    }
    // Only entries at the end are removed. [C, U, C, U, U] becomes [C, U, C], and an unconfirmed
    // entry that sits before a confirmed one stays.
    while (m_log.Size() > 0 && !m_log[m_log.Size() - 1].m_confirmed)
        m_log.RemoveData(m_log.Size() - 1);
}

void ContrabandTracker::Log(const Vector2& pos, int type)
{
    // Only plain positions are thinned. An entry is skipped when it lies in the same valid room as
    // the last entry, or in the same sector less than 4 cells from it. The last entry may be of
    // any type.
    if (type == ContrabandLog::TypePosition && m_log.Size() > 0)
    {
        const Vector2& last = m_log[m_log.Size() - 1].m_pos;
        const ObjectId room = RoomAt(pos);
        if (room.IsValid() && room == RoomAt(last))
            return;
        const int sector = SectorAt(pos);
        if (sector != -1 && sector == SectorAt(last) && (pos - last).Mag() < kSameSectorDistance)
            return;
    }
    ContrabandLog entry;
    entry.m_type = type;
    entry.m_pos = pos;
    entry.m_time = GameClock();
    // A position is only a guess while the item might be hidden instead. Event types, a missing
    // hiding place, or a carry chance of 1 make the entry confirmed.
    entry.m_confirmed = type != ContrabandLog::TypePosition || !HasHidingPlace() || m_prisonerChance >= 1.0f;
    m_log.PutData(entry);
}

void ContrabandTracker::Write(Directory* directory)
{
    m_registry.Write(directory, true);
    Directory* log = directory->AddDirectory("Log");
    for (int i = 0; i < m_log.Size(); ++i)
    {
        DataRegistry registry;
        m_log[i].RegisterData(registry);
        // Every entry shares the name "i"; Read walks the slots rather than looking entries up by
        // name.
        registry.Write(log->AddDirectory("i"), false);
    }
}

void ContrabandTracker::Read(Directory* directory)
{
    m_registry.Read(directory);
    Directory* log = directory->GetDirectory("Log");
    // Entries are appended to whatever m_log already holds, and empty slots are skipped.
    for (int slot = 0; log && slot < log->NumDirectorySlots(); ++slot)
    {
        Directory* saved = log->GetDirectoryAt(slot);
        if (!saved)
            continue;
        ContrabandLog entry;
        DataRegistry registry;
        entry.RegisterData(registry);
        registry.Read(saved);
        m_log.PutData(entry);
    }
}
