/*
 * Keeps waypoints in a window from m_begin to m_end of the inline array or one heap block. Append
 * grows the end, DropFront the start, and Reserve compacts to the front or moves to a larger
 * block; the destructor frees only the block.
 */
#include "world/grid_navigation_path.h"

#include <algorithm>

GridNavigationPath::~GridNavigationPath()
{
    delete[] m_block;
}

void GridNavigationPath::Reserve(int count)
{
    if (count <= m_capacity - m_begin)
        return;
    int size = Size();
    if (count > m_capacity)
    {
        // Doubling keeps a walker's long routes to a few moves in all.
        int capacity = std::max(count, 2 * m_capacity);
        GridNavigationResult* block = new GridNavigationResult[capacity];
        std::copy(m_items + m_begin, m_items + m_end, block);
        delete[] m_block;
        m_block = block;
        m_items = block;
        m_capacity = capacity;
    }
    else
    {
        // Example: inline 4, begin 2, end 4; Reserve(3) moves both waypoints to 0 and 1.
        std::copy(m_items + m_begin, m_items + m_end, m_items);
    }
    m_begin = 0;
    m_end = size;
}

void GridNavigationPath::Append(const Vector2& pos)
{
    if (m_end == m_capacity)
        Reserve(Size() + 1);
    GridNavigationResult& waypoint = m_items[m_end++];
    waypoint.m_pos = pos;
    waypoint.m_door = -1;
}

void GridNavigationPath::DropFront(int count)
{
    m_begin += count;
    if (m_begin == m_end)
        Clear();
}

void GridNavigationPath::Clear()
{
    m_begin = 0;
    m_end = 0;
}
