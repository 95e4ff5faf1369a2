/*
 * Each station adds itself to the power system's source list on Initialise and removes itself on
 * destruction. Consumers add requests through RequestPower during a frame, and Update then turns
 * that total into the load and compares it with the capacity that its switched-on neighbouring
 * capacitors add. A load held above capacity trips the station through Overload.
 */
#include "world/facilities/power_source.h"

#include <algorithm>

#include "tosser/llist.h"
#include "world/facilities/power_system.h"
#include "world/world.h"
#include "world/world_access.h"

PowerSource::~PowerSource()
{
    World* world = TheWorld();
    // Unregistering is skipped when there is no world or power system, so destroying a station
    // still works without them.
    if (world && world->m_powerSystem)
        world->m_powerSystem->UnregisterSource(m_id);
}

void PowerSource::Initialise()
{
    Electrical::Initialise();
    TheWorld()->m_powerSystem->RegisterSource(m_id);
}

void PowerSource::Update(float dt)
{
    Electrical::Update(dt);

    World* world = TheWorld();
    LList<ObjectId> capacitors;
    world->m_powerSystem->ListCapacitors(this, capacitors);
    m_capacity = BaseCapacity;
    for (int i = 0; i < capacitors.Size(); ++i)
    {
        auto* capacitor = static_cast<Electrical*>(world->GetObject(capacitors[i]));
        if (capacitor->m_on)
            m_capacity += CapacitorCapacity;
    }

    // The load is what was requested since the previous Update, and requests restart from zero, so
    // each update judges one frame's demand.
    m_load = m_requests;
    m_requests = 0.0f;
    if (m_load > 0.0f && m_load > static_cast<float>(m_capacity))
    {
        m_overloadTimer += dt;
        if (m_overloadTimer >= OverloadSeconds)
            Overload();
    }
    else
        m_overloadTimer -= dt;
    // The timer stays within 0..6. For example, a load of 120 against a capacity of 100 adds dt
    // each update and trips once the timer reaches 5 seconds. Afterwards the load must stay within
    // capacity for about a second before the timer falls below 5 again.
    m_overloadTimer = std::clamp(m_overloadTimer, 0.0f, MaxOverloadTimer);
}

float PowerSource::RequestPower(float amount)
{
    m_requests += amount;
    return m_requests;
}

void PowerSource::Overload()
{
    // The capacitors are found the same way as in Update, so a trip also switches off everything
    // that raised the capacity.
    Switch(false);
    World* world = TheWorld();
    LList<ObjectId> capacitors;
    world->m_powerSystem->ListCapacitors(this, capacitors);
    for (int i = 0; i < capacitors.Size(); ++i)
        static_cast<Electrical*>(world->GetObject(capacitors[i]))->Switch(false);
}
