#include "world/facilities/hearse.h"

#include "world/material_library.h"
#include "world/room.h"
#include "world/work/work_queue.h"
#include "world/world.h"
#include "world/world_access.h"

Hearse::Hearse()
{
    m_registry.RegisterData("WaitTimer", &m_waitTimer);
}

bool Hearse::RequireStopAtRoom(Room* room)
{
    // It comes to collect, so it stops whatever it holds.
    return room && room->m_roomType == MaterialLibrary::ZoneDeliveries;
}

bool Hearse::HandleStopAtRoom(Room* /*room*/)
{
    World* world = TheWorld();
    float now = static_cast<float>(world->m_timeIndex);
    if (m_waitTimer < 0.0f)
    {
        m_waitTimer = now + WaitMinutes;
        return false;
    }
    if (now < m_waitTimer)
        return false;

    int loaded = 0;
    for (const ObjectId& slot : m_slots)
        if (slot.IsValid())
            ++loaded;
    if (loaded > FullLoad)
        return true;
    // Bodies still on their way hold it back.
    return world->m_workQueue->CountJobsMovingObjectTo(m_id) == 0;
}
