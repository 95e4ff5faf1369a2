#pragma once

#include "test_data_folder.h"
#include "world/room.h"
#include "world_fixture.h"

// A world built on the small test catalogue of tests/data/material_library
// (its "data/materials.txt"), whatever the game's own data says.
class MaterialWorldFixture : public WorldFixture
{
protected:
    WorldCell* Cell(int x, int y) { return m_world->GetCell(x, y); }

    int CountRooms() const
    {
        int count = 0;
        for (int i = 0; i < m_world->m_rooms.Size(); ++i)
            count += m_world->m_rooms.ValidIndex(i) ? 1 : 0;
        return count;
    }

    int CountObjects(int type) const
    {
        int count = 0;
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
        {
            if (m_world->m_objects.ValidIndex(i) && m_world->m_objects[i]->m_type == type)
                ++count;
        }
        return count;
    }

    // In place from before SetUp makes the world until after TearDown deletes it.
    TestDataFolder m_data{"material_library"};
};
