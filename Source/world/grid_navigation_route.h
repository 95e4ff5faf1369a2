#pragma once

#include <cstdint>

#include "math/vector2.h"
#include "tosser/fast_list.h"
#include "world/object_id.h"

class Vector3;

// One cell's search record. Each search stamps the nodes it touches, so the
// buffer never needs clearing between searches: a node with another search's
// stamp reads as unvisited.
struct GridNavigationNode
{
    enum State : int16_t
    {
        Closed = -1,
        Unvisited = 0,
        Open = 1
    };

    int16_t m_state = Unvisited;
    uint16_t m_search = 0;
    int m_prevCellX = 0;
    int m_prevCellY = 0;
    float m_f = 0.0f;
    float m_g = 0.0f;
};

// One waypoint of a found route.
struct GridNavigationResult
{
    Vector2 m_pos;
    int m_door = -1;
};

// A cell waiting in the open list, with its place in the list's order: f
// first, and among equal f the cell added last. Costs are never negative, so
// the bits of f order like the numbers, and one integer compare decides.
struct GridNavigationOpenEntry
{
    uint64_t m_key = 0;
    WorldPosition m_cell;
};

// One request to the route finder: its search state while it runs, then its
// waypoints.
class GridNavigationRoute
{
public:
    enum Mode
    {
        ModeToPoint,
        ModeToRoomType
    };
    enum State
    {
        StateInitialising = 1,
        StateRouting,
        StateFindNearest,
        StateClosing,
        StateDone
    };
    enum Result
    {
        ResultFailed = -1,
        ResultUnknown = 0,
        ResultFound = 1
    };

    GridNavigationRoute();
    ~GridNavigationRoute();
    GridNavigationRoute(const GridNavigationRoute&) = delete;
    GridNavigationRoute& operator=(const GridNavigationRoute&) = delete;

    void AddToSortedOpenList(const WorldPosition& cell);
    // The same for a cell whose node's f the caller has at hand.
    void PushOpenList(const WorldPosition& cell, float f);
    // The cheapest cell of the open list; false when it is empty.
    bool PopOpenList(WorldPosition& cell);
    void EmptyOpenList();
    int OpenListSize() const { return m_openList.Size(); }

    // The point to steer for from the given position; passed waypoints are
    // dropped on the way.
    Vector2 GetNavDirection(const Vector2& position);
    int GetUpcomingDoor(const Vector3& position) const;

    // The node of a cell in the borrowed buffer; only while searching.
    GridNavigationNode& Node(int x, int y) { return m_nodes[x + y * m_nodesWidth]; }
    bool IsVisited(const GridNavigationNode& node) const { return node.m_search == m_search && node.m_state != GridNavigationNode::Unvisited; }

    ObjectId m_id;
    Vector2 m_from;
    Vector2 m_to;
    int m_roomType = -1;
    ObjectId m_owner;
    int m_flags = 0;
    int m_mode = ModeToPoint;
    int m_destCellX = -1;
    int m_destCellY = -1;
    int m_state = StateInitialising;
    int m_result = ResultUnknown;
    float m_arrivalDistance = 0.0f;
    int m_ownerTag = -1;
    double m_startTime = 0.0;
    float m_workTime = 0.0f;
    FastList<GridNavigationResult*> m_path;
    // A binary heap of cells waiting to be expanded.
    FastList<GridNavigationOpenEntry> m_openList;
    GridNavigationNode* m_nodes = nullptr;
    int m_nodesWidth = 0;
    // The stamp of this route's search in the node buffer.
    uint16_t m_search = 0;
    // Entries added to the open list in this search, for its order.
    unsigned m_openCounter = 0;
};
