/*
 * Holds every pending job as an owned WorkQueueItem pointer in m_items, with two indexes kept in
 * step: m_jobsById by id, and m_jobsByObject listing each assigned object's jobs in queue order.
 * Append and Remove change the list and both indexes together, and a queued job's object must
 * change through AssignObject so the object index follows. Workers take, interrupt, fail and
 * finish jobs by id. A finished or cancelled job is removed first and deleted after. Write saves
 * the list in order, and Read rebuilds it, dropping saved jobs that fail IsLoadable.
 */
#include "world/work/work_queue.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "debug/debug_utils.h"
#include "math/vector3.h"
#include "sound/sound_system.h"
#include "tosser/directory.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/security/sector_system.h"
#include "world/stack.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// The staff types LookupWorker scans when it looks for the holder of a job id.
bool IsStaffWorker(int type)
{
    switch (type)
    {
    case WorldObject::TypeEntityWorkman:
    case WorldObject::TypeEntityCook:
    case WorldObject::TypeEntityGardener:
    case WorldObject::TypeEntityJanitor:
    case WorldObject::TypeEntityGuard:
    case WorldObject::TypeEntityRiotGuard:
    // He works the searches his dog calls.
    case WorldObject::TypeEntityDogHandler:
        return true;
    default:
        return false;
    }
}

// Whether a saved job can go back in the queue; the damage is logged.
bool IsLoadable(const WorkQueueItem& job)
{
    // A job of no type, or of a type this game does not know, has nothing to do.
    if (job.m_type <= WorkQueueItem::TypeNone || job.m_type >= WorkQueueItem::NumJobTypes)
        return false;
    // No worker can walk to a cell off the map, and every cell lookup of the job would miss.
    World* world = TheWorld();
    // Without a world, the cell check is skipped.
    if (world && !world->ValidCell(job.m_cellX, job.m_cellY))
    {
        AppDebugOut("WorkQueue::Read ERROR : dropping job %d (%s) at (%d, %d), off the map\n", job.m_id,
                    WorkQueueItem::GetTypeName(job.m_type), job.m_cellX, job.m_cellY);
        return false;
    }
    // Negative work done would keep a worker at the job past its whole length.
    if (!(job.m_workDone >= 0.0f))
    {
        // The negated test also drops a NaN work done, since NaN compares false.
        AppDebugOut("WorkQueue::Read ERROR : dropping job %d (%s) at (%d, %d) with negative work done %g\n",
                    job.m_id, WorkQueueItem::GetTypeName(job.m_type), job.m_cellX, job.m_cellY,
                    static_cast<double>(job.m_workDone));
        return false;
    }
    return true;
}
}  // namespace

// These job types carry an object rather than use it; the census and CountJobsTakingFromStack
// leave them out.
bool WorkQueue::IsMoveOrStore(int jobType)
{
    return jobType == WorkQueueItem::TypeMoveObject || jobType == WorkQueueItem::TypeStoreObject;
}

// Job types that use up their assigned object, which the census counts as in use.
bool WorkQueue::ConsumesAssignedObject(int jobType)
{
    switch (jobType)
    {
    case WorkQueueItem::TypeConstruct:
    case WorkQueueItem::TypeInstallObject:
    case WorkQueueItem::TypeLoadObjectInto:
    case WorkQueueItem::TypeDismantleObject:
    case WorkQueueItem::TypeDumpObject:
        return true;
    default:
        return false;
    }
}

WorkQueue::~WorkQueue()
{
    // The queue owns its jobs; Remove hands ownership back to the caller.
    m_items.EmptyAndDelete();
}

// --- the queue -------------------------------------------------------------------

void WorkQueue::RegisterJob(WorkQueueItem* job)
{
    // The id must be set before Append, which files the job under it.
    job->m_id = m_nextJobId;
    Append(job);
    ++m_nextJobId;
    RaiseNotification(job);
}

void WorkQueue::RaiseNotification(WorkQueueItem* job)
{
    // The flag keeps each job counted once in m_raisedNotifications, however often it is raised.
    if (job->m_notificationRaised)
        return;
    job->m_notificationRaised = true;
    ++m_raisedNotifications;
}

void WorkQueue::ClearNotification(WorkQueueItem* job)
{
    if (!job || !job->m_notificationRaised)
        return;
    job->m_notificationRaised = false;
    --m_raisedNotifications;
}

// Marks the job in progress and returns the id the worker keeps to report back.
int WorkQueue::TakeJob(WorkQueueItem* job)
{
    job->m_inProgress = true;
    RaiseNotification(job);
    return job->m_id;
}

void WorkQueue::Append(WorkQueueItem* job)
{
    m_items.PutData(job);
    // A duplicate id keeps the earlier job in the map, and m_repeatedIds tells Remove to look for
    // another job holding that id.
    if (!m_jobsById.emplace(job->m_id, job).second)
        m_repeatedIds = true;
    // The rising queue order keeps each object's job list sorted by when jobs were appended.
    job->m_queueOrder = m_nextQueueOrder++;
    IndexByObject(job);
}

int WorkQueue::IndexOf(const WorkQueueItem* job) const
{
    for (int i = 0; job && i < m_items.Size(); ++i)
    {
        if (m_items[i] == job)
            return i;
    }
    return -1;
}

// Slot index in the high 32 bits, unique id in the low; for example index 3 and unique id 7 give
// 0x0000000300000007, so a reused slot gets a new key.
std::uint64_t WorkQueue::ObjectKey(const ObjectId& object)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(object.m_index)) << 32) |
           static_cast<std::uint32_t>(object.m_uniqueId);
}

void WorkQueue::IndexByObject(WorkQueueItem* job)
{
    // Jobs out of the queue, with an order of -1, and jobs without an object are not indexed.
    if (job->m_queueOrder < 0 || !job->m_objAssigned.IsValid())
        return;
    std::vector<WorkQueueItem*>& jobs = m_jobsByObject[ObjectKey(job->m_objAssigned)];
    // upper_bound places the job after any of equal order, keeping the list sorted.
    auto place = std::upper_bound(jobs.begin(), jobs.end(), job->m_queueOrder,
                                  [](long long order, const WorkQueueItem* other) { return order < other->m_queueOrder; });
    jobs.insert(place, job);
}

void WorkQueue::UnindexByObject(WorkQueueItem* job)
{
    if (job->m_queueOrder < 0 || !job->m_objAssigned.IsValid())
        return;
    auto found = m_jobsByObject.find(ObjectKey(job->m_objAssigned));
    if (found == m_jobsByObject.end())
        return;
    std::vector<WorkQueueItem*>& jobs = found->second;
    jobs.erase(std::remove(jobs.begin(), jobs.end(), job), jobs.end());
    // An object's entry is erased with its last job, so the map holds no empty lists.
    if (jobs.empty())
        m_jobsByObject.erase(found);
}

void WorkQueue::AssignObject(WorkQueueItem* job, const ObjectId& object)
{
    // Unindexed under the old key first; otherwise the old object would keep listing the job.
    UnindexByObject(job);
    job->m_objAssigned = object;
    IndexByObject(job);
}

// Takes the job out of the list and both indexes and returns it; the caller must delete it or keep
// it.
WorkQueueItem* WorkQueue::Remove(int index)
{
    WorkQueueItem* job = m_items[index];
    m_items.RemoveData(index);
    // A job gone unannounced must not keep the job list refreshing.
    ClearNotification(job);
    UnindexByObject(job);
    job->m_queueOrder = -1;
    auto found = m_jobsById.find(job->m_id);
    // The id entry is erased only if it points at this job; with repeated ids, the next job in the
    // list holding the id takes its place.
    if (found != m_jobsById.end() && found->second == job)
    {
        m_jobsById.erase(found);
        for (int i = 0; m_repeatedIds && i < m_items.Size(); ++i)
        {
            if (m_items[i]->m_id == job->m_id)
            {
                m_jobsById.emplace(job->m_id, m_items[i]);
                break;
            }
        }
    }
    return job;
}

WorkQueueItem* WorkQueue::LookupJob(int id) const
{
    // -1 means no job.
    if (id == -1)
        return nullptr;
    auto found = m_jobsById.find(id);
    return found == m_jobsById.end() ? nullptr : found->second;
}

// -1 matches any type or sub type. A sub type is compared with the material of construct jobs and
// the object type of install jobs, so other job types never match one.
WorkQueueItem* WorkQueue::LookupJob(int x, int y, int type, int subType) const
{
    for (int i = 0; i < m_items.Size(); ++i)
    {
        WorkQueueItem* job = m_items[i];
        if (job->m_cellX != x || job->m_cellY != y || (type != -1 && job->m_type != type))
            continue;
        if (subType == -1)
            return job;
        if ((job->m_type == WorkQueueItem::TypeConstruct && job->m_matType == subType) ||
            (job->m_type == WorkQueueItem::TypeInstallObject && job->m_objType == subType))
            return job;
    }
    return nullptr;
}

const std::vector<WorkQueueItem*>& WorkQueue::JobsOf(const ObjectId& object) const
{
    // A static empty list stands in for an invalid object or one with no jobs; a returned
    // reference changes when that object's jobs change.
    static const std::vector<WorkQueueItem*> none;
    if (!object.IsValid())
        return none;
    auto found = m_jobsByObject.find(ObjectKey(object));
    return found == m_jobsByObject.end() ? none : found->second;
}

WorkQueueItem* WorkQueue::LookupJob(const ObjectId& object, int type) const
{
    for (WorkQueueItem* job : JobsOf(object))
    {
        if (type == -1 || job->m_type == type)
            return job;
    }
    return nullptr;
}

void WorkQueue::LookupJobs(const ObjectId& object, LList<int>& ids) const
{
    for (const WorkQueueItem* job : JobsOf(object))
        ids.PutDataAtEnd(job->m_id);
}

void WorkQueue::LookupJobs(int x, int y, LList<int>& ids, bool drawnOnly) const
{
    for (int i = 0; i < m_items.Size(); ++i)
    {
        const WorkQueueItem* job = m_items[i];
        if (drawnOnly && !job->m_rendered)
            continue;
        int left = job->m_cellX;
        int top = job->m_cellY;
        int width = 1;
        int height = 1;
        // An install job covers its object's whole footprint; every other job covers one cell.
        if (job->m_type == WorkQueueItem::TypeInstallObject)
            MaterialLibrary::GetObjectSpawnRange(job->m_objType, static_cast<float>(job->m_cellX),
                                                 static_cast<float>(job->m_cellY), job->m_orientation, left, top,
                                                 width, height);
        if (x >= left && x < left + width && y >= top && y < top + height)
            ids.PutDataAtEnd(job->m_id);
    }
}

ObjectId WorkQueue::LookupWorker(int id) const
{
    World* world = TheWorld();
    if (id == -1 || !world)
        return ObjectId();
    // A linear scan of all world objects for a staff member whose m_jobId matches.
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        if (!world->m_objects.ValidIndex(i) || !IsStaffWorker(world->m_objects[i]->m_type))
            continue;
        const Entity* entity = dynamic_cast<const Entity*>(world->m_objects[i]);
        if (entity && entity->m_jobId == id)
            return entity->m_id;
    }
    return ObjectId();
}

int WorkQueue::IsObjectAssignedToJob(WorldObject* object) const
{
    // The id of the object's earliest queued job of any type, or -1.
    const WorkQueueItem* job = object ? LookupJob(object->m_id, -1) : nullptr;
    return job ? job->m_id : -1;
}

bool WorkQueue::IsObjectDueToBeConsumed(WorldObject* object) const
{
    if (!object)
        return false;
    const std::vector<WorkQueueItem*>& jobs = JobsOf(object->m_id);
    return std::any_of(jobs.begin(), jobs.end(),
                       [](const WorkQueueItem* job) { return ConsumesAssignedObject(job->m_type); });
}

int WorkQueue::CountJobs(int type, bool inProgressOnly, bool withObjectOnly) const
{
    int count = 0;
    for (int i = 0; i < m_items.Size(); ++i)
    {
        const WorkQueueItem* job = m_items[i];
        if (job->m_type == type && (!inProgressOnly || job->m_inProgress) &&
            (!withObjectOnly || job->AssignedObject().IsValid()))
            ++count;
    }
    return count;
}

int WorkQueue::CountJobsMovingObjectTo(int x, int y) const
{
    int count = 0;
    for (int i = 0; i < m_items.Size(); ++i)
    {
        const WorkQueueItem* job = m_items[i];
        if (IsMoveOrStore(job->m_type) && job->m_cellX == x && job->m_cellY == y)
            ++count;
    }
    return count;
}

int WorkQueue::CountJobsMovingObjectTo(const ObjectId& container) const
{
    int count = 0;
    for (int i = 0; i < m_items.Size(); ++i)
    {
        const WorkQueueItem* job = m_items[i];
        if (job->m_type == WorkQueueItem::TypeStoreObject && job->m_targetObj == container)
            ++count;
    }
    return count;
}

int WorkQueue::CountJobsMovingObjectToSector(int sectorId, int objectType) const
{
    World* world = TheWorld();
    int count = 0;
    for (int i = 0; i < m_items.Size(); ++i)
    {
        const WorkQueueItem* job = m_items[i];
        // Move and store jobs whose target cell lies in the sector; objectType -1 counts every
        // one.
        if (!IsMoveOrStore(job->m_type) || world->m_sectorSystem->GetCell(job->m_cellX, job->m_cellY).m_sectorId != sectorId)
            continue;
        if (objectType != -1)
        {
            const WorldObject* object = world->GetObject(job->AssignedObject());
            if (!object || object->m_type != objectType)
                continue;
        }
        ++count;
    }
    return count;
}

int WorkQueue::CountJobsTakingFromStack(Stack* stack) const
{
    if (!stack)
        return 0;
    const std::vector<WorkQueueItem*>& jobs = JobsOf(stack->m_id);
    // Counts the same jobs the census counts as taking from a pile.
    return static_cast<int>(
        std::count_if(jobs.begin(), jobs.end(), [](const WorkQueueItem* job) { return !IsMoveOrStore(job->m_type); }));
}

void WorkQueue::PlayOrderSound(const char* event, int x, int y)
{
    // Sound plays at the cell's centre, and nothing plays without a sound system.
    if (g_soundSystem)
        g_soundSystem->TriggerEvent("_Construction", event, Vector3(x + 0.5f, y + 0.5f, 0.0f));
}

void WorkQueue::CancelJob(int id, bool withSound)
{
    // An unknown id leaves the queue unchanged.
    int index = IndexOf(LookupJob(id));
    if (index == -1)
        return;
    WorkQueueItem* job = Remove(index);
    // The job is deleted only after the sound has read its cell; no sound plays during a campaign
    // cutscene.
    if (withSound && !IsCampaignInCutscene())
        PlayOrderSound("OrderCancel", job->m_cellX, job->m_cellY);
    delete job;
}

void WorkQueue::CancelAllJobs(const ObjectId& object)
{
    // A copy: removing a job changes the object's list.
    std::vector<WorkQueueItem*> jobs = JobsOf(object);
    for (WorkQueueItem* job : jobs)
        delete Remove(IndexOf(job));
}

// --- outcomes --------------------------------------------------------------------------

void WorkQueue::NotifyInterupted(int id)
{
    // The job stays queued for another worker; only its sound and in-progress flag are reset.
    if (WorkQueueItem* job = LookupJob(id))
    {
        job->StopWorkSound();
        job->m_inProgress = false;
    }
}

void WorkQueue::NotifyFailed(int id, int reason, bool retry)
{
    WorkQueueItem* job = LookupJob(id);
    if (!job)
        return;
    // Without a retry the job is cancelled with the cancel sound.
    if (!retry)
    {
        CancelJob(id, true);
        return;
    }
    job->StopWorkSound();
    job->m_inProgress = false;
    job->m_failureReason = reason;
    ++job->m_numFails;
    // The failure count is raised first, so the first failure already waits RetryMinutes plus one
    // RetryMinutesPerFailure step.
    job->m_failureTimer = static_cast<float>(TheWorld()->m_timeIndex) + WorkQueueItem::RetryMinutes +
                          WorkQueueItem::RetryMinutesPerFailure * job->m_numFails;
}

void WorkQueue::NotifyFinished(int id)
{
    int index = IndexOf(LookupJob(id));
    if (index == -1)
        return;
    // Out of the queue first: finishing may queue new jobs.
    WorkQueueItem* job = Remove(index);
    job->FinaliseJob();
    delete job;
}

// --- saving ------------------------------------------------------------------------------

void WorkQueue::Write(Directory* directory)
{
    directory->CreateData("Next", m_nextJobId);
    Directory* items = directory->AddDirectory("Items");
    // Size lets Read ignore element directories past it.
    items->CreateData("Size", m_items.Size());
    for (int i = 0; i < m_items.Size(); ++i)
        m_items[i]->Write(items->AddDirectory(Directory::ElementName(i)));
}

void WorkQueue::Read(Directory* directory)
{
    if (!directory)
    {
        AppDebugOut("WorkQueue::Read ERROR : No directory found\n");
        return;
    }
    // A save without Next starts numbering at 1.
    int next = directory->HasData("Next") ? directory->GetDataInt("Next") : 1;

    // The elements in index order. Only the directories present are walked,
    // so a damaged "Size" cannot make the read take forever.
    std::vector<std::pair<int, Directory*>> entries;
    if (Directory* items = directory->GetDirectory("Items"))
    {
        // A missing Size reads as 0, so no jobs are loaded.
        int size = items->HasData("Size") ? items->GetDataInt("Size") : 0;
        for (int slot = 0; slot < items->NumDirectorySlots(); ++slot)
        {
            Directory* entry = items->GetDirectoryAt(slot);
            int index = entry ? Directory::ParseElementName(entry->GetName()) : -1;
            if (index >= 0 && index < size)
                entries.emplace_back(index, entry);
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    int highestId = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Of two elements with the same index, only the first kept by the stable sort is loaded.
        if (i > 0 && entries[i].first == entries[i - 1].first)
            continue;
        auto* job = new WorkQueueItem;
        job->Read(entries[i].second);
        // A dropped job's id stays taken: a worker may still name it.
        highestId = std::max(highestId, job->m_id);
        if (!IsLoadable(*job))
        {
            delete job;
            continue;
        }
        // Append gives each loaded job a fresh queue order that follows the saved order.
        Append(job);
    }
    // New jobs are numbered above every saved one, even when "Next" is
    // missing or lags behind the saved ids.
    m_nextJobId = std::max({next, highestId + 1, 1});
}
