#include "grant_system.h"

void GrantSystem::Initialise()
{
}

void GrantSystem::Write(Directory* /*directory*/)
{
}

void GrantSystem::Read(Directory* /*directory*/)
{
}
