#include "world/security/contraband_system.h"

void ContrabandSystem::HandlePrisonerTransfer(Prisoner* /*prisoner*/)
{
}

void ContrabandSystem::Initialise()
{
}

void ContrabandSystem::Update(float /*elapsed*/)
{
}

void ContrabandSystem::Write(Directory* /*directory*/)
{
}

void ContrabandSystem::Read(Directory* /*directory*/)
{
}
