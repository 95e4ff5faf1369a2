#include "world/security/visibility_system.h"

void VisibilitySystem::Initialise()
{
}

void VisibilitySystem::Update(float /*elapsed*/)
{
}

void VisibilitySystem::Write(Directory* /*directory*/)
{
}
