/*
 * A photo object that saves its photo's name, looks the tracker index up again on load and deletes
 * itself when no tracker matches.
 */
#include "world/polaroid.h"

#include "world/polaroid_system.h"

Polaroid::Polaroid()
{
    m_registry.RegisterData("Photo", &m_photo);
    m_registry.RegisterData("Created", &m_created);
}

void Polaroid::Update(float dt)
{
    WorldObject::Update(dt);
    if (m_polaroidIndex < 0)
        m_delete = true;
}

void Polaroid::Read(Directory* directory)
{
    WorldObject::Read(directory);
    // An unknown name gives -1: NotifyPlaced finds no tracker and the next Update deletes it.
    m_polaroidIndex = PolaroidSystem::FindPolaroid(m_photo);
    PolaroidSystem::NotifyPlaced(m_polaroidIndex);
}

void Polaroid::SetPhoto(int index, float created)
{
    m_polaroidIndex = index;
    m_photo = PolaroidSystem::s_polaroids[index]->m_name;
    m_created = created;
}
