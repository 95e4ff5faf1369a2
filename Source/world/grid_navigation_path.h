#pragma once

#include "math/vector2.h"

// One waypoint of a found route.
struct GridNavigationResult
{
    Vector2 m_pos;
    int m_door = -1;
};

// The waypoints of a route, next first. A short path sits inside the route
// itself; a longer one in a single block that stays with the route for its
// next use. Passed waypoints are skipped over, not moved, since a walker
// drops them from the front one or two at a time.
class GridNavigationPath
{
public:
    GridNavigationPath() = default;
    ~GridNavigationPath();
    // The waypoints may point into the path itself.
    GridNavigationPath(const GridNavigationPath&) = delete;
    GridNavigationPath& operator=(const GridNavigationPath&) = delete;

    int Size() const { return m_end - m_begin; }
    const GridNavigationResult& operator[](int i) const { return m_items[m_begin + i]; }

    // Makes room for count waypoints in all, so that appending them moves
    // nothing.
    void Reserve(int count);
    void Append(const Vector2& pos);
    // Deletes the first count waypoints.
    void DropFront(int count);
    // Empties the path; its block is kept.
    void Clear();

private:
    static constexpr int InlineCapacity = 4;

    // Either m_inline or m_block.
    GridNavigationResult* m_items = m_inline;
    int m_begin = 0;
    int m_end = 0;
    int m_capacity = InlineCapacity;
    GridNavigationResult m_inline[InlineCapacity];
    GridNavigationResult* m_block = nullptr;
};
