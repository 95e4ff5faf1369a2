#include "world/work/construction_system.h"

void ConstructionSystem::NotifyAppliedMaterial(int /*x*/, int /*y*/, int /*material*/)
{
}

void ConstructionSystem::Initialise(int /*width*/, int /*height*/)
{
}

void ConstructionSystem::Update(float /*elapsed*/)
{
}

void ConstructionSystem::Write(Directory* /*directory*/)
{
}

void ConstructionSystem::Read(Directory* /*directory*/)
{
}
