/*
 * Tracks which cells of a square around a flood's origin, clipped to the grid, have been visited,
 * so a breadth-first flood can test and mark each cell in constant time.
 */
#include "world/security/flood_box.h"

#include <algorithm>

FloodBox::FloodBox(int originX, int originY, int reach, int gridWidth, int gridHeight)
{
    // 64-bit: a caller's reach may come close to the range of int.
    long long r = std::max(reach, 0);
    long long x0 = std::max(0LL, originX - r);
    long long y0 = std::max(0LL, originY - r);
    long long x1 = std::min<long long>(gridWidth - 1, originX + r);
    long long y1 = std::min<long long>(gridHeight - 1, originY + r);
    // An origin more than reach cells off the grid leaves an empty box: originX -10 with reach 2
    // gives x1 -8, below x0 0, so Visit never returns true.
    if (x1 < x0 || y1 < y0)
        return;
    m_x0 = static_cast<int>(x0);
    m_y0 = static_cast<int>(y0);
    m_width = static_cast<int>(x1 - x0 + 1);
    m_height = static_cast<int>(y1 - y0 + 1);
    m_visited.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0);
}

bool FloodBox::Visit(int x, int y)
{
    long long bx = static_cast<long long>(x) - m_x0;
    long long by = static_cast<long long>(y) - m_y0;
    if (bx < 0 || by < 0 || bx >= m_width || by >= m_height)
        return false;
    unsigned char& visited = m_visited[static_cast<size_t>(bx + by * m_width)];
    if (visited)
        return false;
    visited = 1;
    return true;
}
