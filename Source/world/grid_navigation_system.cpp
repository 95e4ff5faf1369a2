#include "world/grid_navigation_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "debug/debug_utils.h"
#include "debug/slice_clock.h"
#include "math/random.h"
#include "profiler/profiler.h"
#include "world/grid_navigation_pacer.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/security/sector_system.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"
#include "world/world_access.h"

namespace
{
// The debug log's size of one node, kept from older builds' layout.
constexpr int LoggedNodeBytes = 20;
// A search by room type aims this far around the centre of the cell it finds.
constexpr float RoomCellScatter = 0.3f;
// The share of a frame's budget that building landmark tables may take.
constexpr double LandmarkBudgetShare = 0.25;
// Arrival distance stored for a search by room type.
constexpr float RoomSearchArrivalDistance = 0.5f;
}  // namespace

int GridNavigationSystem::CellCoordinate(float value)
{
    return IsMapCoordinate(value) ? static_cast<int>(value) : -1;
}

GridNavigationSystem::GridNavigationSystem() : m_routes(1)
{
    for (int i = 0; i < MaterialLibrary::NumMaterials; ++i)
        m_materials[i] = &MaterialLibrary::GetMaterial(i);
}

GridNavigationSystem::~GridNavigationSystem()
{
    m_routes.EmptyAndDelete();
    for (GridNavigationRoute* route : m_spareRoutes)
        delete route;
    delete[] m_wip;
    delete[] m_wipStamps;
}

void GridNavigationSystem::Initialise()
{
    World* world = TheWorld();
    delete[] m_wip;
    delete[] m_wipStamps;
    m_wipWidth = world->m_numCellsX;
    m_wipHeight = world->m_numCellsY;
    size_t count = static_cast<size_t>(m_wipWidth) * m_wipHeight;
    m_wip = new GridNavigationNode[count];
    m_wipStamps = new uint16_t[count]();
    m_searchStamp = 0;
    m_openList.Clear();
    m_aims.Reset(m_wipWidth, m_wipHeight);
    // Counted afresh from the lists, should objects lie in them already.
    m_cellThings.assign(count, 0);
    for (size_t i = 0; i < count; ++i)
    {
        const DArray<ObjectId>& objects = world->m_cells[i].m_objects;
        for (int slot = 0; slot < objects.Size(); ++slot)
        {
            if (!objects.ValidIndex(slot))
                continue;
            const WorldObject* object = world->GetObject(objects[slot]);
            m_cellThings[i] += !(object && WorldObject::IsEntity(object->m_type));
        }
    }
    for (int i = 0; i < m_routes.Size(); ++i)
    {
        if (m_routes.ValidIndex(i))
            m_aims.Add(m_routes[i]->m_to);
    }
    m_landmarks.Drop();
    m_guidedRoute = nullptr;
    m_guide = nullptr;
    AppDebugOut("GridNavigationSystem created Route Work-In-Progress (size %dKb)\n",
                m_wipWidth * m_wipHeight * LoggedNodeBytes / 1024);
    AppDebugOut("Grid Navigation System initialised\n");
}

double GridNavigationSystem::FrameBudget() const
{
    return static_cast<float>(TheWorld()->m_numCellsX) / 10.0f / 1000.0f;
}

// --- requests --------------------------------------------------------------------

ObjectId GridNavigationSystem::NewRoute(const Vector2& from, const Vector2& to, const ObjectId& owner, int flags,
                                        float arrivalDistance)
{
    GridNavigationRoute* route = nullptr;
    if (m_spareRoutes.empty())
    {
        route = new GridNavigationRoute();
    }
    else
    {
        route = m_spareRoutes.back();
        m_spareRoutes.pop_back();
    }
    route->m_from = from;
    route->m_to = to;
    m_aims.Add(to);
    route->m_owner = owner;
    route->m_flags = flags;
    route->m_arrivalDistance = arrivalDistance;
    route->m_startTime = m_clock->Now();
    int slot = m_routes.PutData(route);
    route->m_id.CreateId(slot);
    AddToSortedWorkQueue(route);
    return route->m_id;
}

ObjectId GridNavigationSystem::NewRoute(const Vector2& from, int roomType, const ObjectId& owner, int flags)
{
    ObjectId id = NewRoute(from, Vector2(), owner, flags, RoomSearchArrivalDistance);
    GridNavigationRoute* route = GetRoute(id);
    AppAssert(route);
    SetAim(route, from);
    route->m_roomType = roomType;
    route->m_mode = GridNavigationRoute::ModeToRoomType;
    return id;
}

GridNavigationRoute* GridNavigationSystem::GetRoute(const ObjectId& id) const
{
    return FindBySlotId(m_routes, id);
}

void GridNavigationSystem::ReleaseRoute(const ObjectId& id)
{
    GridNavigationRoute* route = GetRoute(id);
    if (!route)
        return;
    // Its id may stay queued: Update drops ids that find no route.
    if (route == m_guidedRoute)
        m_guidedRoute = nullptr;
    m_aims.Remove(route->m_to);
    m_routes.RemoveData(id.m_index);
    route->Renew();
    m_spareRoutes.push_back(route);
}

int GridNavigationSystem::CountRoutesTo(const Vector2& p) const
{
    int counted = m_aims.Count(p);
    if (counted >= 0)
        return counted;
    // Off the map no aims are kept: the table is gone through.
    int x = CellCoordinate(p.x);
    int y = CellCoordinate(p.y);
    int count = 0;
    for (int i = 0; i < m_routes.Size(); ++i)
    {
        if (!m_routes.ValidIndex(i))
            continue;
        const Vector2& to = m_routes[i]->m_to;
        if (CellCoordinate(to.x) == x && CellCoordinate(to.y) == y)
            ++count;
    }
    return count;
}

void GridNavigationSystem::AddToSortedWorkQueue(GridNavigationRoute* route)
{
    if (!(route->m_flags & FlagPriority))
    {
        m_workQueue.PutData(route->m_id);
        return;
    }
    // A priority route goes to the front, but never ahead of a search that
    // is part-way through: that search keeps the node buffer between frames,
    // and starting another would wipe it.
    int index = 0;
    if (m_workQueue.Size() > 0)
    {
        GridNavigationRoute* front = GetRoute(m_workQueue[0]);
        if (front && front->m_nodes)
            index = 1;
    }
    m_workQueue.PutDataAtIndex(route->m_id, index);
}

void GridNavigationSystem::GetInternalStats(int& backlog, float& latency) const
{
    double now = m_clock->Now();
    double total = 0.0;
    for (int i = 0; i < m_recentRouteTimes.Size(); ++i)
        total += m_recentRouteTimes[i];
    backlog = 0;
    for (int i = 0; i < m_routes.Size(); ++i)
    {
        if (m_routes.ValidIndex(i) && m_routes[i]->m_state != GridNavigationRoute::StateDone)
        {
            total += now - m_routes[i]->m_startTime;
            ++backlog;
        }
    }
    int samples = m_recentRouteTimes.Size() + backlog;
    // Nothing routed lately and nothing waiting: no latency to speak of.
    latency = samples > 0 ? static_cast<float>(total / samples) : 0.0f;
}

// --- the per-frame work ---------------------------------------------------------------

void GridNavigationSystem::CountThing(int x, int y, int change)
{
    if (x >= 0 && y >= 0 && x < m_wipWidth && y < m_wipHeight)
        m_cellThings[static_cast<size_t>(x + y * m_wipWidth)] += static_cast<uint32_t>(change);
}

void GridNavigationSystem::Update()
{
    ProfileObject profile("NavSystem");
    const double frameStart = m_clock->Now();
    m_deadline = frameStart + FrameBudget();
    World* world = TheWorld();
    if (m_workQueue.Size() > 0 || m_landmarks.HoldsTables())
        m_stepCache.Begin(*world, m_materials);
    if (m_landmarks.Verify(world->m_numCellsX, world->m_numCellsY))
        RestartGuidedSearch();
    // One pacer for the whole frame: most routes take less time than a
    // reading of the clock, so it is not read for each of them. The frame's
    // first step is made whatever the time.
    GridNavigationPacer pacer(*m_clock, frameStart, m_deadline);
    // Nothing is queued while the frame works: the routes it is done with
    // leave the front of the queue together at the end.
    int finished = 0;
    while (finished < m_workQueue.Size())
    {
        GridNavigationRoute* route = GetRoute(m_workQueue[finished]);
        if (!route)
        {
            ++finished;
        }
        else
        {
            StepRoute(route, pacer);
            if (route->m_state == GridNavigationRoute::StateDone)
            {
                ++finished;
                NoteRouteTime(route);
            }
        }
        if (!pacer.Continue())
            break;
    }
    const int left = m_workQueue.Size() - finished;
    for (int i = 0; i < left; ++i)
        m_workQueue[i] = m_workQueue[finished + i];
    while (m_workQueue.Size() > left)
        m_workQueue.RemoveData(m_workQueue.Size() - 1);
    // Tables are built in the time the routes leave, and in no more than a
    // share of the budget, so that the frames after a change stay light.
    if (m_workQueue.Size() == 0 && m_landmarks.IsBuilding())
    {
        GridNavigationPacer pacer(*m_clock, std::min(m_deadline, frameStart + FrameBudget() * LandmarkBudgetShare));
        m_landmarks.Build(pacer);
    }
}

void GridNavigationSystem::NoteRouteTime(const GridNavigationRoute* route)
{
    if (!NavigationOverlayShown())
        return;
    m_recentRouteTimes.PutDataAtIndex(static_cast<float>(m_clock->Now() - route->m_startTime), 0);
    while (m_recentRouteTimes.Size() > MaxRecentRouteTimes)
        m_recentRouteTimes.RemoveData(m_recentRouteTimes.Size() - 1);
}

void GridNavigationSystem::AdvanceRoute(GridNavigationRoute* route)
{
    if (route->m_state == GridNavigationRoute::StateDone)
        return;
    m_stepCache.Begin(*TheWorld(), m_materials);
    GridNavigationPacer pacer(*m_clock, m_deadline);
    StepRoute(route, pacer);
    // A step asked for by itself is timed to its end.
    route->m_workTime += static_cast<float>(m_clock->Now() - pacer.LastReading());
}

void GridNavigationSystem::StepRoute(GridNavigationRoute* route, GridNavigationPacer& pacer)
{
    if (route->m_state == GridNavigationRoute::StateDone)
        return;
    // The work is timed by the pacer's readings of the clock, not by
    // readings of its own.
    const double start = pacer.LastReading();
    switch (route->m_state)
    {
    case GridNavigationRoute::StateInitialising:
        AdvanceInitialising(route, pacer);
        break;
    case GridNavigationRoute::StateRouting:
        AdvanceRouting(route, pacer);
        break;
    case GridNavigationRoute::StateFindNearest:
        AdvanceFindNearest(route, pacer);
        break;
    default:
        AdvanceClosing(route);
        break;
    }
    route->m_workTime += static_cast<float>(pacer.LastReading() - start);
}

// --- the state machine ------------------------------------------------------------------

void GridNavigationSystem::AdvanceInitialising(GridNavigationRoute* route, GridNavigationPacer& pacer)
{
    World* world = TheWorld();
    int fromX = CellCoordinate(route->m_from.x);
    int fromY = CellCoordinate(route->m_from.y);
    route->m_state = GridNavigationRoute::StateClosing;
    route->m_result = GridNavigationRoute::ResultFailed;
    if (!world->ValidCell(fromX, fromY))
        return;

    bool toPoint = route->m_mode == GridNavigationRoute::ModeToPoint;
    route->m_destCellX = -1;
    route->m_destCellY = -1;
    if (toPoint)
    {
        int destX = CellCoordinate(route->m_to.x);
        int destY = CellCoordinate(route->m_to.y);
        if (!world->ValidCell(destX, destY))
            return;
        route->m_destCellX = destX;
        route->m_destCellY = destY;
        if (destX == fromX && destY == fromY)
        {
            route->m_result = GridNavigationRoute::ResultFound;
            return;
        }
    }
    // A search by room type has no destination cell yet: it is tested as the
    // cell (-1, -1), the outside, whose region is the one the map's corner
    // lies in. Rooms are looked for only from that region.
    if (!world->m_sectorSystem->SameRegionColour(route->m_destCellX, route->m_destCellY, fromX, fromY))
        return;

    AppAssert(m_wip);
    AppReleaseAssert(fromY * m_wipWidth + fromX < m_wipWidth * m_wipHeight && m_wipWidth == world->m_numCellsX &&
                         m_wipHeight == world->m_numCellsY,
                     "Assertion failed : '%s'\n\n%s\nline number %d",
                     "fromCellY * TheWorld()->m_numCellsX + fromCellX < TheWorld()->m_numCellsX * "
                     "TheWorld()->m_numCellsY",
                     __FILE__, __LINE__);
    // Each search stamps the cells it reaches; only when the stamps run out
    // are they cleared.
    if (++m_searchStamp == 0)
    {
        std::memset(m_wipStamps, 0, sizeof(uint16_t) * m_wipWidth * m_wipHeight);
        m_searchStamp = 1;
    }
    route->m_nodes = m_wip;
    route->m_stamps = m_wipStamps;
    route->m_nodesWidth = m_wipWidth;
    route->m_search = m_searchStamp;
    m_openList.Clear();
    route->m_openList = &m_openList;

    if (!toPoint && !RoomCellMayBeFree(route->m_roomType, fromX, fromY, pacer))
        return;

    float cost = 0.0f;
    if (!CanEnterCell(route->m_destCellX, route->m_destCellY, fromX, fromY, route->m_destCellX, route->m_destCellY,
                      route->m_flags, cost))
        return;

    GridNavigationNode& start = route->Node(fromX, fromY);
    route->MarkVisited(fromX, fromY);
    start.m_state = GridNavigationNode::Open;
    start.m_g = 0.0f;
    start.m_prevCellX = -1;
    start.m_prevCellY = -1;
    start.m_f = toPoint ? EstimateFromStart(route, fromX, fromY) : 0.0f;
    route->AddToSortedOpenList(WorldPosition(fromX, fromY));
    route->m_result = GridNavigationRoute::ResultUnknown;
    route->m_state = GridNavigationRoute::StateRouting;
}

float GridNavigationSystem::EstimateFromStart(GridNavigationRoute* route, int fromX, int fromY)
{
    World* world = TheWorld();
    const int width = world->m_numCellsX;
    const int start = fromX + fromY * width;
    const GridNavigationLandmarks::Tables* tables =
        m_landmarks.ReadyTablesFor(route->m_flags, width, world->m_numCellsY, start);
    // Until its walker's tables are built, and from inside a wall, out of
    // which the tables know no way, a search goes by the straight line.
    route->m_guided = tables && !m_landmarks.Blocks(start);
    if (!route->m_guided)
        return (route->m_to - route->m_from).Mag();
    const int destX = route->m_destCellX;
    const int destY = route->m_destCellY;
    m_guidedRoute = route;
    m_guide = tables;
    m_target = tables->TargetAt(destX, destY, m_landmarks.Blocks(destX + destY * width));
    return tables->Estimate(fromX, fromY, m_target);
}

void GridNavigationSystem::RestartGuidedSearch()
{
    // The tables that led the search are gone: it starts again.
    GridNavigationRoute* front = m_workQueue.Size() > 0 ? GetRoute(m_workQueue[0]) : nullptr;
    if (front && front == m_guidedRoute && front->m_state == GridNavigationRoute::StateRouting)
        front->m_state = GridNavigationRoute::StateInitialising;
    m_guidedRoute = nullptr;
    m_guide = nullptr;
}

float GridNavigationSystem::DistanceToAim(const GridNavigationRoute& route, int x, int y)
{
    float toX = route.m_to.x - (x + 0.5f);
    float toY = route.m_to.y - (y + 0.5f);
    return std::sqrt(toX * toX + toY * toY);
}

void GridNavigationSystem::AdvanceRouting(GridNavigationRoute* route, GridNavigationPacer& pacer)
{
    WorldObject* entity = TheWorld()->GetObject(route->m_owner);
    AppAssert(!entity || WorldObject::IsEntity(entity->m_type));
    GridNavigationOpenList& openList = *route->m_openList;
    while (pacer.Continue())
    {
        if (openList.Size() == 0)
        {
            route->m_result = GridNavigationRoute::ResultFailed;
            route->m_state = GridNavigationRoute::StateFindNearest;
            return;
        }
        WorldPosition cell = openList.Pop();
        GridNavigationNode& node = route->Node(cell.x, cell.y);
        if (node.m_state == GridNavigationNode::Closed)
            continue;
        node.m_state = GridNavigationNode::Closed;
        if (route->m_guided && cell.x == route->m_destCellX && cell.y == route->m_destCellY)
        {
            route->m_result = GridNavigationRoute::ResultFound;
            route->m_state = GridNavigationRoute::StateClosing;
            BuildPath(route, cell.x, cell.y);
            return;
        }
        if (ExpandCell(route, cell.x, cell.y))
            return;
    }
}

bool GridNavigationSystem::IsRoomGoal(GridNavigationRoute* route, int x, int y)
{
    if (!m_stepCache.InRoomOfType(x, y, route->m_roomType))
        return false;
    // A cell two routes already lead to is left for another.
    Vector2 centre(x + 0.5f, y + 0.5f);
    if (CountRoutesTo(centre) > 1)
        return false;
    float offsetX = g_random.sfrand(RoomCellScatter);
    float offsetY = g_random.sfrand(RoomCellScatter);
    SetAim(route, centre + Vector2(offsetX, offsetY));
    return true;
}

void GridNavigationSystem::SetAim(GridNavigationRoute* route, const Vector2& to)
{
    m_aims.Remove(route->m_to);
    route->m_to = to;
    m_aims.Add(to);
}

bool GridNavigationSystem::RoomCellMayBeFree(int roomType, int fromX, int fromY, GridNavigationPacer& pacer)
{
    // From inside a wall a walk goes on through walls, into cells that a
    // walk from open ground never enters; and types that no room can have
    // are not gathered. The search itself answers for both.
    if (roomType < 0 || roomType >= MaterialLibrary::NumZones ||
        MaterialOf(*CellAt(TheWorld(), fromX, fromY)).m_blockMovement)
        return true;
    if (m_roomCells.empty())
        m_roomCells.resize(MaterialLibrary::NumZones);
    EnterableRoomCells& room = m_roomCells[static_cast<size_t>(roomType)];
    if (room.m_frame != m_stepCache.Frame())
    {
        GatherEnterableRoomCells(roomType, room);
        // Gathering reads every cell of the type's rooms.
        pacer.ReadBeforeNext();
    }
    // Many ask in one frame for a type whose rooms are full: they are told
    // so without a look through every cell, as long as no aim was lowered.
    if (room.m_allTaken && room.m_takenAtLowering == m_aims.Lowerings())
        return false;
    // A free cell found before is likely free still: the look starts there.
    const size_t count = room.m_cells.size();
    for (size_t i = 0; i < count; ++i)
    {
        size_t at = room.m_lastFree + i < count ? room.m_lastFree + i : room.m_lastFree + i - count;
        if (m_aims.CountAt(room.m_cells[at]) <= 1)
        {
            room.m_lastFree = at;
            return true;
        }
    }
    room.m_allTaken = true;
    room.m_takenAtLowering = m_aims.Lowerings();
    return false;
}

void GridNavigationSystem::GatherEnterableRoomCells(int roomType, EnterableRoomCells& room)
{
    room.m_frame = m_stepCache.Frame();
    room.m_lastFree = 0;
    room.m_allTaken = false;
    std::vector<int>& cells = room.m_cells;
    cells.clear();
    World* world = TheWorld();
    for (int i = 0; i < world->m_rooms.Size(); ++i)
    {
        const Room* room = world->m_rooms.ValidIndex(i) ? world->m_rooms[i] : nullptr;
        if (!room || room->m_roomType != roomType)
            continue;
        for (int c = 0; c < room->m_cells.Size(); ++c)
        {
            const WorldPosition& at = room->m_cells[c];
            if (!world->ValidCell(at.x, at.y))
                continue;
            // Walls are entered only from walls; a locked door or a
            // blocking object refuses every walker, whatever his flags. The
            // step cache tells both for the rows this frame's searches read.
            const int index = at.x + at.y * m_wipWidth;
            if (m_stepCache.RowGathered(at.y))
            {
                if (m_stepCache.BlocksAndRefuses(index) == 0)
                    cells.push_back(index);
                continue;
            }
            const WorldCell& cell = *CellAt(world, at.x, at.y);
            float cost = 0.0f;
            if (!MaterialOf(cell).m_blockMovement && ObjectsAllowStep(world, cell, 0, false, cost))
                cells.push_back(index);
        }
    }
}

void GridNavigationSystem::BuildPath(GridNavigationRoute* route, int goalX, int goalY)
{
    World* world = TheWorld();
    // The chain of predecessors runs from the goal back to the start; it is
    // gathered first so that the path is filled in order, not by inserting
    // every waypoint at the front.
    m_chain.clear();
    int cx = goalX;
    int cy = goalY;
    for (;;)
    {
        // Only a node this search reached has a predecessor; telling it by
        // the state rather than by the cell keeps a real step through (0, 0).
        if (!route->IsVisited(cx, cy))
        {
            AppDebugOut("Navigation system WARNING: Generated incomplete route?\n");
            break;
        }
        const GridNavigationNode& node = route->Node(cx, cy);
        if (node.m_prevCellX == -1 && node.m_prevCellY == -1)
            break;
        m_chain.emplace_back(cx, cy);
        cx = node.m_prevCellX;
        cy = node.m_prevCellY;
        if (!world->ValidCell(cx, cy))
            break;
    }

    // Every waypoint sits at the same place inside its cell, set by where
    // the walker started, so that people do not all walk one line.
    float offsetX = 0.25f + std::fmod(route->m_from.x, 0.5f);
    float offsetY = 0.25f + std::fmod(route->m_from.y, 0.5f);
    route->m_path.Reserve(static_cast<int>(m_chain.size()) + 1);
    for (size_t i = m_chain.size(); i-- > 0;)
        route->m_path.Append(Vector2(m_chain[i].x + offsetX, m_chain[i].y + offsetY));
    route->m_path.Append(route->m_to);
}

void GridNavigationSystem::AdvanceFindNearest(GridNavigationRoute* route, GridNavigationPacer& pacer)
{
    route->m_state = GridNavigationRoute::StateClosing;
    if (route->m_mode == GridNavigationRoute::ModeToRoomType)
        return;

    World* world = TheWorld();
    int nearestX = -1;
    int nearestY = -1;
    float nearest = std::numeric_limits<float>::max();
    // Row by row through the buffer, as it lies in memory. The first cell
    // by column, then row, wins a tie.
    for (int y = 0; y < m_wipHeight; ++y)
    {
        for (int x = 0; x < m_wipWidth; ++x)
        {
            if (!route->IsVisited(x, y))
                continue;
            const GridNavigationNode& node = route->Node(x, y);
            if (node.m_state != GridNavigationNode::Closed)
                continue;
            bool isStart = node.m_prevCellX == -1 && node.m_prevCellY == -1;
            float remaining = isStart ? (route->m_to - route->m_from).Mag() : DistanceToAim(*route, x, y);
            if (remaining < nearest || (remaining == nearest && x < nearestX))
            {
                nearest = remaining;
                nearestX = x;
                nearestY = y;
            }
        }
    }

    // A scan of the whole buffer takes far longer than the frame's pace.
    pacer.ReadBeforeNext();
    // The path is empty here: only a found route has been given one.
    if (nearestX != -1)
    {
        const GridNavigationNode& node = route->Node(nearestX, nearestY);
        bool isStart = node.m_prevCellX == -1 && node.m_prevCellY == -1;
        if (!isStart && world->ValidCell(node.m_prevCellX, node.m_prevCellY))
        {
            route->m_path.Append(Vector2(nearestX + 0.5f, nearestY + 0.5f));
            AppDebugOut("Navigation system WARNING in FindNearest: Generated incomplete route?\n");
        }
    }
    route->m_path.Append(route->m_to);
}

void GridNavigationSystem::AdvanceClosing(GridNavigationRoute* route)
{
    if (route == m_guidedRoute)
        m_guidedRoute = nullptr;
    route->m_nodes = nullptr;
    route->m_stamps = nullptr;
    if (route->m_openList)
        route->m_openList->Clear();
    route->m_openList = nullptr;
    route->m_state = GridNavigationRoute::StateDone;
}
