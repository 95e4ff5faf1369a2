/*
 * Wets the floor cell under the owner through the world's water system each time it sprays, and
 * holds one spray sound group, which Stop and the destructor release.
 */
#include "world/facilities/water_spray.h"

#include "sound/sound_system.h"
#include "world/facilities/water_system.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

WaterSpray::~WaterSpray()
{
    Stop();
}

void WaterSpray::Spray(const WorldObject& owner)
{
    // Truncation picks the cell, so (3.7, 5.2) leaks into (3, 5); no leak sound is asked for.
    TheWorld()->m_waterSystem->LeakWater(static_cast<int>(owner.m_pos.x), static_cast<int>(owner.m_pos.y), FloorLeak,
                                         false);
    if (g_soundSystem && m_soundGroup == -1)
        m_soundGroup = g_soundSystem->TriggerEvent(owner.GetSoundObjectId(), "WaterSpray");
}

void WaterSpray::Stop()
{
    if (g_soundSystem && m_soundGroup != -1)
        g_soundSystem->StopAllSounds(m_soundGroup, false);
    m_soundGroup = -1;
}
