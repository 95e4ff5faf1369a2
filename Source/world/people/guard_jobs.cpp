// The guard's security jobs of the work queue: escorting, searching and
// punishing prisoners, and opening doors.

#include <cmath>

#include "profiler/profiler.h"
#include "world/facilities/door.h"
#include "world/material_library.h"
#include "world/people/guard.h"
#include "world/security/escape_map.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/security/marker_system.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// An object this close to its job cell is worked where it lies.
constexpr float FetchDistance = 1.0f;
// Walking speed when fetching an object or walking to the job cell; also the escort speed whenever
// he is not holding the job's own prisoner.
constexpr float JobWalkSpeed = 1.0f;
// With a prisoner in hand: on secure ground, shackled or not; elsewhere he
// is shackled first.
constexpr float ShackledEscortSpeed = 0.6f;
// Speed with an unshackled prisoner in hand, which only happens on secure ground.
constexpr float FreeEscortSpeed = 0.75f;
// A guard working on a prisoner in his hands sways slowly.
constexpr float SwayRadians = 0.2f;
// The escape-tunnel alert marker raised where a digger is caught.
constexpr int TunnelMarker = 2;

// Truncates toward zero, so 3.7 lies in cell 3; for the non-negative coordinates of the map this
// is the floor.
int CellOf(float coordinate)
{
    return static_cast<int>(coordinate);
}

// These three job types act on an assigned object, so a missing object fails the job at once.
bool IsPrisonerJob(int jobType)
{
    return jobType == WorkQueueItem::TypeEscortPrisoner || jobType == WorkQueueItem::TypeSearchObject ||
           jobType == WorkQueueItem::TypePunishPrisoner;
}

// Anything whose material is not flagged as a static object counts as movable, so it can be
// fetched and carried.
bool IsMovable(const WorldObject& object)
{
    return (MaterialLibrary::GetObject(object.m_type).m_properties & MaterialLibrary::PropertyStaticObject) == 0;
}

// True only when another valid carrier holds it with m_carried above zero; he will not take it out
// of someone else's hands.
bool CarriedByOther(const WorldObject& object, const ObjectId& self)
{
    return object.m_carrierId.IsValid() && object.m_carrierId != self && object.m_carried > 0;
}
}  // namespace

// The job steps run in a fixed order (fetch, catch digger, work in place, walk, door, work at the
// cell), and each step that uses up this update returns. The loop stops early once m_jobId is -1,
// which is what FinishJob leaves behind.
void Guard::PerformGuardJob(float dt)
{
    ProfileObject profile("PerformGuardJob");
    World* world = TheWorld();
    WorkQueueItem* job = WorkableJob();
    if (!job)
        return;
    WorldObject* object = world->GetObject(job->AssignedObject());
    if (!object && IsPrisonerJob(job->m_type))
    {
        FailJob(NoMaterials, false);
        return;
    }
    if (FetchPrisonerOrObject(*job, object, dt))
        return;
    if (object && CatchDigger(*job, *object))
        return;
    // Searches and punishments are done with the object held, wherever it stands; escorts and
    // other jobs carry it to the job cell.
    const bool inHands = job->m_type == WorkQueueItem::TypeSearchObject || job->m_type == WorkQueueItem::TypePunishPrisoner;
    if (object && IsMovable(*object) && inHands)
    {
        WorkInPlace(*job, *object, dt);
        return;
    }
    const bool arrived = WalkToJob(*job, dt);
    // The door check comes after walking, so an already open door finishes the job even before he
    // arrives, and a lockdown fails it.
    if (m_jobId == -1 || OpenDoorAtOnce(*job, object) || !arrived)
        return;
    WorkAtJob(*job, dt);
}

// Returns false so that the next step runs when there is no object, it is static, or he already
// carries it. A non-prisoner object within 1 of the cell centre is left where it lies: for cell
// (5,7) the centre is (5.5,7.5), and an object at (5.2,7.9) lies 0.5 away. Prisoners are always
// fetched.
bool Guard::FetchPrisonerOrObject(WorkQueueItem& job, WorldObject* object, float dt)
{
    if (!object || !IsMovable(*object) || m_carrying == object->m_id)
        return false;
    const Vector2 cellCentre(job.m_cellX + 0.5f, job.m_cellY + 0.5f);
    if ((object->m_pos - cellCentre).Mag() <= FetchDistance && !IsPrisonerJob(job.m_type))
        return false;
    m_dest = object->m_pos;
    if (!PlotRouteToDestination())
    {
        FailJob(NoRoute, true);
        return true;
    }
    // He picks it up only on arrival and only if nobody else holds it; either way this update's
    // work ends here.
    if (WalkTowardsDestination(dt, JobWalkSpeed, Vector2()) && !CarriedByOther(*object, m_id))
        Pickup(object->m_id);
    return true;
}

// Only a fresh search (no work done yet) of a prisoner who is digging right now: the tunnel is
// rumbled, an alert is raised at the job cell, and the job fails instead of going ahead.
bool Guard::CatchDigger(WorkQueueItem& job, WorldObject& object)
{
    World* world = TheWorld();
    EscapeTunnelManager& tunnels = *world->m_escapeTunnelManager;
    if (job.m_type != WorkQueueItem::TypeSearchObject || job.m_workDone != 0.0f ||
        object.m_type != TypeEntityPrisoner || !tunnels.IsDiggingTunnel(object.m_id))
        return false;
    tunnels.NotifyRumbled(object.m_id, true);
    world->m_markerSystem->NotifyActive(TunnelMarker, job.m_cellX, job.m_cellY);
    FailJob(NoMaterials, false);
    return true;
}

// The job cell is moved to wherever the object now is, so the job follows it. His facing swings
// between -0.2 and 0.2 radians with the sine of the world clock.
void Guard::WorkInPlace(WorkQueueItem& job, WorldObject& object, float dt)
{
    Pickup(object.m_id);
    job.m_cellX = CellOf(object.m_pos.x);
    job.m_cellY = CellOf(object.m_pos.y);
    Vector2 facing(1.0f, 0.0f);
    facing.Rotate(SwayRadians * static_cast<float>(std::sin(TheWorld()->m_timeIndex)));
    m_or = facing;
    if (!job.ProgressJob(this, dt))
        return;
    FinishJob();
    Drop(true);
}

// Returns JobWalkSpeed unless he carries this job's prisoner. Off secure ground he shackles the
// prisoner first; this method never takes the shackles off.
float Guard::EscortSpeed(const WorkQueueItem& job)
{
    auto* prisoner = dynamic_cast<Entity*>(TheWorld()->GetObject(m_carrying));
    if (!prisoner || prisoner->m_type != TypeEntityPrisoner || m_carrying != job.AssignedObject())
        return JobWalkSpeed;
    if (TheWorld()->m_escapeMap->IsSecure(CellOf(m_pos.x), CellOf(m_pos.y)))
        return prisoner->m_shackled ? ShackledEscortSpeed : FreeEscortSpeed;
    prisoner->m_shackled = true;
    return ShackledEscortSpeed;
}

// A failed route fails the job and returns false. Otherwise it returns whether he has reached the
// cell centre.
bool Guard::WalkToJob(WorkQueueItem& job, float dt)
{
    const float speed = EscortSpeed(job);
    m_dest.Set(job.m_cellX + 0.5f, job.m_cellY + 0.5f);
    if (!PlotRouteToDestination())
    {
        FailJob(NoRoute, true);
        return false;
    }
    return WalkTowardsDestination(dt, speed, Vector2());
}

// Returning true ends this update. A lockdown fails the job as NoRoute, and a door that is already
// open completes the job with no work. Anything else falls through to WorkAtJob.
bool Guard::OpenDoorAtOnce(WorkQueueItem& job, WorldObject* object)
{
    if (job.m_type != WorkQueueItem::TypeOpenDoor)
        return false;
    if (TheWorld()->m_doorsLockedDown)
    {
        FailJob(NoRoute, false);
        return true;
    }
    // The cast is only tried after IsDoor confirms the type; any other object gives null and
    // returns false.
    const auto* door = object && IsDoor(object->m_type) ? dynamic_cast<const Door*>(object) : nullptr;
    if (!door || !door->IsOpen())
        return false;
    FinishJob();
    return true;
}

// The id is copied before it is cleared, so that the queue is told which job finished.
void Guard::FinishJob()
{
    const int finished = m_jobId;
    m_jobId = -1;
    m_timer = 0.0f;
    TheWorld()->m_workQueue->NotifyFinished(finished);
}

// What he carries, such as the escorted prisoner, is put down at the cell before work goes on.
void Guard::WorkAtJob(WorkQueueItem& job, float dt)
{
    Drop(true);
    if (!job.ProgressJob(this, dt))
        return;
    // The type and object are read before FinishJob, because the job leaves the queue there.
    const bool escort = job.m_type == WorkQueueItem::TypeEscortPrisoner;
    const ObjectId object = job.AssignedObject();
    FinishJob();
    if (escort)
        TakeFollowingSearch(object);
}

// He takes only a search of the same prisoner that nobody has started and that he is able to do.
// Picking the prisoner up again sends the next update through WorkInPlace.
void Guard::TakeFollowingSearch(const ObjectId& prisoner)
{
    WorkQueue& queue = *TheWorld()->m_workQueue;
    WorkQueueItem* search = queue.LookupJob(prisoner, WorkQueueItem::TypeSearchObject);
    if (!search || search->m_inProgress || !queue.CapableOfJob(search, this))
        return;
    m_jobId = queue.AssignJob(this, search);
    Pickup(prisoner);
}
