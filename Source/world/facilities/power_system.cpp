#include "world/facilities/power_system.h"

void PowerSystem::NotifyUtilityCreated(WorldObject* /*object*/)
{
}

void PowerSystem::NotifyUtilityDestroyed(WorldObject* /*object*/)
{
}

void PowerSystem::ClearCables(int /*x*/, int /*y*/)
{
}

void PowerSystem::Initialise()
{
}

void PowerSystem::Update(float /*elapsed*/)
{
}

void PowerSystem::Write(Directory* /*directory*/)
{
}

void PowerSystem::Read(Directory* /*directory*/)
{
}
