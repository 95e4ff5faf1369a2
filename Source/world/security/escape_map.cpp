#include "world/security/escape_map.h"

#include <algorithm>
#include <cfloat>

#include "debug/debug_utils.h"
#include "profiler/profiler.h"
#include "world/facilities/door.h"
#include "world/material_library.h"
#include "world/security/lowest_neighbour.h"
#include "world/security/sector_system.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"
#include "world/world_object.h"

namespace
{
constexpr float kDiagonalStep = 1.4142135f;
// Climbing over furniture is slow going.
constexpr float kObjectStepCost = 3.0f;
// Door count of a cell no neighbour leads out of.
constexpr int kNoWayDoors = 99999;
// The region the sector map gives every cell connected to the map corner.
constexpr int kOutsideRegion = 0;
}  // namespace

EscapeMap::EscapeMap() = default;

EscapeMap::~EscapeMap() = default;

void EscapeMap::Initialise()
{
    m_width = TheWorld()->m_numCellsX;
    m_height = TheWorld()->m_numCellsY;
    // Nobody can get out until the sweep has reached a cell.
    m_cells.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), EscapeMapCell{FLT_MAX, 0});
    m_sweep.Restart();
    AppDebugOut("EscapeMap Initialised : %dKb\n", static_cast<int>(m_cells.size() * sizeof(EscapeMapCell) / 1024));
}

void EscapeMap::Update()
{
    ProfileObject profile("EscapeMap");
    if (m_cells.empty())
        return;
    m_sweep.Advance(m_width, m_height, RowsPerUpdate, [this](int x, int y) { UpdateCell(x, y); });
}

void EscapeMap::UpdateCell(int x, int y)
{
    World* world = TheWorld();
    WorldCell* cell = world->GetCell(x, y);
    EscapeMapCell& value = m_cells[static_cast<size_t>(x + y * m_width)];
    bool objectPresent = false;
    bool closedDoor = false;
    // Until the sector map is first done every region reads -1, so every
    // cell counts as shut in. The region is asked before the cell's objects:
    // most of a prison lies inside, and the answer is the same.
    if (cell->GetMaterial()->m_blockMovement ||
        world->m_sectorSystem->GetCell(x, y).m_regionColour != kOutsideRegion ||
        IsImpassable(cell, objectPresent, closedDoor))
    {
        value.m_distance = FLT_MAX;
        return;
    }

    float best = FLT_MAX;
    int bestDoors = kNoWayDoors;
    float step = 1.0f;
    for (int dx = -1; dx <= 1; ++dx)
    {
        for (int dy = -1; dy <= 1; ++dy)
        {
            if (dx == 0 && dy == 0)
                continue;
            const EscapeMapCell* neighbour = GetValue(x + dx, y + dy);
            if (neighbour->m_distance < best)
            {
                best = neighbour->m_distance;
                bestDoors = neighbour->m_doors;
                step = dx != 0 && dy != 0 ? kDiagonalStep : 1.0f;
            }
        }
    }
    if (objectPresent)
        step += kObjectStepCost;
    value.m_distance = best + step;
    value.m_doors = bestDoors + (closedDoor ? 1 : 0);
    // A detour this long is no way out; it also ends the count upwards of
    // cells that only lean on each other after their way out was walled up.
    if (value.m_distance > 2.0f * static_cast<float>(std::max(m_width, m_height)))
        value.m_distance = FLT_MAX;
}

bool EscapeMap::IsImpassable(WorldCell* cell, bool& objectPresent, bool& closedDoor)
{
    objectPresent = false;
    closedDoor = false;
    World* world = TheWorld();
    for (int i = 0; i < cell->m_objects.Size(); ++i)
    {
        if (!cell->m_objects.ValidIndex(i))
            continue;
        WorldObject* object = world->GetObject(cell->m_objects[i]);
        // A broken object, a door forced open among them, is no obstacle.
        if (!object || object->IsBeingCarried() || object->IsBroken())
            continue;
        int type = object->m_type;
        // People move aside; trucks and lamps stand where nobody walks.
        if (!WorldObject::IsEntity(type) && type != WorldObject::TypeSupplyTruck && type != WorldObject::TypeLight)
            objectPresent = true;
        if (WorldObject::IsDoor(type))
        {
            // Whether a door is forced open is the door's own rule.
            const Door* door = dynamic_cast<const Door*>(object);
            if (!door || !door->IsForcedOpen())
                closedDoor = true;
        }
        if (MaterialLibrary::GetObject(type).m_properties & MaterialLibrary::PropertyBlockMovement)
            return true;
    }
    return false;
}

EscapeMapCell* EscapeMap::GetValue(int x, int y)
{
    static EscapeMapCell s_edge;
    if (m_cells.empty() || x < 0 || y < 0 || x >= m_width || y >= m_height)
    {
        // Reset on every answer, so a write into it has no lasting effect.
        s_edge = EscapeMapCell();
        return &s_edge;
    }
    return &m_cells[static_cast<size_t>(x + y * m_width)];
}

bool EscapeMap::IsSecure(int x, int y)
{
    const EscapeMapCell* cell = GetValue(x, y);
    return !cell->HasWayOut() || cell->m_doors > 0;
}

bool EscapeMap::GetEscapeDirection(int x, int y, int& dx, int& dy)
{
    return FindLowestNeighbour(x, y, dx, dy, [this](int nx, int ny) { return GetValue(nx, ny)->m_distance; });
}
