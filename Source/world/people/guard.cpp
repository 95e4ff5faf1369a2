/*
 * Guard behaviour, shared by riot guards and dog handlers, which the code tells apart by m_type.
 * Update works through its cases in order of priority: a key-turning pause, being down, being
 * carried or held or walking to a set target, then gang and influence upkeep, a timed lookout for
 * misbehaving prisoners, striking back at an attacker, an active incident, player orders, a job
 * and finally the routine. An active guard either menaces or strikes his target prisoner, and he
 * ends the incident when the prisoner stops misbehaving. The routine recaptures sectors, sends
 * dismissed riot guards home, runs timed searches, and then picks between hanging out, a station,
 * a patrol or a shuffle on the spot. m_playerOrderTimer keeps a guard from hanging out or
 * wandering for PlayerOrderHold after an order ends.
 */
#include "world/people/guard.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "debug/debug_utils.h"
#include "math/random.h"
#include "math/vector3.h"
#include "profiler/profiler.h"
#include "sound/sound_system.h"
#include "tosser/llist.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/render_queries.h"
#include "world/security/gang_system.h"
#include "world/security/influence_system.h"
#include "world/security/marker_system.h"
#include "world/security/misconduct_system.h"
#include "world/security/patrol_system.h"
#include "world/security/sector_system.h"
#include "world/security/squad_system.h"
#include "world/security/visibility_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Number of looks; a plain guard's m_subType is his serial number modulo this.
constexpr int GuardLooks = 3;
constexpr float OrderReachedDistance = 0.1f;
constexpr float OrderWalkSpeed = 1.0f;
// Standing at his post or where he was sent: a shuffle on the spot.
constexpr float StandingWalkSpeed = 0.1f;
constexpr float HangOutSpeed = 0.5f;
// The guard alert marker raised over a guard under attack.
constexpr int GuardAlertMarker = 0;
// Vandals of these categories are often menaced rather than struck.
constexpr float MinSecIntimidation = 0.5f;
constexpr float NormalIntimidation = 0.25f;

// Menacing: beyond the far distance the chase is replanned now and then,
// within the near one he circles the prisoner and menaces him now and then.
constexpr float MenaceFarDistance = 10.0f;
constexpr float MenaceNearDistance = 2.0f;
constexpr float MenaceReplanInterval = 5.0f;
constexpr float MenaceStepSpeed = 0.4f;
constexpr float MenaceChaseSpeed = 1.2f;
constexpr float CircleBase = 0.75f;
constexpr float MenaceIntervalMean = 4.0f;
constexpr float MenaceIntervalRange = 3.0f;
constexpr float IntimidationStrength = 1.0f;

// Patrols: a slow walk near the next route cell, brisk further off.
constexpr float PatrolNearDistance = 1.5f;
constexpr float PatrolNearSpeed = 0.15f;
constexpr float PatrolSpeed = 1.0f;

// Where an idle guard hangs out, in order of preference.
constexpr int HangOutRooms[] = {MaterialLibrary::ZoneYard, MaterialLibrary::ZoneDeliveries,
                                MaterialLibrary::ZoneSecurity, MaterialLibrary::ZoneHoldingCell,
                                MaterialLibrary::ZoneCanteen};

// Truncation, which equals floor for the non-negative positions on the map.
int CellOf(float coordinate)
{
    return static_cast<int>(coordinate);
}

// Null for a null object or for any type other than prisoner.
Prisoner* AsPrisoner(WorldObject* object)
{
    return object && object->m_type == WorldObject::TypeEntityPrisoner ? dynamic_cast<Prisoner*>(object) : nullptr;
}
}  // namespace

// The lookout timer starts at a random value, so guards made together do not all look out on the
// same update.
Guard::Guard() : m_searchTimer(g_random.frand(FirstLookOutSpread)), m_gang(this), m_patrol(this)
{
    m_equipment = MaterialLibrary::EquipmentBaton;
    m_gang.m_gang = GangSystem::StaffGang;
    m_registry.RegisterCategory("Guard");
    m_registry.RegisterData("Timer", &m_timer);
    m_registry.RegisterData("Active", &m_active);
    m_registry.RegisterData("HasKeys", &m_hasKeys);
    m_registry.RegisterData("PlayerOrderPos", &m_playerOrderPos);
    m_registry.RegisterData("PlayerOrderTimer", &m_playerOrderTimer);
    m_targetObject.RegisterData(m_registry, "TargetObject");
    m_gang.RegisterData(m_registry, "Gang");
    m_patrol.RegisterData(m_registry, "Patrol");
}

void Guard::Initialise()
{
    Entity::Initialise();
    // The look follows his serial number, so that a loaded guard keeps his.
    if (m_type == TypeEntityGuard)
        m_subType = m_id.m_uniqueId % GuardLooks;
}

float Guard::LookOutRadius(int controller)
{
    // Controller -1 uses PrisonerSectorLookOut; any other controller uses LookOut.
    return controller == -1 ? PrisonerSectorLookOut : LookOut;
}

void Guard::Update(float dt)
{
    Entity::Update(dt);
    // While the key turns he does nothing else at all.
    if (m_keyUseTimer > 0.0f)
    {
        // He stands turning the key, drawn with it in his hand.
        m_redraw = true;
        m_keyUseTimer = std::max(0.0f, m_keyUseTimer - dt);
        return;
    }
    if (IsDead() || IsIncapacitated())
    {
        // On going down he drops his keys and leaves any incident.
        if (m_hasKeys)
            DropKeys();
        m_active = false;
        return;
    }
    if (IsBeingCarried() || m_aiSetTarget || IsHostage())
        return;

    World* world = TheWorld();
    if (world->m_enabledGangs)
        m_gang.Update(dt);
    // Guard influence is pushed on every update that gets this far.
    world->m_influenceSystem->PushInfluence(CellOf(m_pos.x), CellOf(m_pos.y), InfluenceCell::TypeGuards,
                                            InfluenceRadius, m_id);

    // A lookout update does nothing else, whether or not it finds anyone, so a new incident starts
    // on the next update.
    if (!m_active)
    {
        m_searchTimer -= dt;
        if (m_searchTimer <= 0.0f)
        {
            if (SearchForMisbehavior())
                TriggerSound(AlertBeginEvent);
            m_searchTimer = LookOutInterval;
            return;
        }
    }

    // An attacker overrides any chosen target, and only plain guards raise the alert marker.
    if (m_attacker.IsValid())
    {
        m_active = true;
        m_targetObject = m_attacker;
        if (m_type == TypeEntityGuard)
            world->m_markerSystem->NotifyActive(m_id, GuardAlertMarker);
    }
    if (m_active)
    {
        Update_Active(dt);
        return;
    }

    // While an order runs, the hold timer stays full; it counts down only once the order is over.
    if (!(m_playerOrderPos == Vector2()))
    {
        FollowPlayerOrders(dt);
        m_playerOrderTimer = PlayerOrderHold;
        return;
    }
    if (m_playerOrderTimer > 0.0f)
        m_playerOrderTimer = std::max(0.0f, m_playerOrderTimer - dt);

    if (m_jobId != -1)
    {
        PerformGuardJob(dt);
        return;
    }
    // Without a job he carries nothing.
    m_carrying.SetInvalid();
    UpdateRoutine(dt);
}

void Guard::UpdateRoutine(float dt)
{
    World* world = TheWorld();
    SectorSystem& sectors = *world->m_sectorSystem;
    const Sector* sector = sectors.GetSector(CellOf(m_pos.x), CellOf(m_pos.y));
    // A sector leaning to the prisoners is recaptured before anything else in the routine.
    if (sector && sector->m_controller < 0.0f)
    {
        // Restoring order where the prisoners lean to holding the ground.
        sectors.CaptureSector(sector->m_id, 0, dt);
        return;
    }
    if (m_type == TypeEntityRiotGuard && !world->m_squadSystem->LookupSquad(m_id))
    {
        // His call-out crew was dismissed: he leaves with it.
        if (UpdateLeaving(dt))
            m_delete = true;
        return;
    }
    if (m_type == TypeEntityGuard)
    {
        // m_timer counts down only here, for plain guards. Update_Active and FollowPlayerOrders
        // zero it, so a guard coming back to the routine searches at once.
        m_timer -= dt;
        if (UpdateSearches())
            return;
        // Free means no station, no patrol and no recent order. HangOut returns false when no room
        // is reachable, and he then falls through to a shuffle on the spot.
        const bool free = !m_station.IsValid() && !m_patrol.IsActive() && m_playerOrderTimer == 0.0f;
        if (free && HangOut(dt))
            return;
    }
    // A station outranks a patrol, which is detached.
    if (m_station.IsValid())
    {
        if (m_patrol.IsActive())
            m_patrol.Detach();
        OccupyStation(dt);
    }
    else if (m_patrol.IsActive())
        FollowPatrol(dt);
    else
        WalkTowardsDestination(dt, StandingWalkSpeed, Vector2());
}

bool Guard::UpdateSearches()
{
    if (m_timer > 0.0f)
        return false;
    // The next search comes SearchInterval plus a random extra from now.
    m_timer = SearchInterval + g_random.frand();
    // In a lockdown guards leave their posts and patrols alone.
    if (!TheWorld()->m_doorsLockedDown)
    {
        if (!m_station.IsValid())
            SearchForStation();
        if (!m_station.IsValid() && !m_patrol.IsActive())
            SearchForPatrol();
    }
    const bool found = SearchForJob();
    // He wanders only with nothing else to do and the order hold fully run out.
    if (!found && !m_station.IsValid() && !m_patrol.IsActive() && std::fabs(m_playerOrderTimer) < 1.0e-6f)
        SearchForIdleWander();
    return true;
}

bool Guard::HangOut(float dt)
{
    World* world = TheWorld();
    const int x = CellOf(m_pos.x);
    const int y = CellOf(m_pos.y);
    // Filled in the order of HangOutRooms, so preference survives the filtering.
    int reachable[std::size(HangOutRooms)];
    int count = 0;
    for (int zone : HangOutRooms)
    {
        if (world->GetAccessableRoom(zone, x, y))
            reachable[count++] = zone;
    }
    if (count == 0)
        return false;
    // Guards spread over the rooms they can reach by their serial number.
    HangOutInRoom(reachable[m_id.m_uniqueId % count], dt, HangOutSpeed);
    return true;
}

void Guard::PlayerSetsTarget(float x, float y, const ObjectId& /*target*/)
{
    // An order drops everything: vehicle, station, patrol, job, carried item and target. While
    // m_active is set, Update still runs Update_Active before it looks at the order.
    if (IsLoaded())
        NotifyUnloaded();
    m_station.SetInvalid();
    m_patrol.Detach();
    YieldJob();
    Drop(true);
    m_targetObject.SetInvalid();
    ClearRouting();
    m_playerOrderPos.Set(x, y);
    TriggerSound(MoveOrderEvent);
}

void Guard::FollowPlayerOrders(float dt)
{
    // Within 0.1 of the point the order is done and cleared.
    if ((m_pos - m_playerOrderPos).Mag() <= OrderReachedDistance)
    {
        m_playerOrderPos.Zero();
        return;
    }
    m_dest = m_playerOrderPos;
    // An order nothing reaches is given up rather than walked at for ever.
    if (!PlotRouteToDestination())
    {
        m_playerOrderPos.Zero();
        return;
    }
    WalkTowardsDestination(dt, OrderWalkSpeed, Vector2());
    // Zeroed so a search runs as soon as he is back in the routine.
    m_timer = 0.0f;
    // Too many blocked steps also ends the order.
    if (m_blocked >= MaxBlocked)
        m_playerOrderPos.Zero();
}

bool Guard::FollowingPlayerOrders() const
{
    // An order counts only while its point is still his destination.
    return !(m_playerOrderPos == Vector2()) && m_playerOrderPos == m_dest;
}

bool Guard::SearchForMisbehavior()
{
    World* world = TheWorld();
    const SectorSystem& sectors = *world->m_sectorSystem;
    const int x = CellOf(m_pos.x);
    const int y = CellOf(m_pos.y);
    const int controller = sectors.GetController(x, y);

    LList<ObjectId> nearby;
    // Candidates must be misbehaving, visible, under the same controller and region colour as him,
    // and not already set on by more than MaxAttackersOfTarget.
    world->GetNearbyObjects(m_pos.x, m_pos.y, LookOutRadius(controller), nearby, TypeEntityPrisoner);
    LList<Prisoner*> candidates;
    for (int i = 0; i < nearby.Size(); ++i)
    {
        Prisoner* prisoner = AsPrisoner(world->GetObject(nearby[i]));
        if (!prisoner || !prisoner->IsMisbehaving() || !world->m_visibilitySystem->IsVisible(prisoner->m_pos, true))
            continue;
        const int px = CellOf(prisoner->m_pos.x);
        const int py = CellOf(prisoner->m_pos.y);
        if (sectors.GetController(px, py) != controller || !sectors.SameRegionColour(px, py, x, y) ||
            world->CountAttackers(prisoner->m_id) > MaxAttackersOfTarget)
            continue;
        candidates.PutDataAtEnd(prisoner);
    }
    if (candidates.Size() == 0)
        return false;

    // One candidate at random. Becoming active drops his order, route, job and patrol.
    Prisoner* chosen = candidates[static_cast<int>(g_random.rand() % candidates.Size())];
    const bool wasActive = m_active;
    m_active = true;
    m_targetObject = chosen->m_id;
    m_playerOrderPos.Zero();
    ClearRouting();
    if (m_jobId != -1)
        YieldJob();
    if (m_patrol.IsActive())
        m_patrol.Detach();
    const WorldCell* cell = world->GetCell(CellOf(chosen->m_pos.x), CellOf(chosen->m_pos.y));
    // The escape alarm sounds only when he was not already active and the escapee is outdoors.
    if (!wasActive && chosen->m_misbehavior == Prisoner::MisbehaviorEscaping && !cell->m_indoor && g_soundSystem)
        g_soundSystem->TriggerEvent("_World", EscapeEvent, Vector3(m_pos.x, m_pos.y, 0.0f));
    return true;
}

float Guard::IntimidationChance(const Prisoner& prisoner) const
{
    const bool vandal = prisoner.m_misbehavior == Prisoner::MisbehaviorDestroying ||
                        prisoner.m_misbehavior == Prisoner::MisbehaviorSpoiling;
    // Only plain guards menace, and only vandals who are destroying or spoiling; min-sec gets 0.5,
    // normal 0.25 and all others 0.
    if (m_type != TypeEntityGuard || !vandal)
        return 0.0f;
    if (prisoner.m_category == Prisoner::CategoryMinSec)
        return MinSecIntimidation;
    return prisoner.m_category == Prisoner::CategoryNormal ? NormalIntimidation : 0.0f;
}

void Guard::DropTarget()
{
    m_targetObject.SetInvalid();
    m_active = false;
}

void Guard::Update_Active(float dt)
{
    World* world = TheWorld();
    Prisoner* prisoner = AsPrisoner(world->GetObject(m_targetObject));
    // A target that is gone, not a prisoner, or asleep simply ends the incident.
    if (!prisoner || prisoner->IsSleeping())
    {
        DropTarget();
        return;
    }
    if (!prisoner->IsMisbehaving())
    {
        EndIncident(prisoner);
        return;
    }
    // The fraction of the game minute decides: a vandal is menaced in the
    // first part of every minute and struck in the rest.
    const double minute = world->m_timeIndex;
    // At time 12.3 the fraction is 0.3: a min-sec vandal (0.5) is menaced, while a normal one
    // (0.25) is struck.
    const float fraction = static_cast<float>(minute - std::floor(minute));
    if (IntimidationChance(*prisoner) > fraction)
        Update_Intimidating(dt, prisoner);
    else
        UpdateAttacking(dt, prisoner);
    // Only the target is cleared, so on the next update the failed lookup drops it and ends the
    // incident.
    if (m_blocked >= MaxBlocked)
        m_targetObject.SetInvalid();
    m_timer = 0.0f;
}

void Guard::EndIncident(Prisoner* prisoner)
{
    const float reach = m_type == TypeEntityDogHandler ? HandlerSubdueReach : SubdueReach;
    // Punishment, dropping equipment and shackling happen only within reach; further away the
    // incident just ends.
    if ((prisoner->m_pos - m_pos).Mag() <= reach)
    {
        TheWorld()->m_misconductSystem->DeterminePunishments(prisoner);
        prisoner->DropEquipment(false, true);
        if (!prisoner->IsDead())
            prisoner->m_shackled = true;
    }
    DropTarget();
    m_timer = 0.0f;
    m_attackTimer = 0.0f;
    // The attacker is cleared, or he would make himself the target again on the next update.
    m_attacker.SetInvalid();
    // He looks for another culprit at once and sounds the all-clear only if there is none.
    if (!SearchForMisbehavior())
        TriggerSound(AlertEndEvent);
}

void Guard::Update_Intimidating(float dt, Entity* prisoner)
{
    AppReleaseAssert(prisoner != nullptr, "prisoner");
    World* world = TheWorld();
    const Vector2 towards = prisoner->m_pos - m_pos;
    const float distance = towards.Mag();
    // Three bands: beyond 10 he replans every 5 seconds, between 2 and 10 he walks straight or
    // routes, and within 2 he circles.
    if (distance > MenaceFarDistance)
    {
        m_dest = prisoner->m_pos;
        // m_attackTimer serves as the replan timer here and as the menace timer when close.
        m_attackTimer -= dt;
        if (m_attackTimer <= 0.0f)
        {
            PlotRouteToDestination();
            m_attackTimer = MenaceReplanInterval;
        }
    }
    else if (distance > MenaceNearDistance)
    {
        m_dest = prisoner->m_pos;
        if (world->m_navigationSystem->IsDirectWalkable(m_pos, m_dest, nullptr))
            ClearRouting();
        else
            PlotRouteToDestination();
    }
    else
    {
        const bool arrived = WalkTowardsDestination(dt, MenaceStepSpeed, prisoner->m_pos);
        if (distance > 0.0f)
            m_or = towards / distance;
        m_attackTimer -= dt;
        // A new circling spot is drawn when the timer has run out or the last spot was reached.
        if (m_attackTimer > 0.0f && !arrived)
            return;
        // Circling him: a new spot around him, the wider the further off.
        Vector2 around = distance > 0.0f ? towards * (-1.0f / distance) : Vector2(0.0f, 1.0f);
        // The direction from the prisoner to the guard is turned by a random angle whose spread
        // grows with distance, then scaled by CircleBase plus a random draw.
        around.Rotate(g_random.sfrand(static_cast<float>(M_PI_2) * distance));
        around = around * (CircleBase + g_random.frand());
        // An invalid spot keeps the previous destination.
        if (CheckValidMovement(prisoner->m_pos + around, true))
        {
            m_dest = prisoner->m_pos + around;
            ClearRouting();
        }
        if (m_attackTimer > 0.0f)
            return;
        // The next menace comes after a random interval drawn with nrand.
        m_attackTimer = g_random.nrand(MenaceIntervalMean, MenaceIntervalRange);
        prisoner->IntimidatedBy(this);
        CreateIntimidation(*world->m_effectsSystem, prisoner->m_pos, towards, IntimidationStrength);
        return;
    }
    // Only the two chase bands reach this walk; the circling band has already returned.
    WalkTowardsDestination(dt, MenaceChaseSpeed, Vector2());
}

bool Guard::SearchForPatrol()
{
    ProfileObject profile("SearchForPatrol");
    WorldPosition start;
    if (!TheWorld()->m_patrolSystem->FindEmptyStation(start))
        return false;
    m_patrol.AttachToPatrol(start.x, start.y);
    return true;
}

void Guard::FollowPatrol(float dt)
{
    if (!m_patrol.IsActive())
        return;
    const WorldPosition next = m_patrol.GetTarget();
    // Checked again, since GetTarget may end the patrol.
    if (!m_patrol.IsActive())
        return;
    World* world = TheWorld();
    // A next cell in prisoner-held ground ends the patrol.
    if (world->m_sectorSystem->IsPrisonerControlled(next.x, next.y))
    {
        m_patrol.Detach();
        return;
    }
    m_dest.Set(next.x + 0.5f, next.y + 0.5f);
    if (world->m_navigationSystem->IsDirectWalkable(m_pos, m_dest, nullptr))
        ClearRouting();
    else if (!PlotRouteToDestination())
    {
        m_patrol.Detach();
        return;
    }
    const bool near = (m_pos - m_dest).Mag() <= PatrolNearDistance;
    WalkTowardsDestination(dt, near ? PatrolNearSpeed : PatrolSpeed, Vector2());
}

void Guard::OccupyStation(float dt)
{
    // The station is claimed again on every update, and a failed claim drops it.
    if (TheWorld()->m_sectorSystem->OccupyStation(m_station, this))
        HangAroundAtStation(dt);
    else
        m_station.SetInvalid();
}

void Guard::DropKeys()
{
    // The keys are dropped only when his hands are empty: they become his equipment and are then
    // dropped. Holding something else, he keeps m_hasKeys.
    if (!m_hasKeys || m_equipment != MaterialLibrary::EquipmentNone)
        return;
    m_equipment = MaterialLibrary::EquipmentJailKeys;
    DropEquipment(false, false);
    m_hasKeys = false;
    TriggerSound(DropKeysEvent);
}

bool Guard::IsIdle() const
{
    // Idle means up and alive, with no job, incident, running order, patrol or station.
    return !IsIncapacitated() && !IsDead() && m_jobId == -1 && !m_active && !FollowingPlayerOrders() &&
           !m_patrol.IsActive() && !m_station.IsValid();
}
