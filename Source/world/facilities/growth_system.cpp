#include "world/facilities/growth_system.h"

void GrowthSystem::Initialise()
{
}

void GrowthSystem::Update(float /*elapsed*/)
{
}
