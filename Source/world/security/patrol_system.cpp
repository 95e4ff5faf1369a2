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
