#include "world/facilities/water_system.h"

void WaterSystem::NotifyUtilityCreated(WorldObject* /*object*/)
{
}

void WaterSystem::NotifyUtilityDestroyed(WorldObject* /*object*/)
{
}

void WaterSystem::ClearPipes(int /*x*/, int /*y*/)
{
}

void WaterSystem::Initialise()
{
}

void WaterSystem::Update(float /*elapsed*/)
{
}

void WaterSystem::Write(Directory* /*directory*/)
{
}

void WaterSystem::Read(Directory* /*directory*/)
{
}
