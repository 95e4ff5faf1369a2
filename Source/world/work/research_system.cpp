#include "world/work/research_system.h"

void ResearchSystem::Initialise()
{
}

void ResearchSystem::Update(float /*elapsed*/)
{
}

void ResearchSystem::Write(Directory* /*directory*/)
{
}

void ResearchSystem::Read(Directory* /*directory*/)
{
}
