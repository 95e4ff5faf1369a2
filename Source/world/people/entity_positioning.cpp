/*
 * Movement helpers on Entity: wandering while idle, loitering in a room of a given zone type,
 * claiming a sector station and milling about at it, stepping out of danger and walking off the
 * map. Each one sets m_dest and then either clears routing when the straight line is walkable or
 * plots a route. Most then call WalkTowardsDestination at a speed chosen for the situation. They
 * read world maps shared by everyone: the escape map, the danger map, the sector system and the
 * navigation system. HangAroundAtStation relies on m_station having been filled by
 * SearchForStation, and it invalidates the station when its sector is gone.
 */
#include <algorithm>

#include "math/random.h"
#include "profiler/profiler.h"
#include "tosser/llist.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/people/worker.h"
#include "world/room.h"
#include "world/security/danger_map.h"
#include "world/security/escape_map.h"
#include "world/security/sector_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Number of random destinations tried per call before giving up; WanderReach is the spread passed
// to sfrand on each axis.
constexpr int WanderTries = 5;
constexpr float WanderReach = 5.0f;

// Cells, holding cells and solitary all count as cell rooms for the step out below.
bool IsCellRoom(int roomType)
{
    return roomType == MaterialLibrary::ZoneCell || roomType == MaterialLibrary::ZoneHoldingCell ||
           roomType == MaterialLibrary::ZoneSolitary;
}
}  // namespace

bool Entity::SearchForIdleWander()
{
    // Routing is cleared first, so the escape step below moves one cell with no route at all.
    ClearRouting();
    World* world = TheWorld();
    EscapeMap& escape = *world->m_escapeMap;
    const int cellX = static_cast<int>(m_pos.x);
    const int cellY = static_cast<int>(m_pos.y);
    WorldCell* here = world->GetCell(cellX, cellY);

    Room* standingIn = world->GetRoom(here->m_room);
    // A non-prisoner standing in a cell room steps one cell the way the escape map points, out of
    // it. When the map gives no direction he falls through to an ordinary wander.
    if (m_type != TypeEntityPrisoner && standingIn && IsCellRoom(standingIn->m_roomType))
    {
        int dx = 0;
        int dy = 0;
        if (escape.GetEscapeDirection(cellX, cellY, dx, dy))
        {
            m_dest = m_pos + Vector2(static_cast<float>(dx), static_cast<float>(dy));
            return true;
        }
    }

    // A workman with a designated room picks spots among its cells. A room with no cells is
    // dropped, so the modulo below never divides by zero.
    Room* designated = nullptr;
    if (m_type == TypeEntityWorkman)
        if (auto* worker = dynamic_cast<Worker*>(this))
            designated = world->GetRoom(worker->m_room);
    if (designated && designated->m_cells.Size() == 0)
        designated = nullptr;

    // The escape map's door count where he stands. A spot is taken only with the same count:
    // standing at 2, a spot at 1 or 3 is refused.
    const int ownDoors = escape.GetValue(cellX, cellY)->m_doors;
    for (int attempt = 0; attempt < WanderTries; ++attempt)
    {
        Vector2 dest;
        if (designated)
        {
            const WorldPosition& cell = designated->m_cells[static_cast<int>(g_random.rand() % designated->m_cells.Size())];
            dest.Set(cell.x + 0.5f, cell.y + 0.5f);
        }
        else
        {
            float dx = g_random.sfrand(WanderReach);
            float dy = g_random.sfrand(WanderReach);
            // Clamped to the map, so GetCell below never leaves the grid.
            dest.Set(std::clamp(m_pos.x + dx, 0.0f, world->m_numCellsX - 1.0f),
                     std::clamp(m_pos.y + dy, 0.0f, world->m_numCellsY - 1.0f));
        }
        const int destX = static_cast<int>(dest.x);
        const int destY = static_cast<int>(dest.y);
        WorldCell* cell = world->GetCell(destX, destY);
        const int destDoors = escape.GetValue(destX, destY)->m_doors;
        // Stay on one's own side of doors, and out of walls.
        if (destDoors != ownDoors || MaterialLibrary::GetMaterial(cell->m_material).m_blockMovement)
            continue;
        // Workmen also refuse spots that lie behind more than one door.
        if (m_type == TypeEntityWorkman && destDoors > 1)
            continue;
        m_dest = dest;
        // A straight walk needs no route; otherwise one is plotted. Either way the wander counts
        // as found.
        if (!world->m_navigationSystem->IsDirectWalkable(m_pos, m_dest, this))
            PlotRouteToDestination();
        return true;
    }
    // Every try was refused: better to stand still than walk to a refused point.
    m_dest = m_pos;
    // True even when every try was refused, so callers see success in both cases.
    return true;
}

namespace
{
// Idlers in their room stroll at this share of their speed.
constexpr float StrollFactor = 0.3f;
// Chance per unit of dt of picking a new spot in the room is dt / this.
constexpr float RoomSpotInterval = 2.0f;
// At a station: a new spot once this close to the last; a slow mill about
// inside the sector, a brisk walk back into it.
constexpr float StationSpotReached = 1.0f;
constexpr float StationMillSpeed = 0.15f;
constexpr float StationReturnSpeed = 1.0f;
constexpr float EvadeSpeed = 1.3f;
constexpr float LeavingSpeed = 1.0f;

Vector2 CellCentre(int x, int y)
{
    return Vector2(x + 0.5f, y + 0.5f);
}
}  // namespace

// The out-parameter slow that the obstruction check fills is ignored; only impassable obstructions
// and blocking materials rule a cell out.
bool Entity::IsStandingCell(int x, int y)
{
    World* world = TheWorld();
    WorldCell* cell = world->GetCell(x, y);
    bool slow = false;
    return !cell->GetMaterial()->m_blockMovement && !world->m_navigationSystem->ObstructionsImpassable(*cell, slow, this);
}

// Inside a room of the zone, a random cell is chosen now and then and walked to at StrollFactor of
// the speed. Elsewhere he heads for a room of that type, and false means none could be routed to.
bool Entity::HangOutInRoom(int zone, float dt, float speed)
{
    World* world = TheWorld();
    Room* here = world->GetCell(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y))->GetRoom();
    if (here && here->m_roomType == zone && here->m_cells.Size() > 0)
    {
        if (!HasRoute() && dt > g_random.frand(RoomSpotInterval))
        {
            const WorldPosition& spot = here->m_cells[static_cast<int>(g_random.rand() % here->m_cells.Size())];
            // A spot he cannot stand on is skipped for this update; another draw comes on a later
            // one.
            if (IsStandingCell(spot.x, spot.y))
            {
                m_dest = CellCentre(spot.x, spot.y);
                if (world->m_navigationSystem->IsDirectWalkable(m_pos, m_dest, this))
                    ClearRouting();
                else
                    PlotRouteToDestination();
            }
        }
        speed *= StrollFactor;
    }
    else if (!PlotRouteToRoomType(zone))
        return false;
    // Arriving clears the route, so a fresh spot may be drawn on the next update.
    if (WalkTowardsDestination(dt, speed, Vector2()))
        ClearRouting();
    return true;
}

// Both finding and occupying must succeed; on any failure m_station is left invalid, which callers
// test.
bool Entity::SearchForStation()
{
    SectorSystem& sectors = *TheWorld()->m_sectorSystem;
    if (sectors.FindVacantStation(m_station, this) && sectors.OccupyStation(m_station, this))
        return true;
    m_station.SetInvalid();
    return false;
}

bool Entity::HangAroundAtStation(float dt)
{
    SectorSystem& sectors = *TheWorld()->m_sectorSystem;
    Sector* sector = sectors.GetSector(m_station.m_index);
    if (!sector)
    {
        m_station.SetInvalid();
        return false;
    }
    const int sectorId = sector->m_id;
    // A destination outside the sector, or one reached within StationSpotReached, is dropped. The
    // zero vector marks that a new spot is needed, and CellCentre always adds half a cell, so no
    // real spot is ever exactly zero.
    if (!sectors.IsWithinSector(static_cast<int>(m_dest.x), static_cast<int>(m_dest.y), sectorId, false) ||
        (m_pos - m_dest).Mag() <= StationSpotReached)
    {
        ClearRouting();
        m_dest.Zero();
    }
    if (!HasRoute() || (m_dest.x == 0.0f && m_dest.y == 0.0f))
    {
        LList<WorldPosition> empty;
        sector->GetEmptyCells(empty, false);
        // False when the sector has no empty cell, but the station itself is kept.
        if (empty.Size() == 0)
            return false;
        const WorldPosition& spot = empty[static_cast<int>(g_random.rand() % empty.Size())];
        m_dest = CellCentre(spot.x, spot.y);
    }
    // The route is plotted again on every update, even when the spot has not changed.
    PlotRouteToDestination();
    const bool inside = sectors.IsWithinSector(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y), sectorId, false);
    WalkTowardsDestination(dt, inside ? StationMillSpeed : StationReturnSpeed, Vector2());
    return true;
}

bool Entity::EvadeDanger(float dt, float threshold)
{
    ProfileObject profile("EvadeDanger");
    DangerMap& danger = *TheWorld()->m_dangerMap;
    const int x = static_cast<int>(m_pos.x);
    const int y = static_cast<int>(m_pos.y);
    // Below the threshold nothing happens and the caller may go on with other behaviour.
    if (danger.GetCell(x, y) < threshold)
        return false;
    int dx = 0;
    int dy = 0;
    // With no escape direction he stays put for this update, but true is still returned, so the
    // caller does nothing else.
    if (danger.GetEscapeDirection(x, y, dx, dy))
    {
        ClearRouting();
        m_dest = m_pos + Vector2(static_cast<float>(dx), static_cast<float>(dy));
        WalkTowardsDestination(dt, EvadeSpeed, Vector2());
    }
    return true;
}

bool Entity::UpdateLeaving(float dt)
{
    // Someone riding in a vehicle first gets out.
    if (IsLoaded())
        NotifyUnloaded();
    World* world = TheWorld();
    int roadX = 0;
    int roadY = 0;
    world->GetRoadPosition(roadX, roadY);
    // The road's column is offset by half a cell, at the bottom row of the map. Callers delete the
    // entity once WalkTowardsDestination reports arrival.
    m_dest.Set(roadX - 0.5f, world->m_numCellsY - 0.5f);
    PlotRouteToDestination();
    return WalkTowardsDestination(dt, LeavingSpeed, Vector2());
}
