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
