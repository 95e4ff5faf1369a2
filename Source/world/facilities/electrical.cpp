#include "world/facilities/electrical.h"

Electrical::Electrical()
{
    m_registry.RegisterData("ExternalPower", &m_externalPower);
}
