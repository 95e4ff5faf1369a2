/*
 * While powered, the monitor looks for a guard in the square in front of it on a timer. On every
 * tick it counts as manned, it adds its share to the camera system's capacity. Switching off drops
 * the manned flag at once.
 */
#include "world/facilities/cctv_monitor.h"

#include <vector>

#include "world/facilities/cctv_system.h"
#include "world/world.h"
#include "world/world_access.h"

void CctvMonitor::Update(float dt)
{
    Electrical::Update(dt);
    if (!m_on)
    {
        m_guardFound = false;
        return;
    }
    m_lookupTimer -= dt;
    if (m_lookupTimer <= 0.0f)
    {
        m_guardFound = LookupGuardInZone().IsValid();
        // A guard once found is trusted for 30 seconds; an empty desk is checked again after 1.
        m_lookupTimer = m_guardFound ? MannedLookInterval : EmptyLookInterval;
    }
    // This registers every tick, because the camera system starts its count from zero each tick.
    if (m_guardFound)
        TheWorld()->m_cctvSystem->RegisterMonitor();
}

ObjectId CctvMonitor::LookupGuardInZone()
{
    float x, y, w, h;
    DetermineViewerZone(x, y, w, h);
    World* world = TheWorld();
    std::vector<ObjectId> listed;
    world->GetObjectsInZone(static_cast<int>(x), static_cast<int>(y), ViewerZoneSide, ViewerZoneSide, listed,
                            TypeEntityGuard);
    for (const ObjectId& id : listed)
    {
        const WorldObject* object = world->GetObject(id);
        if (object && object->m_type == TypeEntityGuard)
            return id;
    }
    return ObjectId();
}

void CctvMonitor::DetermineViewerZone(float& x, float& y, float& w, float& h) const
{
    const float half = ViewerZoneSide / 2.0f;
    x = m_pos.x - half + m_or.x;
    y = m_pos.y - half + m_or.y;
    w = static_cast<float>(ViewerZoneSide);
    h = static_cast<float>(ViewerZoneSide);
}
