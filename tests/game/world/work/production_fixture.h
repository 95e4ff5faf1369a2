#pragma once

#include <vector>

#include "people/people_fixture.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/stack.h"
#include "world/world_cell.h"

// A 40 x 30 world with rooms painted as the player paints them, piles of
// goods and the world stepped at a fixed rate.
class ProductionFixture : public PeopleFixture
{
protected:
    static constexpr float kDt = 1.0f / 30.0f;
    static constexpr int kWorldWidth = 40;
    static constexpr int kWorldHeight = 30;

    void SetUp() override
    {
        PeopleFixture::SetUp();
        MakeWorld(kWorldWidth, kWorldHeight);
    }

    // A room of the type over the rectangle's cells.
    Room* Paint(int x, int y, int w, int h, int zone)
    {
        MaterialLibrary::SetZone(x, y, w, h, zone);
        return m_world->GetCell(x, y)->GetRoom();
    }

    Stack* Pile(int contents, int quantity, float x, float y, int subType = 0)
    {
        auto* stack = dynamic_cast<Stack*>(Place(WorldObject::TypeStack, x, y));
        stack->m_contents = contents;
        stack->m_quantity = quantity;
        stack->m_subType = subType;
        return stack;
    }

    // The jobs of the type, in queue order.
    std::vector<WorkQueueItem*> Jobs(int type)
    {
        std::vector<WorkQueueItem*> jobs;
        for (int i = 0; i < Queue().Size(); ++i)
        {
            if (Queue().GetJob(i)->m_type == type)
                jobs.push_back(Queue().GetJob(i));
        }
        return jobs;
    }

    void StepSeconds(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i)
            m_world->Update(kDt);
    }
};
