#include "world/facilities/electrical.h"

#include "world/facilities/light.h"
#include "world/facilities/power_source.h"

Electrical::Electrical()
{
    m_registry.RegisterData("Switch", &m_switch);
    m_registry.RegisterData("ExternalPower", &m_externalPower);
}

void Electrical::Initialise()
{
    WorldObject::Initialise();
}

void Electrical::Update(float dt)
{
    WorldObject::Update(dt);
}

void Electrical::Switch(bool on)
{
    if (!m_externalPower)
        m_switch = on;
}

bool Electrical::RequiresHighPower(int /*type*/)
{
    return false;
}

bool Electrical::IsSwitchable(int type)
{
    return type == TypePowerStation || type == TypeCapacitor || type == TypePowerSwitch ||
           type == TypeElectricChair;
}

float Electrical::GetDemand(int /*type*/)
{
    return 0.0f;
}

PowerSource::~PowerSource() = default;

void PowerSource::Initialise()
{
    Electrical::Initialise();
}

void PowerSource::Update(float dt)
{
    Electrical::Update(dt);
}

float PowerSource::RequestPower(float amount)
{
    m_requests += amount;
    return m_requests;
}

void PowerSource::Overload() {}

void Light::Update(float dt)
{
    Electrical::Update(dt);
}
