#pragma once

#include <string>

#include "world/object_id.h"

class DataRegistry;
class Entity;

// Walks its owner along the patrol route he is attached to, always towards
// the least recently visited neighbouring route cell.
class PatrolController
{
public:
    // The owner is never null while the controller is in use.
    explicit PatrolController(Entity* parent);
    PatrolController(const PatrolController&) = delete;
    PatrolController& operator=(const PatrolController&) = delete;

    // Binds prefix + ".Active", ".LastPos.x/.y", ".ThisPos.x/.y" and
    // ".StationPos.x/.y" in the owner's registry.
    void RegisterData(DataRegistry& registry, const std::string& prefix);

    bool IsActive() const { return m_active; }
    void Detach() { m_active = false; }
    // Starts the patrol at the station at (x, y), taking it over from any
    // guard who held it; without a station there it logs and changes nothing.
    // A dog handler starts at any dog route cell, with no station.
    void AttachToPatrol(int x, int y);
    // The route cell to walk to, stamped as visited once the owner reaches
    // the last one. Detaches itself when that cell is no route any more or
    // the station is gone or another's (for a dog handler, when the cell is
    // no dog route), and then answers the old cell.
    WorldPosition GetTarget();
    // While active, a line from the owner to the cell he walks to
    // (render/patrol_overlay.cpp).
    void RenderDebug();

    Entity* m_parent;
    bool m_active = false;
    WorldPosition m_lastPos{-1, -1};  // the route cell walked from
    WorldPosition m_thisPos{-1, -1};  // the route cell walked to
    WorldPosition m_stationPos{-1, -1};

private:
    // The owner walks the dog routes, which have no stations.
    bool WalksDogRoute() const;
};
