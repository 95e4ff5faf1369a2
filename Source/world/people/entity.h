#pragma once

#include <string>

#include "world/world_object.h"

class Colour;
class WorkQueueItem;

// The base of every person and animal: movement along routes, carrying, a
// job, fighting and damage. Other objects are held only by id and looked up
// each time; a stale id counts as absent.
class Entity : public WorldObject
{
public:
    static constexpr float DeadDamage = 1.0f;
    // Blocked time: each failed route or refused step adds one; at least
    // one stops walking, and it never grows past the limit.
    static constexpr float BlockedStep = 1.0f;
    static constexpr float MaxBlocked = 5.0f;
    // Updates a new hostage stays frozen.
    static constexpr int HostageUpdates = 5;
    // Game minutes an attacker is remembered.
    static constexpr float AttackerMemory = 10.0f;

    Entity();
    ~Entity() override;

    void Initialise() override;
    void Update(float dt) override;
    void Destroy() override;
    void NotifyLoadedInto(const ObjectId& container) override;
    void NotifyCarried(const ObjectId& carrier) override;
    // Torch, route debug and hostage mark; drawn by the renderer
    // (render/entity_overlays.cpp), as is RenderStatBar.
    void RenderEffects() override;
    // Raises "Damage" by amount / toughness (entity_fighting.cpp); dead stays dead.
    void Damage(float amount, Entity* attacker) override;
    Entity* AsPerson() override { return this; }
    const Entity* AsPerson() const override { return this; }
    // One update of closing in on and striking the target (never null).
    void UpdateAttacking(float dt, WorldObject* target);
    // What a blow is divided by: the template's toughness, or one (with a
    // log line) where the data gives none that is positive.
    static float EffectiveToughness(int type, float toughness);

    // Virtual operations Entity adds, in slot order.
    virtual void PlayerSetsTarget(float x, float y, const ObjectId& target);
    virtual void NotifyLockdown();
    virtual void AttackedBy(Entity* attacker);
    virtual void IntimidatedBy(Entity* intimidator);

    // One labelled bar of the needs overlay, value 0 to 1, in world units;
    // with a width of 0 or less it grows leftwards from x.
    void RenderStatBar(float x, float y, float w, float h, const std::string& label, float value, bool steady);
    // The debug view's line to whom he is after and a ring round him, when
    // the id resolves (render/entity_overlays.cpp).
    void RenderTargetMark(const ObjectId& target, const Colour& colour) const;

    // Plays the event of this person's own sounds on him.
    void TriggerSound(const char* event) const;

    // Freezes the entity for a few updates, facing the taker.
    void NotifyHostage(Entity* taker);

    // --- state ---------------------------------------------------------------
    bool IsDead() const { return m_damage >= DeadDamage; }
    bool IsIncapacitated() const { return IsBroken(); }
    // Carried by someone or loaded into something (a vehicle, a bed).
    bool IsBeingCarried() const { return m_loaded || (m_carrierId.IsValid() && m_carried > 0); }
    bool IsCarryingSomething() const { return m_carrying.IsValid(); }
    bool IsEquipped() const { return m_equipment != 0; }
    // Whether the held equipment shows in his hands: staff carry theirs
    // tucked away until they are at work with it (entity_jobs.cpp).
    bool IsEquipmentVisible() const;
    bool IsHostage() const { return !IsDead() && m_hostage > 0; }
    bool HasRoute() const { return m_routeId.IsValid(); }
    bool HasDestination() const { return (m_dest.x != 0.0f || m_dest.y != 0.0f) && m_routeId.IsValid(); }
    // The chance of leaving a blood pool in one update of dt.
    float BleedChance(float dt) const;

    // --- movement and routing (entity_movement.cpp) -----------------------------
    // Cells per unit of dt for a requested speed factor.
    float CalculateActualMoveSpeed(float dt, float speed) const;
    // The route finder's flags for this person (GridNavigationSystem::RoutingFlag).
    int DetermineRoutingFlags() const;
    // Makes sure a route to "Dest" is held or queued; false when the held
    // route there has failed.
    bool PlotRouteToDestination();
    bool PlotRouteToRoomType(int zoneType);
    // Releases the held route.
    void ClearRouting();
    // One step towards "Dest"; true on arrival.
    bool WalkTowardsDestination(float dt, float speed, const Vector2& faceTarget);
    bool CheckValidMovement(const Vector2& to, bool countBlock);
    // The same with this person's routing flags worked out already, for
    // callers that check many steps in one update.
    bool CheckValidMovement(const Vector2& to, bool countBlock, int flags);
    void PushFromOtherEntities(float dt);
    Vector2 ApplyFlocking(const Vector2& direction, float weight);
    // A scripted move to (x, y), facing (faceX, faceY) on arrival; a negative
    // speed places the entity there at once.
    void AiSetsTarget(float x, float y, float faceX, float faceY, float speed);

    // --- positioning behaviours (entity_positioning.cpp) --------------------------------------
    // Picks somewhere near to idle, on this side of closed doors; always true.
    bool SearchForIdleWander();
    // Goes to a room of the zone type and strolls about in it; false when
    // none can be reached.
    bool HangOutInRoom(int zone, float dt, float speed);
    // Mills about the sector of the held station; false when the sector has
    // gone (the station is dropped) or has no empty cell.
    bool HangAroundAtStation(float dt);
    // Claims a vacant station; false when none is vacant.
    bool SearchForStation();
    // True when the cell's danger reaches the threshold; a step away from it
    // is taken where there is one.
    bool EvadeDanger(float dt, float threshold);
    // Walks to the road exit at the bottom of the map; true on arrival.
    bool UpdateLeaving(float dt);
    // Not a wall and not blocked for this person by what stands in it.
    bool IsStandingCell(int x, int y);

    // --- jobs and carrying (entity_jobs.cpp) ----------------------------------------
    // Asks the work queue for a job; true when one was given.
    bool SearchForJob();
    // Reports the held job as failed (reason -1: given up) and lets go of it.
    void FailJob(int reason, bool retry);
    // Gives the job back to the queue without recording a failure.
    void YieldJob();
    // The held job to work on this update; null when its id has gone stale
    // (it is dropped) or he is stuck (it fails, to be tried again).
    WorkQueueItem* WorkableJob();
    // One update of work on the held job: fetch its object, walk there, work.
    void PerformJob(float dt);
    void Pickup(const ObjectId& id);
    // With settle the dropped thing is pushed out of walls and offered to
    // the work queue.
    void Drop(bool settle);
    void UpdateCarrying(float dt);
    // Boxes, piles and garbage: what a workman hauls, with its sounds.
    static bool IsHaul(int type);
    // The loose equipment left behind, or the invalid id.
    ObjectId DropEquipment(bool discard, bool autoRemove);

    // --- fields, in registration order where saved ----------------------------------
    ObjectId m_routeId;    // not saved
    float m_blocked = 0.0f;  // not saved
    int m_hostage = 0;
    ObjectId m_attacker;
    float m_attackTimer = 0.0f;
    float m_attackedTime = 0.0f;  // not saved
    bool m_aiSetTarget = false;
    float m_aiWalkSpeed = 1.0f;
    // The facing a scripted move ends with; zero keeps the facing. Saved, so
    // that a move resumed after loading still ends facing the right way.
    Vector2 m_aiFacing;
    Vector2 m_dest;  // (0, 0) means none
    int m_equipment = 0;
    bool m_shackled = false;
    Vector2 m_vel;  // of this update's step; zero while not walking
    float m_lastAttackTime = 0.0f;  // not saved
    ObjectId m_carrying;
    int m_jobId = -1;
    // A sector's guard post or job slot: the slot number in the unique-id
    // place and the sector id in the index place.
    ObjectId m_station;

private:
    // Picks a new spot around the target to strike from.
    void CircleTarget(const WorldObject& target, float distance);
    // A blow at the target, or the key turned in a door.
    void Strike(WorldObject& target, bool direct);
    // The fetch phase of PerformJob; true when this update's work ends there.
    bool FetchJobObject(WorkQueueItem& job, float dt);
    // Takes one item off the carried pile to carry, leaving the rest.
    void CarryOneFromStack(WorkQueueItem& job);
    // The Update steps after the floor wear; false when the update ends early.
    bool UpdateHeld();
    void UpdateScriptedMove(float dt);
    void WearFloor(float dt);
};
