/*
 * Splits the map into sectors with an incremental flood fill that starts at the top-right corner
 * and runs on work buffers. BroadcastFromCell spreads through open cells to all eight neighbours.
 * Doors, and the step from outdoors to indoors, are queued on a door list instead. When the open
 * list runs dry, the door entry that has passed the fewest doors starts a new sector. When both
 * lists are empty, SeedNextRegion starts a new region at a cell that was never reached. Update
 * runs the fill in time slices across frames. FinaliseBroadcast then places the centres, keeps the
 * ids, control and posts of sectors that match ones from before, and swaps the buffers in. The
 * file also manages posts, capture and decay of control, and saving.
 */
#include "world/security/sector_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "debug/debug_utils.h"
#include "profiler/profiler.h"
#include "sound/sound_system.h"
#include "tosser/directory.h"
#include "world/facilities/door.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/people/thermometer.h"
#include "world/room.h"
#include "world/work/regime.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_access.h"

namespace
{
// A door list entry with this many doors or more is never chosen.
constexpr int NoDoorChosen = 99999;
// The door count given to the cells of a region that the corner cannot reach.
constexpr int SeededRegionDoors = 100;
// Sectors farther apart than this never match across recomputations.
constexpr float MatchingCentreDistance = 3.0f;

// A claim nobody renews for this many game minutes lapses.
constexpr float PostLapseMinutes = 30.0f;
// Cells of a kitchen or workshop per job slot, and of a laundry or cleaning cupboard.
constexpr int CellsPerKitchenJob = 12;
// Cells per job in a laundry or cleaning cupboard.
constexpr int CellsPerLaundryJob = 4;
// The cap on jobs in one sector, whatever its size.
constexpr int MostJobsPerSector = 20;
// Kitchen slots are offered from this many hours before a meal to this many after.
constexpr int HoursBeforeMeal = 4;
constexpr int HoursAfterMeal = 1;
// Control moves this fast per second of a side's push, and wears off this fast.
constexpr float CaptureRate = 3.0f;
// Gains and decay are both multiplied by the amount given, so these act as rates per unit of that
// amount.
constexpr float RestoreRate = 5.0f;
constexpr float MostControl = 100.0f;
// The world's longest tick: decay follows the same game clock.
constexpr float LongestGameTick = 0.1f;
// Far more posts than any sector has room for: a larger saved count is damage.
constexpr int MostSavedPosts = 4096;

// Only guards use the station list; every other entity type uses the job list.
bool UsesGuardStations(int objectType)
{
    return objectType == WorldObject::TypeEntityGuard;
}

// Size records the slot count, and each slot in use becomes an element holding the holder's index,
// unique id and last claim.
void WritePosts(Directory* directory, const DArray<SectorStation>& posts)
{
    directory->CreateData("Size", posts.Size());
    for (int i = 0; i < posts.Size(); ++i)
    {
        if (!posts.ValidIndex(i))
            continue;
        Directory* entry = directory->AddDirectory(Directory::ElementName(i));
        entry->CreateData("Entity.i", posts[i].m_entity.m_index);
        entry->CreateData("Entity.u", posts[i].m_entity.m_uniqueId);
        entry->CreateData("LastOccupied", posts[i].m_lastOccupied);
    }
}

// Older saves name a guard station's holder "Guard".
void ReadPosts(const Directory* directory, DArray<SectorStation>& posts, const std::string& sectorName)
{
    // The list is emptied first, so a missing directory or Size leaves the sector with no posts.
    posts.Empty();
    if (!directory || !directory->HasData("Size"))
        return;
    int size = directory->GetDataInt("Size");
    if (size < 0 || size > MostSavedPosts)
    {
        AppDebugOut("SectorSystem ERROR : saved sector '%s' has %d posts in \"%s\", not 0 to %d; reading none\n",
                    sectorName.c_str(), size, directory->GetName().c_str(), MostSavedPosts);
        return;
    }
    // Each entry goes back to the slot its name gives. Holders refer to posts as ObjectId(sector
    // id, slot), so the slot numbers have to survive the round trip.
    posts.SetSize(size);
    for (int child = 0; child < directory->NumDirectorySlots(); ++child)
    {
        const Directory* entry = directory->GetDirectoryAt(child);
        const int slot = entry ? Directory::ParseElementName(entry->GetName()) : -1;
        if (slot < 0 || slot >= size)
            continue;
        // Guard.i takes precedence; otherwise the Entity keys are read.
        const char* holder = entry->HasData("Guard.i") ? "Guard" : "Entity";
        SectorStation post;
        post.m_entity = ObjectId(entry->GetDataInt(std::string(holder) + ".i"), entry->GetDataInt(std::string(holder) + ".u"));
        post.m_lastOccupied = entry->GetDataFloat("LastOccupied");
        posts.PutDataAtSlot(post, slot);
    }
}

void CopyPosts(const DArray<SectorStation>& from, DArray<SectorStation>& to)
{
    // Slots are copied at their own indices, so holders' references to (sector id, slot) stay
    // correct once a new sector inherits the posts.
    to.Empty();
    to.SetSize(from.Size());
    for (int i = 0; i < from.Size(); ++i)
    {
        if (from.ValidIndex(i))
            to.PutDataAtSlot(from[i], i);
    }
}

// Frees every post whose claim lapsed at the time given or whose holder
// left it; the reference a holder keeps names the slot and the sector.
void FreeAbandonedPosts(DArray<SectorStation>& posts, int sectorId, float now)
{
    World* world = TheWorld();
    for (int i = 0; i < posts.Size(); ++i)
    {
        if (!posts.ValidIndex(i) || !posts[i].m_entity.IsValid())
            continue;
        SectorStation& post = posts[i];
        const WorldObject* object = world->GetObject(post.m_entity);
        // A holder still holds the post only while it exists, is an entity, and its m_station
        // names exactly this sector id and slot.
        const bool holds = object && WorldObject::IsEntity(object->m_type) &&
                           static_cast<const Entity*>(object)->m_station == ObjectId(sectorId, i);
        // A claim last renewed at minute 100 lapses at minute 130. The slot stays in use but
        // becomes an empty post.
        if (now - post.m_lastOccupied >= PostLapseMinutes || !holds)
            post = SectorStation();
    }
}

void PlayDeploymentSound(const char* event)
{
    // Without a sound system, changing posts is silent.
    if (g_soundSystem)
        g_soundSystem->TriggerEvent("_Deployment", event);
}
}  // namespace

// Sector 0, region 0, no doors.
const SectorSystemCell SectorSystem::s_outsideCell = {0, 0, 0};

const char* const Sector::s_sectorZoneNames[] = {"None", "MinSec", "MaxSec", "StaffOnly", "Unlocked"};
// Keeps the names in step with the zone count, so GetZoneColour's range check also fits this
// table.
static_assert(sizeof(Sector::s_sectorZoneNames) / sizeof(Sector::s_sectorZoneNames[0]) == Sector::NumZones,
              "one name per sector zone");

// --- Sector --------------------------------------------------------------------

Sector::Sector()
{
    m_registry.RegisterData("id", &m_id);
    m_registry.RegisterData("TopLeft.x", &m_topLeft.x);
    m_registry.RegisterData("TopLeft.y", &m_topLeft.y);
    m_registry.RegisterData("BottomRight.x", &m_bottomRight.x);
    m_registry.RegisterData("BottomRight.y", &m_bottomRight.y);
    m_registry.RegisterData("Centre", &m_centre);
    m_registry.RegisterData("Indoor", &m_indoor);
    m_registry.RegisterData("NumSquares", &m_numSquares);
    m_registry.RegisterData("Controller", &m_controller);
    // Saved as the zone's number.
    m_registry.RegisterData("Zone", &m_zone);
}

// The room under the centre counts as the sector's room only when it is at least half the sector's
// size and no larger. With 40 squares, a 25-cell room qualifies; a 10-cell room or a 60-cell room
// does not. 40 / 2 uses integer division.
Room* Sector::GetRoom() const
{
    World* world = TheWorld();
    if (!world)
        return nullptr;
    Room* room = world->GetCell(static_cast<int>(m_centre.x), static_cast<int>(m_centre.y))->GetRoom();
    if (!room)
        return nullptr;
    int size = room->m_cells.Size();
    return size >= m_numSquares / 2 && size <= m_numSquares ? room : nullptr;
}

// Scans the bounding box but keeps only cells of this sector that list no objects. Results are
// appended to out, which is not cleared first.
void Sector::GetEmptyCells(LList<WorldPosition>& out, bool includeCellRooms) const
{
    World* world = TheWorld();
    if (!world)
        return;
    SectorSystem* sectors = world->m_sectorSystem.get();
    for (int x = m_topLeft.x; x <= m_bottomRight.x; ++x)
    {
        for (int y = m_topLeft.y; y <= m_bottomRight.y; ++y)
        {
            if (!world->ValidCell(x, y) || !sectors->IsWithinSector(x, y, m_id, false))
                continue;
            WorldCell* cell = world->GetCell(x, y);
            if (cell->ListsAnyObject())
                continue;
            if (!includeCellRooms)
            {
                Room* room = cell->GetRoom();
                if (room && (room->m_roomType == MaterialLibrary::ZoneCell ||
                             room->m_roomType == MaterialLibrary::ZoneSolitary))
                    continue;
            }
            out.PutDataAtEnd(WorldPosition(x, y));
        }
    }
}

void Sector::Inherit(const Sector& old)
{
    // Only identity, control, zone and posts are taken over; box, centre and square count come
    // from the new computation.
    m_id = old.m_id;
    m_controller = old.m_controller;
    m_zone = old.m_zone;
    CopyPosts(old.m_stations, m_stations);
    CopyPosts(old.m_jobs, m_jobs);
}

DArray<SectorStation>& Sector::GetStations(int objectType)
{
    return UsesGuardStations(objectType) ? m_stations : m_jobs;
}

const DArray<SectorStation>& Sector::GetStations(int objectType) const
{
    return UsesGuardStations(objectType) ? m_stations : m_jobs;
}

// Negative counts become 0. If the list cannot be resized, nothing changes and no sound plays.
// Slots added by growing are marked in use with no holder.
void Sector::SetStationCount(int objectType, int count)
{
    DArray<SectorStation>& posts = GetStations(objectType);
    const int old = posts.Size();
    count = std::max(count, 0);
    if (count == old || !posts.SetSize(count))
        return;
    for (int i = old; i < count; ++i)
        posts.SetSlotUsed(i);
    const bool guards = UsesGuardStations(objectType);
    if (count > old)
        PlayDeploymentSound(guards ? "GuardAssign" : "JobOpen");
    else
        PlayDeploymentSound(guards ? "GuardUnassign" : "JobClose");
}

// Counts guard stations that have a holder; job posts are not counted.
int Sector::CountActiveGuards() const
{
    int active = 0;
    for (int i = 0; i < m_stations.Size(); ++i)
    {
        if (m_stations.ValidIndex(i) && m_stations[i].m_entity.IsValid())
            ++active;
    }
    return active;
}

int Sector::GetMaxPrisonerJobs() const
{
    const Room* room = GetRoom();
    if (!room)
        return 0;
    int cellsPerJob = 0;
    switch (room->m_roomType)
    {
        case MaterialLibrary::ZoneKitchen:
        case MaterialLibrary::ZoneWorkshop:
            cellsPerJob = CellsPerKitchenJob;
            break;
        case MaterialLibrary::ZoneLaundry:
        case MaterialLibrary::ZoneCleaningCupboard:
            cellsPerJob = CellsPerLaundryJob;
            break;
        default:
            return 0;
    }
    // Integer division: a 50-cell kitchen gives 50 / 12 = 4 jobs. A 100-cell laundry gives 25,
    // capped to 20.
    return std::clamp(room->m_cells.Size() / cellsPerJob, 0, MostJobsPerSector);
}

// Counts the cell and grows the bounding box to cover it.
void Sector::AddCell(int x, int y)
{
    ++m_numSquares;
    if (x < m_topLeft.x)
        m_topLeft.x = x;
    if (y < m_topLeft.y)
        m_topLeft.y = y;
    if (x > m_bottomRight.x)
        m_bottomRight.x = x;
    if (y > m_bottomRight.y)
        m_bottomRight.y = y;
}

// --- SectorSystem: lifecycle ------------------------------------------------------

SectorSystem::SectorSystem() = default;

SectorSystem::~SectorSystem()
{
    // The system owns both cell buffers and every sector, live and in progress.
    delete[] m_cells;
    delete[] m_cellsWip;
    m_sectorsWip.EmptyAndDelete();
    m_sectors.EmptyAndDelete();
}

void SectorSystem::Initialise()
{
    World* world = TheWorld();
    AppReleaseAssert(world, "SectorSystem initialised without a world\n");
    delete[] m_cells;
    delete[] m_cellsWip;
    m_width = world->m_numCellsX;
    m_height = world->m_numCellsY;
    // One cell per map square in each buffer. Both are then cleared, and the first computation
    // starts straight away.
    int count = m_width * m_height;
    m_cells = new SectorSystemCell[count];
    m_cellsWip = new SectorSystemCell[count];
    ClearBroadcast(true);
    TriggerBroadcast();
}

// Rebuilds the table from sector id to slot. Slot and id differ: slots follow the work indices of
// the last computation. Read and FinaliseBroadcast call this after replacing the sectors.
void SectorSystem::IndexSectors()
{
    m_slotById.clear();
    for (int i = 0; i < m_sectors.Size(); ++i)
    {
        if (!m_sectors.ValidIndex(i))
            continue;
        int id = m_sectors[i]->m_id;
        // Ids that are negative or too large get no entry in the table.
        if (id < 0 || id >= MaxIndexedSectorId)
            continue;
        if (id >= static_cast<int>(m_slotById.size()))
            m_slotById.resize(static_cast<size_t>(id) + 1, -1);
        // Two sectors of one id (a damaged save): the first answers, as a
        // search of the slots would find it.
        if (m_slotById[static_cast<size_t>(id)] == -1)
            m_slotById[static_cast<size_t>(id)] = i;
    }
}

// --- queries -------------------------------------------------------------------

Sector* SectorSystem::FindSector(int id) const
{
    // A plain scan that does not use the id table; with duplicate ids it returns the lowest slot.
    for (int i = 0; i < m_sectors.Size(); ++i)
    {
        if (m_sectors.ValidIndex(i) && m_sectors[i]->m_id == id)
            return m_sectors[i];
    }
    return nullptr;
}

bool SectorSystem::IsWithinSector(int x, int y, int id, bool alsoNeighbours) const
{
    if (GetCell(x, y).m_sectorId == id)
        return true;
    if (!alsoNeighbours)
        return false;
    // Neighbours here means the four orthogonal cells only.
    return GetCell(x - 1, y).m_sectorId == id || GetCell(x + 1, y).m_sectorId == id ||
           GetCell(x, y - 1).m_sectorId == id || GetCell(x, y + 1).m_sectorId == id;
}

bool SectorSystem::SameRegionColour(int x1, int y1, int x2, int y2) const
{
    // Cells share a region colour when the same seeded flood reached them both.
    return GetCell(x1, y1).m_regionColour == GetCell(x2, y2).m_regionColour;
}

bool SectorSystem::SameSector(int x1, int y1, int x2, int y2) const
{
    return GetCell(x1, y1).m_sectorId == GetCell(x2, y2).m_sectorId;
}

bool SectorSystem::IsPrisonerControlled(int x, int y) const
{
    return GetController(x, y) == -1;
}

int SectorSystem::GetController(int id) const
{
    Sector* sector = GetSector(id);
    // Answers 0 when no sector has that id.
    return sector ? sector->GetController() : 0;
}

// Finds the closest sector, measured from the entity to the sector's centre, that lies in the
// entity's region and has a free post of the entity's kind. The result is written as
// ObjectId(sector id, slot).
bool SectorSystem::FindVacantStation(ObjectId& station, Entity* entity) const
{
    World* world = TheWorld();
    if (!entity || !world)
        return false;
    // Prisoners are also kept out of staff-only sectors, and out of kitchens while the kitchen is
    // closed.
    const bool prisoner = entity->m_type == WorldObject::TypeEntityPrisoner;
    // Kitchen work runs from before a meal until after it.
    const bool kitchenOpen = world->m_regime->RegimeApproaching(Regime::ActivityEat, HoursBeforeMeal) ||
                             world->m_regime->RegimeOccurred(Regime::ActivityEat, HoursAfterMeal);
    // The region comes from the cell under the entity, so sectors the entity cannot reach by the
    // flood's paths are never offered.
    const int region = GetCell(static_cast<int>(entity->m_pos.x), static_cast<int>(entity->m_pos.y)).m_regionColour;
    float nearest = -1.0f;
    for (int s = 0; s < m_sectors.Size(); ++s)
    {
        if (!m_sectors.ValidIndex(s))
            continue;
        const Sector* sector = m_sectors[s];
        if (GetCell(static_cast<int>(sector->m_centre.x), static_cast<int>(sector->m_centre.y)).m_regionColour != region)
            continue;
        if (prisoner && sector->m_zone == Sector::ZoneStaffOnly)
            continue;
        if (prisoner && !kitchenOpen)
        {
            const Room* room = sector->GetRoom();
            if (room && room->m_roomType == MaterialLibrary::ZoneKitchen)
                continue;
        }
        // Sectors where the prisoners have pushed control below 0 offer no posts to anyone.
        if (sector->m_controller < 0.0f)
            continue;
        const DArray<SectorStation>& posts = sector->GetStations(entity->m_type);
        const float distance = (sector->m_centre - entity->m_pos).Mag();
        for (int i = 0; i < posts.Size(); ++i)
        {
            if (!posts.ValidIndex(i) || posts[i].m_entity.IsValid())
                continue;
            // With strict <, a later sector at exactly the same distance does not replace an
            // earlier one.
            if (nearest < 0.0f || distance < nearest)
            {
                nearest = distance;
                station = ObjectId(sector->m_id, i);
            }
            // Every other post of this sector lies as far.
            break;
        }
    }
    return nearest >= 0.0f;
}

// The station's m_index holds the sector id and m_uniqueId holds the post slot, as
// FindVacantStation wrote them. The same entity may renew its own post. A post held by someone
// else is refused.
bool SectorSystem::OccupyStation(ObjectId& station, Entity* entity)
{
    World* world = TheWorld();
    Sector* sector = GetSector(station.m_index);
    if (!entity || !world || !sector)
        return false;
    DArray<SectorStation>& posts = sector->GetStations(entity->m_type);
    const int slot = station.m_uniqueId;
    if (!posts.ValidIndex(slot) || sector->GetController() == -1)
        return false;
    if (entity->m_type == WorldObject::TypeEntityPrisoner && sector->m_zone == Sector::ZoneStaffOnly)
        return false;
    SectorStation& post = posts[slot];
    if (post.m_entity.IsValid() && !(post.m_entity == entity->m_id))
        return false;
    post.m_entity = entity->m_id;
    // The claim has to be renewed this way within PostLapseMinutes, and the entity's m_station
    // must name this post. Otherwise FreeAbandonedPosts clears it.
    post.m_lastOccupied = static_cast<float>(world->m_timeIndex);
    return true;
}

void SectorSystem::CaptureSector(int id, int side, float amount)
{
    Sector* sector = GetSector(id);
    if (!sector)
        return;
    float& control = sector->m_controller;
    if (side != 0)
    {
        // side is meant as a sign. With control 10, side −1 and amount 2, control drops to 10 −
        // 2×3 = 4. The result is kept between −100 and 100.
        control = std::clamp(control + static_cast<float>(side) * amount * CaptureRate, -MostControl, MostControl);
        return;
    }
    // The magnitude shrinks and the sign stays; too much restoring ends
    // just past 0 on the other side.
    const float shrunk = std::fabs(control) - RestoreRate * amount;
    // Control −12 with amount 0.1 becomes −(12 − 0.5) = −11.5. Control −0.2 with the same amount
    // gives shrunk −0.3 and ends at 0.3.
    control = std::clamp(control > 0.0f ? shrunk : -shrunk, -MostControl, MostControl);
}

Colour SectorSystem::GetZoneColour(int zone)
{
    static const Colour colours[Sector::NumZones] = {
        Colour(255, 255, 255, 255), Colour(0, 0, 200, 255), Colour(200, 0, 0, 255),
        Colour(0, 0, 0, 255),       Colour(0, 200, 0, 255),
    };
    // Zones outside the table get NoColour.
    if (zone < 0 || zone >= Sector::NumZones)
        return NoColour;
    return colours[zone];
}

// --- the computation -------------------------------------------------------------

void SectorSystem::Update(float dt)
{
    ProfileObject profile("SectorSystem");
    World* world = TheWorld();
    if (!world || !m_cells)
        return;
    if (world->m_wallsChanged)
    {
        // Only the work buffers are cleared. Queries keep answering from the previous sectors
        // until FinaliseBroadcast swaps the new ones in.
        ClearBroadcast(false);
        TriggerBroadcast();
        UpdateBroadcast();
    }
    else if (m_broadcastState == BroadcastRunning)
    {
        UpdateBroadcast();
    }
    else if (m_broadcastState == BroadcastFinished)
    {
        // Finalising happens on the Update after the fill finishes, never in the same call.
        FinaliseBroadcast();
    }
    // Posts and decay run every call, whatever state the computation is in.
    UpdatePosts();
    // Real frame time at the game's speed, so nothing wears off while paused.
    DecayControl(std::clamp(dt * world->m_gameSpeed, 0.0f, LongestGameTick));
}

void SectorSystem::UpdatePosts()
{
    const float now = static_cast<float>(TheWorld()->m_timeIndex);
    for (int s = 0; s < m_sectors.Size(); ++s)
    {
        if (!m_sectors.ValidIndex(s))
            continue;
        Sector* sector = m_sectors[s];
        // Guard stations and job posts are cleared by the same rules.
        FreeAbandonedPosts(sector->m_stations, sector->m_id, now);
        FreeAbandonedPosts(sector->m_jobs, sector->m_id, now);
    }
}

void SectorSystem::DecayControl(float gameDt)
{
    World* world = TheWorld();
    // No decay while a riot is under way, and none when no game time has passed.
    if (gameDt <= 0.0f || world->m_thermometer->IsRiotUnderway())
        return;
    for (int s = 0; s < m_sectors.Size(); ++s)
    {
        // Only control held by prisoners, below 0, wears off toward 0. Positive control keeps its
        // value.
        if (m_sectors.ValidIndex(s) && m_sectors[s]->m_controller < 0.0f)
            CaptureSector(m_sectors[s]->m_id, 0, gameDt);
    }
}

// Expects the work buffers and lists to have just been cleared by ClearBroadcast. The top-right
// cell (width−1, 0) becomes work sector 0 in region 0, with no doors passed.
void SectorSystem::TriggerBroadcast()
{
    if (m_width <= 0 || m_height <= 0)
        return;
    int cornerX = m_width - 1;
    m_openList.PutData(SectorBroadcast{cornerX, 0, 0, 0});
    // Row 0, so the cell's buffer index is simply its x.
    m_cellsWip[cornerX] = SectorSystemCell{0, 0, 0};
    m_sectorsWip.EmptyAndDelete();
    AddCellToSector(cornerX, 0, 0);
    m_currentSectorIndex = 0;
    m_currentRegion = 0;
    m_broadcastState = BroadcastRunning;
}

// alsoLive clears the live cells too, which only Initialise asks for. It also returns the
// computation to idle.
void SectorSystem::ClearBroadcast(bool alsoLive)
{
    int count = m_width * m_height;
    for (int i = 0; i < count; ++i)
    {
        m_cellsWip[i] = SectorSystemCell();
        if (alsoLive)
            m_cells[i] = SectorSystemCell();
    }
    m_openList.Empty();
    m_openHead = 0;
    m_doorList.Empty();
    m_sectorsWip.EmptyAndDelete();
    m_broadcastState = BroadcastIdle;
}

// Work sectors are created the first time a cell is added to them, and the list grows 20 slots
// past the index. Until FinaliseBroadcast, a sector's id is its work index.
void SectorSystem::AddCellToSector(int x, int y, int index)
{
    if (index >= m_sectorsWip.Size())
        m_sectorsWip.SetSize(index + 20);
    if (!m_sectorsWip.ValidIndex(index))
        m_sectorsWip.PutDataAtSlot(new Sector(), index);
    Sector* sector = m_sectorsWip[index];
    sector->m_id = index;
    sector->AddCell(x, y);
}

// A cell splits sectors when it has any door that belongs to no cell room. A door object that is
// not of the Door class counts as well.
bool SectorSystem::IsDoorCell(int x, int y)
{
    World* world = TheWorld();
    const DArray<ObjectId>& objects = world->GetCell(x, y)->m_objects;
    for (int i = 0; i < objects.Size(); ++i)
    {
        if (!objects.ValidIndex(i))
            continue;
        WorldObject* object = world->GetObject(objects[i]);
        if (!object || !WorldObject::IsDoor(object->m_type))
            continue;
        // The doors of cell rooms do not split sectors.
        Door* door = dynamic_cast<Door*>(object);
        if (!door || !door->m_cellId.IsValid())
            return true;
    }
    return false;
}

// Unreached neighbours join the current work sector, except for an indoor cell reached from
// outdoors, which is left for the door list. Cells that block movement are claimed but never
// spread further. A door is queued with one more door passed.
void SectorSystem::BroadcastFromCell(int x, int y, int doors, int value)
{
    World* world = TheWorld();
    bool fromOutdoor = !world->GetCell(x, y)->m_indoor;
    for (int dx = -1; dx <= 1; ++dx)
    {
        for (int dy = -1; dy <= 1; ++dy)
        {
            if (dx == 0 && dy == 0)
                continue;
            int nx = x + dx;
            int ny = y + dy;
            if (!world->ValidCell(nx, ny))
                continue;
            SectorSystemCell& work = m_cellsWip[nx + ny * m_width];
            if (work.m_sectorId != -1)
                continue;
            WorldCell* cell = world->GetCell(nx, ny);
            bool door = IsDoorCell(nx, ny);
            // Only the step from outdoors to indoors is a border. A flood running from inside a
            // building out into the open carries on without stopping.
            bool border = fromOutdoor && cell->m_indoor;
            if (!border)
            {
                work = SectorSystemCell{m_currentSectorIndex, m_currentRegion, doors};
                AddCellToSector(nx, ny, m_currentSectorIndex);
            }
            // Walls belong to the first sector that reaches them but lead nowhere.
            if (cell->GetMaterial()->m_blockMovement)
                continue;
            // The door cell already belongs to the current sector. When it is later taken from the
            // door list it keeps that sector, and only its neighbours start the new one.
            if (door)
                m_doorList.PutData(SectorBroadcast{nx, ny, doors + 1, value});
            else if (border)
                m_doorList.PutData(SectorBroadcast{nx, ny, doors, value});
            else
                m_openList.PutData(SectorBroadcast{nx, ny, doors, value});
        }
    }
}

// The open list always comes first and runs for at most BroadcastSliceSeconds per call. At least
// one entry runs each time, because the clock is checked after the entry. Door entries are handled
// in a loop that goes straight back to the open list.
void SectorSystem::UpdateBroadcast()
{
    for (;;)
    {
        if (m_openHead < m_openList.Size())
        {
            double start = m_clock->Now();
            while (m_openHead < m_openList.Size())
            {
                // Entries are taken from the front; the list is emptied once all are used.
                SectorBroadcast entry = m_openList[m_openHead++];
                BroadcastFromCell(entry.x, entry.y, entry.doors, entry.value);
                if (m_clock->Now() - start >= BroadcastSliceSeconds)
                    break;
            }
            // The list is emptied only once every entry has been used, so it does not keep growing
            // over a long computation.
            if (m_openHead >= m_openList.Size())
            {
                m_openList.Empty();
                m_openHead = 0;
            }
            // The call returns even when the open list has just run dry; the door list is handled
            // on the next call.
            return;
        }

        // Every door entry opens a new work index, even one whose neighbours have all been reached
        // already. Indices like that never get a sector, and FinaliseBroadcast skips the empty
        // slots.
        if (m_doorList.Size() > 0)
        {
            ++m_currentSectorIndex;
            int chosenDoorIndex = -1;
            int fewestDoors = NoDoorChosen;
            for (int i = 0; i < m_doorList.Size(); ++i)
            {
                // The fewest doors wins, with ties going to the earliest entry. For entries with
                // 2, 1 and 1 doors, the second is taken.
                if (m_doorList[i].doors < fewestDoors)
                {
                    fewestDoors = m_doorList[i].doors;
                    chosenDoorIndex = i;
                }
            }
            AppAssert(chosenDoorIndex != -1);
            SectorBroadcast entry = m_doorList[chosenDoorIndex];
            m_doorList.RemoveData(chosenDoorIndex);
            SectorSystemCell& work = m_cellsWip[entry.x + entry.y * m_width];
            // A cell that was queued but never claimed, such as an indoor border cell, joins the
            // new sector here.
            if (work.m_sectorId == -1)
            {
                work = SectorSystemCell{m_currentSectorIndex, m_currentRegion, entry.doors};
                AddCellToSector(entry.x, entry.y, m_currentSectorIndex);
            }
            BroadcastFromCell(entry.x, entry.y, entry.doors, entry.value);
            continue;
        }

        // Both lists are empty, so the region is finished.
        if (!SeedNextRegion())
        {
            m_broadcastState = BroadcastFinished;
            return;
        }
    }
}

// Scans column by column for a cell that no flood reached. The seed gets a new region but stays in
// the current work sector index, and is queued with 100 doors.
bool SectorSystem::SeedNextRegion()
{
    for (int x = 0; x < m_width; ++x)
    {
        for (int y = 0; y < m_height; ++y)
        {
            SectorSystemCell& work = m_cellsWip[x + y * m_width];
            if (work.m_regionColour != -1)
                continue;
            ++m_currentRegion;
            m_openList.PutData(SectorBroadcast{x, y, SeededRegionDoors, m_currentRegion});
            // The seed is assigned here: a seed that no neighbour can reach
            // back (a lone cell, the core of a thick wall) would otherwise be
            // found by every scan and the computation never finish.
            work = SectorSystemCell{m_currentSectorIndex, m_currentRegion, SeededRegionDoors};
            AddCellToSector(x, y, m_currentSectorIndex);
            return true;
        }
    }
    return false;
}

// A centre cell has to belong to the work sector, must not block movement, and may hold no door or
// movement-blocking object.
bool SectorSystem::IsCentreCandidate(int x, int y, int index)
{
    World* world = TheWorld();
    if (!world->ValidCell(x, y) || GetCellWip(x, y).m_sectorId != index)
        return false;
    if (world->GetCell(x, y)->GetMaterial()->m_blockMovement)
        return false;
    LList<ObjectId> found;
    return world->GetObjectsWithProperty(x, y, MaterialLibrary::PropertyDoor | MaterialLibrary::PropertyBlockMovement,
                                         found) == 0;
}

void SectorSystem::PlaceCentre(Sector* sector, int index)
{
    World* world = TheWorld();
    // The middle of the bounding box. For a box from (2, 3) to (5, 6) it is (4, 5), which is cell
    // (4, 5).
    Vector2 boxCentre((sector->m_topLeft.x + sector->m_bottomRight.x + 1) * 0.5f,
                      (sector->m_topLeft.y + sector->m_bottomRight.y + 1) * 0.5f);
    sector->m_centre = boxCentre;
    // When the box's middle is not a good cell, the middle of the nearest candidate cell is used.
    // When there is no candidate at all, the box's middle stays.
    if (!IsCentreCandidate(static_cast<int>(boxCentre.x), static_cast<int>(boxCentre.y), index))
    {
        float nearest = -1.0f;
        for (int x = sector->m_topLeft.x; x <= sector->m_bottomRight.x; ++x)
        {
            for (int y = sector->m_topLeft.y; y <= sector->m_bottomRight.y; ++y)
            {
                if (!IsCentreCandidate(x, y, index))
                    continue;
                Vector2 middle(x + 0.5f, y + 0.5f);
                float distance = (middle - boxCentre).Mag();
                if (nearest < 0.0f || distance < nearest)
                {
                    nearest = distance;
                    sector->m_centre = middle;
                }
            }
        }
    }
    int cx = static_cast<int>(sector->m_centre.x);
    int cy = static_cast<int>(sector->m_centre.y);
    // The centre is snapped to the middle of its cell, and m_indoor is taken from that cell.
    sector->m_centre.Set(cx + 0.5f, cy + 0.5f);
    sector->m_indoor = world->GetCell(cx, cy)->m_indoor;
}

// An old sector matches when it has the same box and square count and its centre lies within 3.
// Failing that, the old sector under the new centre matches if its centre lies within 3. Ids 0 and
// −1 are skipped: 0 is the corner's sector, and −1 marks sectors already taken.
Sector* SectorSystem::FindMatchingSector(const Sector* sector) const
{
    for (int i = 0; i < m_sectors.Size(); ++i)
    {
        if (!m_sectors.ValidIndex(i))
            continue;
        Sector* old = m_sectors[i];
        if (old->m_id == 0 || old->m_id == -1)
            continue;
        if (old->m_topLeft == sector->m_topLeft && old->m_bottomRight == sector->m_bottomRight &&
            (old->m_centre - sector->m_centre).Mag() < MatchingCentreDistance &&
            old->m_numSquares == sector->m_numSquares)
            return old;
    }
    // The old sector is looked up before the buffers swap at the end of FinaliseBroadcast.
    Sector* old = GetSector(static_cast<int>(sector->m_centre.x), static_cast<int>(sector->m_centre.y));
    if (old && old->m_id != -1 && old->m_id != 0 && (old->m_centre - sector->m_centre).Mag() < MatchingCentreDistance)
        return old;
    return nullptr;
}

void SectorSystem::FinaliseBroadcast()
{
    int count = m_sectorsWip.Size();
    for (int i = 0; i < count; ++i)
    {
        if (m_sectorsWip.ValidIndex(i))
            PlaceCentre(m_sectorsWip[i], i);
    }

    // Work index to id. Sized to the computation, so a map of any number of
    // sectors fits.
    std::vector<int> mapping(static_cast<size_t>(count), -1);
    for (int i = 0; i < count; ++i)
    {
        if (!m_sectorsWip.ValidIndex(i))
            continue;
        Sector* sector = m_sectorsWip[i];
        if (i == 0)
        {
            // The corner's sector is always id 0 and inherits nothing.
            sector->m_id = 0;
        }
        else if (Sector* old = FindMatchingSector(sector))
        {
            sector->Inherit(*old);
            // An old sector can be inherited only once.
            old->m_id = -1;
        }
        else
        {
            // A fresh id is given out only when nothing matches, so ids never repeat within a
            // game.
            sector->m_id = m_nextSectorId++;
        }
        mapping[static_cast<size_t>(i)] = sector->m_id;
    }

    int cells = m_width * m_height;
    for (int i = 0; i < cells; ++i)
    {
        int index = m_cellsWip[i].m_sectorId;
        // Indices outside the computation are left as they are.
        if (index >= 0 && index < count)
            m_cellsWip[i].m_sectorId = mapping[static_cast<size_t>(index)];
    }

    // The old sectors are deleted once their state has been inherited. The new ones stay at their
    // work indices as slots.
    m_sectors.EmptyAndDelete();
    m_sectors.SetSize(count);
    for (int i = 0; i < count; ++i)
    {
        if (m_sectorsWip.ValidIndex(i))
            m_sectors.PutDataAtSlot(m_sectorsWip[i], i);
    }
    // Emptied without deleting: m_sectors now owns these sectors.
    m_sectorsWip.Empty();
    IndexSectors();
    m_broadcastState = BroadcastIdle;
    // The old live buffer becomes the next work buffer, and ClearBroadcast resets it before the
    // next computation.
    SectorSystemCell* live = m_cells;
    m_cells = m_cellsWip;
    m_cellsWip = live;
}

// --- saving ----------------------------------------------------------------------

void SectorSystem::Write(Directory* directory)
{
    // Only the sectors are saved, not the cell map. After loading, the next computation rebuilds
    // the cells and matches against these sectors to keep their ids, control and posts.
    directory->CreateData("NextSectorId", m_nextSectorId);
    Directory* list = directory->AddDirectory("Sectors");
    list->CreateData("Size", m_sectors.Size());
    for (int i = 0; i < m_sectors.Size(); ++i)
    {
        if (!m_sectors.ValidIndex(i))
            continue;
        Directory* entry = list->AddDirectory(Directory::ElementName(i));
        m_sectors[i]->m_registry.Write(entry, true);
        WritePosts(entry->AddDirectory("Stations"), m_sectors[i]->m_stations);
        WritePosts(entry->AddDirectory("Jobs"), m_sectors[i]->m_jobs);
    }
}

void SectorSystem::Read(Directory* directory)
{
    if (!directory)
        return;
    if (directory->HasData("NextSectorId"))
        m_nextSectorId = std::max(directory->GetDataInt("NextSectorId"), 1);
    Directory* list = directory->GetDirectory("Sectors");
    if (!list)
        return;
    int size = list->GetDataInt("Size");
    m_sectors.EmptyAndDelete();
    // A negative count, or one the list cannot be sized to, reads no sectors and leaves the list
    // empty.
    if (size < 0 || !m_sectors.SetSize(size))
    {
        AppDebugOut("SectorSystem ERROR : bad sector count %d in the save, reading none\n", size);
        return;
    }
    // Walk the entries present rather than every slot named by the count.
    for (int slot = 0; slot < list->NumDirectorySlots(); ++slot)
    {
        Directory* entry = list->GetDirectoryAt(slot);
        int index = -1;
        char end = 0;
        // Only names of exactly the form "[i N]" are accepted.
        if (!entry || std::sscanf(entry->GetName().c_str(), "[i %d%c", &index, &end) != 2 || end != ']')
            continue;
        // An entry for a slot that is already filled is ignored, so the first one wins.
        if (index < 0 || index >= size || m_sectors.ValidIndex(index))
        {
            AppDebugOut("SectorSystem ERROR : ignored saved sector '%s'\n", entry->GetName().c_str());
            continue;
        }
        Sector* sector = new Sector();
        sector->m_registry.Read(entry);
        ReadPosts(entry->GetDirectory("Stations"), sector->m_stations, entry->GetName());
        ReadPosts(entry->GetDirectory("Jobs"), sector->m_jobs, entry->GetName());
        // Zone numbers outside the table fall back to None, which keeps the name and colour
        // lookups in range.
        if (sector->m_zone < 0 || sector->m_zone >= Sector::NumZones)
        {
            AppDebugOut("SectorSystem ERROR : saved sector '%s' has no zone %d, reading None\n", entry->GetName().c_str(),
                        sector->m_zone);
            sector->m_zone = Sector::ZoneNone;
        }
        m_sectors.PutDataAtSlot(sector, index);
        // A damaged counter must not hand out an id a saved sector holds.
        if (sector->m_id >= m_nextSectorId)
            m_nextSectorId = sector->m_id + 1;
    }
    // Rebuilt because every slot has just been replaced.
    IndexSectors();
}
