#include "world/people/visitation_system.h"

void VisitationSystem::Update(float /*elapsed*/)
{
}

void VisitationSystem::Write(Directory* /*directory*/)
{
}

void VisitationSystem::Read(Directory* /*directory*/)
{
}
