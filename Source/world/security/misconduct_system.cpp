#include "world/security/misconduct_system.h"

void MisconductSystem::Update(float /*elapsed*/)
{
}

void MisconductSystem::Write(Directory* /*directory*/)
{
}

void MisconductSystem::Read(Directory* /*directory*/)
{
}

void MisconductSystem::NotifyContraband(Prisoner* /*prisoner*/, int /*equipment*/)
{
    // Prisoners keep no record of misconduct yet.
}

void MisconductSystem::DeterminePunishments(Prisoner* /*prisoner*/)
{
    // Nothing is recorded yet, so nothing is earned.
}

void MisconductSystem::NotifyDamaged(Prisoner* /*prisoner*/, WorldObject* /*target*/, float /*amount*/)
{
    // Prisoners keep no record of misconduct yet.
}
