#include "world/people/visitation_system.h"

const Visitation VisitationSystem::s_noVisit;

void VisitationSystem::Update(float /*elapsed*/)
{
}

void VisitationSystem::Write(Directory* /*directory*/)
{
}

void VisitationSystem::Read(Directory* /*directory*/)
{
}
