#pragma once

#include <random>
#include <vector>

#include "world/facilities/door.h"
#include "world/material_library.h"
#include "world/object_id.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"

// A prison laid out on an empty world for route tests and benchmarks: a
// grid of cell blocks, each walled in brick with an indoor floor, a central
// corridor, rows of cells behind jail doors and doors in its outer walls,
// on open ground between the blocks. Every floor cell can be reached.
class GeneratedPrison
{
public:
    static constexpr int kBlockWidth = 20;
    static constexpr int kBlockHeight = 16;
    static constexpr int kStreet = 4;
    static constexpr int kCellWidth = 3;

    GeneratedPrison(World* world, unsigned seed) : m_world(world), m_random(seed)
    {
        for (int y0 = kStreet; y0 + kBlockHeight + kStreet <= world->m_numCellsY; y0 += kBlockHeight + kStreet)
        {
            for (int x0 = kStreet; x0 + kBlockWidth + kStreet <= world->m_numCellsX; x0 += kBlockWidth + kStreet)
                BuildBlock(x0, y0);
        }
        for (int x = 0; x < world->m_numCellsX; ++x)
        {
            for (int y = 0; y < world->m_numCellsY; ++y)
            {
                if (!world->GetCell(x, y)->GetMaterial()->m_blockMovement)
                    m_open.emplace_back(x, y);
            }
        }
    }

    // A floor cell's centre, at random.
    Vector2 RandomOpenPoint()
    {
        std::uniform_int_distribution<size_t> pick(0, m_open.size() - 1);
        const WorldPosition& cell = m_open[pick(m_random)];
        return Vector2(cell.x + 0.5f, cell.y + 0.5f);
    }

private:
    void SetMaterial(int x, int y, int material, bool indoor)
    {
        WorldCell* cell = m_world->GetCell(x, y);
        cell->m_material = material;
        cell->m_indoor = indoor;
    }

    void Wall(int x, int y) { SetMaterial(x, y, MaterialLibrary::MaterialBrickWall, true); }

    void PlaceDoor(int type, int x, int y)
    {
        SetMaterial(x, y, MaterialLibrary::MaterialConcreteFloor, true);
        WorldObject* door = WorldObject::Create(type);
        door->m_pos.Set(x + 0.5f, y + 0.5f);
        m_world->AddObject(door);
    }

    int RandomBetween(int low, int high)
    {
        std::uniform_int_distribution<int> pick(low, high);
        return pick(m_random);
    }

    void BuildBlock(int x0, int y0)
    {
        const int x1 = x0 + kBlockWidth - 1;
        const int y1 = y0 + kBlockHeight - 1;
        for (int x = x0; x <= x1; ++x)
        {
            for (int y = y0; y <= y1; ++y)
            {
                bool edge = x == x0 || x == x1 || y == y0 || y == y1;
                if (edge)
                    Wall(x, y);
                else
                    SetMaterial(x, y, MaterialLibrary::MaterialConcreteFloor, true);
            }
        }

        // Two rows of cells, above and below a corridor, each cell a
        // jail door onto the corridor.
        const int corridorTop = y0 + kBlockHeight / 2 - 1;
        const int corridorBottom = corridorTop + 1;
        for (int x = x0; x <= x1; x += kCellWidth + 1)
        {
            for (int y = y0; y < corridorTop; ++y)
                Wall(x, y);
            for (int y = corridorBottom + 1; y <= y1; ++y)
                Wall(x, y);
        }
        for (int x = x0 + 1; x < x1; ++x)
        {
            Wall(x, corridorTop - 1);
            Wall(x, corridorBottom + 1);
        }
        for (int x = x0 + 1; x + 1 < x1; x += kCellWidth + 1)
        {
            PlaceDoor(WorldObject::TypeJailDoor, x + 1, corridorTop - 1);
            PlaceDoor(WorldObject::TypeJailDoor, x + 1, corridorBottom + 1);
        }

        // The corridor opens to the ground at both ends, through a plain
        // door on one side and a staff door on the other.
        PlaceDoor(WorldObject::TypeDoor, x0, RandomBetween(corridorTop, corridorBottom));
        PlaceDoor(WorldObject::TypeStaffDoor, x1, RandomBetween(corridorTop, corridorBottom));
    }

    World* m_world;
    std::mt19937 m_random;
    std::vector<WorldPosition> m_open;
};
