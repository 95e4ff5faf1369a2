#pragma once

#include "world/object_id.h"

// Walks a guard along the patrol route he is attached to.
class PatrolController
{
public:
    // Attached to a patrol.
    bool IsActive() const { return m_active; }
    // Attaches him to the station at (x, y).
    void AttachToPatrol(int /*x*/, int /*y*/) { m_active = true; }
    void Detach() { m_active = false; }
    // The next route cell. No routes are kept yet, so the route is lost at
    // once: the controller detaches itself and answers a cell on no map.
    WorldPosition GetTarget()
    {
        Detach();
        return WorldPosition(-1, -1);
    }

    bool m_active = false;
};
