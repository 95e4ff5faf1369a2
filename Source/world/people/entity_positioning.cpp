#include <algorithm>

#include "math/random.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/people/worker.h"
#include "tosser/llist.h"
#include "world/room.h"
#include "world/security/escape_map.h"
#include "world/security/sector_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
constexpr int WanderTries = 5;
constexpr float WanderReach = 5.0f;
constexpr float StationNearDistance = 1.0f;
constexpr float StationMillSpeed = 0.15f;
constexpr float StationApproachSpeed = 1.0f;
// Inside the room a new spot is tried with chance dt / this.
constexpr float HangOutRetargetTime = 2.0f;
constexpr float StrollSpeed = 0.3f;

bool IsCellRoom(int roomType)
{
    return roomType == MaterialLibrary::ZoneCell || roomType == MaterialLibrary::ZoneHoldingCell ||
           roomType == MaterialLibrary::ZoneSolitary;
}
}  // namespace

bool Entity::SearchForIdleWander()
{
    ClearRouting();
    World* world = TheWorld();
    EscapeMap& escape = *world->m_escapeMap;
    const int cellX = static_cast<int>(m_pos.x);
    const int cellY = static_cast<int>(m_pos.y);
    WorldCell* here = world->GetCell(cellX, cellY);

    Room* standingIn = world->GetRoom(here->m_room);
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

    Room* designated = nullptr;
    if (m_type == TypeEntityWorkman)
        if (auto* worker = dynamic_cast<Worker*>(this))
            designated = world->GetRoom(worker->m_room);
    if (designated && designated->m_cells.Size() == 0)
        designated = nullptr;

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
        if (m_type == TypeEntityWorkman && destDoors > 1)
            continue;
        m_dest = dest;
        if (!world->m_navigationSystem->IsDirectWalkable(m_pos, m_dest, this))
            PlotRouteToDestination();
        return true;
    }
    // Every try was refused: better to stand still than walk to a refused point.
    m_dest = m_pos;
    return true;
}

bool Entity::HangOutInRoom(int zoneType, float dt, float speed)
{
    World* world = TheWorld();
    GridNavigationSystem& nav = *world->m_navigationSystem;
    int x = GridNavigationSystem::CellCoordinate(m_pos.x);
    int y = GridNavigationSystem::CellCoordinate(m_pos.y);
    Room* room = world->ValidCell(x, y) ? world->GetRoom(world->GetCell(x, y)->m_room) : nullptr;
    bool inside = room && room->m_roomType == zoneType && room->m_cells.Size() > 0;
    if (inside)
    {
        if (!HasRoute() && dt > g_random.frand(HangOutRetargetTime))
        {
            const WorldPosition& spot = room->m_cells[static_cast<int>(g_random.rand() % room->m_cells.Size())];
            WorldCell* cell = world->GetCell(spot.x, spot.y);
            bool slow = false;
            if (!MaterialLibrary::GetMaterial(cell->m_material).m_blockMovement &&
                !nav.ObstructionsImpassable(*cell, slow, this))
            {
                m_dest.Set(spot.x + 0.5f, spot.y + 0.5f);
                if (nav.IsDirectWalkable(m_pos, m_dest, this))
                    ClearRouting();
                else
                    PlotRouteToDestination();
            }
        }
        speed *= StrollSpeed;
    }
    else if (!PlotRouteToRoomType(zoneType))
    {
        return false;
    }
    if (WalkTowardsDestination(dt, speed, Vector2()))
        ClearRouting();
    return true;
}

bool Entity::UpdateLeaving(float dt)
{
    if (m_loaded)
        NotifyUnloaded();
    World* world = TheWorld();
    int roadX = 0;
    int roadY = 0;
    world->GetRoadPosition(roadX, roadY);
    m_dest.Set(static_cast<float>(roadX) - 0.5f, static_cast<float>(world->m_numCellsY) - 0.5f);
    PlotRouteToDestination();
    return WalkTowardsDestination(dt, 1.0f, Vector2());
}

bool Entity::HangAroundAtStation(float dt)
{
    SectorSystem& sectors = *TheWorld()->m_sectorSystem;
    int sectorId = m_station.m_index;
    Sector* sector = sectors.GetSector(sectorId);
    if (!sector)
    {
        m_station.SetInvalid();
        return false;
    }
    if (!sectors.IsWithinSector(GridNavigationSystem::CellCoordinate(m_dest.x),
                                GridNavigationSystem::CellCoordinate(m_dest.y), sectorId, false) ||
        (m_pos - m_dest).Mag() < StationNearDistance)
    {
        ClearRouting();
        m_dest.Zero();
    }
    if (!HasRoute() || (m_dest.x == 0.0f && m_dest.y == 0.0f))
    {
        LList<WorldPosition> cells;
        sector->GetEmptyCells(cells, false);
        if (cells.Size() == 0)
            return false;
        const WorldPosition& pick = cells[static_cast<int>(g_random.rand() % static_cast<uint64_t>(cells.Size()))];
        m_dest = Vector2(pick.x + 0.5f, pick.y + 0.5f);
    }
    bool inside = sectors.IsWithinSector(GridNavigationSystem::CellCoordinate(m_pos.x),
                                         GridNavigationSystem::CellCoordinate(m_pos.y), sectorId, false);
    PlotRouteToDestination();
    WalkTowardsDestination(dt, inside ? StationMillSpeed : StationApproachSpeed, Vector2());
    return true;
}
