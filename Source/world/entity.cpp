/*
 * Registers an entity's movement, combat and job data under the category "Entity". Its hooks stop
 * movement when the entity is loaded into something, carried or locked down.
 */
#include "world/entity.h"

#include "world/material_library.h"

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
    // Loading into a container clears the route, destination and velocity, so nothing keeps moving
    // it.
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

// Plain entities ignore player orders; Actor overrides this.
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
    // The attack time restarts at zero with each new attacker; a null attacker changes nothing.
    m_attackedTime = 0.0f;
}

void Entity::IntimidatedBy(Entity* /*intimidator*/)
{
}

void Entity::ClearRouting()
{
    // Only the route id is invalidated; callers clear the destination and velocity themselves.
    m_routeId.SetInvalid();
}
