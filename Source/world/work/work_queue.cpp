#include "world/work/work_queue.h"

int WorkQueue::IsObjectAssignedToJob(WorldObject* /*object*/) const
{
    return -1;
}

int WorkQueue::CountJobsMovingObjectTo(int /*x*/, int /*y*/) const
{
    return 0;
}

WorkQueueItem* WorkQueue::LookupJob(int /*id*/) const
{
    return nullptr;
}

void WorkQueue::Request_DismantleObject(const ObjectId& /*id*/)
{
}

void WorkQueue::Update(float /*elapsed*/)
{
}

void WorkQueue::Write(Directory* /*directory*/)
{
}

void WorkQueue::Read(Directory* /*directory*/)
{
}
