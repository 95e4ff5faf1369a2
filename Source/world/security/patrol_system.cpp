#include "world/security/patrol_system.h"

bool PatrolSystem::IsPatrolRoute(int /*x*/, int /*y*/) const
{
    return false;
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
