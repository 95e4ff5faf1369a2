#pragma once

#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "math/vector2.h"
#include "world/grid_navigation_system.h"
#include "world/security/sector_system.h"
#include "world/world.h"
#include "world/world_cell.h"

// A plain A* over the route finder's cell rules, as a yardstick for it: a
// fresh node array and a binary heap per search, the straight line to the
// destination as its guess, no time checks and no route table. A node once
// opened keeps its first cost.
struct PlainRoute
{
    bool m_found = false;
    // The sum of the step costs along the route found.
    float m_cost = 0.0f;
};

inline PlainRoute FindPlainRoute(World& world, const Vector2& from, const Vector2& to, int flags)
{
    struct Node
    {
        float g = 0.0f;
        bool open = false;
        bool closed = false;
    };
    GridNavigationSystem* nav = world.m_navigationSystem.get();
    const int width = world.m_numCellsX;
    const int fromX = static_cast<int>(from.x);
    const int fromY = static_cast<int>(from.y);
    const int destX = static_cast<int>(to.x);
    const int destY = static_cast<int>(to.y);
    PlainRoute result;
    if (!world.m_sectorSystem->SameRegionColour(fromX, fromY, destX, destY))
        return result;
    std::vector<Node> nodes(static_cast<size_t>(width) * world.m_numCellsY);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    int start = fromX + fromY * width;
    nodes[start].open = true;
    open.emplace((to - from).Mag(), start);
    while (!open.empty())
    {
        int index = open.top().second;
        open.pop();
        Node& node = nodes[index];
        if (node.closed)
            continue;
        node.closed = true;
        int x = index % width;
        int y = index / width;
        if (x == destX && y == destY)
        {
            result.m_found = true;
            result.m_cost = node.g;
            return result;
        }
        for (int dx = -1; dx <= 1; ++dx)
        {
            for (int dy = -1; dy <= 1; ++dy)
            {
                int nx = x + dx;
                int ny = y + dy;
                if ((dx == 0 && dy == 0) || !world.ValidCell(nx, ny))
                    continue;
                Node& next = nodes[nx + ny * width];
                if (next.open || next.closed)
                    continue;
                if (dx != 0 && dy != 0 &&
                    (world.GetCell(nx, y)->GetMaterial()->m_blockMovement ||
                     world.GetCell(x, ny)->GetMaterial()->m_blockMovement))
                    continue;
                float cost = 0.0f;
                if (!nav->CanEnterCell(nx, ny, x, y, destX, destY, flags, cost))
                    continue;
                next.open = true;
                next.g = node.g + cost;
                open.emplace(next.g + (to - Vector2(nx + 0.5f, ny + 0.5f)).Mag(), nx + ny * width);
            }
        }
    }
    return result;
}
