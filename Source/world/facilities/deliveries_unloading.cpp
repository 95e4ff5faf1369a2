#include "world/facilities/deliveries_unloading.h"

#include <set>
#include <utility>

#include "math/random.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/room.h"
#include "world/security/sector_system.h"
#include "world/work/work_queue.h"
#include "world/world.h"
#include "world/world_cell.h"

namespace
{
constexpr float kWalkSpeed = 1.0f;

int CellOf(float coordinate)
{
    return static_cast<int>(coordinate);
}

// The cells people are walking to on a move they were sent on. Nothing is
// listed there until they arrive, so a second person sent there meanwhile
// would end up on the same spot.
std::set<std::pair<int, int>> CellsWalkedTo(World& world)
{
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < world.m_objects.Size(); ++i)
    {
        WorldObject* object = world.m_objects.ValidIndex(i) ? world.m_objects[i] : nullptr;
        if (!object || !WorldObject::IsEntity(object->m_type))
            continue;
        const auto* person = dynamic_cast<const Entity*>(object);
        if (person && person->m_aiSetTarget)
            cells.emplace(CellOf(person->m_dest.x), CellOf(person->m_dest.y));
    }
    return cells;
}
}  // namespace

namespace DeliveriesUnloading
{
bool IsIdleLoad(World& world, WorldObject& object)
{
    if (WorldObject::IsEntity(object.m_type))
    {
        // A short, straight walk holds no route: the scripted move says he
        // is on his way all the same.
        const auto* person = dynamic_cast<const Entity*>(&object);
        return person && !person->m_aiSetTarget && !person->HasDestination();
    }
    return world.m_workQueue->IsObjectAssignedToJob(&object) == -1;
}

std::vector<WorldPosition> FreeCells(World& world, const Room& room)
{
    std::vector<WorldPosition> cells;
    for (int i = 0; i < room.m_cells.Size(); ++i)
    {
        const WorldPosition& cell = room.m_cells[i];
        if (!world.GetCell(cell.x, cell.y)->GetMaterial()->m_blockMovement && !world.GetObject(cell.x, cell.y) &&
            !world.m_workQueue->LookupJob(cell.x, cell.y, -1, -1))
            cells.push_back(cell);
    }
    if (cells.empty())
        return cells;
    std::set<std::pair<int, int>> walkedTo = CellsWalkedTo(world);
    std::erase_if(cells, [&](const WorldPosition& cell) { return walkedTo.count({cell.x, cell.y}) > 0; });
    return cells;
}

void SendToFreeCell(World& world, WorldObject& object, std::vector<WorldPosition>& freeCells)
{
    // A cell walled off from the load would leave a person walking nowhere
    // and a job nobody can do.
    const SectorSystem& sectors = *world.m_sectorSystem;
    int x = CellOf(object.m_pos.x);
    int y = CellOf(object.m_pos.y);
    std::vector<size_t> reachable;
    for (size_t i = 0; i < freeCells.size(); ++i)
    {
        if (sectors.SameRegionColour(freeCells[i].x, freeCells[i].y, x, y))
            reachable.push_back(i);
    }
    if (reachable.empty())
        return;

    size_t pick = reachable[static_cast<size_t>(g_random.rand()) % reachable.size()];
    WorldPosition cell = freeCells[pick];
    freeCells.erase(freeCells.begin() + static_cast<std::ptrdiff_t>(pick));
    if (auto* person = WorldObject::IsEntity(object.m_type) ? dynamic_cast<Entity*>(&object) : nullptr)
        person->AiSetsTarget(cell.x + 0.5f, cell.y + 0.5f, 0.0f, 0.0f, kWalkSpeed);
    else
        world.m_workQueue->Request_MoveObject(cell.x, cell.y, object.m_id, true, false);
}
}  // namespace DeliveriesUnloading
