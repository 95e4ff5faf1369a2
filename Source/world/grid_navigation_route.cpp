/*
 * Steers a walker along a found route and resets a route for reuse. GetNavDirection asks the const
 * SteeringPoint for a point about SteeringLookAhead ahead, then drops the waypoints it passed.
 */
#include "world/grid_navigation_route.h"

#include "debug/debug_utils.h"
#include "math/vector3.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Waypoints closer than this to the walker count as reached.
constexpr float WaypointReachedDistance = 0.1f;
// How far ahead along the path the walker steers.
constexpr float SteeringLookAhead = 0.5f;

Vector2 MovedTowards(const Vector2& from, const Vector2& to, float distance)
{
    Vector2 step = to - from;
    step.SetLength(distance);
    return from + step;
}
}  // namespace

// --- GridNavigationOpenList ----------------------------------------------------------

void GridNavigationOpenList::Clear()
{
    // The storage is kept: the next search needs about as much.
    m_heap.clear();
    m_added.clear();
}

// --- GridNavigationRoute ---------------------------------------------------------------

GridNavigationRoute::GridNavigationRoute() = default;

void GridNavigationRoute::Renew()
{
    // The path keeps its block, and the search pointers are only set to null, not freed.
    m_id = ObjectId();
    m_to = Vector2();
    m_mode = ModeToPoint;
    m_roomType = -1;
    m_state = StateInitialising;
    m_result = ResultUnknown;
    m_path.Clear();
    m_from = Vector2();
    m_owner = ObjectId();
    m_flags = 0;
    m_destCellX = -1;
    m_destCellY = -1;
    m_arrivalDistance = 0.0f;
    m_ownerTag = -1;
    m_startTime = 0.0;
    m_workTime = 0.0f;
    m_openList = nullptr;
    m_nodes = nullptr;
    m_stamps = nullptr;
    m_nodesWidth = 0;
    m_search = 0;
    m_guided = false;
}

void GridNavigationRoute::AddToSortedOpenList(const WorldPosition& cell)
{
    AppReleaseAssert(TheWorld()->ValidCell(cell.x, cell.y), "Assertion failed : '%s'\n\n%s\nline number %d",
                     "TheWorld()->ValidCell( addWorldPos.m_cellX, addWorldPos.m_cellY )", __FILE__, __LINE__);
    AppReleaseAssert(m_openList && m_nodes, "Assertion failed : '%s'\n\n%s\nline number %d", "m_wip", __FILE__,
                     __LINE__);
    m_openList->Push(cell, Node(cell.x, cell.y).m_f);
}

Vector2 GridNavigationRoute::GetNavDirection(const Vector2& position)
{
    int passed = 0;
    Vector2 answer = SteeringPoint(position, passed);
    if (passed > 0)
        m_path.DropFront(passed);
    return answer;
}

Vector2 GridNavigationRoute::SteeringPoint(const Vector2& position, int& passed) const
{
    passed = 0;
    // Until a search has finished and found a route, the zero vector comes back.
    if (m_state != StateDone || m_result != ResultFound)
        return Vector2();
    if (m_path.Size() == 0)
        return m_to;

    Vector2 previous = position;
    float covered = 0.0f;
    for (int i = 0; i < m_path.Size(); ++i)
    {
        const Vector2& waypoint = m_path[i].m_pos;
        float distance = (waypoint - previous).Mag();
        if (covered + distance > SteeringLookAhead)
        {
            // Example: a waypoint 0.2 away, then one 1.0 beyond it: at i = 1 covered is 0.2 and
            // ahead is 2 x 0.3 = 0.6, so waypoint 0 is passed and the point lies 0.6 past it.
            float ahead = 2.0f * (SteeringLookAhead - covered);
            if (i == 0)
                return MovedTowards(position, waypoint, ahead);
            passed = i;
            return MovedTowards(m_path[i - 1].m_pos, waypoint, ahead);
        }
        covered += distance;
        previous = waypoint;
    }

    // The whole rest of the path lies within reach: head for its end.
    passed = m_path.Size() - 1;
    Vector2 answer = m_path[passed].m_pos;
    // A last waypoint within 0.1 is passed too; this empties the path, so the next call returns
    // m_to.
    if ((answer - position).Mag() < WaypointReachedDistance)
        ++passed;
    return answer;
}

int GridNavigationRoute::GetUpcomingDoor(const Vector3& /*position*/) const
{
    // Only the state is checked here, not the result.
    if (m_state != StateDone || m_path.Size() == 0)
        return -1;
    return m_path[0].m_door;
}
