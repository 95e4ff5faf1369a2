/*
 * Drives one visitor through a visit: each update looks up his visit by id and runs the step for
 * its state, which are walking to his seat, waiting for the prisoner, talking, then leaving. The
 * whole party shares one Visitation record, so only the party leader advances its timer, and any
 * member who gives up ends the visit for all of them. Without a valid visit he heads home and
 * walks off the map until he is deleted.
 */
#include "world/people/visitor.h"

#include "tosser/directory.h"
#include "world/people/visitation_system.h"
#include "world/people/visitation_table.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
constexpr int kPartyLeaderSeat = 1;
constexpr int kSecondSeat = 2;
constexpr int kThirdSeat = 3;
constexpr float kWalkSpeed = 1.0f;
}  // namespace

Visitor::Visitor()
{
    m_registry.RegisterCategory("Visitor");
    m_registry.RegisterData("Leaving", &m_leaving);
}

void Visitor::Write(Directory* directory)
{
    Entity::Write(directory);
    m_identity.Write(directory->AddDirectory("Bio"));
}

void Visitor::Read(Directory* directory)
{
    Entity::Read(directory);
    m_identity.Read(directory->GetDirectory("Bio"));
}

void Visitor::Update(float dt)
{
    Entity::Update(dt);
    Visitation& visit = TheWorld()->m_visitationSystem->GetArrangement(m_id);
    if (!visit.IsValid())
    {
        // An ended visit still sends him off: one already leaving keeps walking, any other first
        // stands up and sets off.
        if (m_leaving)
            Update_Leaving(dt);
        else
            HeadHome();
        return;
    }
    switch (visit.m_state)
    {
        case Visitation::StateArriving: Update_Arriving(dt, visit); break;
        case Visitation::StateWaiting: Update_Waiting(dt, visit); break;
        case Visitation::StateVisiting: Update_Visiting(dt, visit); break;
        case Visitation::StateLeaving: Update_Leaving(dt); break;
        default: break;
    }
}

int Visitor::SeatAt(const Visitation& visit) const
{
    // With neither a second nor a third visitor set, the lone leader takes seat 2 rather than 1.
    if (!visit.m_visitor2.IsValid() && !visit.m_visitor3.IsValid())
        return kSecondSeat;
    if (m_id == visit.m_partyLeader)
        return kPartyLeaderSeat;
    return m_id == visit.m_visitor2 ? kSecondSeat : kThirdSeat;
}

void Visitor::Update_Arriving(float dt, Visitation& visit)
{
    WorldObject* table = TheWorld()->GetObject(visit.m_table);
    if (!table)
    {
        HeadHome();
        return;
    }
    const int seat = SeatAt(visit);
    Vector2 facing;
    table->GetSlotPosition(seat, m_dest, facing);
    // The route is plotted again on every arriving update; when no route exists the visit is
    // abandoned.
    if (!PlotRouteToDestination())
    {
        HeadHome();
        return;
    }
    if (!WalkTowardsDestination(dt, kWalkSpeed, Vector2()))
        return;
    table->LoadObjectInto(m_id, seat);
    // Only the first to sit moves the visit to waiting, so a later arrival does not restart the
    // waiting clock.
    if (visit.m_state == Visitation::StateArriving)
    {
        visit.m_state = Visitation::StateWaiting;
        visit.m_timer = 0.0f;
    }
}

void Visitor::Update_Waiting(float dt, Visitation& visit)
{
    // Those who came in later still walk to their seats while the visit waits.
    if (!IsSeatedAt(visit.m_table))
    {
        Update_Arriving(dt, visit);
        if (m_leaving)
            return;
    }
    if (m_id == visit.m_partyLeader)
        visit.m_timer += dt;
    WorldObject* table = TheWorld()->GetObject(visit.m_table);
    if (visit.m_timer >= VisitationSystem::MaxWaitingTime || !table)
    {
        HeadHome();
        return;
    }
    if (table->m_slots[VisitationTable::PrisonerSlot] == visit.m_prisoner)
    {
        visit.m_timer = 0.0f;
        visit.m_state = Visitation::StateVisiting;
    }
}

void Visitor::Update_Visiting(float dt, Visitation& visit)
{
    WorldObject* table = TheWorld()->GetObject(visit.m_table);
    // The prisoner leaving his slot, or the table going, ends the talk.
    if (!table || table->m_slots[VisitationTable::PrisonerSlot] != visit.m_prisoner)
    {
        HeadHome();
        return;
    }
    // One who has not sat down yet joins the talk late rather than stand still.
    if (!IsSeatedAt(visit.m_table))
        Update_Arriving(dt, visit);
    if (m_id == visit.m_partyLeader)
        visit.m_timer += dt;
    if (visit.m_timer >= VisitationSystem::VisitingTime)
        HeadHome();
}

void Visitor::Update_Leaving(float dt)
{
    if (UpdateLeaving(dt))
        m_delete = true;
}

void Visitor::HeadHome()
{
    m_leaving = true;
    m_dest.Zero();
    ClearRouting();
    if (IsLoaded())
        NotifyUnloaded();
    // Marking the shared visit leaving sends the rest of the party to Update_Leaving on their next
    // update.
    TheWorld()->m_visitationSystem->EndVisit(m_id);
}
