#include "world/people/guard.h"

#include "world/security/gang_system.h"

Guard::Guard() : m_gang(this)
{
    m_gang.m_gang = GangSystem::StaffGang;
    m_registry.RegisterCategory("Guard");
    m_registry.RegisterData("Timer", &m_timer);
    m_registry.RegisterData("Active", &m_active);
    m_registry.RegisterData("PlayerOrderPos", &m_playerOrderPos);
    m_registry.RegisterData("PlayerOrderTimer", &m_playerOrderTimer);
    m_targetObject.RegisterData(m_registry, "TargetObject");
    m_gang.RegisterData(m_registry, "Gang");
}
