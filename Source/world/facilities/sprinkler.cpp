/*
 * Sprinkler that checks for fires within SearchRange on a randomised timer. While its last look
 * found a fire and the water network serves its cell, it sprays and adds healing puffs at small
 * random offsets. The timer and the active flag are registered data.
 */
#include "world/facilities/sprinkler.h"

#include "math/random.h"
#include "tosser/llist.h"
#include "world/facilities/water_system.h"
#include "world/render_queries.h"
#include "world/world.h"
#include "world/world_access.h"

Sprinkler::Sprinkler()
{
    m_registry.RegisterData("Timer", &m_timer);
    m_registry.RegisterData("Active", &m_active);
    m_timer = g_random.frand(LookIntervalSpread);
}

void Sprinkler::Update(float dt)
{
    WorldObject::Update(dt);
    m_timer -= dt;
    // The look comes before the water check, so a fire found now starts the spray in this same
    // update.
    if (m_timer <= 0.0f)
        LookForFires();

    World* world = TheWorld();
    // Without water there is no spray, and no sound of one.
    if (!m_active || !world->m_waterSystem->RequireWater(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y),
                                                         WaterSystem::ConsumerDemand))
    {
        m_spray.Stop();
        return;
    }
    m_spray.Spray(*this);
    if (world->m_effectsSystem)
    {
        const float dx = g_random.sfrand(PuffSpread);
        const float dy = g_random.sfrand(PuffSpread);
        CreateHealing(*world->m_effectsSystem, m_pos + Vector2(dx, dy));
    }
}

void Sprinkler::LookForFires()
{
    LList<ObjectId> fires;
    TheWorld()->GetNearbyObjects(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y), SearchRange, fires, TypeFire);
    m_active = fires.Size() > 0;
    // The next look comes at least LookInterval seconds away, plus a random part of up to the
    // spread.
    m_timer = LookInterval + g_random.frand(LookIntervalSpread);
}
