#include "world/security/contraband_system.h"

#include "world/material_library.h"
#include "world/world_object.h"

void ContrabandSystem::HandlePrisonerTransfer(Prisoner* /*prisoner*/)
{
}

void ContrabandSystem::ResolveAllTrackers(const ObjectId& /*object*/, LList<ContrabandTracker*>& /*trackers*/)
{
    // No items are tracked yet: nothing is hidden anywhere.
}

ContrabandTracker* ContrabandSystem::IsCarrying(const ObjectId& /*prisoner*/, int /*category*/)
{
    return nullptr;
}

void ContrabandSystem::RemoveTracker(ContrabandTracker* /*tracker*/)
{
}

void ContrabandSystem::NotifyFoundContraband(const ObjectId& /*item*/)
{
    // Finds are not counted yet.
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
