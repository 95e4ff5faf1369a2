#include "world/security/contraband_system.h"

#include "world/material_library.h"
#include "world/world_object.h"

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

bool ContrabandSystem::IsValidHidingPlace(int objectType)
{
    // A light hangs out of reach.
    if (objectType == WorldObject::TypeLight)
        return false;
    return (MaterialLibrary::GetObject(objectType).m_properties & MaterialLibrary::PropertyStaticObject) != 0;
}
