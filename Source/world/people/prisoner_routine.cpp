/*
 * Runs a prisoner's routines for each tick: idling under the regime, keeping to his cell or
 * wandering, picking up contraband, working jobs and watching fights. Each movement routine works
 * the same way: set m_dest, call PlotRouteToDestination, then call WalkTowardsDestination each
 * tick, and call ClearRouting once the walk reports done. Shared state such as m_timer,
 * m_targetObject and m_jobId carries a routine's progress from one tick to the next. Helpers for
 * seating, jitter, cell lights and lockdown clean-up round it out.
 */
#include <cmath>

#include "debug/debug_utils.h"
#include "math/random.h"
#include "sound/sound_system.h"
#include "world/equipment.h"
#include "world/facilities/electrical.h"
#include "world/grid_navigation_route.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/security/contraband_system.h"
#include "world/security/danger_map.h"
#include "world/work/regime.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Strolling in his cell or about the place, and hurrying to his cell.
constexpr float kStrollSpeed = 0.1f;
// Six times the stroll speed, used only by EnsureInCell.
constexpr float kToCellSpeed = 0.6f;
// A seated man is shifted this far towards a neighbouring table, so a table at x-1 gives (-0.75,
// 0).
constexpr float kSeatOffset = 0.75f;
// Used only in Update_Working.
constexpr float kWorkWalkSpeed = 0.5f;
// A watcher this close to trouble backs away from it.
constexpr float kWatcherBacksOffDanger = 0.8f;

// A random offset of length size, redrawn once m_jitterAge passes period.
struct JitterStyle
{
    int effect;
    float period;  // units of elapsed time between new directions
    float size;
};
// Drunk before withdrawing: the first effect he has decides.
constexpr JitterStyle kJitterStyles[] = {
    {StatusEffectDrunk, 1.0f, 2.0f},
    {StatusEffectWithdrawl, 0.05f, 10.0f},
};
// Two pi radians, the range from which a jitter angle is drawn.
constexpr float kFullTurn = 6.2831855f;

// These three zone types count as a cell, both for knowing he is home and for what the player may
// assign.
bool IsCellRoom(int roomType)
{
    return roomType == MaterialLibrary::ZoneCell || roomType == MaterialLibrary::ZoneHoldingCell ||
           roomType == MaterialLibrary::ZoneSolitary;
}

// Centre of the tile, so that tile (3,7) gives (3.5,7.5).
Vector2 CellCentre(const WorldPosition& cell)
{
    return Vector2(cell.x + 0.5f, cell.y + 0.5f);
}

// Picks a tile by modulo, so the room must have at least one tile; every caller checks Size()
// first.
const WorldPosition& RandomCell(const Room& room)
{
    return room.m_cells[static_cast<int>(g_random.rand() % room.m_cells.Size())];
}
}  // namespace

// The regime room comes first, then his own cell, else a wander. With a cell, the result is
// EnsureInCell's, true only once he stands in it; without one it stays true.
bool Prisoner::Update_DoNothing(float dt)
{
    World* world = TheWorld();
    // -1 means the regime asks for no room now.
    int mustBeIn = world->m_regime->PrisonersMustBeInRoom();
    // Only a man who has undressed goes to the showers.
    bool goes = mustBeIn != -1 && !m_shackled && !IsLockedDown() && !IsIncapacitated() &&
                (mustBeIn != MaterialLibrary::ZoneShower || m_naked);
    // If HangOutInRoom returns false he falls through to the cell or the wander.
    if (goes && HangOutInRoom(mustBeIn, dt, 1.0f))
        return true;

    bool result = true;
    if (m_cell.IsValid())
    {
        result = EnsureInCell(dt);
        Room* cell = world->GetRoom(m_cell);
        // Only once he is home and idle does he get a new random tile to stroll to.
        if (result && !HasRoute() && cell && cell->m_cells.Size() > 0)
        {
            m_dest = CellCentre(RandomCell(*cell));
            PlotRouteToDestination();
        }
    }
    else
    {
        RefreshIdleWander(dt);
    }
    // The walk runs in every branch; clearing the route when it reports done lets the next tick
    // choose afresh.
    if (WalkTowardsDestination(dt, kStrollSpeed, Vector2()))
        ClearRouting();
    return result;
}

// Replans when the route is gone or the timer has run down, then rearms the timer with
// WanderReplanTime.
void Prisoner::RefreshIdleWander(float dt)
{
    m_timer -= dt;
    if (!HasRoute() || m_timer <= 0.0f)
    {
        SearchForIdleWander();
        m_timer = WanderReplanTime;
    }
}

// Returns true only when he stands in his own cell-type room; otherwise it steers him there and
// returns false.
bool Prisoner::EnsureInCell(float dt)
{
    World* world = TheWorld();
    Room* here = RoomHere();
    if (here && here->m_id == m_cell && IsCellRoom(here->m_roomType))
        return true;
    // A sleeping man is left where he lies.
    if (IsSleeping() || !m_cell.IsValid())
        return false;

    // An existing route is kept only if its end tile lies in his cell.
    if (HasRoute())
    {
        GridNavigationRoute* route = world->m_navigationSystem->GetRoute(m_routeId);
        // The route vanished from the navigation system, so the stale id is dropped and a new one
        // is plotted below.
        if (!route)
        {
            m_routeId.SetInvalid();
        }
        else
        {
            int endX = GridNavigationSystem::CellCoordinate(route->m_to.x);
            int endY = GridNavigationSystem::CellCoordinate(route->m_to.y);
            if (!world->ValidCell(endX, endY) || !(world->GetCell(endX, endY)->m_room == m_cell))
            {
                // A route that ends outside his cell would only take him astray.
                ClearRouting();
                return false;
            }
        }
    }
    if (!HasRoute())
    {
        Room* cell = world->GetRoom(m_cell);
        // A cell that no longer exists or has no tiles is forgotten.
        if (!cell || cell->m_cells.Size() == 0)
        {
            m_cell.SetInvalid();
            return false;
        }
        m_dest = CellCentre(RandomCell(*cell));
        if (!PlotRouteToDestination())
        {
            // Unreachable: the automatic jobs find him a cell he can reach.
            world->AssignPrisonerToCell(m_id, ObjectId());
            m_cell.SetInvalid();
            return false;
        }
    }
    // Clearing here means the next call either finds him home or plots a fresh route.
    if (WalkTowardsDestination(dt, kToCellSpeed, Vector2()))
        ClearRouting();
    return false;
}

// Returns true when he takes the item as his target. Empty hands take anything; full hands take
// only jail keys, and only while escaping.
bool Prisoner::NotifyContraband(const ObjectId& item)
{
    WorldObject* wobj = TheWorld()->GetObject(item);
    AppAssert(wobj && wobj->m_type == TypeEquipment);
    if (m_equipment == 0)
    {
        m_targetObject = item;
        return true;
    }
    // Jail keys are worth dropping anything else for, once he is on the run.
    if (m_misbehavior == MisbehaviorEscaping && m_equipment != MaterialLibrary::EquipmentJailKeys &&
        static_cast<Equipment*>(wobj)->m_equipmentType == MaterialLibrary::EquipmentJailKeys)
    {
        m_targetObject = item;
        return true;
    }
    return false;
}

// Returns true while walking and on pickup. Returns false, clearing m_targetObject, when the item
// is gone, is not equipment or cannot be reached.
bool Prisoner::GrabContraband(float dt)
{
    World* world = TheWorld();
    WorldObject* item = world->GetObject(m_targetObject);
    if (!item || item->m_type != TypeEquipment)
    {
        m_targetObject.SetInvalid();
        return false;
    }
    if (m_loaded)
        NotifyUnloaded();
    m_dest = item->m_pos;
    if (!PlotRouteToDestination())
    {
        m_targetObject.SetInvalid();
        return false;
    }
    // Walks at speed 1.0; until the walk reports done he is still on his way.
    if (!WalkTowardsDestination(dt, 1.0f, Vector2()))
        return true;

    if (IsEquipped())
        DropEquipment(false, false);
    int equipment = static_cast<Equipment*>(item)->m_equipmentType;
    // Keys start an escape unless he is rioting; any other misbehaving man keeps the item in hand,
    // and the rest go through the contraband system.
    if (equipment == MaterialLibrary::EquipmentJailKeys && m_misbehavior != MisbehaviorRioting)
    {
        m_equipment = equipment;
        m_misbehavior = MisbehaviorEscaping;
    }
    else if (IsMisbehaving())
    {
        m_equipment = equipment;
    }
    else
    {
        world->m_contrabandSystem->GivePrisonerContraband(this, equipment);
    }
    // Whichever branch was taken, the item leaves the world.
    world->RemoveObject(item->m_id);
    m_targetObject.SetInvalid();
    return true;
}

// Clicking a tile inside a cell-type room assigns him there and queues an escort to that tile; any
// other tile is ignored.
void Prisoner::PlayerSetsTarget(float x, float y, const ObjectId& /*target*/)
{
    World* world = TheWorld();
    int cellX = GridNavigationSystem::CellCoordinate(x);
    int cellY = GridNavigationSystem::CellCoordinate(y);
    if (!world->ValidCell(cellX, cellY))
        return;
    Room* room = world->GetRoom(world->GetCell(cellX, cellY)->m_room);
    if (!room || !IsCellRoom(room->m_roomType))
        return;
    world->AssignPrisonerToCell(m_id, room->m_id);
    world->m_workQueue->Request_EscortPrisoner(m_id, cellX, cellY);
}

// Drops his need action, route, job and any load so that lockdown starts clean.
void Prisoner::NotifyBeginBangup()
{
    m_needs.ClearAction();
    ClearRouting();
    if (m_jobId != -1)
        YieldJob();
    if (IsCarryingSomething())
        Drop(true);
}

// Also clears civilian clothes and nakedness.
void Prisoner::Unshackle()
{
    m_shackled = false;
    m_bio.m_civilianClothes = false;
    m_naked = false;
}

// Checks x-1, then y-1, y+1 and x+1; the first table found decides. With no table the offset is
// zero.
Vector2 Prisoner::DetermineTableDirection(const WorldPosition& cell) const
{
    static const int kNeighbours[][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    World* world = TheWorld();
    for (const auto& offset : kNeighbours)
    {
        if (world->LookupObject(cell.x + offset[0], cell.y + offset[1], TypeTable).IsValid())
            return Vector2(kSeatOffset * offset[0], kSeatOffset * offset[1]);
    }
    return Vector2();
}

// The first listed effect he has decides the jitter. A negative age forces a redraw, so under
// withdrawal a new offset of length 10 comes every 0.05; with neither effect it is zero.
Vector2 Prisoner::DetermineJitter()
{
    for (const JitterStyle& style : kJitterStyles)
    {
        if (!m_statusEffects.HasStatusEffect(style.effect))
            continue;
        if (m_jitterAge < 0.0f || m_jitterAge > style.period)
        {
            m_jitterAge = 0.0f;
            float angle = m_jitterRandom.frand(kFullTurn);
            m_jitter.Set(style.size * std::cos(angle), style.size * std::sin(angle));
        }
        return m_jitter;
    }
    return Vector2();
}

// The same as a regime visit, but passes 0.7 where Update_DoNothing passes 1.0.
bool Prisoner::UseRoom(int roomType, float dt)
{
    return HangOutInRoom(roomType, dt, 0.7f);
}

// A job is assigned lazily and looked up each tick. The routine returns false when no job exists
// or it fails for lack of a route.
bool Prisoner::Update_Working(float dt)
{
    World* world = TheWorld();
    WorkQueue& queue = *world->m_workQueue;
    if (m_jobId == -1)
        m_jobId = queue.AssignJob(this);
    WorkQueueItem* job = queue.LookupJob(m_jobId);
    if (!job)
    {
        m_jobId = -1;
        return false;
    }
    m_dest.Set(job->m_cellX + 0.5f, job->m_cellY + 0.5f);
    // Being blocked MaxBlocked times counts as having no route.
    if (m_blocked >= MaxBlocked || !PlotRouteToDestination())
    {
        FailJob(NoRoute, true);
        return false;
    }
    // The job only makes progress once the walk reports done.
    if (WalkTowardsDestination(dt, kWorkWalkSpeed, Vector2()) && job->ProgressJob(this, dt))
    {
        queue.NotifyFinished(m_jobId);
        m_jobId = -1;
        m_timer = 0.0f;
    }
    return true;
}

// Returns false when the danger map offers no escape direction at his tile.
bool Prisoner::Update_WatchFight(float dt)
{
    World* world = TheWorld();
    int x = GridNavigationSystem::CellCoordinate(m_pos.x);
    int y = GridNavigationSystem::CellCoordinate(m_pos.y);
    int dx, dy;
    if (!world->m_dangerMap->GetEscapeDirection(x, y, dx, dy))
        return false;
    // He faces the trouble, away from the way out of it.
    m_or.Set(static_cast<float>(-dx), static_cast<float>(-dy));
    // The step is taken only when CheckValidMovement accepts it.
    if (world->m_dangerMap->GetCell(x, y) >= kWatcherBacksOffDanger)
    {
        Vector2 step = m_pos + m_or * dt;
        if (CheckValidMovement(step, false))
            m_pos = step;
    }
    Drop(false);
    // The heckle is triggered once, and again only after m_heckleSound returns to -1.
    if (m_heckleSound == -1 && g_soundSystem)
        m_heckleSound = g_soundSystem->TriggerEvent(GetSoundObjectId(), "Heckle");
    return true;
}

// Holding cells are skipped; every light in the room that is Electrical is switched.
void Prisoner::SwitchCellLight(bool on)
{
    World* world = TheWorld();
    Room* cell = world->GetRoom(m_cell);
    if (!cell || cell->m_roomType == MaterialLibrary::ZoneHoldingCell)
        return;
    LList<ObjectId> lights;
    world->GetObjectsInRoom(m_cell, lights, TypeLight);
    for (int i = 0; i < lights.Size(); ++i)
    {
        if (auto* light = dynamic_cast<Electrical*>(world->GetObject(lights[i])))
            light->Switch(on);
    }
}
