/*
 * Keeps the objectives of offered grants, each owned through a unique pointer in m_offered once
 * RegisterGrant has received it.
 */
#include "grant_system.h"

#include "world/objective.h"

GrantSystem::GrantSystem() = default;

GrantSystem::~GrantSystem() = default;

void GrantSystem::Initialise()
{
}

void GrantSystem::Write(Directory* /*directory*/)
{
}

void GrantSystem::Read(Directory* /*directory*/)
{
}

void GrantSystem::RegisterGrant(Objective* objective)
{
    m_offered.emplace_back(objective);
}

void GrantSystem::NotifyCompleted(const std::string& /*name*/)
{
}
