#include "world/work/regime.h"

Regime::Regime()
{
    m_registry.RegisterData("CurrentActivity", &m_currentActivity);
}

void Regime::ToggleLockdown()
{
    m_currentActivity = m_currentActivity == ActivityLockdown ? ActivityNothing : ActivityLockdown;
}

bool Regime::ShouldPrisonersBeInCells() const
{
    return m_currentActivity == ActivityNothing || m_currentActivity == ActivitySleep ||
           m_currentActivity == ActivityLockdown;
}

int Regime::PrisonersMustBeInRoom() const
{
    switch (m_currentActivity)
    {
    case ActivityEat:
        return 4;  // Canteen
    case ActivityShower:
        return 6;  // Shower
    case ActivityYard:
        return 7;  // Yard
    default:
        return -1;
    }
}

void Regime::Update(float /*elapsed*/)
{
}

void Regime::Write(Directory* directory)
{
    m_registry.Write(directory, true);
}

void Regime::Read(Directory* directory)
{
    if (directory)
        m_registry.Read(directory);
}
