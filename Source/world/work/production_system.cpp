#include "world/work/production_system.h"

void ProductionSystem::Initialise()
{
}

void ProductionSystem::Update(float /*elapsed*/)
{
}
