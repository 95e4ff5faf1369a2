#include "world/work/construction_system.h"

// Until jobs are carried out, a committed job ends in its first update.
void ConstructionSystem::Update_Construction(ConstructionJob* job)
{
    job->m_status = ConstructionJob::StatusFinished;
}

void ConstructionSystem::Update_PlaceObject(ConstructionJob* job)
{
    Update_Construction(job);
}

void ConstructionSystem::Update_Room(ConstructionJob* job)
{
    Update_Construction(job);
}

void ConstructionSystem::Update_SetPatrol(ConstructionJob* job)
{
    Update_Construction(job);
}

void ConstructionSystem::Update_Clone(ConstructionJob* job)
{
    Update_Construction(job);
}

void ConstructionSystem::Update_HireStaff(ConstructionJob* job)
{
    Update_Construction(job);
}

void ConstructionSystem::Update_DismantleObject(ConstructionJob* job)
{
    Update_Construction(job);
}

void ConstructionSystem::Update_Cancel(ConstructionJob* job)
{
    Update_Construction(job);
}

void ConstructionSystem::CancelFoundations(ConstructionJob* job)
{
    job->m_status = ConstructionJob::StatusCancelled;
}
