#include <algorithm>
#include <cmath>

#include "debug/debug_utils.h"
#include "sound/sound_system.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/people/thermometer.h"
#include "world/render_queries.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Each fifth of the damage scale crossed makes a cry and a big splat.
constexpr float DamageBands = 5.0f;
constexpr float BandSplatScale = 1.5f;
constexpr float HitSplatScale = 10.0f;

void TriggerOn(const WorldObject& object, const char* event)
{
    if (g_soundSystem)
        g_soundSystem->TriggerEvent(object.GetSoundObjectId(), event);
}
}  // namespace

float Entity::EffectiveToughness(int type, float toughness)
{
    if (toughness > 0.0f)
        return toughness;
    // A zero toughness would make every blow infinite.
    AppDebugOut("Object type %d has toughness %g: counted as 1\n", type, static_cast<double>(toughness));
    return 1.0f;
}

void Entity::Damage(float amount, Entity* attacker)
{
    if (IsDead())
        return;
    const float toughness = EffectiveToughness(m_type, MaterialLibrary::GetObject(m_type).m_toughness);
    const float before = m_damage;
    m_damage = std::clamp(m_damage + amount / toughness, 0.0f, DeadDamage);

    World* world = TheWorld();
    Vector2 direction = attacker ? m_pos - attacker->m_pos : Vector2();
    float splat = HitSplatScale * amount / toughness;
    if (std::floor(before * DamageBands) != std::floor(m_damage * DamageBands))
    {
        TriggerOn(*this, "Damage");
        splat = BandSplatScale * m_damage;
    }
    CreateBloodSplat(*world->m_effectsSystem, m_pos, direction, splat);

    if (IsIncapacitated() && IsEquipped())
        DropEquipment(false, m_type == TypeEntityPrisoner && attacker && attacker->m_type != TypeEntityPrisoner);
    if (before < BrokenDamage && m_damage >= BrokenDamage)
        TriggerOn(*this, "KnockedOut");
    if (attacker)
        AttackedBy(attacker);
    if (IsDead())
    {
        // In a riot deaths go unmarked by the sound of one.
        if (!world->m_thermometer->IsRiotUnderway())
        {
            TriggerOn(*this, "Killed");
            if (g_soundSystem)
                g_soundSystem->TriggerEvent("_World", "Death");
        }
        world->m_thermometer->Notify(Thermometer::FactorRecentDeaths);
        Destroy();
    }
}
