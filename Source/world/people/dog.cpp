/*
 * Runs a sniffer dog from its handler's state. Update counts down the sniff timer, defers to
 * UpdateWithHandler while a handler lives, and ages the sniff history. UpdateWithHandler picks one
 * activity per update in priority order: shaking a held man, going for the handler's target,
 * following a suspect, standing barking over a tunnel, else heeling. Heeling routes beside the
 * handler, sniffs once the timer runs out and checks the cell underfoot for tunnels. m_sniffTimer
 * is shared: it paces the sniffs and also bounds how long a suspect is followed.
 */
#include "world/people/dog.h"

#include "debug/debug_utils.h"
#include "math/random.h"
#include "math/vector3.h"
#include "sound/sound_system.h"
#include "tosser/llist.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/dog_handler.h"
#include "world/people/prisoner.h"
#include "world/security/contraband_system.h"
#include "world/security/contraband_tracker.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/security/sector_system.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
constexpr float WalkSpeed = 1.0f;
// Beyond the far distance it plans a route to its handler himself; beyond
// the near one it heads for a free cell beside him.
constexpr float HeelFarDistance = 3.0f;
constexpr float HeelNearDistance = 1.5f;

int CellOf(float coordinate)
{
    return static_cast<int>(coordinate);
}
}  // namespace

Dog::Dog()
{
    m_handler.RegisterData(m_registry, "Handler");
}

DogHandler* Dog::Handler() const
{
    // The cast yields null for anything that is not a DogHandler, so every caller checks the
    // result.
    return dynamic_cast<DogHandler*>(TheWorld()->GetObject(m_handler));
}

bool Dog::IsChasing() const
{
    const DogHandler* handler = Handler();
    return handler && handler->m_targetObject.IsValid();
}

void Dog::Update(float dt)
{
    Entity::Update(dt);
    if (m_sniffTimer > 0.0f)
        m_sniffTimer -= dt;
    // Without a handler the dog does nothing beyond Entity::Update and the history upkeep.
    if (DogHandler* handler = Handler())
        UpdateWithHandler(dt, *handler);
    // Entries older than SniffMemory are dropped here, after which SniffedRecently stops skipping
    // them.
    m_history.ForgetOldest(static_cast<float>(TheWorld()->m_timeIndex), SniffMemory);
}

void Dog::UpdateWithHandler(float dt, DogHandler& handler)
{
    World* world = TheWorld();
    // Suspects and tunnel barking are attended to only within WorkingDistance; further off the dog
    // falls through to Heel, which walks it back.
    const bool working = (handler.m_pos - m_pos).Mag() <= WorkingDistance;
    if (IsCarryingSomething())
    {
        ShakeTarget(dt);
        return;
    }
    if (handler.m_targetObject.IsValid())
    {
        Attack(dt, handler.m_targetObject);
        return;
    }
    if (working && m_suspect.IsValid())
    {
        // Heel resets the timer to SniffInterval after each sniff, so a suspect is followed until
        // it runs out; if the suspect has gone, the dog stands still until then.
        if (m_sniffTimer > 0.0f)
        {
            if (const WorldObject* suspect = world->GetObject(m_suspect))
                WalkTo(suspect->m_pos, dt);
            return;
        }
        // The timer has run out, so Heel below sniffs again in this same update.
        m_suspect.SetInvalid();
    }
    else if (working && m_barkTimer > 0.0f)
    {
        // It stands barking over the tunnel.
        m_barkTimer -= dt;
        m_redraw = true;
        return;
    }
    Heel(dt);
}

void Dog::Attack(float dt, const ObjectId& target)
{
    WorldObject* object = TheWorld()->GetObject(target);
    if (!object)
        return;
    // Any target is attacked, but only an escaping prisoner within GrabReach is grabbed; from the
    // next update IsCarryingSomething sends it to ShakeTarget.
    UpdateAttacking(dt, object);
    const auto* prisoner = object->m_type == TypeEntityPrisoner ? dynamic_cast<Prisoner*>(object) : nullptr;
    if (prisoner && prisoner->m_misbehavior == Prisoner::MisbehaviorEscaping &&
        (prisoner->m_pos - m_pos).Mag() < GrabReach)
    {
        Pickup(target);
        // The sound's handle is kept so that LetGo can stop it.
        m_shakeSound = PlaySound(ShakeEvent);
    }
}

void Dog::Heel(float dt)
{
    RouteToHandler();
    if (m_sniffTimer <= 0.0f)
    {
        // Compared with the suspect before the sniff, so the bark sounds only for a new one.
        const ObjectId before = m_suspect;
        SniffNearbyEntities(dt);
        m_sniffTimer = SniffInterval;
        if (m_suspect.IsValid() && m_suspect != before)
            PlaySound(DrugBarkEvent);
    }
    WalkTowardsDestination(dt, WalkSpeed, Vector2());
    // Checked after the step, so it is the cell reached this update that is tested.
    CheckForTunnels();
}

void Dog::WalkTo(const Vector2& point, float dt)
{
    m_dest = point;
    // Straight at the point where the way is clear, otherwise along a planned route.
    if (TheWorld()->m_navigationSystem->IsDirectWalkable(m_pos, m_dest, nullptr))
        ClearRouting();
    else
        PlotRouteToDestination();
    WalkTowardsDestination(dt, WalkSpeed, Vector2());
}

void Dog::RouteToHandler()
{
    DogHandler* handler = Handler();
    if (!handler)
        return;
    const float distance = (handler->m_pos - m_pos).Mag();
    // At 4 cells away it routes to the handler's own position; at 2 it looks for a cell beside
    // him; at 1 or less it keeps its current destination.
    if (distance > HeelFarDistance)
    {
        m_dest = handler->m_pos;
        PlotRouteToDestination();
        return;
    }
    if (distance <= HeelNearDistance)
        return;
    LList<WorldPosition> cells;
    TheWorld()->GetEmptyNeighbourCells(handler->m_id, cells, false);
    for (int i = 0; i < cells.Size(); ++i)
    {
        // Aims at the centre of each free cell in turn; the first one a route reaches wins.
        m_dest.Set(cells[i].x + 0.5f, cells[i].y + 0.5f);
        if (PlotRouteToDestination())
            return;
    }
    // No free neighbour could be reached, so it heads for the handler himself.
    m_dest = handler->m_pos;
    PlotRouteToDestination();
}

bool Dog::SniffedRecently(const ObjectId& id) const
{
    return m_history.Contains(id);
}

void Dog::SniffNearbyEntities(float /*dt*/)
{
    PlaySound(SniffEvent);
    World* world = TheWorld();
    const SectorSystem& sectors = *world->m_sectorSystem;
    ContrabandSystem& contraband = *world->m_contrabandSystem;
    const int x = CellOf(m_pos.x);
    const int y = CellOf(m_pos.y);
    const float now = static_cast<float>(world->m_timeIndex);

    LList<ObjectId> nearby;
    world->GetNearbyObjects(m_pos.x, m_pos.y, SniffRadius, nearby);
    for (int i = 0; i < nearby.Size(); ++i)
    {
        if (SniffedRecently(nearby[i]))
            continue;
        WorldObject* object = world->GetObject(nearby[i]);
        AppReleaseAssert(object != nullptr, "object");
        const int ox = CellOf(object->m_pos.x);
        const int oy = CellOf(object->m_pos.y);
        const bool smellable =
            ContrabandSystem::IsValidHidingPlace(object->m_type) || object->m_type == TypeEntityPrisoner;
        // Only hiding places and prisoners are smelled, and only in a known sector shared with the
        // dog.
        if (!smellable || !sectors.GetSector(ox, oy) || !sectors.SameSector(ox, oy, x, y))
            continue;

        // Recorded whether or not anything is found, so the object is skipped until SniffMemory
        // passes.
        m_history.Add(object->m_id, now);
        FastList<ContrabandTracker*> found;
        contraband.ResolveAllTrackers(object->m_id, found, MaterialLibrary::EquipmentPropertySmelly);
        // Drawn for every sniff, so a find does not shift the generator's sequence.
        const float chance = g_random.frand(1.0f);
        // With no find the alarm still sounds when the draw is at most FalseAlarmChance, e.g.
        // 0.005.
        if (found.Size() == 0 && chance > FalseAlarmChance)
            continue;

        PlaySound(AlarmEvent);
        WorkQueue& queue = *world->m_workQueue;
        const int jobId = queue.Request_SearchObject(object->m_id);
        DogHandler* handler = Handler();
        WorkQueueItem* job = queue.LookupJob(jobId);
        // The handler takes the search only when the job is not under way, he has no player order
        // and holds no job already.
        if (handler && job && !job->m_inProgress && handler->m_playerOrderPos == Vector2() && handler->m_jobId == -1)
        {
            // Handed over in progress, so that no other guard takes it too.
            handler->m_jobId = queue.AssignJob(handler, job);
            handler->m_dest.Zero();
            handler->ClearRouting();
        }
        for (int f = 0; f < found.Size(); ++f)
            found[f]->Log(object->m_pos, ContrabandLog::TypeFound);
        m_suspect = object->m_id;
        // Stops at the first alarm: one suspect and one search per sniff.
        return;
    }
}

void Dog::ShakeTarget(float dt)
{
    auto* person = dynamic_cast<Entity*>(TheWorld()->GetObject(m_carrying));
    if (!person)
    {
        LetGo();
        return;
    }
    person->Damage(ShakeDamage * dt, this);
    // The previous offset is taken off before the new one is added, so the facing jitters about
    // its base rather than drifting.
    m_or -= m_shakeOffset;
    const float first = g_random.frand(ShakeJitter);
    const float second = g_random.frand(ShakeJitter);
    m_shakeOffset.Set(second, first);
    m_or += m_shakeOffset;
    if (person->IsIncapacitated())
        LetGo();
}

void Dog::LetGo()
{
    Drop(true);
    m_or.Set(0.0f, 1.0f);
    m_shakeOffset.Zero();
    if (g_soundSystem)
        g_soundSystem->StopAllSounds(m_shakeSound, false);
    m_shakeSound = -1;
}

void Dog::CheckForTunnels()
{
    const WorldPosition here(CellOf(m_pos.x), CellOf(m_pos.y));
    if (here == m_lastTunnelCell)
        return;
    m_lastTunnelCell = here;
    EscapeTunnelManager& tunnels = *TheWorld()->m_escapeTunnelManager;
    const EscapeTunnelCell* cell = tunnels.GetCell(here.x, here.y);
    // Barks only at an undiscovered cell dug more than TunnelDugThreshold, e.g. 0.6.
    if (cell->m_dug <= TunnelDugThreshold || cell->m_discovered)
        return;
    m_barkTimer = BarkDuration;
    PlaySound(TunnelBarkEvent);
    // The tunnels are revealed only while a digger is in this cell; otherwise the dog just barks.
    if (tunnels.IsDiggerInCell(here.x, here.y))
        tunnels.DiscoverTunnels(here.x, here.y);
}

void Dog::AttackedBy(Entity* attacker)
{
    // Unlike Entity's version it records no attacker of its own: the handler is made active and
    // sent after him instead.
    if (IsCarryingSomething())
        LetGo();
    DogHandler* handler = Handler();
    if (handler && attacker)
    {
        handler->m_active = true;
        handler->m_targetObject = attacker->m_id;
    }
}

int Dog::PlaySound(const char* event) const
{
    // -1 without a sound system, the same value m_shakeSound holds when no sound plays.
    if (!g_soundSystem)
        return -1;
    return g_soundSystem->TriggerEvent(SoundType, event, Vector3(m_pos.x, m_pos.y, 0.0f));
}
