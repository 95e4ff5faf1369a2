#include "world/security/sector_system.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "debug/debug_utils.h"
#include "profiler/profiler.h"
#include "tosser/directory.h"
#include "world/facilities/door.h"
#include "world/material_library.h"
#include "world/room.h"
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
}  // namespace

const SectorSystemCell SectorSystem::s_outsideCell = {0, 0, 0};

const char* const Sector::s_sectorZoneNames[] = {"None", "MinSec", "MaxSec", "StaffOnly", "Unlocked"};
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
    m_id = old.m_id;
    m_controller = old.m_controller;
    m_zone = old.m_zone;
}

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
    int count = m_width * m_height;
    m_cells = new SectorSystemCell[count];
    m_cellsWip = new SectorSystemCell[count];
    ClearBroadcast(true);
    TriggerBroadcast();
}

void SectorSystem::IndexSectors()
{
    m_slotById.clear();
    for (int i = 0; i < m_sectors.Size(); ++i)
    {
        if (!m_sectors.ValidIndex(i))
            continue;
        int id = m_sectors[i]->m_id;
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
    return GetCell(x - 1, y).m_sectorId == id || GetCell(x + 1, y).m_sectorId == id ||
           GetCell(x, y - 1).m_sectorId == id || GetCell(x, y + 1).m_sectorId == id;
}

bool SectorSystem::SameRegionColour(int x1, int y1, int x2, int y2) const
{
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
    return sector ? sector->GetController() : 0;
}

bool SectorSystem::OccupyStation(ObjectId& /*station*/, Entity* /*entity*/)
{
    // Sectors hold no job slots yet, so there is none to claim.
    return false;
}

Colour SectorSystem::GetZoneColour(int zone)
{
    static const Colour colours[Sector::NumZones] = {
        Colour(255, 255, 255, 255), Colour(0, 0, 200, 255), Colour(200, 0, 0, 255),
        Colour(0, 0, 0, 255),       Colour(0, 200, 0, 255),
    };
    if (zone < 0 || zone >= Sector::NumZones)
        return NoColour;
    return colours[zone];
}

// --- the computation -------------------------------------------------------------

void SectorSystem::Update(float /*dt*/)
{
    ProfileObject profile("SectorSystem");
    World* world = TheWorld();
    if (!world || !m_cells)
        return;
    if (world->m_wallsChanged)
    {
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
        FinaliseBroadcast();
    }
}

void SectorSystem::TriggerBroadcast()
{
    if (m_width <= 0 || m_height <= 0)
        return;
    int cornerX = m_width - 1;
    m_openList.PutData(SectorBroadcast{cornerX, 0, 0, 0});
    m_cellsWip[cornerX] = SectorSystemCell{0, 0, 0};
    m_sectorsWip.EmptyAndDelete();
    AddCellToSector(cornerX, 0, 0);
    m_currentSectorIndex = 0;
    m_currentRegion = 0;
    m_broadcastState = BroadcastRunning;
}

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
            bool border = fromOutdoor && cell->m_indoor;
            if (!border)
            {
                work = SectorSystemCell{m_currentSectorIndex, m_currentRegion, doors};
                AddCellToSector(nx, ny, m_currentSectorIndex);
            }
            // Walls belong to the first sector that reaches them but lead nowhere.
            if (cell->GetMaterial()->m_blockMovement)
                continue;
            if (door)
                m_doorList.PutData(SectorBroadcast{nx, ny, doors + 1, value});
            else if (border)
                m_doorList.PutData(SectorBroadcast{nx, ny, doors, value});
            else
                m_openList.PutData(SectorBroadcast{nx, ny, doors, value});
        }
    }
}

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
            if (m_openHead >= m_openList.Size())
            {
                m_openList.Empty();
                m_openHead = 0;
            }
            return;
        }

        if (m_doorList.Size() > 0)
        {
            ++m_currentSectorIndex;
            int chosenDoorIndex = -1;
            int fewestDoors = NoDoorChosen;
            for (int i = 0; i < m_doorList.Size(); ++i)
            {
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
            if (work.m_sectorId == -1)
            {
                work = SectorSystemCell{m_currentSectorIndex, m_currentRegion, entry.doors};
                AddCellToSector(entry.x, entry.y, m_currentSectorIndex);
            }
            BroadcastFromCell(entry.x, entry.y, entry.doors, entry.value);
            continue;
        }

        if (!SeedNextRegion())
        {
            m_broadcastState = BroadcastFinished;
            return;
        }
    }
}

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
    Vector2 boxCentre((sector->m_topLeft.x + sector->m_bottomRight.x + 1) * 0.5f,
                      (sector->m_topLeft.y + sector->m_bottomRight.y + 1) * 0.5f);
    sector->m_centre = boxCentre;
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
    sector->m_centre.Set(cx + 0.5f, cy + 0.5f);
    sector->m_indoor = world->GetCell(cx, cy)->m_indoor;
}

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
            sector->m_id = 0;
        }
        else if (Sector* old = FindMatchingSector(sector))
        {
            sector->Inherit(*old);
            old->m_id = -1;
        }
        else
        {
            sector->m_id = m_nextSectorId++;
        }
        mapping[static_cast<size_t>(i)] = sector->m_id;
    }

    int cells = m_width * m_height;
    for (int i = 0; i < cells; ++i)
    {
        int index = m_cellsWip[i].m_sectorId;
        if (index >= 0 && index < count)
            m_cellsWip[i].m_sectorId = mapping[static_cast<size_t>(index)];
    }

    m_sectors.EmptyAndDelete();
    m_sectors.SetSize(count);
    for (int i = 0; i < count; ++i)
    {
        if (m_sectorsWip.ValidIndex(i))
            m_sectors.PutDataAtSlot(m_sectorsWip[i], i);
    }
    m_sectorsWip.Empty();
    IndexSectors();
    m_broadcastState = BroadcastIdle;
    SectorSystemCell* live = m_cells;
    m_cells = m_cellsWip;
    m_cellsWip = live;
}

// --- saving ----------------------------------------------------------------------

void SectorSystem::Write(Directory* directory)
{
    directory->CreateData("NextSectorId", m_nextSectorId);
    Directory* list = directory->AddDirectory("Sectors");
    list->CreateData("Size", m_sectors.Size());
    for (int i = 0; i < m_sectors.Size(); ++i)
    {
        if (!m_sectors.ValidIndex(i))
            continue;
        m_sectors[i]->m_registry.Write(list->AddDirectory(Directory::ElementName(i)), true);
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
        if (!entry || std::sscanf(entry->GetName().c_str(), "[i %d%c", &index, &end) != 2 || end != ']')
            continue;
        if (index < 0 || index >= size || m_sectors.ValidIndex(index))
        {
            AppDebugOut("SectorSystem ERROR : ignored saved sector '%s'\n", entry->GetName().c_str());
            continue;
        }
        Sector* sector = new Sector();
        sector->m_registry.Read(entry);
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
    IndexSectors();
}
