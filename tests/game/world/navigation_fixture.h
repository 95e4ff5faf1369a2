#pragma once

#include <vector>

#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/security/sector_system.h"
#include "world/world_cell.h"
#include "world_fixture.h"

// A world with helpers to draw walls, finish the sector map and run the
// route finder to the end.
class NavigationFixture : public WorldFixture
{
protected:
    static constexpr int kWall = MaterialLibrary::MaterialBrickWall;
    // Generous: searches in these tests are small.
    static constexpr int kMaxFrames = 100000;

    GridNavigationSystem* Nav() { return m_world->m_navigationSystem.get(); }
    SectorSystem* Sectors() { return m_world->m_sectorSystem.get(); }

    void SetMaterial(int x, int y, int material) { m_world->GetCell(x, y)->m_material = material; }
    void Wall(int x, int y) { SetMaterial(x, y, kWall); }
    // Walls on every cell of the inclusive rectangle's border.
    void WallBox(int x0, int y0, int x1, int y1)
    {
        for (int x = x0; x <= x1; ++x)
        {
            Wall(x, y0);
            Wall(x, y1);
        }
        for (int y = y0; y <= y1; ++y)
        {
            Wall(x0, y);
            Wall(x1, y);
        }
    }

    // A walled room, indoors to its walls, with a concrete floor inside them.
    void IndoorRoom(int x0, int y0, int x1, int y1)
    {
        WallBox(x0, y0, x1, y1);
        for (int x = x0; x <= x1; ++x)
        {
            for (int y = y0; y <= y1; ++y)
            {
                m_world->GetCell(x, y)->m_indoor = true;
                if (x != x0 && x != x1 && y != y0 && y != y1)
                    SetMaterial(x, y, MaterialLibrary::MaterialConcreteFloor);
            }
        }
    }

    // Recomputes the sector map to the end, as the frames after a wall
    // change would; the frame count.
    int RebuildSectors()
    {
        m_world->m_wallsChanged = true;
        Sectors()->Update(0.0f);
        m_world->m_wallsChanged = false;
        int frames = 1;
        for (; frames < kMaxFrames && Sectors()->IsBroadcastRunning(); ++frames)
            Sectors()->Update(0.0f);
        EXPECT_FALSE(Sectors()->IsBroadcastRunning());
        return frames;
    }

    // Frames of the route finder until nothing is queued; the frame count.
    int RunRoutes()
    {
        int frames = 0;
        while (Nav()->QueueSize() > 0 && frames < kMaxFrames)
        {
            Nav()->Update();
            ++frames;
        }
        EXPECT_EQ(Nav()->QueueSize(), 0);
        return frames;
    }

    GridNavigationRoute* Route(const ObjectId& id) { return Nav()->GetRoute(id); }

    // The cells of a route's waypoints, the final point excepted.
    static std::vector<WorldPosition> PathCells(const GridNavigationRoute& route)
    {
        std::vector<WorldPosition> cells;
        for (int i = 0; i + 1 < route.m_path.Size(); ++i)
        {
            const Vector2& p = route.m_path[i].m_pos;
            cells.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y));
        }
        return cells;
    }

    bool Blocks(int x, int y) { return m_world->GetCell(x, y)->GetMaterial()->m_blockMovement; }

    // Every step of the path from the start cell is to a neighbour, never
    // into a wall (but the goal, for a walker who may end in one) and never
    // across a wall's corner.
    void ExpectWholePath(const GridNavigationRoute& route, WorldPosition start, WorldPosition goal,
                         bool goalMayBlock = false)
    {
        std::vector<WorldPosition> cells = PathCells(route);
        ASSERT_FALSE(cells.empty());
        WorldPosition previous = start;
        for (const WorldPosition& cell : cells)
        {
            int dx = cell.x - previous.x;
            int dy = cell.y - previous.y;
            EXPECT_TRUE(dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1 && (dx != 0 || dy != 0))
                << "jump from " << previous.x << "," << previous.y << " to " << cell.x << "," << cell.y;
            EXPECT_TRUE(!Blocks(cell.x, cell.y) || (goalMayBlock && cell == goal))
                << "through a wall at " << cell.x << "," << cell.y;
            if (dx != 0 && dy != 0)
            {
                EXPECT_FALSE(Blocks(previous.x + dx, previous.y) || Blocks(previous.x, previous.y + dy))
                    << "corner cut at " << cell.x << "," << cell.y;
            }
            previous = cell;
        }
        EXPECT_EQ(cells.back(), goal);
    }
};
