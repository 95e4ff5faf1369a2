/*
 * Counts route aims per cell in a flat width by height vector indexed x + y * width. Add and
 * Remove adjust the count of the cell a point truncates to and ignore points off the map. Reset
 * and every Remove bump m_lowerings, so a caller can tell when some count may have dropped.
 */
#include "world/grid_navigation_aims.h"

#include "math/vector2.h"
#include "world/grid_navigation_system.h"

void GridNavigationAims::Reset(int width, int height)
{
    m_width = width;
    m_height = height;
    m_counts.assign(static_cast<size_t>(width) * height, 0);
    ++m_lowerings;
}

void GridNavigationAims::Add(const Vector2& to)
{
    int index = IndexOf(to);
    if (index >= 0)
        ++m_counts[static_cast<size_t>(index)];
}

void GridNavigationAims::Remove(const Vector2& to)
{
    int index = IndexOf(to);
    if (index >= 0)
        --m_counts[static_cast<size_t>(index)];
    ++m_lowerings;
}

int GridNavigationAims::Count(const Vector2& p) const
{
    int index = IndexOf(p);
    return index >= 0 ? m_counts[static_cast<size_t>(index)] : -1;
}

int GridNavigationAims::IndexOf(const Vector2& p) const
{
    // Cells as the route table compares them: coordinates truncated.
    int x = GridNavigationSystem::CellCoordinate(p.x);
    int y = GridNavigationSystem::CellCoordinate(p.y);
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return -1;
    // On a map 10 wide, a point at (3.7, 2.2) falls in cell (3, 2) and so uses index 3 + 2 * 10 =
    // 23.
    return x + y * m_width;
}
