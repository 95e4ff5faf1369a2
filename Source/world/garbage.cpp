/*
 * A rubbish bag whose weight and age are registered with m_registry. Each loaded object adds one
 * unit of weight, and each update adds dt to the bag's age. The bag is ready for collection once
 * it is full or has stood long enough, and it waits longer beside a bin.
 */
#include "world/garbage.h"

#include "world/world.h"
#include "world/world_access.h"

Garbage::Garbage()
{
    m_registry.RegisterData("Weight", &m_weight);
    m_registry.RegisterData("Age", &m_age);
}

void Garbage::Update(float dt)
{
    WorldObject::Update(dt);
    m_garbage = true;
    m_age += dt;
}

void Garbage::LoadObject(WorldObject* object)
{
    if (object)
        m_weight += 1.0f;
}

bool Garbage::IsReadyForCollection()
{
    if (m_weight >= FullWeight)
        return true;
    World* world = TheWorld();
    // The bag's position is truncated to a whole cell before the bin lookup.
    bool atBin = world && world->LookupObject(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y), TypeBin).IsValid();
    return m_age >= (atBin ? CollectionAgeAtBin : CollectionAge);
}
