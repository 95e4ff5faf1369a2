/*
 * Works out damage taken and one update of attacking a target. UpdateAttacking chases a distant
 * target by route, and once within reach it edges round the target, picking new spots with
 * CircleTarget and landing blows through Strike. Strike calls the target's Damage, which scales
 * the blow by toughness, makes blood and sounds, notifies the penalty system and the victim's
 * AttackedBy, and destroys the entity once dead. The single m_attackTimer does two jobs: while
 * chasing it paces route replanning, and within reach it is the recharge time between blows.
 */
#include <algorithm>
#include <cmath>

#include "debug/debug_utils.h"
#include "math/random.h"
#include "sound/sound_system.h"
#include "world/facilities/door.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/people/thermometer.h"
#include "world/people/entity.h"
#include "world/people/thermometer.h"
#include "world/render_queries.h"
#include "world/security/contraband_system.h"
#include "world/security/contraband_tracker.h"
#include "world/security/escape_map.h"
#include "world/security/misconduct_system.h"
#include "world/work/penalty_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Each fifth of the damage scale crossed makes a cry and a big splat.
constexpr float DamageBands = 5.0f;
constexpr float BandSplatScale = 1.5f;
constexpr float HitSplatScale = 10.0f;

// Fighting distances: a blow reaches this far; beyond the long chase the
// route is replanned only now and then.
constexpr float MeleeReach = 2.0f;
constexpr float LongChase = 10.0f;
constexpr float LongChaseReplan = 5.0f;
constexpr float ShortChaseReplan = 2.5f;
constexpr float ChaseSpeed = 1.2f;
constexpr float MeleeStepSpeed = 0.4f;
// Circling: a turn of up to this many radians per cell of distance, and a
// spot this far out from the target.
constexpr float CircleTurnPerCell = 0.15708f;
constexpr float CircleBase = 0.6f;
constexpr float CircleSpread = 0.1f;
constexpr float CircleScale = 2.0f;
constexpr float HurtBackOff = 5.0f;
// Blows land within this share of the weapon's power of it.
constexpr float StrikeSpread = 0.2f;
constexpr float KeyTurnTime = 2.0f;
// The contraband category of weapons.
constexpr int WeaponsCategory = 1;
}  // namespace

float Entity::EffectiveToughness(int type, float toughness)
{
    // Anything not above zero, negative values included, gives 1, so Damage always divides by a
    // positive number.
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
    // Example: damage 0.3 hit for 0.5 with toughness 2 becomes 0.3 + 0.25 = 0.55; the clamp keeps
    // the result between 0 and 1, so a negative amount heals no lower than zero.
    m_damage = std::clamp(m_damage + amount / toughness, 0.0f, DeadDamage);

    World* world = TheWorld();
    // With no attacker the splat has no direction.
    Vector2 direction = attacker ? m_pos - attacker->m_pos : Vector2();
    float splat = HitSplatScale * amount / toughness;
    // Example: going from 0.35 to 0.45 moves from band floor(1.75) = 1 to floor(2.25) = 2, so a
    // cry plays and the splat is 1.5 × 0.45 = 0.675 instead of 10 × 0.1 = 1.
    if (std::floor(before * DamageBands) != std::floor(m_damage * DamageBands))
    {
        TriggerSound("Damage");
        splat = BandSplatScale * m_damage;
    }
    CreateBloodSplat(*world->m_effectsSystem, m_pos, direction, splat);

    // The second argument is true only for a prisoner downed by someone who is not a prisoner.
    if (IsIncapacitated() && IsEquipped())
        DropEquipment(false, m_type == TypeEntityPrisoner && attacker && attacker->m_type != TypeEntityPrisoner);
    // Only the blow that crosses BrokenDamage plays this; later blows on a broken body do not.
    if (before < BrokenDamage && m_damage >= BrokenDamage)
        TriggerSound("KnockedOut");
    world->m_penaltySystem->NotifyInjury(this, attacker);
    if (attacker)
        AttackedBy(attacker);
    if (IsDead())
    {
        // In a riot deaths go unmarked by the sound of one.
        if (!world->m_thermometer->IsRiotUnderway())
        {
            TriggerSound("Killed");
            if (g_soundSystem)
                g_soundSystem->TriggerEvent("_World", "Death");
        }
        world->m_thermometer->Notify(Thermometer::FactorRecentDeaths);
        // After this, the IsDead check at the top turns every further Damage call away.
        Destroy();
    }
}

void Entity::UpdateAttacking(float dt, WorldObject* target)
{
    AppReleaseAssert(target != nullptr, "targetObject");
    World* world = TheWorld();
    const float distance = (target->m_pos - m_pos).Mag();
    // Beyond melee reach the attacker only walks; no blow is tried this update.
    if (distance > MeleeReach)
    {
        // Closing in: far off a route now and then, nearer whenever the
        // straight line is lost.
        m_dest = target->m_pos;
        m_attackTimer -= dt;
        const bool far = distance > LongChase;
        // Example: at 12 cells (far) the route is replanned only when the timer runs out, then
        // every 5; at 6 cells it is also replanned whenever the straight line is lost, and the
        // timer restarts at 2.5.
        if (m_attackTimer <= 0.0f ||
            (!far && !world->m_navigationSystem->IsDirectWalkable(m_pos, target->m_pos, this)))
        {
            PlotRouteToDestination();
            m_attackTimer = far ? LongChaseReplan : ShortChaseReplan;
        }
        WalkTowardsDestination(dt, ChaseSpeed, Vector2());
        return;
    }

    const bool direct = world->m_navigationSystem->IsDirectWalkable(m_pos, target->m_pos, this);
    EscapeMap& escape = *world->m_escapeMap;
    // Within reach, a route is planned when the straight line is blocked or the two cells carry
    // different door values in the escape map.
    if (!direct || escape.GetValue(static_cast<int>(target->m_pos.x), static_cast<int>(target->m_pos.y))->m_doors !=
                       escape.GetValue(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y))->m_doors)
        PlotRouteToDestination();
    const bool arrived = WalkTowardsDestination(dt, MeleeStepSpeed, target->m_pos);
    // Faces the target; at zero distance the facing is kept rather than divided by zero.
    if (distance > 0.0f)
        m_or = (target->m_pos - m_pos) / distance;
    m_attackTimer -= dt;

    // A new spot is picked when the timer runs out or the last spot is reached, but a blow comes
    // only on the timer; Strike sets the timer again, except on a blocked line, where it stays run
    // out and the blow is tried next update.
    if (m_attackTimer <= 0.0f || arrived)
        CircleTarget(*target, distance);
    if (m_attackTimer <= 0.0f)
        Strike(*target, direct);
}

void Entity::CircleTarget(const WorldObject& target, float distance)
{
    Vector2 away = m_pos - target.m_pos;
    // When standing exactly on the target the direction (0, 1) is used.
    away = away.Mag() > 0.0f ? away.Normalise() : Vector2(0.0f, 1.0f);
    away.Rotate(g_random.sfrand(distance * CircleTurnPerCell));
    // A dog gets length zero, so its spot is the target's own position.
    float length = m_type == TypeEntityDog ? 0.0f : (CircleBase + g_random.frand(CircleSpread)) * CircleScale;
    // The more hurt fighter backs off further.
    if (auto* victim = dynamic_cast<const Entity*>(&target); victim && m_damage > victim->m_damage)
        length *= (m_damage - victim->m_damage) * HurtBackOff + 1.0f;
    Vector2 spot = target.m_pos + away * length;
    // Only a spot that passes the movement check is taken; releasing the route makes the next walk
    // plan one to it.
    if (CheckValidMovement(spot, true))
    {
        m_dest = spot;
        ClearRouting();
    }
}

void Entity::Strike(WorldObject& target, bool direct)
{
    World* world = TheWorld();
    auto* prisoner = m_type == TypeEntityPrisoner ? dynamic_cast<Prisoner*>(this) : nullptr;
    // An unarmed prisoner draws a hidden weapon: its type becomes his equipment and the hidden
    // item is removed.
    if (prisoner && m_equipment == 0)
    {
        if (ContrabandTracker* hidden = world->m_contrabandSystem->IsCarrying(prisoner, WeaponsCategory))
        {
            m_equipment = hidden->m_itemType;
            hidden->Remove();
        }
    }
    int weapon = m_equipment;
    // Equipment without attack power strikes as fists.
    if (MaterialLibrary::GetEquipment(weapon).m_attackPower <= 0.0f)
        weapon = MaterialLibrary::EquipmentFists;
    const EquipmentTemplate& blade = MaterialLibrary::GetEquipment(weapon);

    // The keys are checked against what he holds, not the weapon chosen above; with keys a door is
    // opened instead of hit.
    if (m_equipment == MaterialLibrary::EquipmentJailKeys && IsDoor(target.m_type))
    {
        if (auto* door = dynamic_cast<Door*>(&target))
            door->ForceOpenWithKey();
        m_attackTimer = KeyTurnTime;
        return;
    }
    // A blocked line holds the blow for the first moment it clears.
    if (!direct)
        return;

    // Kept so the misconduct system is told the damage actually added, after the target's
    // clamping.
    const float before = target.m_damage;
    const float power = blade.m_attackPower;
    if (power > 0.0f)
        target.Damage(g_random.nrand(power, StrikeSpread * power), this);
    TriggerSound("Exertion");
    if (g_soundSystem)
    {
        const std::string attack = "Attack_" + blade.m_name;
        g_soundSystem->TriggerEvent("_Tools", attack.c_str(), Vector3(m_pos.x, m_pos.y, 0.0f));
        if (IsEntity(target.m_type))
        {
            const std::string hit = "HitBy_" + blade.m_name;
            g_soundSystem->TriggerEvent("_Tools", hit.c_str(), Vector3(target.m_pos.x, target.m_pos.y, 0.0f));
        }
    }
    // The time of the blow just made, in the world's time index.
    m_lastAttackTime = static_cast<float>(world->m_timeIndex);
    const float recharge = blade.m_rechargeTime;
    // Hurt fighters strike more slowly.
    m_attackTimer = std::max(0.0f, (recharge - 0.5f * g_random.frand(recharge)) * (1.0f + m_damage));
    if (prisoner)
        world->m_misconductSystem->NotifyDamaged(prisoner, &target, target.m_damage - before);
}
