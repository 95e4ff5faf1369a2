/*
 * Seats due visits at one table: every SeatingInterval of dt it forgets a visit that has ended
 * and, once the table stands empty, asks the visitation system for a prisoner and spawns his
 * visitors here.
 */
#include "world/people/visitation_table.h"

#include "world/people/visitation_system.h"
#include "world/world.h"
#include "world/world_access.h"

VisitationTable::VisitationTable()
{
    m_registry.RegisterData("Timer", &m_timer);
    m_visitor.RegisterData(m_registry, "Visitor");
}

bool VisitationTable::SeatsEmpty() const
{
    World& world = *TheWorld();
    for (int seat = 0; seat < NumSeats; ++seat)
    {
        if (world.GetObject(m_slots[seat]))
            return false;
    }
    return true;
}

void VisitationTable::Update(float dt)
{
    WorldObject::Update(dt);
    m_timer -= dt;
    if (m_timer > 0.0f)
        return;
    m_timer = SeatingInterval;

    VisitationSystem& visits = *TheWorld()->m_visitationSystem;
    // A visit that is gone or leaving frees the table; otherwise the stale id would block all
    // later seating.
    if (m_visitor.IsValid())
    {
        const Visitation& visit = visits.GetArrangement(m_visitor);
        if (!visit.IsValid() || visit.m_state >= Visitation::StateLeaving)
            m_visitor.SetInvalid();
    }
    // Seating needs a visit due, visiting hours, no occupant left and no visit held.
    if (visits.m_waiting <= 0 || !VisitationSystem::IsVisitorHoursNow() || !SeatsEmpty() || m_visitor.IsValid())
        return;
    const ObjectId prisoner = visits.PickPrisonerToVisit();
    if (prisoner.IsValid())
        m_visitor = visits.SpawnVisitors(m_id, prisoner);
}
