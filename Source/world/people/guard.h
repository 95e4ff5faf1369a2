#pragma once

#include "world/people/entity.h"
#include "world/security/gang_influencer.h"
#include "world/security/patrol_controller.h"

class Prisoner;
class WorkQueueItem;

// Guards and riot guards (and, through DogHandler, dog handlers): they watch
// for misbehaving prisoners and subdue them, do the queue's security jobs,
// hold stations and patrols, obey the player's move orders and carry the
// jail keys.
class Guard : public Entity
{
public:
    // dt between a guard's searches for a station, patrol and job: this
    // plus up to one more.
    static constexpr float SearchInterval = 3.0f;
    // dt between two look-outs for misbehaving prisoners.
    static constexpr float LookOutInterval = 2.0f;
    // New guards spread their first look-outs over this much dt.
    static constexpr float FirstLookOutSpread = 5.0f;
    // How far he looks out where the prisoners hold the sector, and elsewhere.
    static constexpr float PrisonerSectorLookOut = 5.0f;
    static constexpr float LookOut = 10.0f;
    // A prisoner with more attackers than this is left to them.
    static constexpr int MaxAttackersOfTarget = 2;
    // dt he keeps to the spot the player sent him to.
    static constexpr float PlayerOrderHold = 30.0f;
    // Within this of a subdued prisoner he punishes and shackles him (a dog
    // handler must come closer).
    static constexpr float SubdueReach = 2.0f;
    static constexpr float HandlerSubdueReach = 1.0f;
    // Guard influence spreads this far around him.
    static constexpr int InfluenceRadius = 8;

    static constexpr const char* MoveOrderEvent = "MoveOrderIssued";
    static constexpr const char* AlertBeginEvent = "AlertBegin";
    static constexpr const char* AlertEndEvent = "AlertEnd";
    static constexpr const char* DropKeysEvent = "DropKeys";
    static constexpr const char* EscapeEvent = "TunnelPrisonerEscape";

    Guard();

    // A guard takes one of three looks, by his serial number.
    void Initialise() override;
    void Update(float dt) override;
    // The order's spot and route (render/guard_overlays.cpp).
    void RenderPreEffects() override;
    // In the debug view, the prisoner he deals with (render/guard_overlays.cpp).
    void RenderEffects() override;
    // The player's move order: station, patrol, job, load and target are given up.
    void PlayerSetsTarget(float x, float y, const ObjectId& target) override;

    // Walks to the ordered spot; the order is dropped on arrival, when no
    // route reaches it or when he is stuck.
    void FollowPlayerOrders(float dt);
    // He walks to the player's spot now (the route finder's priority).
    bool FollowingPlayerOrders() const;
    // Picks a misbehaving prisoner in sight to deal with; false for none.
    bool SearchForMisbehavior();
    // One update of dealing with the prisoner: menace or strike him while he
    // misbehaves, punish and shackle him once he gives up.
    void Update_Active(float dt);
    // One update of menacing the prisoner (never null) without a blow.
    void Update_Intimidating(float dt, Entity* prisoner);
    // One update of the held escort, search, punishment or door job
    // (guard_jobs.cpp).
    void PerformGuardJob(float dt);
    // Attaches him to a free patrol; false when there is none.
    bool SearchForPatrol();
    void FollowPatrol(float dt);
    // Keeps him at his station while the sector grants it.
    void OccupyStation(float dt);
    // The keys fall to the floor, once his hands are empty.
    void DropKeys();
    // Free for anything: nothing holds, busies or places him.
    bool IsIdle() const;
    // How far he looks out from a sector held by the controller (-1 prisoners).
    static float LookOutRadius(int controller);

    float m_timer = 0.0f;
    float m_searchTimer = 0.0f;  // not saved
    ObjectId m_targetObject;     // the prisoner or attacker he deals with
    GangInfluencer m_gang;       // of the staff gang
    PatrolController m_patrol;
    bool m_active = false;  // dealing with an incident
    bool m_hasKeys = true;
    // Set to 1 when a door opens for him; he stands with the keys in his hand
    // while his own update counts it down. Not saved.
    float m_keyUseTimer = 0.0f;
    Vector2 m_playerOrderPos;  // (0, 0) when no order was given
    float m_playerOrderTimer = 0.0f;

private:
    // Update steps 14 to 18, once nothing more urgent holds him.
    void UpdateRoutine(float dt);
    // Searches for a station, patrol and job when his countdown runs out;
    // false when it has not yet.
    bool UpdateSearches();
    // Hangs out in the first of his favourite rooms he can reach; false when
    // he can reach none.
    bool HangOut(float dt);
    // The chance of menacing rather than striking the prisoner.
    float IntimidationChance(const Prisoner& prisoner) const;
    // Lets the subdued prisoner (never null) off or punishes and shackles
    // him, and looks out at once for the next.
    void EndIncident(Prisoner* prisoner);
    void DropTarget();

    // Job steps (guard_jobs.cpp); each true when this update's work ends there.
    bool FetchPrisonerOrObject(WorkQueueItem& job, WorldObject* object, float dt);
    bool CatchDigger(WorkQueueItem& job, WorldObject& object);
    void WorkInPlace(WorkQueueItem& job, WorldObject& object, float dt);
    bool WalkToJob(WorkQueueItem& job, float dt);
    bool OpenDoorAtOnce(WorkQueueItem& job, WorldObject* object);
    void WorkAtJob(WorkQueueItem& job, float dt);
    // The job is done: it leaves the queue and he is free for the next search.
    void FinishJob();
    // After an escort he searches the prisoner he brought, when asked to.
    void TakeFollowingSearch(const ObjectId& prisoner);
    // The walking speed to the job cell: slower with a prisoner in hand, who
    // is shackled off secure ground.
    float EscortSpeed(const WorkQueueItem& job);
};
