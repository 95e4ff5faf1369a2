#pragma once

#include <vector>

#include "data_registry.h"
#include "debug/slice_clock.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "tosser/darray.h"
#include "tosser/fast_list.h"
#include "tosser/llist.h"
#include "world/object_id.h"

class Directory;
class Entity;
class Room;

// One grid cell's answer: which sector and which region it belongs to.
struct SectorSystemCell
{
    int m_sectorId = -1;
    int m_regionColour = -1;
    int m_doorsCrossed = -1;
};

// A cell whose neighbours are still to be flooded, with the door count on
// the way to it and the region number it carries (0 from the corner).
struct SectorBroadcast
{
    int x = 0;
    int y = 0;
    int doors = 0;
    int value = 0;
};

// A guard station or a prisoner's job slot: who holds it, and when he last
// claimed it. A new one is vacant.
struct SectorStation
{
    ObjectId m_entity;
    // Game minutes.
    float m_lastOccupied = 0.0f;
};

// A connected area bounded by walls, doors that are no cell's door and the
// edges where outdoor ground meets an indoor floor. It keeps its id, zone,
// control and posts across recomputations of the map.
class Sector
{
public:
    enum Zone
    {
        ZoneNone,
        ZoneMinSec,
        ZoneMaxSec,
        ZoneStaffOnly,
        ZoneUnlocked,
        NumZones
    };
    static const char* const s_sectorZoneNames[];

    // Control values at which a side holds, and at which it dominates.
    static constexpr float ControlledLevel = 75.0f;
    static constexpr float DominatedLevel = 99.0f;

    Sector();
    Sector(const Sector&) = delete;
    Sector& operator=(const Sector&) = delete;

    // -1 prisoners, 1 staff, 0 nobody.
    int GetController() const
    {
        if (m_controller <= -ControlledLevel)
            return -1;
        return m_controller >= ControlledLevel ? 1 : 0;
    }
    bool IsDominated() const { return m_controller >= DominatedLevel || m_controller <= -DominatedLevel; }
    // The room of the centre cell when it makes up at least half the sector.
    Room* GetRoom() const;
    void GetEmptyCells(LList<WorldPosition>& out, bool includeCellRooms) const;
    // Takes over the identity of the sector it replaces.
    void Inherit(const Sector& old);
    void AddCell(int x, int y);
    // Guards man the guard stations; everyone else takes job slots.
    DArray<SectorStation>& GetStations(int objectType);
    const DArray<SectorStation>& GetStations(int objectType) const;
    int CountStations(int objectType) const { return GetStations(objectType).Size(); }
    // Keeps the first posts as they are; new ones are vacant.
    void SetStationCount(int objectType, int count);
    int CountActiveGuards() const;
    // How many job slots the sector's room allows.
    int GetMaxPrisonerJobs() const;

    DataRegistry m_registry;
    int m_id = -1;
    WorldPosition m_topLeft{999, 999};
    WorldPosition m_bottomRight{0, 0};
    Vector2 m_centre;
    bool m_indoor = false;
    int m_numSquares = 0;
    float m_controller = 0.0f;
    int m_zone = ZoneNone;
    // Every slot of both lists is in use.
    DArray<SectorStation> m_stations;
    DArray<SectorStation> m_jobs;
};

// Divides the grid into sectors and regions by flooding it from the corner
// cell (width - 1, 0) a slice at a time, whenever the walls change.
class SectorSystem
{
public:
    // Flooding time per frame.
    static constexpr double BroadcastSliceSeconds = 0.004;

    enum BroadcastState
    {
        BroadcastIdle,
        BroadcastRunning,
        BroadcastFinished
    };

    SectorSystem();
    ~SectorSystem();
    SectorSystem(const SectorSystem&) = delete;
    SectorSystem& operator=(const SectorSystem&) = delete;

    void Initialise();
    void Update(float dt);

    // Off the grid, and before the grids exist, the outside answers.
    const SectorSystemCell& GetCell(int x, int y) const
    {
        if (!m_cells || x < 0 || y < 0 || x >= m_width || y >= m_height)
            return s_outsideCell;
        return m_cells[x + y * m_width];
    }
    const SectorSystemCell& GetCellWip(int x, int y) const
    {
        if (!m_cellsWip || x < 0 || y < 0 || x >= m_width || y >= m_height)
            return s_outsideCell;
        return m_cellsWip[x + y * m_width];
    }
    int NumSectors() const { return m_sectors.Size(); }
    // The live sector in a slot, or null for an empty one.
    Sector* GetSectorInSlot(int slot) const { return m_sectors.ValidIndex(slot) ? m_sectors[slot] : nullptr; }
    // The route finder asks for every step it weighs, so the slot is looked
    // up by id first; -1 is "no sector".
    Sector* GetSector(int id) const
    {
        if (id >= 0 && id < static_cast<int>(m_slotById.size()))
        {
            int slot = m_slotById[static_cast<size_t>(id)];
            if (m_sectors.ValidIndex(slot) && m_sectors[slot]->m_id == id)
                return m_sectors[slot];
        }
        return id == -1 ? nullptr : FindSector(id);
    }
    Sector* GetSector(int x, int y) const { return GetSector(GetCell(x, y).m_sectorId); }
    bool IsWithinSector(int x, int y, int id, bool alsoNeighbours) const;
    bool SameRegionColour(int x1, int y1, int x2, int y2) const;
    bool SameSector(int x1, int y1, int x2, int y2) const;
    bool IsPrisonerControlled(int x, int y) const;
    // Who holds a sector (-1 prisoners, 0 contested, 1 staff); 0 where there
    // is no such sector.
    int GetController(int id) const;
    int GetController(int x, int y) const { return GetController(GetCell(x, y).m_sectorId); }
    // Side -1 or 1 pushes control that way; side 0 wears it back towards 0.
    void CaptureSector(int id, int side, float amount);
    // The nearest vacant post the entity may take, as a reference (slot as
    // the unique id, sector id as the index); false when there is none.
    bool FindVacantStation(ObjectId& station, Entity* entity) const;
    // Claims or renews the post named by the reference.
    bool OccupyStation(ObjectId& station, Entity* entity);
    static Colour GetZoneColour(int zone);

    // Drawing, defined with the renderer: the deployment mode's sectors and
    // posts, every sector's control, the regions nobody can reach, and the
    // developer's view of regions and stations.
    void RenderDeploymentDebug() const;
    void RenderControllersDebug() const;
    void RenderIsolatedRegionsDebug() const;
    void RenderDebug() const;

    bool IsBroadcastRunning() const { return m_broadcastState != BroadcastIdle; }
    // The clock that times the flood's slices.
    void SetClock(SliceClock& clock) { m_clock = &clock; }

    void Write(Directory* directory);
    void Read(Directory* directory);

private:
    // Sector 0 and region 0: the outside. Never written.
    static const SectorSystemCell s_outsideCell;

    void TriggerBroadcast();
    void ClearBroadcast(bool alsoLive);
    void AddCellToSector(int x, int y, int index);
    void BroadcastFromCell(int x, int y, int doors, int value);
    void UpdateBroadcast();
    // Starts the flood of the next region the corner cannot reach; false
    // when every cell has a region.
    bool SeedNextRegion();
    void FinaliseBroadcast();
    void PlaceCentre(Sector* sector, int index);
    bool IsCentreCandidate(int x, int y, int index);
    Sector* FindMatchingSector(const Sector* sector) const;
    bool IsDoorCell(int x, int y);
    // Rebuilds the id-to-slot table of the live sectors.
    void IndexSectors();
    // The live sector of that id by a search of every slot, or null.
    Sector* FindSector(int id) const;
    // Frees posts nobody renews or whose holder went elsewhere.
    void UpdatePosts();
    // Prisoner-held ground wears back towards staff outside riots.
    void DecayControl(float gameDt);

    SliceClock* m_clock = &SliceClock::Real();
    int m_width = 0;
    int m_height = 0;
    SectorSystemCell* m_cells = nullptr;
    SectorSystemCell* m_cellsWip = nullptr;
    FastList<SectorBroadcast> m_openList;
    // The open list is used from this entry on: taking entries off the
    // front one by one would shift the whole list each time.
    int m_openHead = 0;
    FastList<SectorBroadcast> m_doorList;
    DArray<Sector*> m_sectorsWip;
    int m_broadcastState = BroadcastIdle;
    int m_currentSectorIndex = 0;
    int m_currentRegion = 0;
    int m_nextSectorId = 1;
    DArray<Sector*> m_sectors;
    // Live slot by sector id; ids beyond the table are searched for.
    std::vector<int> m_slotById;
    static constexpr int MaxIndexedSectorId = 1 << 20;
};
