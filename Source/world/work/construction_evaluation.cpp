#include "world/work/construction_system.h"

#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Until proposals are weighed, every cell of the rectangle on the map is taken.
void TakeRectangle(ConstructionJob& job)
{
    job.m_cells.Empty();
    job.m_blockedCells.Empty();
    World* world = TheWorld();
    for (int y = job.m_posY; world && y < job.m_posY + job.m_sizeY; ++y)
    {
        for (int x = job.m_posX; x < job.m_posX + job.m_sizeX; ++x)
        {
            if (world->ValidCell(x, y))
                job.m_cells.PutDataAtEnd(WorldPosition(x, y));
        }
    }
    job.m_status = job.m_cells.Size() > 0 ? ConstructionJob::StatusValid : ConstructionJob::StatusNothingToDo;
}
}  // namespace

void ConstructionSystem::EvaluateJob_Construction(ConstructionJob& job)
{
    TakeRectangle(job);
}

void ConstructionSystem::EvaluateJob_Room(ConstructionJob& job)
{
    TakeRectangle(job);
}

void ConstructionSystem::EvaluateJob_PlaceObject(ConstructionJob& job)
{
    TakeRectangle(job);
}

void ConstructionSystem::EvaluateJob_DismantleObject(ConstructionJob& job)
{
    TakeRectangle(job);
}

void ConstructionSystem::EvaluateJob_HireStaff(ConstructionJob& job)
{
    job.m_cells.Empty();
    job.m_cells.PutDataAtEnd(WorldPosition(job.m_posX, job.m_posY));
    job.m_status = ConstructionJob::StatusValid;
}

void ConstructionSystem::EvaluateJob_SetPatrol(ConstructionJob& job)
{
    TakeRectangle(job);
}

void ConstructionSystem::EvaluateJob_Clone(ConstructionJob& job)
{
    TakeRectangle(job);
}

void ConstructionSystem::EvaluateJob_Cancel(ConstructionJob& job)
{
    TakeRectangle(job);
}
