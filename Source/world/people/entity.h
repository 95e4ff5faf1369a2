#pragma once

#include "world/world_object.h"

// The base of every person and animal: movement along routes, carrying, a
// job, fighting and damage.
class Entity : public WorldObject
{
public:
    static constexpr float DeadDamage = 1.0f;

    Entity();

    void NotifyLoadedInto(const ObjectId& container) override;
    void NotifyCarried(const ObjectId& carrier) override;

    // Virtual operations Entity adds, in slot order.
    virtual void PlayerSetsTarget(float x, float y, const ObjectId& target);
    virtual void NotifyLockdown();
    virtual void AttackedBy(Entity* attacker);
    virtual void IntimidatedBy(Entity* intimidator);

    bool IsDead() const { return m_damage >= DeadDamage; }
    bool IsIncapacitated() const { return IsBroken(); }
    bool IsCarryingSomething() const { return m_carrying.IsValid(); }

    // Drops the route and the destination.
    void ClearRouting();
    // The route finder's flags for this person (GridNavigationSystem::RoutingFlag).
    int DetermineRoutingFlags() const;

    ObjectId m_routeId;  // not saved
    int m_hostage = 0;
    ObjectId m_attacker;
    float m_attackTimer = 0.0f;
    float m_attackedTime = 0.0f;  // not saved
    bool m_aiSetTarget = false;
    float m_aiWalkSpeed = 1.0f;
    Vector2 m_dest;  // (0, 0) means none
    int m_equipment = 0;
    bool m_shackled = false;
    Vector2 m_vel;
    ObjectId m_carrying;
    int m_jobId = -1;
    // A sector's guard post or job slot: the slot number in the unique-id
    // place and the sector id in the index place.
    ObjectId m_station;
};
