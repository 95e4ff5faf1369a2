/*
 * Runs an entity's work and carrying: taking a job from the work queue, fetching its materials,
 * holding and dropping objects, and shedding equipment. Each update PerformJob checks the held job
 * through WorkableJob, finds new materials when the assigned ones are gone, lets FetchJobObject
 * walk to and pick up the job's object, then walks to the job cell, splits or drops the load and
 * calls ProgressJob until the queue hears the job is finished. What is carried is a single id,
 * m_carrying, looked up again on every call; Pickup sets it, Drop clears it, and UpdateCarrying
 * keeps the held thing in front of the body. FailJob and YieldJob hand a job back early and drop
 * the load with it.
 */
#include <cmath>

#include "math/random.h"
#include "profiler/profiler.h"
#include "sound/sound_system.h"
#include "tosser/llist.h"
#include "world/container.h"
#include "world/equipment.h"
#include "world/material_library.h"
#include "world/people/administrator.h"
#include "world/people/doctor.h"
#include "world/people/dog_handler.h"
#include "world/people/entity.h"
#include "world/people/guard.h"
#include "world/people/prisoner.h"
#include "world/security/contraband_system.h"
#include "world/security/misconduct_system.h"
#include "world/security/sector_system.h"
#include "world/stack.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Where a load is held: this far in front of the body, further for a person
// and further still for a laundry basket.
constexpr float CarryOffset = 0.2f;
constexpr float CarriedPersonOffset = 0.3f;
constexpr float BasketOffset = 0.5f;
// How a carried thing turns towards its slant: this share of dt, per minute.
constexpr float CarriedTurnRate = 3.0f;
constexpr float SlantWeight = 0.8f;
constexpr float SlantFacingWeight = 0.2f;
constexpr float SlantPerIdPart = 0.1f;
// Once this close to the destination a load is set straight.
constexpr float SettleDistance = 1.0f;
constexpr float DroppedEquipmentSpeed = 2.0f;
}  // namespace

bool Entity::IsHaul(int type)
{
    return type == TypeBox || type == TypeStack || type == TypeGarbage;
}

bool Entity::SearchForJob()
{
    ProfileObject profile("SearchForJob");
    World* world = TheWorld();
    // A prisoner gets no job until he holds a station; if none can be claimed the search ends
    // here.
    if (m_type == TypeEntityPrisoner && !m_station.IsValid() && !SearchForStation())
        return false;
    // The queue answers -1 when it has nothing for him.
    m_jobId = world->m_workQueue->AssignJob(this);
    return m_jobId != -1;
}

void Entity::FailJob(int reason, bool retry)
{
    if (m_jobId == -1)
        return;
    // Nothing to report to after the world has gone.
    if (World* world = TheWorld())
    {
        // Reason -1 reports an interruption; any other reason a failure, with retry passed on.
        if (reason == -1)
            world->m_workQueue->NotifyInterupted(m_jobId);
        else
            world->m_workQueue->NotifyFailed(m_jobId, reason, retry);
    }
    m_jobId = -1;
    ClearRouting();
    m_dest.Zero();
    // Drop looks objects up in the world, so it is skipped once the world has gone.
    if (TheWorld())
        Drop(true);
}

void Entity::YieldJob()
{
    FailJob(-1, true);
}

void Entity::Pickup(const ObjectId& id)
{
    World* world = TheWorld();
    // Nothing happens for an invalid id, the thing already held, or himself.
    if (!id.IsValid() || id == m_carrying || id == m_id)
        return;
    WorldObject* object = world->GetObject(id);
    if (!object)
        return;
    if (object->IsLoaded())
        object->NotifyUnloaded();
    // A person picked up lets go of whatever he was carrying.
    if (IsEntity(object->m_type))
    {
        if (Entity* carrier = dynamic_cast<Entity*>(object))
            carrier->Drop(false);
    }
    m_carrying = id;
    // With dt zero the held thing is only placed in front of him; its facing does not turn yet.
    UpdateCarrying(0.0f);
    if (m_type == TypeEntityWorkman && IsHaul(object->m_type))
    {
        TriggerSound("PickupItem");
        // A workman picking up a box opens it.
        if (auto* box = dynamic_cast<Container*>(object); box && box->m_type == TypeBox)
            box->m_opened = true;
    }
}

void Entity::Drop(bool settle)
{
    World* world = TheWorld();
    WorldObject* object = world->GetObject(m_carrying);
    // Cleared before the lookup is checked, so a stale id is forgotten as well.
    m_carrying.SetInvalid();
    if (!object)
        return;
    object->NotifyDropped();
    // A dropped thing always lands upright, facing (0, 1).
    object->m_or.Set(0.0f, 1.0f);
    if (settle)
    {
        object->EnsureNotInWall();
        // Only a settled drop is pushed out of walls and offered to the work queue for new jobs.
        world->m_workQueue->NotifyObjectAvailable(object);
    }
    if (m_type == TypeEntityWorkman && IsHaul(object->m_type))
        TriggerSound("DropItem");
}

void Entity::UpdateCarrying(float dt)
{
    World* world = TheWorld();
    WorldObject* object = world->GetObject(m_carrying);
    if (!object)
    {
        m_carrying.SetInvalid();
        return;
    }
    const bool person = IsEntity(object->m_type);
    // Example: a carried person sits 0.2 + 0.3 = 0.5 ahead, a laundry basket 0.2 + 0.5 = 0.7.
    float offset = CarryOffset;
    if (person)
        offset += CarriedPersonOffset;
    if (object->m_type == TypeLaundryBasket)
        offset += BasketOffset;
    object->m_pos = m_pos + m_or * offset;

    // The lean comes from the carrier's own id, so it stays the same each update. Example: index 3
    // and unique id 12 give 0.3 + 1.2 = 1.5, whose fraction 0.5 is the sideways part.
    float slant = SlantPerIdPart * m_id.m_index + SlantPerIdPart * m_id.m_uniqueId;
    slant -= std::floor(slant);
    Vector2 target = (Vector2(slant, 1.0f) * SlantWeight + m_or * SlantFacingWeight).Normalise();
    bool nearDest = (m_dest.x != 0.0f || m_dest.y != 0.0f) && (m_pos - m_dest).Mag() < SettleDistance;
    // A carried person turns with the carrier; a basket is always held straight; anything but
    // ingredients is set straight within one cell of a destination.
    if (person)
        target = m_or;
    else if (object->m_type == TypeLaundryBasket || (object->m_type != TypeIngredients && nearDest))
        target.Set(0.0f, 1.0f);
    // Each update the facing moves part of the way to the target. Example: dt 0.1 gives k 0.3,
    // three tenths of the way.
    float k = CarriedTurnRate * dt;
    object->m_or = target * k + object->m_or * (1.0f - k);
    object->NotifyCarried(m_id);
}

ObjectId Entity::DropEquipment(bool discard, bool autoRemove)
{
    // Without equipment nothing changes and the invalid id comes back.
    if (m_equipment == 0)
        return ObjectId();
    ObjectId dropped;
    // Discarding, or holding only fists, spawns nothing, yet the equipment is cleared below either
    // way.
    if (!discard && m_equipment != MaterialLibrary::EquipmentFists)
    {
        Vector2 velocity(g_random.sfrand(), g_random.sfrand());
        // Actors throw it at the random speed, everyone else at twice it.
        if (m_type != TypeEntityActor)
            velocity *= DroppedEquipmentSpeed;
        // Only an item actually made is recorded as found.
        if (WorldObject* item = MaterialLibrary::SpawnEquipment(m_equipment, m_pos, m_or, velocity, autoRemove))
        {
            dropped = item->m_id;
            if (auto* prisoner = m_type == TypeEntityPrisoner ? dynamic_cast<Prisoner*>(this) : nullptr)
            {
                World* world = TheWorld();
                world->m_misconductSystem->NotifyContraband(prisoner, m_equipment);
                world->m_contrabandSystem->NotifyFoundContraband(dropped);
            }
        }
    }
    m_equipment = 0;
    return dropped;
}

bool Entity::IsEquipmentVisible() const
{
    // Visibility is settled by type: these always show it; a guard, doctor or dog handler by his
    // own state; an administrator while busy; anyone else never.
    if (m_equipment == 0)
        return false;
    switch (m_type)
    {
        case TypeEntityWorkman:
        case TypeEntityRiotGuard:
        case TypeEntityPrisoner:
        case TypeEntityGardener:
        case TypeEntityJanitor:
        case TypeEntityFireman:
        case TypeEntityActor:
            return true;
        case TypeEntityGuard:
            return static_cast<const Guard*>(this)->m_active;
        case TypeEntityDoctor:
            return static_cast<const Doctor*>(this)->IsActive();
        case TypeEntityDogHandler:
            return static_cast<const DogHandler*>(this)->RenderLeash();
        default:
            break;
    }
    if (IsAdministrator(m_type))
    {
        const auto* administrator = dynamic_cast<const Administrator*>(this);
        return administrator && administrator->IsBusy();
    }
    return false;
}

namespace
{
// Beyond this a job's object must be fetched; within it the work is done in place.
constexpr float FetchDistance = 1.0f;
constexpr float JobWalkSpeed = 1.2f;
// A pile further than this from the job is carried whole and split near it.
constexpr float WholeStackDistance = 15.0f;
constexpr float SplitStackDistance = 3.0f;
constexpr float GarbageSearchRadius = 5.0f;

// Jobs that move the object itself, so a carried pile is not split at the job cell.
bool MovesWholeObjects(int jobType)
{
    return jobType == WorkQueueItem::TypeMoveObject || jobType == WorkQueueItem::TypeStoreObject ||
           jobType == WorkQueueItem::TypeDumpObject;
}

}  // namespace

void Entity::CarryOneFromStack(WorkQueueItem& job)
{
    // Does nothing unless the held thing is a pile.
    auto* stack = dynamic_cast<Stack*>(TheWorld()->GetObject(m_carrying));
    if (!stack)
        return;
    ObjectId item = stack->TakeObject();
    // The rest of the pile is dropped settled, so the queue can use it; if an item came off, it
    // becomes the job's object and is picked up, otherwise he ends up carrying nothing.
    Drop(true);
    if (item.IsValid())
    {
        TheWorld()->m_workQueue->AssignObject(&job, item);
        Pickup(item);
    }
}

bool Entity::FetchJobObject(WorkQueueItem& job, float dt)
{
    World* world = TheWorld();
    WorldObject* object = world->GetObject(job.AssignedObject());
    // False lets the work go on this update: the object is gone, already held, or, below, already
    // within one cell of the job cell's centre; true ends this update.
    if (!object || job.AssignedObject() == m_carrying)
        return false;
    // Someone else is carrying it, so the object is unassigned and the job yielded.
    if (object->m_carrierId.IsValid() && object->m_carrierId != m_id && object->m_carried > 0)
    {
        world->m_workQueue->AssignObject(&job, ObjectId());
        YieldJob();
        return true;
    }
    Vector2 cellCentre(job.m_cellX + 0.5f, job.m_cellY + 0.5f);
    float objectToJob = (object->m_pos - cellCentre).Mag();
    if (objectToJob <= FetchDistance)
        return false;

    m_dest = object->m_pos;
    // An instant fetch, with no walking, needs the world's immediate-materials setting, an object
    // further from the job than he is, a job that does not move, load, store, dump or dismantle
    // the object, and a teleportable material.
    bool immediate = world->m_immediateMaterials &&
                     objectToJob > (m_pos - Vector2(job.m_cellX, job.m_cellY)).Mag() &&
                     job.m_type != WorkQueueItem::TypeMoveObject && job.m_type != WorkQueueItem::TypeLoadObjectInto &&
                     job.m_type != WorkQueueItem::TypeStoreObject && job.m_type != WorkQueueItem::TypeDumpObject &&
                     job.m_type != WorkQueueItem::TypeDismantleObject &&
                     MaterialLibrary::GetObject(MaterialLibrary::DetermineMaterialType(object)).m_teleportable;
    if (!immediate)
    {
        if (!PlotRouteToDestination())
        {
            FailJob(NoRoute, true);
            return true;
        }
        if (!WalkTowardsDestination(dt, JobWalkSpeed, Vector2()))
            return true;
    }

    if (auto* stack = dynamic_cast<Stack*>(object))
    {
        // Taken whole for store and move jobs, for garbage, or when over 15 cells from the job;
        // otherwise one item. Example: a pile 20 cells away is carried whole and split by
        // PerformJob within 3 cells of the job.
        bool whole = job.m_type == WorkQueueItem::TypeStoreObject || job.m_type == WorkQueueItem::TypeMoveObject ||
                     (stack->m_pos - Vector2(job.m_cellX, job.m_cellY)).Mag() > WholeStackDistance ||
                     stack->m_garbage;
        ObjectId taken = whole ? stack->m_id : stack->TakeObject();
        Pickup(taken);
        world->m_workQueue->AssignObject(&job, m_carrying);
        // TakeObject gave nothing, so the queue is asked for other materials.
        if (!m_carrying.IsValid())
        {
            world->m_workQueue->AssignJobResources(&job);
        }
        return true;
    }
    Pickup(object->m_id);
    if (auto* box = dynamic_cast<Container*>(object); box && job.m_type == WorkQueueItem::TypeMoveObject)
        box->m_opened = false;
    return true;
}

WorkQueueItem* Entity::WorkableJob()
{
    WorkQueueItem* job = TheWorld()->m_workQueue->LookupJob(m_jobId);
    if (!job)
    {
        // A job the queue no longer knows is forgotten without reporting anything.
        m_jobId = -1;
        return nullptr;
    }
    // Blocked time at its limit fails the job as unreachable, to be tried again.
    if (m_blocked >= MaxBlocked)
    {
        FailJob(NoRoute, true);
        return nullptr;
    }
    return job;
}

void Entity::PerformJob(float dt)
{
    ProfileObject profile("PerformJob");
    World* world = TheWorld();
    WorkQueueItem* job = WorkableJob();
    if (!job)
        return;
    // Never build from nothing: a job whose materials are gone finds others
    // or fails for want of them.
    if (WorkQueue::DetermineResourceRequired(job) != 0 && !world->GetObject(job->AssignedObject()))
    {
        // The gone object is unassigned before the queue is asked for new materials.
        world->m_workQueue->AssignObject(job, ObjectId());
        if (!world->m_workQueue->AssignJobResources(job) || !world->GetObject(job->AssignedObject()))
        {
            FailJob(NoMaterials, true);
            return;
        }
    }
    if (FetchJobObject(*job, dt))
        return;

    if (job->m_type == WorkQueueItem::TypeDumpObject && !job->m_targetObj.IsValid())
    {
        // A dump job with no target first points at him, then at the first garbage within 5 cells,
        // whose cell becomes the job cell.
        job->m_targetObj = m_id;
        LList<ObjectId> nearby;
        world->GetNearbyObjects(m_pos.x, m_pos.y, GarbageSearchRadius, nearby, TypeGarbage);
        if (nearby.Size() > 0)
        {
            WorldObject* garbage = world->GetObject(nearby[0]);
            job->m_targetObj = garbage->m_id;
            job->m_cellX = static_cast<int>(garbage->m_pos.x);
            job->m_cellY = static_cast<int>(garbage->m_pos.y);
        }
    }
    m_dest.Set(job->m_cellX + 0.5f, job->m_cellY + 0.5f);
    if (!PlotRouteToDestination())
    {
        FailJob(NoRoute, true);
        return;
    }
    bool arrived = WalkTowardsDestination(dt, JobWalkSpeed, Vector2());
    WorldObject* carried = world->GetObject(m_carrying);
    bool carryingStack = carried && carried->m_type == TypeStack;
    // Carrying a pile to a construct or load job, one item is split off once within 3 cells; the
    // step's velocity is cleared.
    if ((job->m_type == WorkQueueItem::TypeConstruct || job->m_type == WorkQueueItem::TypeLoadObjectInto) &&
        carryingStack && (m_pos - m_dest).Mag() <= SplitStackDistance)
    {
        CarryOneFromStack(*job);
        m_vel.Zero();
        carried = world->GetObject(m_carrying);
        carryingStack = false;
    }
    if (!arrived)
        return;

    // On arrival, any job that does not move whole objects also splits a carried pile.
    if (carryingStack && !MovesWholeObjects(job->m_type))
        CarryOneFromStack(*job);
    // Whatever is still held is put down unsettled at the job cell; a moved box is shut.
    if (world->GetObject(m_carrying))
    {
        auto* box = dynamic_cast<Container*>(world->GetObject(m_carrying));
        Drop(false);
        if (box && job->m_type == WorkQueueItem::TypeMoveObject)
            box->m_opened = false;
    }
    // He faces (0, -1) to work, except gardeners, janitors and equipment-operating jobs.
    if (m_type != TypeEntityGardener && m_type != TypeEntityJanitor && job->m_type != WorkQueueItem::TypeOperateEquipment)
        m_or.Set(0.0f, -1.0f);
    if (job->ProgressJob(this, dt))
    {
        // The id is cleared before the queue hears the job is finished.
        int finished = m_jobId;
        m_jobId = -1;
        world->m_workQueue->NotifyFinished(finished);
    }
}
