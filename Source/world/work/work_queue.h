#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tosser/fast_list.h"
#include "tosser/llist.h"

class Directory;
class Entity;
class ObjectId;
class Stack;
class Vector2;
class WorkQueueItem;
class WorldObject;

// The world's single queue of jobs. Requests put jobs in, workers take them
// out by AssignJob and report how they fared. Every search walks the queue
// from the front, so where two jobs tie the earlier one wins.
class WorkQueue
{
public:
    static constexpr float AutomaticJobInterval = 10.0f;

    WorkQueue() = default;
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Every AutomaticJobInterval seconds of update time raises the jobs
    // nobody asked for (work_queue_automatic.cpp); the first update does too.
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // --- the queue (work_queue.cpp) ------------------------------------------------
    // Numbers the job and takes ownership of it.
    void RegisterJob(WorkQueueItem* job);
    int Size() const { return m_items.Size(); }
    // The id the next new job gets.
    int NextJobId() const { return m_nextJobId; }
    WorkQueueItem* GetJob(int index) const { return m_items[index]; }
    // Null for -1 and for an id that names no job.
    WorkQueueItem* LookupJob(int id) const;
    // The first job at the cell of the type (-1 any); a sub-type other than
    // -1 must match a Construct job's material or an InstallObject's object.
    WorkQueueItem* LookupJob(int x, int y, int type, int subType) const;
    WorkQueueItem* LookupJob(const ObjectId& object, int type) const;
    void LookupJobs(const ObjectId& object, LList<int>& ids) const;
    // The jobs covering the cell (an InstallObject covers its footprint).
    void LookupJobs(int x, int y, LList<int>& ids, bool drawnOnly) const;
    // The staff member holding the job, or the invalid id.
    ObjectId LookupWorker(int id) const;
    // The id of the first job whose assigned object is this one, or -1.
    int IsObjectAssignedToJob(WorldObject* object) const;
    bool IsObjectDueToBeConsumed(WorldObject* object) const;
    int CountJobs(int type, bool inProgressOnly, bool withObjectOnly) const;
    // The number of move and store jobs bound for cell (x, y).
    int CountJobsMovingObjectTo(int x, int y) const;
    int CountJobsMovingObjectTo(const ObjectId& container) const;
    int CountJobsMovingObjectToSector(int sectorId, int objectType) const;
    // Jobs that will take one item out of the pile.
    int CountJobsTakingFromStack(Stack* stack) const;
    void CancelJob(int id, bool withSound);
    // Move and store jobs carry their object whole; every other job with an
    // object takes one item from it.
    static bool IsMoveOrStore(int jobType);
    // Jobs that use up the object assigned to them.
    static bool ConsumesAssignedObject(int jobType);
    void CancelAllJobs(const ObjectId& object);
    // Points the job at the object; an invalid id releases it.
    void AssignObject(WorkQueueItem* job, const ObjectId& object);
    // Jobs made or taken by a worker since the job list last looked: a
    // worker taking a job changes neither the size nor the next id, so the
    // list needs this count to notice.
    int CountRaisedNotifications() const { return m_raisedNotifications; }
    void ClearNotification(WorkQueueItem* job);

    // --- outcomes ----------------------------------------------------------------------
    void NotifyInterupted(int id);
    void NotifyFailed(int id, int reason, bool retry);
    void NotifyFinished(int id);

    // --- requests (work_queue_requests.cpp) ------------------------------------------
    void Request_Construction(int x, int y, int material);
    int Request_PlaceObject(int x, int y, const Vector2& orientation, int type);
    void Request_MoveObject(int x, int y, const ObjectId& object, bool highPri, bool playerIssued);
    bool Request_StackObject(const ObjectId& object);
    void Request_LoadObjectInto(int x, int y, const ObjectId& container, int slot, int type);
    void Request_StoreObject(int x, int y, const ObjectId& container, int slot, const ObjectId& object);
    int Request_OperateEquipment(int x, int y, const ObjectId& equipment);
    void Request_DismantleObject(const ObjectId& object);
    void Request_DumpObject(const ObjectId& object);
    void Request_RepairObject(const ObjectId& object);
    void Request_ImproveCell(int x, int y);
    int Request_EscortPrisoner(const ObjectId& prisoner, int x, int y);
    int Request_SearchObject(const ObjectId& object);
    void Request_SearchRoom(const ObjectId& room, LList<int>& ids, bool includePrisoners);
    int Request_PunishPrisoner(const ObjectId& prisoner);
    int Request_UnlockDoor(const ObjectId& door);

    // --- assignment (work_queue_assignment.cpp) -----------------------------------------
    // The best job for an idle worker, now held by him; -1 for none.
    int AssignJob(Entity* worker);
    // Hands the job over without any test.
    int AssignJob(Entity* worker, WorkQueueItem* job);
    // May cancel a carry job whose object has gone.
    bool CapableOfJob(WorkQueueItem* job, Entity* worker);
    // The object type the job consumes; 0 for none.
    static int DetermineResourceRequired(const WorkQueueItem* job);
    // Reserves an object for the job to consume; false when none is needed
    // and none could be found.
    bool AssignJobResources(WorkQueueItem* job);
    // Releases jobs that waited for objects of this kind.
    void NotifyObjectAvailable(WorldObject* object);
    static bool IsFood(WorldObject* object);
    static bool IsLaundry(WorldObject* object);
    static bool IsWorkshop(WorldObject* object);

private:
    // Where the job stands in the queue, or -1.
    int IndexOf(const WorkQueueItem* job) const;
    static std::uint64_t ObjectKey(const ObjectId& object);
    // The object's jobs in queue order; empty for an invalid id.
    const std::vector<WorkQueueItem*>& JobsOf(const ObjectId& object) const;
    void IndexByObject(WorkQueueItem* job);
    void UnindexByObject(WorkQueueItem* job);
    // Puts the job at the end of the queue, found by its id from now on.
    void Append(WorkQueueItem* job);
    // Takes the job at the index out of the queue; the caller deletes it.
    WorkQueueItem* Remove(int index);
    // Plays a construction sound at the cell's centre.
    static void PlayOrderSound(const char* event, int x, int y);
    // A job of the type at the cell, registered; the caller fills the rest.
    WorkQueueItem* NewJob(int type, int x, int y);
    void RaiseNotification(WorkQueueItem* job);
    // A worker holds the job from now on.
    int TakeJob(WorkQueueItem* job);

    FastList<WorkQueueItem*> m_items;
    int m_nextJobId = 1;
    // Each id's first job in queue order: people look their job up by id
    // several times an update, and a big order queues thousands of jobs.
    std::unordered_map<int, WorkQueueItem*> m_jobsById;
    // A damaged save may repeat an id: taking out the first job of an id
    // then makes the next one of that id the one found.
    bool m_repeatedIds = false;
    // Each object's jobs in queue order: requests, stacking and the doors ask
    // per object, and scanning the queue for each made building a big prison
    // cost the square of its jobs.
    std::unordered_map<std::uint64_t, std::vector<WorkQueueItem*>> m_jobsByObject;
    long long m_nextQueueOrder = 0;
    // Jobs in the queue whose notification is raised; not saved.
    int m_raisedNotifications = 0;
    // Seconds until the next pass of the automatic jobs; not saved.
    float m_timer = 0.0f;
};
