#include "world/grid_navigation_route.h"

#include <cstring>

#include "app.h"
#include "debug/debug_utils.h"
#include "math/vector3.h"
#include "world/world.h"

namespace
{
// Waypoints closer than this to the walker count as reached.
constexpr float WaypointReachedDistance = 0.1f;
// How far ahead along the path the walker steers.
constexpr float SteeringLookAhead = 0.5f;

bool Before(const GridNavigationOpenEntry& a, const GridNavigationOpenEntry& b)
{
    return a.m_key < b.m_key;
}

uint64_t OpenListKey(float f, unsigned order)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof(bits));
    // A later entry gets a smaller key, so it comes first among equals.
    return (static_cast<uint64_t>(bits) << 32) | (0xFFFFFFFFu - order);
}

Vector2 MovedTowards(const Vector2& from, const Vector2& to, float distance)
{
    Vector2 step = to - from;
    step.SetLength(distance);
    return from + step;
}
}  // namespace

GridNavigationRoute::GridNavigationRoute() = default;

GridNavigationRoute::~GridNavigationRoute()
{
    m_path.EmptyAndDelete();
}

// The open list is a binary heap rather than a sorted array: it hands out
// cells in the same order (ascending f, newest first among equals) without
// shifting the list on every insertion.
void GridNavigationRoute::AddToSortedOpenList(const WorldPosition& cell)
{
    if (!g_app->m_world->ValidCell(cell.x, cell.y))
        AppReleaseAssert(false, "Assertion failed : '%s'\n\n%s\nline number %d",
                         "g_app->m_world->ValidCell( addWorldPos.m_cellX, addWorldPos.m_cellY )", __FILE__, __LINE__);
    PushOpenList(cell, Node(cell.x, cell.y).m_f);
}

void GridNavigationRoute::PushOpenList(const WorldPosition& cell, float f)
{
    GridNavigationOpenEntry entry;
    // f is never negative: costs are positive and distances are lengths.
    entry.m_key = OpenListKey(f, ++m_openCounter);
    entry.m_cell = cell;

    int index = m_openList.Size();
    m_openList.PutData(entry);
    while (index > 0)
    {
        int parent = (index - 1) / 2;
        if (!Before(entry, m_openList[parent]))
            break;
        m_openList[index] = m_openList[parent];
        index = parent;
    }
    m_openList[index] = entry;
}

bool GridNavigationRoute::PopOpenList(WorldPosition& cell)
{
    int size = m_openList.Size();
    if (size == 0)
        return false;
    cell = m_openList[0].m_cell;
    GridNavigationOpenEntry last = m_openList[size - 1];
    m_openList.RemoveData(size - 1);
    --size;
    if (size == 0)
        return true;

    // The hole at the top sinks along the smaller children to the bottom,
    // and the last entry rises from there: it nearly always belongs low, so
    // this takes about half the comparisons of sifting it down from the top.
    int index = 0;
    for (int child = 1; child < size; child = index * 2 + 1)
    {
        if (child + 1 < size && Before(m_openList[child + 1], m_openList[child]))
            ++child;
        m_openList[index] = m_openList[child];
        index = child;
    }
    while (index > 0)
    {
        int parent = (index - 1) / 2;
        if (!Before(last, m_openList[parent]))
            break;
        m_openList[index] = m_openList[parent];
        index = parent;
    }
    m_openList[index] = last;
    return true;
}

void GridNavigationRoute::EmptyOpenList()
{
    m_openList.Empty();
    m_openCounter = 0;
}

Vector2 GridNavigationRoute::GetNavDirection(const Vector2& position)
{
    if (m_state != StateDone || m_result != ResultFound)
        return Vector2();
    if (m_path.Size() == 0)
        return m_to;

    Vector2 previous = position;
    float covered = 0.0f;
    for (int i = 0; i < m_path.Size(); ++i)
    {
        const Vector2& waypoint = m_path[i]->m_pos;
        float distance = (waypoint - previous).Mag();
        if (covered + distance > SteeringLookAhead)
        {
            float ahead = 2.0f * (SteeringLookAhead - covered);
            if (i == 0)
                return MovedTowards(position, waypoint, ahead);
            Vector2 answer = MovedTowards(m_path[i - 1]->m_pos, waypoint, ahead);
            for (int j = 0; j < i; ++j)
                delete m_path[j];
            for (int j = 0; j < i; ++j)
                m_path.RemoveData(0);
            return answer;
        }
        covered += distance;
        previous = waypoint;
    }

    // The whole rest of the path lies within reach: head for its end.
    int last = m_path.Size() - 1;
    for (int j = 0; j < last; ++j)
        delete m_path[j];
    for (int j = 0; j < last; ++j)
        m_path.RemoveData(0);
    Vector2 answer = m_path[0]->m_pos;
    if ((answer - position).Mag() < WaypointReachedDistance)
    {
        delete m_path[0];
        m_path.RemoveData(0);
    }
    return answer;
}

int GridNavigationRoute::GetUpcomingDoor(const Vector3& /*position*/) const
{
    if (m_state != StateDone || m_path.Size() == 0)
        return -1;
    return m_path[0]->m_door;
}
