#include "world/work/supply_chain.h"

#include "world/world.h"
#include "world/world_object.h"
#include "world/world_access.h"

void Supplychain::OrderObject(int /*type*/, int /*count*/)
{
}

void Supplychain::DeliverStartingOrder()
{
}

void Supplychain::Write(Directory* /*directory*/)
{
}

void Supplychain::Read(Directory* /*directory*/)
{
}

void Supplychain::Update(float /*elapsed*/)
{
    for (int& count : m_objectCounts)
        count = 0;
    const World* world = TheWorld();
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        if (!world->m_objects.ValidIndex(i))
            continue;
        int type = world->m_objects[i]->m_type;
        if (type >= 0 && type < NumObjectTypes)
            ++m_objectCounts[type];
    }
}
