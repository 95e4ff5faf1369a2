#include "world/people/entity.h"

#include <algorithm>

#include "math/random.h"
#include "sound/sound_system.h"
#include "world/grid_navigation_route.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/render_queries.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Above this damage an entity bleeds.
constexpr float BleedingDamage = 0.5f;
constexpr float BleedRate = 0.2f;
// Walking makes a wound bleed more: one tenth more per cell per minute.
constexpr float BleedWalkFactor = 0.1f;
constexpr float DeadBleedFactor = 0.5f;
// A body that is not an actor's stops bleeding almost at once.
constexpr float DeadBodyBleedFactor = 0.1f;
constexpr float HealRate = 0.0001f;
// People who have nearly arrived are not pushed off their spot.
constexpr float UnpushedNearDestination = 0.7f;
constexpr float MaxCellCondition = 100.0f;
}  // namespace

Entity::Entity()
{
    m_registry.RegisterCategory("Entity");
    m_registry.RegisterData("Vel", &m_vel);
    m_registry.RegisterData("Dest", &m_dest);
    m_registry.RegisterData("AiSetTarget", &m_aiSetTarget);
    m_registry.RegisterData("AiWalkSpeed", &m_aiWalkSpeed);
    m_registry.RegisterData("AttackTimer", &m_attackTimer);
    m_registry.RegisterData("Equipment", &m_equipment);
    m_registry.RegisterData("Hostage", &m_hostage);
    m_registry.RegisterData("Shackled", &m_shackled);
    m_registry.RegisterData("JobId", &m_jobId);
    m_carrying.RegisterData(m_registry, "Carrying");
    m_attacker.RegisterData(m_registry, "Attacker");
    m_station.RegisterData(m_registry, "Station");
    m_registry.RegisterData("AiFacing", &m_aiFacing);
    m_registry.ProvideEnum("Equipment", MaterialLibrary::NumEquipment, MaterialLibrary::s_equipmentNames);
}

Entity::~Entity()
{
    YieldJob();
}

void Entity::Initialise()
{
    // The object's own Initialise has already played "Begin" on it.
    WorldObject::Initialise();
    // An actor's saved scripted move resumes where it left off.
    if (m_type == TypeEntityActor && m_aiSetTarget)
        AiSetsTarget(m_dest.x, m_dest.y, m_aiFacing.x, m_aiFacing.y, m_aiWalkSpeed);
}

void Entity::Destroy()
{
    WorldObject::Destroy();
    m_carrying.SetInvalid();
}

float Entity::BleedChance(float dt) const
{
    if (m_damage <= BleedingDamage)
        return 0.0f;
    float chance = dt * BleedRate * ((m_damage - BleedingDamage) * 2.0f) * (m_vel.Mag() * BleedWalkFactor + 1.0f);
    if (IsDead())
    {
        chance *= DeadBleedFactor;
        if (m_type != TypeEntityActor)
            chance *= DeadBodyBleedFactor;
    }
    return chance;
}

void Entity::Update(float dt)
{
    TheWorld()->m_navigationSystem->PrefetchRoute(m_routeId);
    WorldObject::Update(dt);
    m_blocked = std::clamp(m_blocked - dt, 0.0f, MaxBlocked);

    if (m_loaded)
    {
        m_vel.Zero();
        m_dest.Zero();
        return;
    }

    World* world = TheWorld();
    if (m_damage > BleedingDamage)
    {
        if (BleedChance(dt) > g_random.frand())
            CreateBloodPool(*world->m_effectsSystem, m_pos, m_damage);
        if (!IsDead())
            m_damage = std::max(m_damage - dt * HealRate, 0.0f);
    }

    if (m_attacker.IsValid())
    {
        m_attackedTime += dt;
        if (m_attackedTime >= AttackerMemory)
            m_attacker.SetInvalid();
    }

    WearFloor(dt);

    if (!UpdateHeld())
        return;

    if (m_aiSetTarget)
        UpdateScriptedMove(dt);
    UpdateCarrying(dt);

    world->m_navigationSystem->PrefetchWaypoints(m_routeId);
    bool hasDest = m_dest.x != 0.0f || m_dest.y != 0.0f;
    if (!hasDest || (m_pos - m_dest).Mag() > UnpushedNearDestination)
        PushFromOtherEntities(dt);
}

void Entity::WearFloor(float dt)
{
    World* world = TheWorld();
    float speed = std::min(m_vel.Mag(), 1.0f);
    int x = GridNavigationSystem::CellCoordinate(m_pos.x);
    int y = GridNavigationSystem::CellCoordinate(m_pos.y);
    if (world->m_enabledDecay && speed > 0.0f && world->ValidCell(x, y))
    {
        WorldCell* cell = world->GetCell(x, y);
        cell->m_condition = std::clamp(cell->m_condition - speed * dt, 0.0f, MaxCellCondition);
    }
    // "Vel" is the velocity of this update's step: someone who stops walking
    // stands still, rather than wearing the floor at his last pace.
    m_vel.Zero();
}

bool Entity::UpdateHeld()
{
    if (m_hostage > 0)
    {
        --m_hostage;
        return false;
    }
    if (IsIncapacitated())
    {
        m_or.Set(0.0f, 1.0f);
        if (IsCarryingSomething())
            Drop(true);
        if (IsEquipped())
            DropEquipment(false, false);
        return false;
    }
    return true;
}

void Entity::UpdateScriptedMove(float dt)
{
    GridNavigationSystem* nav = TheWorld()->m_navigationSystem.get();
    if (!HasRoute() && !nav->IsDirectWalkable(m_pos, m_dest, this))
        PlotRouteToDestination();
    // A search that found no way gives no direction to walk in, ever: the
    // move ends where he stands, so that whoever sent him may send him on.
    const GridNavigationRoute* route = nav->GetRoute(m_routeId);
    bool noWay = route && route->m_state == GridNavigationRoute::StateDone &&
                 route->m_result != GridNavigationRoute::ResultFound;
    if (noWay)
    {
        m_dest.Zero();
    }
    else
    {
        if (!WalkTowardsDestination(dt, m_aiWalkSpeed, Vector2()))
            return;
        if (m_aiFacing.x != 0.0f || m_aiFacing.y != 0.0f)
            m_or = m_aiFacing;
    }
    ClearRouting();
    m_aiSetTarget = false;
    m_aiFacing.Zero();
}

void Entity::NotifyLoadedInto(const ObjectId& container)
{
    WorldObject::NotifyLoadedInto(container);
    ClearRouting();
    m_dest.Zero();
    m_vel.Zero();
}

void Entity::NotifyCarried(const ObjectId& carrier)
{
    WorldObject::NotifyCarried(carrier);
    // Being picked up ends a scripted walk.
    if (m_aiSetTarget)
    {
        ClearRouting();
        m_aiSetTarget = false;
        m_dest.Zero();
    }
}

void Entity::PlayerSetsTarget(float /*x*/, float /*y*/, const ObjectId& /*target*/)
{
}

void Entity::NotifyLockdown()
{
    ClearRouting();
    m_aiSetTarget = false;
    m_dest.Zero();
    m_vel.Zero();
}

void Entity::AttackedBy(Entity* attacker)
{
    if (!attacker)
        return;
    m_attacker = attacker->m_id;
    m_attackedTime = 0.0f;
}

void Entity::IntimidatedBy(Entity* /*intimidator*/)
{
}

void Entity::NotifyHostage(Entity* taker)
{
    m_hostage = HostageUpdates;
    if (!taker || IsDead() || IsIncapacitated() || IsBeingCarried())
        return;
    Vector2 towards = taker->m_pos - m_pos;
    if (towards.MagSquared() > 0.0f)
        m_or = towards.Normalise();
}

void Entity::TriggerSound(const char* event) const
{
    if (g_soundSystem)
        g_soundSystem->TriggerEvent(GetSoundObjectId(), event);
}
