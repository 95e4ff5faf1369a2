#include "world/security/squad_system.h"

SquadSystem::~SquadSystem()
{
    m_squads.EmptyAndDelete();
}

void SquadSystem::Update(float /*elapsed*/)
{
}

void SquadSystem::Write(Directory* /*directory*/)
{
}

void SquadSystem::Read(Directory* /*directory*/)
{
}

int SquadSystem::CountSquads(int callout) const
{
    int count = 0;
    for (int i = 0; i < m_squads.Size(); ++i)
    {
        if (m_squads.ValidIndex(i) && m_squads[i]->m_callout == callout)
            ++count;
    }
    return count;
}

ObjectId SquadSystem::NewSquad(int callout)
{
    auto* squad = new Squad;
    squad->m_callout = callout;
    squad->m_id.CreateId(m_squads.PutData(squad));
    return squad->m_id;
}

bool SquadSystem::AddSquadMember(const ObjectId& squadId, const ObjectId& member)
{
    Squad* squad = GetSquad(squadId);
    if (!squad)
        return false;
    if (squad->m_members.FindData(member) == -1)
        squad->m_members.PutData(member);
    return true;
}

Squad* SquadSystem::GetSquad(const ObjectId& id) const
{
    return FindBySlotId(m_squads, id);
}

Squad* SquadSystem::LookupSquad(const ObjectId& member) const
{
    for (int i = 0; i < m_squads.Size(); ++i)
    {
        if (m_squads.ValidIndex(i) && m_squads[i]->m_members.FindData(member) != -1)
            return m_squads[i];
    }
    return nullptr;
}
