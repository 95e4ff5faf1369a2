#include "world/facilities/electrical.h"

Electrical::Electrical()
{
    m_registry.RegisterData("Switch", &m_switch);
    m_registry.RegisterData("ExternalPower", &m_externalPower);
}

void Electrical::Switch(bool on)
{
    if (!m_externalPower)
        m_switch = on;
}

bool Electrical::IsSwitchable(int type)
{
    return type == TypePowerStation || type == TypeCapacitor || type == TypePowerSwitch ||
           type == TypeElectricChair;
}
