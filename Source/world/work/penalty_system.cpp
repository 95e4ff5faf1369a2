#include "world/work/penalty_system.h"

void PenaltySystem::Update(float /*elapsed*/)
{
}

void PenaltySystem::Write(Directory* /*directory*/)
{
}

void PenaltySystem::Read(Directory* /*directory*/)
{
}
