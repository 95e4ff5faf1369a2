/*
 * Runs a shower. While it is activated it keeps its spray going and adds a spray effect each
 * update; otherwise it stops the spray. Each use stamps the world time, and IsActivated places the
 * shower's water demand and then checks that time against RunOnMinutes.
 */
#include "world/facilities/shower_head.h"

#include "world/facilities/water_system.h"
#include "world/render_queries.h"
#include "world/world.h"
#include "world/world_access.h"

void ShowerHead::Update(float dt)
{
    WorldObject::Update(dt);
    if (!IsActivated())
    {
        m_spray.Stop();
        return;
    }
    m_spray.Spray(*this);
    World* world = TheWorld();
    if (world->m_effectsSystem)
        CreateShowerSpray(*world->m_effectsSystem, m_pos, m_or);
}

void ShowerHead::NotifyUsedAsNeedProvider(const std::string& /*need*/)
{
    m_lastUse = TheWorld()->m_timeIndex;
}

bool ShowerHead::IsActivated()
{
    World* world = TheWorld();
    // The demand goes on the cell even while nobody washes, as the network
    // shows every consumer's need.
    const bool served = world->m_waterSystem->RequireWater(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y),
                                                           WaterSystem::ConsumerDemand);
    // RequireWater is called before this test, so the demand is placed whatever the time check
    // gives. Example: used at 10.0, the shower runs up to 11.0 and then stops.
    return served && world->m_timeIndex - m_lastUse <= RunOnMinutes;
}
