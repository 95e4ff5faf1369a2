/*
 * Runs a staff member on each update: it keeps a workman's hauling sound in step, stops when he is
 * dead, downed, carried, a hostage or has m_aiSetTarget set, flees danger, carries on a job, and
 * otherwise idles. Idling drops any load, keeps him in his type's service room or walks him out of
 * a shut-in area, and every JobSearchInterval looks for work before wandering. A player's move
 * order abandons job and load, and for gardeners and janitors marks the cells round the target for
 * improvement.
 */
#include "world/people/worker.h"

#include "math/random.h"
#include "profiler/profiler.h"
#include "sound/sound_instance.h"
#include "sound/sound_system.h"
#include "text/string_utils.h"
#include "world/facilities/growth_system.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/security/escape_map.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
constexpr float DangerThreshold = 0.7f;
constexpr float HangOutSpeed = 0.3f;
constexpr float EscapeStepSpeed = 0.4f;
constexpr float ShuffleReach = 2.0f;
constexpr float ShuffleSpeed = 0.2f;
constexpr float IdleWalkSpeed = 0.4f;
constexpr float OrderedWalkSpeed = 1.2f;
// Idle workmen spread over the service rooms by slot.
constexpr int IdleRoomSpread = 8;
}  // namespace

// A random first countdown staggers the first job search of workers made together.
Worker::Worker() : m_timer(g_random.frand())
{
    m_registry.RegisterCategory("Worker");
    m_registry.RegisterData("Timer", &m_timer);
    m_room.RegisterData(m_registry, "Room");
}

Worker::~Worker()
{
    StopSound(true);
}

void Worker::StopSound(bool immediate)
{
    if (g_soundSystem && m_soundHandle != -1)
        g_soundSystem->StopAllSounds(m_soundHandle, immediate);
    // The handle is cleared even with no sound system, so a later check never stops a stale sound.
    m_soundHandle = -1;
}

void Worker::Update(float dt)
{
    Entity::Update(dt);
    // A designation holds only until the next update: it never outlives the
    // order that made it.
    m_room.SetInvalid();

    m_soundTimer -= dt;
    // Only workmen get the hauling sound, checked once per SoundCheckInterval rather than every
    // update.
    if (m_soundTimer <= 0.0f && m_type == TypeEntityWorkman)
    {
        m_soundTimer = SoundCheckInterval;
        UpdateSound();
    }

    if (IsDead() || IsIncapacitated() || IsBeingCarried() || m_aiSetTarget || IsHostage())
        return;

    // Fleeing gives up the job and the load at once.
    if (EvadeDanger(dt, DangerThreshold))
    {
        FailJob(TooDangerous, true);
        Drop(false);
        return;
    }

    if (m_jobId != -1)
    {
        PerformJob(dt);
        // A job just finished zeroes the timer, so the next idle update searches for work straight
        // away.
        if (m_jobId == -1)
            m_timer = 0.0f;
        return;
    }
    UpdateIdle(dt);
}

int Worker::IdleZone() const
{
    if (m_type == TypeEntityCook)
        return MaterialLibrary::ZoneKitchen;
    // Slots go by id index: 16 gives 0 and deliveries, 17 gives 1 and garbage, 18 to 23 give
    // storage, so six in every eight idle in storage.
    switch (m_id.m_index % IdleRoomSpread)
    {
    case 0:
        return MaterialLibrary::ZoneDeliveries;
    case 1:
        return MaterialLibrary::ZoneGarbage;
    default:
        return MaterialLibrary::ZoneStorage;
    }
}

void Worker::UpdateIdle(float dt)
{
    World* world = TheWorld();
    if (IsCarryingSomething())
    {
        WorldObject* load = world->GetObject(m_carrying);
        Drop(false);
        // The dropped load is pushed out of any wall it landed in.
        if (load)
            load->EnsureNotInWall();
    }

    bool settled = false;
    if (m_room.IsValid())
        settled = !HangOutInDesignatedRoom(dt);
    else
    {
        const int x = static_cast<int>(m_pos.x);
        const int y = static_cast<int>(m_pos.y);
        if (world->GetAccessableRoom(IdleZone(), x, y))
        {
            HangOutInRoom(IdleZone(), dt, HangOutSpeed);
            settled = true;
        }
        else if (world->m_escapeMap->GetValue(x, y)->m_doors >= 1)
        {
            // Shut in: make for the outside, or shuffle about where no way out shows.
            int dx = 0;
            int dy = 0;
            float speed = ShuffleSpeed;
            // A known escape direction gives a one-cell step; otherwise a random point up to
            // ShuffleReach away on each axis.
            if (world->m_escapeMap->GetEscapeDirection(x, y, dx, dy))
            {
                m_dest = m_pos + Vector2(static_cast<float>(dx), static_cast<float>(dy));
                speed = EscapeStepSpeed;
                settled = true;
            }
            else
                m_dest = m_pos + Vector2(g_random.sfrand(ShuffleReach), g_random.sfrand(ShuffleReach));
            WalkTowardsDestination(dt, speed, Vector2());
        }
    }

    m_timer -= dt;
    if (m_timer <= 0.0f)
    {
        m_timer = JobSearchInterval;
        // Finding a job or having a place ends the update; only an unsettled worker picks a wander
        // spot.
        if (SearchForJob() || settled)
            return;
        SearchForIdleWander();
    }
    else if (settled)
        return;
    // Between searches an unsettled worker keeps walking to his last destination.
    WalkTowardsDestination(dt, IdleWalkSpeed, Vector2());
}

bool Worker::HangOutInDesignatedRoom(float dt)
{
    if (!m_room.IsValid())
        return false;
    World* world = TheWorld();
    // Already standing inside counts as arrived, with no walking.
    if (world->GetCell(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y))->m_room == m_room)
        return true;
    Room* room = world->GetRoom(m_room);
    if (!room || room->m_cells.Size() == 0)
    {
        m_room.SetInvalid();
        return false;
    }
    if (!HasRoute())
    {
        // A random cell of the room; one he cannot stand on leaves him without a route until a
        // later try.
        const WorldPosition& spot = room->m_cells[static_cast<int>(g_random.rand() % room->m_cells.Size())];
        if (IsStandingCell(spot.x, spot.y))
        {
            // The cell's centre: cell (3, 7) gives (3.5, 7.5).
            m_dest.Set(spot.x + 0.5f, spot.y + 0.5f);
            PlotRouteToDestination();
        }
    }
    // False while still walking; arriving clears the route and counts as standing in the room.
    if (!WalkTowardsDestination(dt, HangOutSpeed, Vector2()))
        return false;
    ClearRouting();
    return true;
}

bool Worker::CarriesHaul() const
{
    const WorldObject* load = TheWorld()->GetObject(m_carrying);
    return load && IsHaul(load->m_type);
}

std::string Worker::SoundState() const
{
    if (IsDead() || IsIncapacitated() || IsBeingCarried() || !CarriesHaul())
        return std::string();
    return HaulingState;
}

void Worker::UpdateSound()
{
    ProfileObject profile("UpdateSound");
    if (!g_soundSystem)
        return;
    const std::string state = SoundState();
    if (state.empty())
    {
        StopSound(false);
        return;
    }
    // A playing instance is named by the object type it was started for,
    // "Workman StateHauling": that is the name that says it still plays.
    SoundInstance* playing = m_soundHandle == -1 ? nullptr : g_soundSystem->GetSoundInstance(m_soundHandle);
    const std::string wanted = std::string(s_objectNames[m_type]) + " " + state;
    // Names compare ignoring case; a matching sound keeps playing instead of restarting.
    if (playing && stricmp(playing->GetEventName().c_str(), wanted.c_str()) == 0)
        return;
    StopSound(false);
    m_soundHandle = g_soundSystem->TriggerEvent(GetSoundObjectId(), state.c_str());
}

void Worker::PlayerSetsTarget(float x, float y, const ObjectId& /*target*/)
{
    YieldJob();
    Drop(false);
    ClearRouting();
    m_room.SetInvalid();
    m_timer = 0.0f;
    AiSetsTarget(x, y, 0.0f, 0.0f, OrderedWalkSpeed);
    if (m_type != TypeEntityGardener && m_type != TypeEntityJanitor)
        return;
    GrowthSystem& growth = *TheWorld()->m_growthSystem;
    // The 3 by 3 cells round the target, each truncated after the offset: (10.6, 4.2) gives x 9 to
    // 11 and y 3 to 5.
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            growth.ConsiderImprovingCell(static_cast<int>(x + i), static_cast<int>(y + j), GrowthSystem::OrderedThreshold);
}
