#pragma once

#include <string>

#include "filesys/text_reader.h"
#include "navigation_fixture.h"
#include "save_text.h"
#include "world/people/entity.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"

// A world in which people are placed, walked frame by frame and saved.
class PeopleFixture : public NavigationFixture
{
protected:
    static constexpr float kFrame = 0.1f;

    WorkQueue& Queue() { return *m_world->m_workQueue; }

    template <class T = Entity>
    T* Person(int type, float x, float y)
    {
        return dynamic_cast<T*>(Place(type, x, y));
    }

    // Walks the entity towards "Dest" along routes, one frame at a time,
    // as a worker's own update would; true once it arrived.
    bool WalkThere(Entity& entity, int maxFrames, bool* touchedWall = nullptr)
    {
        for (int frame = 0; frame < maxFrames; ++frame)
        {
            if (!entity.PlotRouteToDestination())
                return false;
            RunRoutes();
            if (entity.WalkTowardsDestination(kFrame, 1.0f, Vector2()))
                return true;
            if (touchedWall && Blocks(static_cast<int>(entity.m_pos.x), static_cast<int>(entity.m_pos.y)))
                *touchedWall = true;
        }
        return false;
    }

    // Saves the world and loads it back in its place, as the menu would.
    void Reload()
    {
        std::string text = SavedText(*m_world);
        TextDataReader reader(reinterpret_cast<const unsigned char*>(text.data()),
                              static_cast<unsigned>(text.size()), "people.prison");
        ASSERT_TRUE(m_app.LoadMap(&reader, "people.prison"));
        m_world = m_app.m_world;
    }
};
