/*
 * Keeps the prison's penalty list: each injury, death or escape becomes a Penalty tied to the
 * person's object id. A penalty stays pending while it may still change, and commits once Update
 * finds it unchanged for more than MinutesToCommit. NotifyInjury and NotifyHealed re-grade the
 * person's pending penalty from the damage left and restart its clock, while NotifyEscaped always
 * adds a new one. Update adds a penalty's template points to m_points once, when it commits, and
 * deletes pending penalties graded back to EventNone. The list owns its penalties, and Read keeps
 * only saved entries whose event and time can be used.
 */
#include "world/work/penalty_system.h"

#include <algorithm>
#include <cmath>

#include "debug/debug_utils.h"
#include "profiler/profiler.h"
#include "tosser/directory.h"
#include "tosser/directory_list.h"
#include "world/people/entity.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
constexpr float kSeriousInjuryDamage = 0.75f;
constexpr float kInjuryDamage = 0.3f;

// The penalty a person's damage is worth; "None" below an injury.
int GradeDamage(float damage)
{
    // Checked from the worst grade down, so the first threshold reached wins: damage 0.5 is below
    // 0.75 but at least 0.3, giving EventInjury when it is also below DeadDamage.
    if (damage >= Entity::DeadDamage)
        return Penalty::EventDeath;
    if (damage >= kSeriousInjuryDamage)
        return Penalty::EventSeriousInjury;
    if (damage >= kInjuryDamage)
        return Penalty::EventInjury;
    return Penalty::EventNone;
}

// Penalty times are kept as floats, as they are saved.
float Now()
{
    return static_cast<float>(TheWorld()->m_timeIndex);
}
}  // namespace

// Indexed by event, so the rows must stay in the enum's order; at 25 points a death, four deaths
// reach the firing line of 100.
const PenaltyTemplate PenaltySystem::s_penaltyTemplates[Penalty::NumEvents] = {
    {"None", 0}, {"Injury", 1}, {"Serious Injury", 10}, {"Death", 25}, {"Escape", 25},
};

// --- Penalty -----------------------------------------------------------------------------

Penalty::Penalty()
{
    // These names are the keys each penalty is saved and read under; the id registers its own data
    // in the same registry.
    m_registry.RegisterData("Event", &m_event);
    m_objectId.RegisterData(m_registry, "ObjectId");
    m_registry.RegisterData("Time", &m_time);
    m_registry.RegisterData("Committed", &m_committed);
}

void Penalty::Write(Directory* directory) const
{
    m_registry.Write(directory, true);
}

void Penalty::Read(Directory* directory)
{
    m_registry.Read(directory);
}

// --- PenaltySystem -----------------------------------------------------------------------

Penalty* PenaltySystem::FindPending(const ObjectId& id) const
{
    // New penalties are put at index 0, so scanning from the front finds the person's newest
    // pending one.
    for (int i = 0; i < m_penalties.Size(); ++i)
    {
        // An escape stays an escape: a blow landed on the way out must not
        // turn it into an injury and lose it from the count.
        Penalty* penalty = m_penalties[i];
        // Committed penalties are skipped as well, so harm after a commit starts a new penalty.
        if (!penalty->m_committed && penalty->m_event != Penalty::EventEscape && penalty->m_objectId == id)
            return penalty;
    }
    return nullptr;
}

Penalty* PenaltySystem::AddPenalty(int event, const ObjectId& id)
{
    auto* penalty = new Penalty;
    penalty->m_event = event;
    penalty->m_objectId = id;
    penalty->m_time = Now();
    // Front insertion keeps the list newest first; from here the list owns the penalty.
    m_penalties.PutDataAtIndex(penalty, 0);
    return penalty;
}

void PenaltySystem::NotifyInjury(Entity* victim, Entity* /*attacker*/)
{
    AppReleaseAssert(victim != nullptr, "entity");
    const int event = GradeDamage(victim->m_damage);
    // Harm below kInjuryDamage changes nothing, not even a pending penalty, and actors never earn
    // one.
    if (event == Penalty::EventNone || victim->m_type == WorldObject::TypeEntityActor)
        return;
    Penalty* award = FindPending(victim->m_id);
    if (!award)
        award = AddPenalty(event, victim->m_id);
    // A reused penalty takes the new grade, even a lower one, and its hour restarts: an injury at
    // 100 hit again at 150 commits after 210 instead of 160.
    award->m_event = event;
    award->m_time = Now();
    // Plain injuries leave the last incident time alone.
    if (event == Penalty::EventDeath || event == Penalty::EventSeriousInjury)
        m_lastIncidentTime = award->m_time;
}

void PenaltySystem::NotifyHealed(Entity* person)
{
    AppReleaseAssert(person != nullptr, "entity");
    if (person->m_type == WorldObject::TypeEntityActor)
        return;
    if (Penalty* penalty = FindPending(person->m_id))
    {
        // Damage healed below kInjuryDamage grades it EventNone, which Update then deletes instead
        // of committing.
        penalty->m_event = GradeDamage(person->m_damage);
        penalty->m_time = Now();
    }
}

void PenaltySystem::NotifyEscaped(Entity* prisoner)
{
    AppReleaseAssert(prisoner != nullptr, "entity");
    // FindPending never returns an escape, so each escape of the same prisoner is counted.
    m_lastIncidentTime = AddPenalty(Penalty::EventEscape, prisoner->m_id)->m_time;
}

void PenaltySystem::Update(float /*elapsed*/)
{
    ProfileObject profile("PenaltySystem");
    const float now = Now();
    // The index advances only when nothing is removed, because RemoveData shifts the next penalty
    // into slot i.
    for (int i = 0; i < m_penalties.Size();)
    {
        Penalty* penalty = m_penalties[i];
        if (penalty->m_committed)
        {
            ++i;
            continue;
        }
        // Healed before the hour was up: nothing to answer for.
        if (penalty->m_event == Penalty::EventNone)
        {
            m_penalties.RemoveData(i);
            delete penalty;
            continue;
        }
        // Strictly more than an hour: a penalty stamped at 100 commits at 160.5, not at 160. The
        // committed flag keeps its points from being added again.
        if (now - penalty->m_time > MinutesToCommit)
        {
            // Nothing caps this sum, so the points can pass FiredPoints.
            m_points += static_cast<float>(GetPenalty(penalty->m_event).m_points);
            penalty->m_committed = true;
        }
        ++i;
    }
}

int PenaltySystem::CountPenalties(int event) const
{
    int count = 0;
    for (int i = 0; i < m_penalties.Size(); ++i)
    {
        if (m_penalties[i]->m_event == event)
            ++count;
    }
    return count;
}

PenaltyTemplate PenaltySystem::GetPenalty(int event)
{
    if (event < 0 || event >= Penalty::NumEvents)
        return PenaltyTemplate();
    return s_penaltyTemplates[event];
}

void PenaltySystem::ReducePoints(int amount)
{
    // A negative amount raises the points; either way the result is clamped, so 130 reduced by 10
    // comes out at 100.
    m_points = std::clamp(m_points - static_cast<float>(amount), 0.0f, FiredPoints);
}

// --- saving ------------------------------------------------------------------------------

void PenaltySystem::Write(Directory* directory)
{
    directory->CreateData("Points", m_points);
    WriteElements(*directory->AddDirectory("Penalties"), m_penalties);
}

void PenaltySystem::Read(Directory* directory)
{
    if (!directory)
        return;
    // A missing or differently typed value leaves the points as they are.
    if (directory->HasData("Points", DirectoryData::TypeFloat))
    {
        const float points = directory->GetDataFloat("Points");
        // A damaged value would make every later sum meaningless.
        if (std::isfinite(points))
            m_points = points;
        else
            AppDebugOut("PenaltySystem::Read ERROR : \"Points\" is not a number, kept at %g\n",
                        static_cast<double>(m_points));
    }
    Directory* list = directory->GetDirectory("Penalties");
    if (!list)
        return;
    // Loaded penalties are added to those already held; the list is not emptied first.
    for (Directory* element : ListElements(*list))
    {
        auto* penalty = new Penalty;
        penalty->Read(element);
        // Points and names are looked up by the event, so one outside the
        // table, or none, cannot be kept; nor can a time no clock reaches.
        if (!penalty->HasKnownEvent() || !std::isfinite(penalty->m_time))
        {
            AppDebugOut("PenaltySystem::Read ERROR : penalty '%s' has event %d at time %g, dropped\n",
                        element->GetName().c_str(), penalty->m_event, static_cast<double>(penalty->m_time));
            delete penalty;
            continue;
        }
        m_penalties.PutData(penalty);
    }
}
