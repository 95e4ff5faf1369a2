#include "world/people/entity.h"

#include "world/grid_navigation_system.h"
#include "world/people/guard.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"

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
    m_registry.ProvideEnum("Equipment", MaterialLibrary::NumEquipment, MaterialLibrary::s_equipmentNames);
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

void Entity::ClearRouting()
{
    m_routeId.SetInvalid();
}

int Entity::DetermineRoutingFlags() const
{
    using Nav = GridNavigationSystem;
    const bool guardFamily = m_type == TypeEntityGuard || m_type == TypeEntityRiotGuard ||
                             m_type == TypeEntityParamedic || m_type == TypeEntityFireman;
    const Guard* guard =
        m_type == TypeEntityGuard || m_type == TypeEntityRiotGuard ? dynamic_cast<const Guard*>(this) : nullptr;
    const bool followsOrders = guard && guard->m_playerOrderTimer > 0.0f;
    const Prisoner* prisoner = m_type == TypeEntityPrisoner ? dynamic_cast<const Prisoner*>(this) : nullptr;

    int flags = 0;
    if (guardFamily)
        flags |= followsOrders ? Nav::FlagGuardDoors | Nav::FlagPriority : Nav::FlagGuardDoors;
    if (IsStaff(m_type))
        flags |= Nav::FlagStaffDoors;
    // Nobody is released yet: prisoners have no sentence to serve out.
    if (!prisoner)
        flags |= Nav::FlagStaffOnlyZone;
    if (m_type == TypeEntityRiotGuard && followsOrders)
        flags |= Nav::FlagEnterDominated;
    if (m_type == TypeEntityWorkman || m_type == TypeEntityGardener || m_type == TypeEntityFireman)
        flags |= Nav::FlagAvoidIndoors;
    if (prisoner && prisoner->IsMisbehaving())
        flags |= Nav::FlagDoorsDouble | Nav::FlagStaffOnlyZone;
    return flags;
}
