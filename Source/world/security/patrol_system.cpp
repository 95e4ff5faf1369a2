#include "world/security/patrol_system.h"

bool PatrolSystem::IsPatrolRoute(int /*x*/, int /*y*/) const
{
    return false;
}

const PatrolCell* PatrolSystem::GetCell(int /*x*/, int /*y*/) const
{
    static const PatrolCell s_offRoute;
    return &s_offRoute;
}

void PatrolSystem::ClearRoute(int /*x*/, int /*y*/)
{
}

void PatrolSystem::SetGuardRoute(int /*x*/, int /*y*/, bool /*on*/)
{
}

void PatrolSystem::SetDogRoute(int /*x*/, int /*y*/, bool /*on*/)
{
}

void PatrolSystem::ResetVisit(int /*x*/, int /*y*/)
{
}

bool PatrolSystem::IsStation(int /*x*/, int /*y*/) const
{
    return false;
}

void PatrolSystem::CreateStation(int /*x*/, int /*y*/)
{
}

void PatrolSystem::RemoveStation(int /*x*/, int /*y*/)
{
}

bool PatrolSystem::FindEmptyStation(WorldPosition& /*out*/) const
{
    return false;
}

void PatrolSystem::Initialise()
{
}

void PatrolSystem::Update(float /*elapsed*/)
{
}

void PatrolSystem::Write(Directory* /*directory*/)
{
}

void PatrolSystem::Read(Directory* /*directory*/)
{
}
