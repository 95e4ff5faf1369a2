#pragma once

class Directory;
class ObjectId;
class WorkQueueItem;
class WorldObject;

// The world's single queue of jobs.
class WorkQueue
{
public:
    WorkQueue() = default;
    ~WorkQueue() = default;
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // The id of the first job whose assigned object is this one, or -1.
    int IsObjectAssignedToJob(WorldObject* object) const;
    // The number of move and store jobs bound for cell (x, y).
    int CountJobsMovingObjectTo(int x, int y) const;
    // Null for -1 and for an id that names no job.
    WorkQueueItem* LookupJob(int id) const;
    // Queues a job that takes the object apart, unless it has one.
    void Request_DismantleObject(const ObjectId& id);
};
