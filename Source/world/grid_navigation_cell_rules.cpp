// The cell rules of the route finder, who may step where and at what cost;
// the search's step from a cell to its neighbours, which applies them; and
// the cache of what that step reads of the world.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "debug/debug_utils.h"
#include "profiler/profiler.h"
#include "tosser/fast_list.h"
#include "world/facilities/door.h"
#include "world/people/entity.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/prop.h"
#include "world/room.h"
#include "world/security/sector_system.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_access.h"

namespace
{
constexpr float IndoorCostFactor = 2.0f;
constexpr float DominatedSectorCostFactor = 5.0f;
constexpr float ClosedDoorCostFactor = 10.0f;
constexpr float MisbehavingDoorCostFactor = 2.0f;
constexpr float MetalDetectorCostHigh = 200.0f;
constexpr float MetalDetectorCostMedium = 50.0f;
constexpr float MetalDetectorCostLow = 10.0f;

// Whether a cell rule weighs broken objects. A route passes a broken door or
// bench as if it were gone; but a broken object still stands in its cell, so
// the question whether the cell is blocked still counts it.
enum class BrokenObjects
{
    Skip,
    Count
};

// Whether a cell rule weighs an object in the cell: not one being carried,
// nor a broken one when those are skipped.
bool IsWeighed(const WorldObject& object, BrokenObjects broken)
{
    return !object.IsBeingCarried() && !(broken == BrokenObjects::Skip && object.IsBroken());
}

// The object in a slot of a cell's list that a cell rule weighs: none for an
// empty slot, a missing object, or one the rule does not weigh.
WorldObject* WeighedObject(World* world, const DArray<ObjectId>& objects, int slot, BrokenObjects broken)
{
    if (!objects.ValidIndex(slot))
        return nullptr;
    WorldObject* object = world->GetObject(objects[slot]);
    return object && IsWeighed(*object, broken) ? object : nullptr;
}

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

// A material without a positive move cost would make a step free or
// negative; it counts as ordinary ground.
float GroundCost(float baseCost, float moveCost)
{
    return moveCost > 0.0f ? baseCost / moveCost : baseCost;
}

bool PrisonersDominate(const Sector& sector)
{
    return sector.GetController() == -1 && sector.IsDominated();
}

// The only sectors whose rules touch a step.
bool SectorMayRule(const Sector& sector)
{
    return PrisonersDominate(sector) || sector.m_zone == Sector::ZoneStaffOnly;
}

// Whether objects of a type may refuse a step or change its cost, as the
// objects' part of the step rule below weighs them: people and most loose
// things never do.
bool TypeMayRuleStep(int type)
{
    if (WorldObject::IsDoor(type) || type == WorldObject::TypeProp || type == WorldObject::TypeMetalDetector)
        return true;
    const int properties = MaterialLibrary::GetObject(type).m_properties;
    return (properties & (MaterialLibrary::PropertyBlockMovement | MaterialLibrary::PropertyStaticObject)) != 0;
}

// The flag that lets a walker through a closed door of this type at no
// extra cost; 0 when the door is free to everybody.
int DoorOpeningFlag(int doorType, bool onlyGuardsOpenDoors)
{
    if (doorType == WorldObject::TypeDoor || !onlyGuardsOpenDoors)
        return 0;
    return doorType == WorldObject::TypeStaffDoor ? GridNavigationSystem::FlagStaffDoors
                                                  : GridNavigationSystem::FlagGuardDoors;
}

// A free door for this walker costs nothing extra.
bool DoorIsFree(int doorType, int flags, bool onlyGuardsOpenDoors)
{
    const int opening = DoorOpeningFlag(doorType, onlyGuardsOpenDoors);
    return opening == 0 || (flags & opening) != 0;
}
}  // namespace

GridNavigationSystem::ObjectRule GridNavigationSystem::TypeRule(int type)
{
    ObjectRule rule;
    rule.m_type = type;
    const ObjectTemplate& objectTemplate = MaterialLibrary::GetObject(type);
    rule.m_blocks = (objectTemplate.m_properties & MaterialLibrary::PropertyBlockMovement) != 0;
    rule.m_static = (objectTemplate.m_properties & MaterialLibrary::PropertyStaticObject) != 0;
    rule.m_staticCost = static_cast<float>(objectTemplate.m_width + objectTemplate.m_height);
    return rule;
}

GridNavigationSystem::ObjectRule GridNavigationSystem::RuleOf(WorldObject* object, ObjectRule typeRule)
{
    ObjectRule rule = typeRule;
    if (Door* door = AsDoor(object))
        rule.m_doorMode = door->m_mode;
    rule.m_blocks = rule.m_blocks || PropBlocks(object);
    return rule;
}

bool GridNavigationSystem::ObjectAllowsStep(const ObjectRule& rule, int flags, bool atDestination,
                                            bool onlyGuardsOpenDoors, float& cost)
{
    if (rule.m_doorMode == Door::ModeLockedShut)
        return false;
    if (rule.m_doorMode == Door::ModeNormal)
    {
        if (!DoorIsFree(rule.m_type, flags, onlyGuardsOpenDoors))
            cost *= ClosedDoorCostFactor;
        if (flags & FlagDoorsDouble)
            cost *= MisbehavingDoorCostFactor;
    }
    if (rule.m_blocks && !atDestination)
        return false;
    if (rule.m_static)
        cost += rule.m_staticCost;
    if (rule.m_type == WorldObject::TypeMetalDetector)
    {
        if (flags & FlagMetalHigh)
            cost += MetalDetectorCostHigh;
        if (flags & FlagMetalMedium)
            cost += MetalDetectorCostMedium;
        if (flags & FlagMetalLow)
            cost += MetalDetectorCostLow;
    }
    return true;
}

// The objects' part of the step rule, for the few cells that hold any.
bool GridNavigationSystem::ObjectsAllowStep(World* world, const WorldCell& cell, int flags, bool atDestination,
                                            float& cost)
{
    for (int i = 0; i < cell.m_objects.Size(); ++i)
    {
        WorldObject* object = WeighedObject(world, cell.m_objects, i, BrokenObjects::Skip);
        if (object && !ObjectAllowsStep(RuleOf(object), flags, atDestination, world->m_onlyGuardsOpenDoors, cost))
            return false;
    }
    return true;
}

bool GridNavigationSystem::StepCache::ObjectsAllow(int index, int flags, bool atDestination, float& cost) const
{
    for (const ObjectRule* rule = RulesBegin(index); rule != RulesEnd(index); ++rule)
    {
        if (!ObjectAllowsStep(*rule, flags, atDestination, m_onlyGuardsOpenDoors, cost))
            return false;
    }
    return true;
}

// The sectors' part of the step rule, for a target sector that prisoners
// dominate or that only staff may enter.
bool GridNavigationSystem::SectorsAllowStep(World* world, const Sector& target, int fromX, int fromY, int flags,
                                            float& cost)
{
    const SectorSystem* sectors = world->m_sectorSystem.get();
    if (PrisonersDominate(target))
    {
        cost *= DominatedSectorCostFactor;
        const Sector* source = sectors->GetSector(fromX, fromY);
        bool fromDominated = source && PrisonersDominate(*source);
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

void GridNavigationSystem::StepCache::Begin(World& world, const MaterialTemplate* const* materials)
{
    for (int i = 0; i < MaterialLibrary::NumMaterials; ++i)
    {
        m_blocks[i] = materials[i]->m_blockMovement;
        m_groundCost[i][0] = GroundCost(StraightStepCost, materials[i]->m_moveCost);
        m_groundCost[i][1] = GroundCost(DiagonalStepCost, materials[i]->m_moveCost);
    }

    m_peopleRule = false;
    for (int type = 0; type < WorldObject::NumObjects; ++type)
    {
        m_typeRules[type] = TypeMayRuleStep(type);
        m_typeRule[type] = TypeRule(type);
        m_peopleRule = m_peopleRule || (m_typeRules[type] && WorldObject::IsEntity(type));
    }
    m_onlyGuardsOpenDoors = world.m_onlyGuardsOpenDoors;

    m_world = &world;
    m_worldCells = world.m_cells;
    m_width = world.m_numCellsX;
    size_t rows = static_cast<size_t>(world.m_numCellsY);
    m_cells.resize(static_cast<size_t>(m_width) * rows);
    m_ruleSpans.resize(m_cells.size());
    m_rules.clear();
    m_rooms.resize(m_cells.size());
    m_rowFrames.resize(rows);
    m_roomRowFrames.resize(rows);
    // Row stamps start at 0, and the frame after a wrap is never 0.
    if (++m_frame == 0)
    {
        std::fill(m_rowFrames.begin(), m_rowFrames.end(), 0u);
        std::fill(m_roomRowFrames.begin(), m_roomRowFrames.end(), 0u);
        m_frame = 1;
    }

    m_ruledSectors.clear();
    const SectorSystem& sectors = *world.m_sectorSystem;
    for (int slot = 0; slot < sectors.NumSectors(); ++slot)
    {
        const Sector* sector = sectors.GetSectorInSlot(slot);
        if (!sector || sector->m_id < 0 || !SectorMayRule(*sector))
            continue;
        size_t id = static_cast<size_t>(sector->m_id);
        if (id >= m_ruledSectors.size())
            m_ruledSectors.resize(id + 1, 0);
        m_ruledSectors[id] = 1;
    }
}

void GridNavigationSystem::StepCache::GatherRow(int y)
{
    const SectorSystem& sectors = *m_world->m_sectorSystem;
    size_t start = static_cast<size_t>(y) * m_width;
    for (size_t i = start; i < start + m_width; ++i)
    {
        const WorldCell& cell = m_worldCells[i];
        unsigned material = static_cast<unsigned>(cell.m_material);
        uint16_t packed = material < MaterialLibrary::NumMaterials ? static_cast<uint16_t>(material) : 0;
        if (m_blocks[packed])
            packed |= BlocksBit;
        if (cell.m_indoor)
            packed |= IndoorBit;
        // Most listed objects are people, whom the step rule passes over:
        // a cell that lists nothing else is not looked into.
        const int index = static_cast<int>(i);
        if (m_world->m_navigationSystem->ThingsListed(index) > 0 ||
            (m_peopleRule && m_world->m_cellPeople.Count(index) > 0))
            packed |= ObjectRules(index, cell.m_objects);
        if (!m_ruledSectors.empty() && MaySectorRule(sectors.GetCell(static_cast<int>(i - start), y).m_sectorId))
            packed |= SectorRulesBit;
        m_cells[i] = packed;
    }
    m_rowFrames[static_cast<size_t>(y)] = m_frame;
}

void GridNavigationSystem::StepCache::GatherRoomRow(int y)
{
    size_t start = static_cast<size_t>(y) * m_width;
    // Neighbouring cells mostly share a room: its byte is looked up once.
    ObjectId lastRoomId;
    uint8_t lastRoom = 0;
    for (size_t i = start; i < start + m_width; ++i)
    {
        const ObjectId& roomId = m_worldCells[i].m_room;
        if (i == start || !(roomId == lastRoomId))
        {
            const Room* room = m_world->GetRoom(roomId);
            lastRoomId = roomId;
            lastRoom = !room ? 0
                       : room->m_roomType >= 0 && room->m_roomType < RoomOfOtherType - 1
                           ? static_cast<uint8_t>(room->m_roomType + 1)
                           : RoomOfOtherType;
        }
        m_rooms[i] = lastRoom;
    }
    m_roomRowFrames[static_cast<size_t>(y)] = m_frame;
}

uint16_t GridNavigationSystem::StepCache::ObjectRules(int index, const DArray<ObjectId>& objects)
{
    RuleSpan& span = m_ruleSpans[static_cast<size_t>(index)];
    span.m_first = static_cast<uint32_t>(m_rules.size());
    uint16_t rules = 0;
    for (int i = 0; i < objects.Size(); ++i)
    {
        WorldObject* object = objects.ValidIndex(i) ? m_world->GetObject(objects[i]) : nullptr;
        if (!object)
            continue;
        const unsigned type = static_cast<unsigned>(object->m_type);
        const bool knownType = type < WorldObject::NumObjects;
        if ((knownType && !m_typeRules[type]) || !IsWeighed(*object, BrokenObjects::Skip))
            continue;
        // As the step rule weighs them: a locked door refuses, and so does
        // a blocking object unless the walk ends in its cell.
        const ObjectRule& rule = m_rules.emplace_back(knownType ? RuleOf(object, m_typeRule[type]) : RuleOf(object));
        rules |= ObjectsBit;
        if (rule.m_doorMode == Door::ModeLockedShut || rule.m_blocks)
            rules |= RefusesBit;
    }
    span.m_count = static_cast<uint32_t>(m_rules.size()) - span.m_first;
    return rules;
}

int GridNavigationSystem::StepCache::RoomTypeAt(int index) const
{
    const Room* room = m_worldCells[static_cast<size_t>(index)].GetRoom();
    return room ? room->m_roomType : -1;
}

// The step rule itself, inlined into the search's neighbour loop below: it
// runs for nearly every step a search weighs. The common case, open ground
// in an ordinary sector with nothing on it, stays short; sectors and objects
// that matter are looked at apart.
__attribute__((always_inline)) inline bool GridNavigationSystem::StepRule(World* world, const StepCell& cell, int x,
                                                                          int y, int fromX, int fromY, int destX,
                                                                          int destY, int flags, bool fromBlocks,
                                                                          const StepCache* cache, float& cost)
{
    bool atDestination = (flags & FlagEnterDestination) && x == destX && y == destY;

    // A step from one wall cell into another is allowed, so that someone
    // caught inside a new wall can walk out.
    cost = cell.m_baseCost;
    if (cell.m_blocks && !atDestination && !fromBlocks)
        return false;

    cost = cell.m_groundCost;
    if (cell.m_indoor && (flags & FlagAvoidIndoors))
        cost *= IndoorCostFactor;

    if (cell.m_sectorMayRule)
    {
        const SectorSystem& sectors = *world->m_sectorSystem;
        const Sector* target = sectors.GetSector(sectors.GetCell(x, y).m_sectorId);
        if (target && !SectorsAllowStep(world, *target, fromX, fromY, flags, cost))
            return false;
    }

    if (!cell.m_hasObjects)
        return true;
    return cache ? cache->ObjectsAllow(x + y * world->m_numCellsX, flags, atDestination, cost)
                 : ObjectsAllowStep(world, *CellAt(world, x, y), flags, atDestination, cost);
}

bool GridNavigationSystem::CanEnterCell(int x, int y, int fromX, int fromY, int destX, int destY, int flags,
                                        float& cost)
{
    World* world = TheWorld();
    long long dx = std::llabs(static_cast<long long>(x) - fromX);
    long long dy = std::llabs(static_cast<long long>(y) - fromY);
    float baseCost = StraightStepCost;
    if (dx > 1 || dy > 1)
        baseCost = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    else if (dx == 1 && dy == 1)
        baseCost = DiagonalStepCost;
    const WorldCell& target = *CellAt(world, x, y);
    const MaterialTemplate& material = MaterialOf(target);
    StepCell cell{material.m_blockMovement, baseCost, GroundCost(baseCost, material.m_moveCost), target.m_indoor,
                  target.m_objects.Size() > 0, true};
    bool fromBlocks = MaterialOf(*CellAt(world, fromX, fromY)).m_blockMovement;
    return StepRule(world, cell, x, y, fromX, fromY, destX, destY, flags, fromBlocks, nullptr, cost);
}

bool GridNavigationSystem::ExpandCell(GridNavigationRoute* route, int x, int y)
{
    // The neighbours in the order the search weighs them: x outer, y inner.
    static constexpr int stepX[] = {-1, -1, -1, 0, 0, 1, 1, 1};
    static constexpr int stepY[] = {-1, 0, 1, -1, 1, -1, 0, 1};
    static constexpr unsigned diagonals = 0xA5;  // neighbours 0, 2, 5 and 7
    static constexpr int west = 1;
    static constexpr int north = 3;
    static constexpr int south = 4;
    static constexpr int east = 6;

    World* world = TheWorld();
    StepCache& cache = m_stepCache;
    const int width = world->m_numCellsX;
    const int height = world->m_numCellsY;
    const int index = x + y * width;
    const uint16_t* const stamps = route->m_stamps + index;
    const uint16_t search = route->m_search;
    const int flags = route->m_flags;
    const bool guided = route->m_guided;
    GridNavigationNode* const here = &route->m_nodes[index];
    cache.EnsureRows(y > 0 ? y - 1 : y, y < height - 1 ? y + 1 : y);
    const bool hereBlocks = cache.Blocks(index);

    // Most neighbours were reached already, or are walls. A node this
    // search closed is never opened again, nor, unless the search is
    // guided, one it opened; and a wall is entered only from a wall or as
    // the goal of a walker who may: the neighbours left are found all at
    // once rather than by a branch on each.
    auto candidate = [&](int offset) {
        return stamps[offset] != search || (guided && here[offset].m_state == GridNavigationNode::Open);
    };
    unsigned candidates = 0;
    unsigned blocked = 0;
    unsigned refused = 0;
    auto weigh = [&](int k) {
        int offset = stepX[k] + stepY[k] * width;
        unsigned walls = cache.BlocksAndRefuses(index + offset);
        candidates |= static_cast<unsigned>(candidate(offset)) << k;
        blocked |= (walls & 1u) << k;
        refused |= (walls >> 1) << k;
    };
    if (x > 0 && y > 0 && x < width - 1 && y < height - 1)
    {
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k)
            weigh(k);
    }
    else
    {
        for (int k = 0; k < 8; ++k)
        {
            int nx = x + stepX[k];
            int ny = y + stepY[k];
            if (nx >= 0 && ny >= 0 && nx < width && ny < height)
                weigh(k);
        }
    }
    const int destX = route->m_destCellX;
    const int destY = route->m_destCellY;
    if (flags & FlagEnterDestination)
    {
        // The walk may end in a blocked destination; every other cell
        // that a locked door or a blocking object refuses is passed over.
        for (int k = 0; k < 8; ++k)
        {
            if (x + stepX[k] == destX && y + stepY[k] == destY)
                refused &= ~(1u << k);
        }
    }
    else if (!hereBlocks)
    {
        candidates &= ~blocked;
    }
    candidates &= ~refused;
    // No corner of a wall is cut: a diagonal step is refused when either
    // cell beside it blocks. Both lie on the grid when the step's target does.
    auto beside = [blocked](int a, int b) { return ((blocked >> a) | (blocked >> b)) & 1u; };
    unsigned cornerCut = beside(west, north) << 0 | beside(west, south) << 2 | beside(east, north) << 5 |
                         beside(east, south) << 7;
    candidates &= ~(cornerCut & diagonals);
    if (candidates == 0)
        return false;

    GridNavigationOpenList& openList = *route->m_openList;
    const float g = here->m_g;
    const bool toPoint = route->m_mode == GridNavigationRoute::ModeToPoint;
    for (; candidates != 0; candidates &= candidates - 1)
    {
        int k = __builtin_ctz(candidates);
        const int nx = x + stepX[k];
        const int ny = y + stepY[k];
        const int offset = stepX[k] + stepY[k] * width;
        float cost = 0.0f;
        if (!StepRule(world, cache.Cell(index + offset, (diagonals >> k) & 1u), nx, ny, x, y, destX, destY, flags,
                      hereBlocks, &cache, cost))
            continue;

        // A guided search finds the cheapest way: it takes a cheaper way to
        // a cell it opened already.
        GridNavigationNode& node = here[offset];
        const float reachedCost = g + cost;
        if (guided && stamps[offset] == search && reachedCost >= node.m_g)
            continue;
        route->m_stamps[index + offset] = search;
        node.m_state = GridNavigationNode::Open;
        node.m_g = reachedCost;
        node.m_prevCellX = static_cast<int16_t>(x);
        node.m_prevCellY = static_cast<int16_t>(y);
        if (guided)
            node.m_f = reachedCost + m_guide->Estimate(nx, ny, m_target);
        else
            node.m_f = toPoint ? reachedCost + DistanceToAim(*route, nx, ny) : reachedCost;
        openList.Push(WorldPosition(nx, ny), node.m_f);

        // The goal of a guided search is known only when it is expanded;
        // that of any other is tested as it is opened.
        if (guided)
            continue;
        if (toPoint ? nx == destX && ny == destY : IsRoomGoal(route, nx, ny))
        {
            route->m_result = GridNavigationRoute::ResultFound;
            route->m_state = GridNavigationRoute::StateClosing;
            BuildPath(route, nx, ny);
            return true;
        }
    }
    return false;
}

void GridNavigationSystem::LandmarkRowSteps(int y, int flags, bool outward, float* steps)
{
    using Landmarks = GridNavigationLandmarks;
    World* world = TheWorld();
    StepCache& cache = m_stepCache;
    const int width = world->m_numCellsX;
    const int height = world->m_numCellsY;
    cache.EnsureRows(y > 0 ? y - 1 : y, y < height - 1 ? y + 1 : y);
    for (int x = 0; x < width; ++x)
    {
        for (int d = 0; d < Landmarks::Directions; ++d, ++steps)
        {
            *steps = Landmarks::Refused;
            const int nx = x + Landmarks::StepX[d];
            const int ny = y + Landmarks::StepY[d];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                continue;
            const bool diagonal = nx != x && ny != y;
            // The same two cells stand beside a diagonal step either way.
            if (diagonal && (cache.Blocks(nx + y * width) || cache.Blocks(x + ny * width)))
                continue;
            const int toX = outward ? nx : x;
            const int toY = outward ? ny : y;
            const int fromX = outward ? x : nx;
            const int fromY = outward ? y : ny;
            float cost = 0.0f;
            if (StepRule(world, cache.Cell(toX + toY * width, diagonal), toX, toY, fromX, fromY, toX, toY,
                         flags | FlagEnterDestination, cache.Blocks(fromX + fromY * width), &cache, cost))
                *steps = cost;
        }
    }
}

uint64_t GridNavigationSystem::LandmarkRowRules(int y, uint8_t* blocks, float& cheapestStep, int& weighedFlags)
{
    // FNV-1a over all that the step rule reads of each cell: its ground,
    // its sector's rules, its objects, and the world's door switch.
    constexpr uint64_t prime = 0x100000001B3ull;
    uint64_t digest = 0xCBF29CE484222325ull;
    auto mix = [&digest](uint64_t value) { digest = (digest ^ value) * prime; };

    World* world = TheWorld();
    StepCache& cache = m_stepCache;
    const SectorSystem& sectors = *world->m_sectorSystem;
    const int width = world->m_numCellsX;
    cache.EnsureRows(y, y);
    mix(world->m_onlyGuardsOpenDoors ? 1u : 0u);
    for (int x = 0; x < width; ++x)
    {
        const int index = x + y * width;
        const StepCell ground = cache.Cell(index, false);
        const int material = cache.Material(index);
        cheapestStep = std::min(cheapestStep, ground.m_groundCost);
        // Only whether the cell has a sector matters of a sector that rules nothing.
        int sectorId = sectors.GetCell(x, y).m_sectorId;
        const Sector* sector = cache.MaySectorRule(sectorId) ? sectors.GetSector(sectorId) : nullptr;
        uint64_t sectorRules = sector ? 2u | (PrisonersDominate(*sector) ? 4u : 0u) |
                                            (sector->m_zone == Sector::ZoneStaffOnly ? 8u : 0u)
                                      : (sectorId >= 0 ? 1u : 0u);
        mix(static_cast<uint64_t>(material) << 5 | sectorRules << 1 | (ground.m_indoor ? 1u : 0u));
        if (ground.m_indoor)
            weighedFlags |= FlagAvoidIndoors;
        if (sectorRules & 4u)
            weighedFlags |= FlagEnterDominated;
        if (sectorRules & 8u)
            weighedFlags |= FlagStaffOnlyZone;
        bool objectBlocks = false;
        if (ground.m_hasObjects)
        {
            for (const ObjectRule* rule = cache.RulesBegin(index); rule != cache.RulesEnd(index); ++rule)
            {
                // Objects that no rule weighs come and go freely.
                if (rule->m_doorMode == ObjectRule::NotADoor && !rule->m_blocks && !rule->m_static &&
                    rule->m_type != WorldObject::TypeMetalDetector)
                    continue;
                objectBlocks = objectBlocks || rule->m_blocks;
                // As ObjectAllowsStep weighs the object.
                if (rule->m_doorMode == Door::ModeNormal)
                    weighedFlags |= FlagDoorsDouble | DoorOpeningFlag(rule->m_type, world->m_onlyGuardsOpenDoors);
                if (rule->m_type == WorldObject::TypeMetalDetector)
                    weighedFlags |= FlagMetalLow | FlagMetalMedium | FlagMetalHigh;
                uint64_t mode = rule->m_doorMode == ObjectRule::NotADoor ? 0 : static_cast<uint64_t>(rule->m_doorMode) + 1;
                mix(static_cast<uint64_t>(rule->m_type) << 8 | mode << 1 | (rule->m_blocks ? 1u : 0u));
            }
        }
        if (blocks)
            blocks[x] = ground.m_blocks || objectBlocks;
    }
    return digest;
}

bool GridNavigationSystem::ObstructionsImpassable(WorldCell& cell, bool& slow, Entity* entity)
{
    World* world = TheWorld();
    slow = false;
    Prisoner* prisoner = entity && entity->m_type == WorldObject::TypeEntityPrisoner ? dynamic_cast<Prisoner*>(entity)
                                                                                : nullptr;
    for (int i = 0; i < cell.m_objects.Size(); ++i)
    {
        WorldObject* object = WeighedObject(world, cell.m_objects, i, BrokenObjects::Count);
        if (!object)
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
    World* world = TheWorld();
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
    AppAssert(entryIndex != -1);
    if (!route->m_nodes)
        return;

    World* world = TheWorld();
    const WorldPosition sides[] = {ring[(entryIndex + 1) % ringSize], ring[(entryIndex + ringSize - 1) % ringSize]};
    for (const WorldPosition& side : sides)
    {
        int cx = x + side.x;
        int cy = y + side.y;
        if (!world->ValidCell(cx, cy))
            continue;
        GridNavigationNode& node = route->Node(cx, cy);
        if (route->IsVisited(cx, cy) && node.m_state == GridNavigationNode::Closed)
            continue;
        route->MarkVisited(cx, cy);
        node.m_state = GridNavigationNode::Closed;
        node.m_prevCellX = 0;
        node.m_prevCellY = 0;
    }
}
