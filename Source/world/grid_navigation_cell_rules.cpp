// The cell rules of the route finder, who may step where and at what cost,
// and the search's step from a cell to its neighbours, which applies them.

#include <cmath>
#include <cstdlib>
#include <limits>

#include "app.h"
#include "debug/debug_utils.h"
#include "profiler/profiler.h"
#include "tosser/fast_list.h"
#include "world/door.h"
#include "world/entity.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/prisoner.h"
#include "world/prop.h"
#include "world/sector_system.h"
#include "world/world.h"
#include "world/world_cell.h"

namespace
{
constexpr float DiagonalStepCost = 2.0f;
constexpr float StraightStepCost = 1.0f;
constexpr float IndoorCostFactor = 2.0f;
constexpr float DominatedSectorCostFactor = 5.0f;
constexpr float ClosedDoorCostFactor = 10.0f;
constexpr float MisbehavingDoorCostFactor = 2.0f;
constexpr float MetalDetectorCostHigh = 200.0f;
constexpr float MetalDetectorCostMedium = 50.0f;
constexpr float MetalDetectorCostLow = 10.0f;

// The door of an object, or null. The object's class, not only its type's
// template, decides, so a data file that marks another type as a door
// cannot make us read a door's fields from it.
Door* AsDoor(WorldObject* object)
{
    return WorldObject::IsDoor(object->m_type) ? dynamic_cast<Door*>(object) : nullptr;
}

// A prop with its switch on: both rules refuse it, so that nobody is routed
// into a prop that then stops him.
bool PropBlocks(WorldObject* object)
{
    if (object->m_type != WorldObject::TypeProp)
        return false;
    Prop* prop = dynamic_cast<Prop*>(object);
    return prop && prop->m_blockMovement;
}

bool IsMapCoordinate(float value)
{
    return value > -GridNavigationSystem::MaxCellCoordinate && value < GridNavigationSystem::MaxCellCoordinate;
}

// A free door for this walker costs nothing extra.
bool DoorIsFree(int doorType, int flags, bool onlyGuardsOpenDoors)
{
    if (doorType == WorldObject::TypeDoor || !onlyGuardsOpenDoors)
        return true;
    if (doorType == WorldObject::TypeStaffDoor)
        return (flags & GridNavigationSystem::FlagStaffDoors) != 0;
    return (flags & GridNavigationSystem::FlagGuardDoors) != 0;
}
}  // namespace

// The objects' part of the step rule, for the few cells that hold any.
bool GridNavigationSystem::ObjectsAllowStep(World* world, const WorldCell& cell, int flags, bool atDestination,
                                            float& cost)
{
    const DArray<ObjectId>& objects = cell.m_objects;
    for (int i = 0; i < objects.Size(); ++i)
    {
        if (!objects.ValidIndex(i))
            continue;
        WorldObject* object = world->GetObject(objects[i]);
        if (!object || object->IsBeingCarried() || object->IsBroken())
            continue;
        if (Door* door = AsDoor(object))
        {
            if (door->m_mode == Door::ModeLockedShut)
                return false;
            if (door->m_mode == Door::ModeNormal)
            {
                if (!DoorIsFree(door->m_type, flags, world->m_onlyGuardsOpenDoors))
                    cost *= ClosedDoorCostFactor;
                if (flags & FlagDoorsDouble)
                    cost *= MisbehavingDoorCostFactor;
            }
        }
        const ObjectTemplate& objectTemplate = MaterialLibrary::GetObject(object->m_type);
        bool blocks = (objectTemplate.m_properties & MaterialLibrary::PropertyBlockMovement) || PropBlocks(object);
        if (blocks && !atDestination)
            return false;
        if (objectTemplate.m_properties & MaterialLibrary::PropertyStaticObject)
            cost += static_cast<float>(objectTemplate.m_width + objectTemplate.m_height);
        if (object->m_type == WorldObject::TypeMetalDetector)
        {
            if (flags & FlagMetalHigh)
                cost += MetalDetectorCostHigh;
            if (flags & FlagMetalMedium)
                cost += MetalDetectorCostMedium;
            if (flags & FlagMetalLow)
                cost += MetalDetectorCostLow;
        }
    }
    return true;
}

// The sectors' part of the step rule, for a target sector that prisoners
// dominate or that only staff may enter.
bool GridNavigationSystem::SectorsAllowStep(World* world, const Sector& target, int fromX, int fromY, int flags,
                                            float& cost)
{
    const SectorSystem* sectors = world->m_sectorSystem.get();
    if (target.GetController() == -1 && target.IsDominated())
    {
        cost *= DominatedSectorCostFactor;
        const Sector* source = sectors->GetSector(fromX, fromY);
        bool fromDominated = source && source->GetController() == -1 && source->IsDominated();
        if (!fromDominated && !(flags & FlagEnterDominated))
            return false;
    }
    if (target.m_zone == Sector::ZoneStaffOnly && !(flags & FlagStaffOnlyZone))
    {
        const Sector* source = sectors->GetSector(fromX, fromY);
        if (source && source->m_zone != Sector::ZoneStaffOnly)
            return false;
    }
    return true;
}

// The step rule itself, inlined into the search's neighbour loop below: it
// runs for nearly every step a search weighs. The common case, open ground
// in an ordinary sector with nothing on it, stays short; sectors and objects
// that matter are looked at apart.
__attribute__((always_inline)) inline bool GridNavigationSystem::StepRule(World* world, int x, int y, int fromX, int fromY, int destX, int destY,
                                           int flags, float& cost)
{
    long long dx = std::llabs(static_cast<long long>(x) - fromX);
    long long dy = std::llabs(static_cast<long long>(y) - fromY);
    if (dx > 1 || dy > 1)
        cost = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    else if (dx == 1 && dy == 1)
        cost = DiagonalStepCost;
    else
        cost = StraightStepCost;

    bool atDestination = (flags & FlagEnterDestination) && x == destX && y == destY;

    const WorldCell* cell = CellAt(world, x, y);
    const MaterialTemplate& material = MaterialOf(*cell);
    // A step from one wall cell into another is allowed, so that someone
    // caught inside a new wall can walk out.
    if (material.m_blockMovement && !atDestination && !MaterialOf(*CellAt(world, fromX, fromY)).m_blockMovement)
        return false;

    // A material without a positive move cost would make the step free or
    // negative; it counts as ordinary ground.
    if (material.m_moveCost > 0.0f)
        cost /= material.m_moveCost;
    if (cell->m_indoor && (flags & FlagAvoidIndoors))
        cost *= IndoorCostFactor;

    const Sector* target = world->m_sectorSystem->GetSector(x, y);
    bool specialSector =
        target && (target->m_controller <= -Sector::DominatedLevel || target->m_zone == Sector::ZoneStaffOnly);
    if (specialSector && !SectorsAllowStep(world, *target, fromX, fromY, flags, cost))
        return false;

    return cell->m_objects.Size() == 0 || ObjectsAllowStep(world, *cell, flags, atDestination, cost);
}

bool GridNavigationSystem::CanEnterCell(int x, int y, int fromX, int fromY, int destX, int destY, int flags,
                                        float& cost)
{
    return StepRule(g_app->m_world, x, y, fromX, fromY, destX, destY, flags, cost);
}

bool GridNavigationSystem::ExpandCell(GridNavigationRoute* route, int x, int y)
{
    World* world = g_app->m_world;
    const int width = world->m_numCellsX;
    const int height = world->m_numCellsY;
    const WorldCell* const cells = world->m_cells;
    GridNavigationNode* const here = &route->Node(x, y);
    const uint16_t search = route->m_search;
    const float g = here->m_g;
    const bool toPoint = route->m_mode == GridNavigationRoute::ModeToPoint;
    const int destX = route->m_destCellX;
    const int destY = route->m_destCellY;
    const int flags = route->m_flags;
    const Vector2 to = route->m_to;
    // Away from the edges every neighbour is on the grid.
    const bool inner = x > 0 && y > 0 && x < width - 1 && y < height - 1;

    // Weighs one neighbour; true when it was the goal. Called with constant
    // steps, so each call is compiled for its own direction.
    auto consider = [&](int dx, int dy) __attribute__((always_inline)) {
        const int nx = x + dx;
        const int ny = y + dy;
        if (!inner && (nx < 0 || ny < 0 || nx >= width || ny >= height))
            return false;
        GridNavigationNode& node = here[dx + dy * width];
        if (node.m_search == search && node.m_state != GridNavigationNode::Unvisited)
            return false;
        // No corner of a wall is cut. Both cells beside a diagonal step lie
        // on the grid when its target does.
        if (dx != 0 && dy != 0 &&
            (MaterialOf(cells[nx + y * width]).m_blockMovement || MaterialOf(cells[x + ny * width]).m_blockMovement))
            return false;
        float cost = 0.0f;
        if (!StepRule(world, nx, ny, x, y, destX, destY, flags, cost))
            return false;

        node.m_search = search;
        node.m_state = GridNavigationNode::Open;
        node.m_g = g + cost;
        node.m_prevCellX = x;
        node.m_prevCellY = y;
        node.m_f = node.m_g;
        if (toPoint)
        {
            float toX = to.x - (nx + 0.5f);
            float toY = to.y - (ny + 0.5f);
            node.m_f += std::sqrt(toX * toX + toY * toY);
        }
        route->PushOpenList(WorldPosition(nx, ny), node.m_f);

        if (!(toPoint ? nx == destX && ny == destY : IsRoomGoal(route, nx, ny)))
            return false;
        route->m_result = GridNavigationRoute::ResultFound;
        route->m_state = GridNavigationRoute::StateClosing;
        BuildPath(route, nx, ny);
        return true;
    };

    // The neighbours in the order the search weighs them: x outer, y inner.
    return consider(-1, -1) || consider(-1, 0) || consider(-1, 1) || consider(0, -1) || consider(0, 1) ||
           consider(1, -1) || consider(1, 0) || consider(1, 1);
}

bool GridNavigationSystem::ObstructionsImpassable(WorldCell& cell, bool& slow, Entity* entity)
{
    World* world = g_app->m_world;
    slow = false;
    Prisoner* prisoner = entity && entity->m_type == WorldObject::TypeEntityPrisoner ? dynamic_cast<Prisoner*>(entity)
                                                                                : nullptr;
    const DArray<ObjectId>& objects = cell.m_objects;
    for (int i = 0; i < objects.Size(); ++i)
    {
        if (!objects.ValidIndex(i))
            continue;
        WorldObject* object = world->GetObject(objects[i]);
        // Broken objects are passed here as the route finder passes them,
        // or people would be routed through a smashed door and then stop at it.
        if (!object || object->IsBeingCarried() || object->IsBroken())
            continue;
        if (Door* door = AsDoor(object))
        {
            if (door->m_mode == Door::ModeLockedShut)
                return true;
            if (prisoner && prisoner->IsMisbehaving())
                return !world->m_onlyGuardsOpenDoors;
        }
        if (PropBlocks(object))
            return true;
        const ObjectTemplate& objectTemplate = MaterialLibrary::GetObject(object->m_type);
        if (objectTemplate.m_moveSpeedFactor < 1.0f)
            slow = true;
        if (objectTemplate.m_properties & MaterialLibrary::PropertyBlockMovement)
            return true;
    }
    return false;
}

bool GridNavigationSystem::IsDirectWalkable(const Vector2& from, const Vector2& to, Entity* entity)
{
    // Points no map holds cannot be walked between (nor converted to cells).
    if (!IsMapCoordinate(from.x) || !IsMapCoordinate(from.y) || !IsMapCoordinate(to.x) || !IsMapCoordinate(to.y))
        return false;

    const double largest = std::numeric_limits<float>::max();
    double fromX = from.x;
    double fromY = from.y;
    double toX = to.x;
    double toY = to.y;
    double dx = std::fabs(toX - fromX);
    double dy = std::fabs(toY - fromY);
    int x = static_cast<int>(std::floor(fromX));
    int y = static_cast<int>(std::floor(fromY));
    int n = 1;
    int stepX = 0;
    int stepY = 0;
    double error = 0.0;

    if (dx == 0.0)
    {
        error = largest;
    }
    else if (toX > fromX)
    {
        stepX = 1;
        n += static_cast<int>(std::floor(toX)) - x;
        error = (std::floor(fromX) + 1.0 - fromX) * dy;
    }
    else
    {
        stepX = -1;
        n += x - static_cast<int>(std::floor(toX));
        error = (fromX - std::floor(fromX)) * dy;
    }

    if (dy == 0.0)
    {
        error -= largest;
    }
    else if (toY > fromY)
    {
        stepY = 1;
        n += static_cast<int>(std::floor(toY)) - y;
        error -= (std::floor(fromY) + 1.0 - fromY) * dx;
    }
    else
    {
        stepY = -1;
        n += y - static_cast<int>(std::floor(toY));
        error -= (fromY - std::floor(fromY)) * dx;
    }

    int flags = NoPersonFlags;
    int destX = 0;
    int destY = 0;
    if (entity)
    {
        flags = entity->DetermineRoutingFlags();
        destX = CellCoordinate(entity->m_dest.x);
        destY = CellCoordinate(entity->m_dest.y);
    }

    int previousX = x;
    int previousY = y;
    for (; n > 0; --n)
    {
        float cost = 0.0f;
        if (!CanEnterCell(x, y, previousX, previousY, destX, destY, flags, cost))
            return false;
        previousX = x;
        previousY = y;
        if (error > 0.0)
        {
            y += stepY;
            error -= dx;
        }
        else
        {
            x += stepX;
            error += dy;
        }
    }
    return true;
}

bool GridNavigationSystem::CalculateGroupDestination(const Vector2& point, int count, LList<Vector2>& list)
{
    ProfileObject profile("CalcGroupDestination");
    World* world = g_app->m_world;
    static const WorldPosition neighbours[] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};

    WorldPosition start(CellCoordinate(point.x), CellCoordinate(point.y));
    FastList<WorldPosition> level;
    FastList<WorldPosition> next;
    FastList<WorldPosition> seen;
    level.PutData(start);
    seen.PutData(start);
    while (level.Size() > 0)
    {
        for (int i = 0; i < level.Size(); ++i)
        {
            WorldPosition cell = level[i];
            // Only cells of the grid are handed out: people sent off the map
            // could never get there.
            if (!world->ValidCell(cell.x, cell.y))
                continue;
            WorldCell* worldCell = world->GetCell(cell.x, cell.y);
            bool slow = false;
            if (MaterialOf(*worldCell).m_blockMovement || ObstructionsImpassable(*worldCell, slow, nullptr))
                continue;
            list.PutDataAtEnd(Vector2(cell.x + 0.5f, cell.y + 0.5f));
            if (list.Size() >= count)
                return true;
            for (const WorldPosition& offset : neighbours)
            {
                WorldPosition neighbour(cell.x + offset.x, cell.y + offset.y);
                if (seen.FindData(neighbour) != -1)
                    continue;
                seen.PutData(neighbour);
                next.PutData(neighbour);
            }
        }
        level = next;
        next.Empty();
    }
    return list.Size() >= count;
}

void GridNavigationSystem::PerformNeighbourPruning(GridNavigationRoute* route, int x, int y, int nx, int ny)
{
    static const WorldPosition ring[] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    constexpr int ringSize = static_cast<int>(sizeof(ring) / sizeof(ring[0]));

    WorldPosition step(nx - x, ny - y);
    if (step.x == 0 && step.y == 0)
        return;
    int entryIndex = -1;
    for (int i = 0; i < ringSize; ++i)
    {
        if (ring[i] == step)
            entryIndex = i;
    }
    AppReleaseAssert(entryIndex != -1, "Assertion failed : '%s'\n\n%s\nline number %d", "entryIndex != -1", __FILE__,
                     __LINE__);
    if (!route->m_nodes)
        return;

    World* world = g_app->m_world;
    const WorldPosition sides[] = {ring[(entryIndex + 1) % ringSize], ring[(entryIndex + ringSize - 1) % ringSize]};
    for (const WorldPosition& side : sides)
    {
        int cx = x + side.x;
        int cy = y + side.y;
        if (!world->ValidCell(cx, cy))
            continue;
        GridNavigationNode& node = route->Node(cx, cy);
        if (route->IsVisited(node) && node.m_state == GridNavigationNode::Closed)
            continue;
        node.m_search = route->m_search;
        node.m_state = GridNavigationNode::Closed;
        node.m_prevCellX = 0;
        node.m_prevCellY = 0;
    }
}
