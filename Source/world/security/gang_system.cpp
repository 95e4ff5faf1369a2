#include "world/security/gang_system.h"

void GangSystem::Initialise()
{
}

void GangSystem::Update(float /*elapsed*/)
{
}

void GangSystem::Read(Directory* /*directory*/)
{
}
