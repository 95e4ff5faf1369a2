#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "math/vector2.h"
#include "world/grid_navigation_path.h"
#include "world/object_id.h"

class Vector3;

// One cell's search record. Whether the running search has reached the cell
// at all is kept apart, in the stamps beside the buffer (see
// GridNavigationRoute::IsVisited), so that the test made for every
// neighbour reads two bytes a cell; a node is only read once its cell has
// been reached.
struct GridNavigationNode
{
    enum State : int8_t
    {
        Closed = -1,
        Unvisited = 0,
        Open = 1
    };

    float m_f = 0.0f;
    float m_g = 0.0f;
    // Maps are at most 1024 cells a side, so a cell fits in 16 bits;
    // -1, -1 for the start cell.
    int16_t m_prevCellX = 0;
    int16_t m_prevCellY = 0;
    int8_t m_state = Unvisited;
};
static_assert(sizeof(GridNavigationNode) <= 16, "a search node fits in 16 bytes");

// The cells waiting to be expanded, handed out by ascending f and, among
// equal f, newest first: the order of a list kept sorted by insertion, at
// the cost of a heap. Each key packs f with the order of its addition, so
// one integer compare decides; the cells are kept in the order they came.
// The storage outlives a search, so searches allocate nothing once warm.
class GridNavigationOpenList
{
public:
    void Clear();
    int Size() const { return static_cast<int>(m_heap.size()); }
    // The i-th cell waiting, in no particular order.
    WorldPosition Cell(int i) const { return m_added[AddedIndex(m_heap[static_cast<size_t>(i)])]; }
    void Push(const WorldPosition& cell, float f);
    // The first cell; the list must not be empty.
    WorldPosition Pop();

private:
    // Children of one entry of the heap.
    static constexpr size_t HeapArity = 4;

    static size_t AddedIndex(uint64_t key) { return 0xFFFFFFFFu - static_cast<uint32_t>(key); }
    // The bits of a float as an unsigned number of the same order, negative
    // numbers included.
    static uint32_t OrderedBits(float f)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof(bits));
        return bits ^ ((bits & 0x80000000u) ? 0xFFFFFFFFu : 0x80000000u);
    }

    // A four-way heap of keys: half the levels of a binary one, and the
    // four children of an entry lie side by side.
    std::vector<uint64_t> m_heap;
    std::vector<WorldPosition> m_added;
};

// Both run for every node of every search, so they are inlined.
inline void GridNavigationOpenList::Push(const WorldPosition& cell, float f)
{
    // A later entry gets a smaller key, so it comes first among equals.
    uint64_t order = 0xFFFFFFFFu - static_cast<uint32_t>(m_added.size());
    uint64_t key = (static_cast<uint64_t>(OrderedBits(f)) << 32) | order;
    m_added.push_back(cell);
    m_heap.push_back(key);
    uint64_t* heap = m_heap.data();
    size_t index = m_heap.size() - 1;
    while (index > 0)
    {
        size_t parent = (index - 1) / HeapArity;
        if (heap[parent] <= key)
            break;
        heap[index] = heap[parent];
        index = parent;
    }
    heap[index] = key;
}

inline WorldPosition GridNavigationOpenList::Pop()
{
    uint64_t* heap = m_heap.data();
    WorldPosition cell = m_added[AddedIndex(heap[0])];
    uint64_t last = m_heap.back();
    m_heap.pop_back();
    size_t size = m_heap.size();
    // The last entry sinks from the top along the smallest children.
    size_t index = 0;
    for (size_t child = 1; child < size; child = index * HeapArity + 1)
    {
        size_t end = child + HeapArity < size ? child + HeapArity : size;
        size_t smallest = child;
        uint64_t smallestKey = heap[child];
        for (size_t other = child + 1; other < end; ++other)
        {
            bool less = heap[other] < smallestKey;
            smallestKey = less ? heap[other] : smallestKey;
            smallest = less ? other : smallest;
        }
        if (smallestKey >= last)
            break;
        heap[index] = smallestKey;
        index = smallest;
    }
    if (size > 0)
        heap[index] = last;
    return cell;
}

// One request to the route finder: its search state while it runs, then its
// waypoints. Walkers look at their route every update; what they read, and
// the first waypoints of a short path, share the route's first cache line.
class alignas(64) GridNavigationRoute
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
    GridNavigationRoute(const GridNavigationRoute&) = delete;
    GridNavigationRoute& operator=(const GridNavigationRoute&) = delete;

    // Only while the route holds the search buffers.
    void AddToSortedOpenList(const WorldPosition& cell);

    // The point to steer for from the given position; passed waypoints are
    // dropped on the way.
    Vector2 GetNavDirection(const Vector2& position);
    // The same point, read without dropping anything: zero for a route not
    // done or failed. Passed counts the waypoints already behind it.
    Vector2 SteeringPoint(const Vector2& position, int& passed) const;
    Vector2 SteeringPoint(const Vector2& position) const
    {
        int passed = 0;
        return SteeringPoint(position, passed);
    }
    int GetUpcomingDoor(const Vector3& position) const;

    // The node of a cell in the borrowed buffer; only while searching.
    GridNavigationNode& Node(int x, int y) { return m_nodes[x + y * m_nodesWidth]; }
    const GridNavigationNode& Node(int x, int y) const { return m_nodes[x + y * m_nodesWidth]; }
    // Whether this search opened or closed the cell. Each search stamps the
    // cells it reaches, so the buffer needs no clearing between searches: a
    // cell with another search's stamp reads as unvisited.
    bool IsVisited(int x, int y) const { return m_stamps[x + y * m_nodesWidth] == m_search; }
    void MarkVisited(int x, int y) { m_stamps[x + y * m_nodesWidth] = m_search; }

    // Makes this a new route again, as made by the constructor, but keeps
    // the storage of its waypoints. Every field below is set here.
    void Renew();

    ObjectId m_id;
    Vector2 m_to;
    int m_mode = ModeToPoint;
    int m_roomType = -1;
    int m_state = StateInitialising;
    int m_result = ResultUnknown;
    GridNavigationPath m_path;
    Vector2 m_from;
    ObjectId m_owner;
    int m_flags = 0;
    int m_destCellX = -1;
    int m_destCellY = -1;
    float m_arrivalDistance = 0.0f;
    int m_ownerTag = -1;
    double m_startTime = 0.0;
    float m_workTime = 0.0f;
    // The route finder's node buffer and open list, lent while this route
    // is searched and null before and after: one search runs at a time.
    GridNavigationOpenList* m_openList = nullptr;
    GridNavigationNode* m_nodes = nullptr;
    uint16_t* m_stamps = nullptr;
    int m_nodesWidth = 0;
    // The stamp of this route's search.
    uint16_t m_search = 0;
    // A route to a point is led by the landmark tables, and so finds the
    // cheapest way, unless it starts in a blocking cell.
    bool m_guided = false;
};
