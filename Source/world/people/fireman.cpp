#include "world/people/fireman.h"

Fireman::Fireman()
{
    m_registry.RegisterCategory("Fireman");
    m_fireEngine.RegisterData(m_registry, "FireEngine");
}
