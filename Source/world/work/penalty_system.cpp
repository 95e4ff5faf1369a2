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

void PenaltySystem::NotifyInjury(Entity* /*victim*/, Entity* /*attacker*/)
{
    // Penalty points are not kept yet.
}
