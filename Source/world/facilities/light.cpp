/*
 * While on, the lamp feeds full strength into the light map at its cell every update.
 */
#include "world/facilities/light.h"

#include "world/facilities/light_map.h"
#include "world/world.h"
#include "world/world_access.h"

void Light::Update(float dt)
{
    Electrical::Update(dt);
    if (m_on)
        TheWorld()->m_lightMap->ProvideLight(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y), 1.0f);
}
