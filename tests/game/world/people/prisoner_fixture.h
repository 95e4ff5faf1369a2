#pragma once

#include "people_fixture.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/work/regime.h"

// A world in which prisoners serve their time, stepped one prisoner update
// (and the route finder's frames) at a time.
class PrisonerFixture : public PeopleFixture
{
protected:
    // Ten years to serve, so that nobody walks out during a test.
    Prisoner* Inmate(float x, float y)
    {
        auto* prisoner = Person<Prisoner>(WorldObject::TypeEntityPrisoner, x, y);
        EXPECT_NE(prisoner, nullptr);
        if (prisoner)
        {
            prisoner->m_bio.m_sentence = 10;
            prisoner->m_bio.m_served = 0.0f;
        }
        return prisoner;
    }

    // A room of the type over the inclusive-exclusive rectangle.
    Room* Zone(int x, int y, int w, int h, int zone)
    {
        MaterialLibrary::SetZone(x, y, w, h, zone);
        return m_world->GetCell(x, y)->GetRoom();
    }

    Room* CellFor(Prisoner& prisoner, int x, int y, int w, int h)
    {
        Room* cell = Zone(x, y, w, h, MaterialLibrary::ZoneCell);
        EXPECT_NE(cell, nullptr);
        if (cell)
            m_world->AssignPrisonerToCell(prisoner.m_id, cell->m_id);
        return cell;
    }

    void Step(Prisoner& prisoner, int frames, float dt = kFrame)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            prisoner.Update(dt);
            RunRoutes();
        }
    }

    Room* RoomAt(const Vector2& pos) { return m_world->GetCell(static_cast<int>(pos.x), static_cast<int>(pos.y))->GetRoom(); }

    void SetActivity(int activity) { m_world->m_regime->m_currentActivity = activity; }
};
