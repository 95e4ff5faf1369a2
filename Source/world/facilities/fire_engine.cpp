#include "world/facilities/fire_engine.h"

#include "debug/debug_utils.h"
#include "world/people/fireman.h"
#include "world/world.h"
#include "world/world_access.h"

FireEngine::FireEngine()
{
    // Firemen fight fires with water: the engine cannot work without it.
    // The world is the one this engine is made for: the application points
    // at the world being built or read while its objects are made.
    World* world = TheWorld();
    if (world && !world->m_enabledWater)
    {
        AppDebugOut("Warning: FireEngines require water system to operate.  Enabling it now.\n");
        world->m_enabledWater = true;
    }
}

void FireEngine::Update(float dt)
{
    Vehicle::Update(dt);
    if (m_delete || m_state != StateWaiting)
        return;
    m_leaveCheckTimer -= dt;
    if (m_leaveCheckTimer <= 0.0f)
    {
        m_leaveCheckTimer = LeaveCheckPeriod;
        if (CanWeLeaveYet())
            m_state = StateLeaving;
    }
}

void FireEngine::NotifyObjectUnloaded(const ObjectId& id)
{
    Vehicle::NotifyObjectUnloaded(id);
    m_state = StateWaiting;
}

bool FireEngine::CanWeLeaveYet()
{
    World* world = TheWorld();
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        if (!world->m_objects.ValidIndex(i) || world->m_objects[i]->m_type != TypeEntityFireman)
            continue;
        auto* fireman = dynamic_cast<Fireman*>(world->m_objects[i]);
        if (fireman && fireman->m_fireEngine == m_id && fireman->m_carrierId != m_id && !fireman->IsDead())
            return false;
    }
    return true;
}
