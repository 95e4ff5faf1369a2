#include "world/work/construction_system.h"

void ConstructionSystem::EvaluateJob_Foundations(ConstructionJob& job)
{
    EvaluateJob_Construction(job);
}

void ConstructionSystem::Update_Foundations(ConstructionJob* job)
{
    job->m_status = ConstructionJob::StatusFinished;
}

bool ConstructionSystem::WillBeEdgeOfBuilding(int /*x*/, int /*y*/) const
{
    return false;
}

int ConstructionSystem::IsEntrance(int /*x*/, int /*y*/, int /*left*/, int /*top*/, int /*width*/, int /*height*/) const
{
    return 0;
}
