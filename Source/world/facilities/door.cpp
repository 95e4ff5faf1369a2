#include "world/facilities/door.h"

const char* const Door::s_doorModeNames[] = {"Normal", "LockedShut", "LockedOpen"};
static_assert(sizeof(Door::s_doorModeNames) / sizeof(Door::s_doorModeNames[0]) == Door::NumModes,
              "one name per door mode");

Door::Door()
{
    m_registry.RegisterCategory("Door");
    m_registry.RegisterData("Mode", &m_mode);
    m_registry.ProvideEnum("Mode", NumModes, s_doorModeNames);
    m_registry.RegisterData("PlayerOpened", &m_playerOpened);
    m_cellId.RegisterData(m_registry, "CellId");
}

void Door::RequestOpen(Entity* /*entity*/)
{
    // Doors have no opening mechanism yet: the request is not heard.
}

void Door::ForceOpenWithKey()
{
    // Doors have no opening mechanism yet: the key turns nothing.
}
