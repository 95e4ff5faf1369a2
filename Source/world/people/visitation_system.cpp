/*
 * Accrues visits as they fall due, at a rate scaled to the prisoner population, and keeps a list
 * of Visitation records. Each record ties up to three visitors to a table and a prisoner. Update
 * counts due visits into m_waiting, drops records whose visitors are all gone, and sends a visit
 * to leaving when a visitor dies or visiting hours end. SpawnVisitors uses up one waiting visit
 * and creates either a lawyer or a family party leader with up to two companions. Write saves the
 * counters and then each record as its own "Visitation" subdirectory, which Read finds again by
 * name.
 */
#include "world/people/visitation_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "debug/debug_utils.h"
#include "math/random.h"
#include "tosser/directory.h"
#include "world/people/biography.h"
#include "world/people/biography_generator.h"
#include "world/people/prisoner.h"
#include "world/people/visitor.h"
#include "world/work/regime.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_access.h"

// These are the enum names the registry uses for the saved "State" value, in state order.
const char* const Visitation::s_visitorStateNames[] = {"Arriving", "Waiting", "Visiting", "Leaving"};
static_assert(sizeof(Visitation::s_visitorStateNames) / sizeof(Visitation::s_visitorStateNames[0]) ==
                  Visitation::NumStates,
              "one name per visit state");

namespace
{
constexpr const char* kVisitName = "Visitation";
// Visits fall due so that each prisoner is visited about every 200 hours,
// but never more often than once a game hour.
constexpr float kPrisonerVisitMinutes = 200.0f * 60.0f;
// With 100 prisoners a visit falls due every 12000 / 100 = 120 minutes. With 300 the interval
// would be 40, so it is raised to 60.
constexpr float kShortestInterval = 60.0f;
// One visit in ten is the prisoner's lawyer.
constexpr float kLawyerChance = 0.1f;

// Takes a uniform pick out of the candidates.
const FamilyMember* TakeCandidate(std::vector<const FamilyMember*>& candidates)
{
    // The list must not be empty, since the pick divides by its size. The pick is erased, so the
    // same person is never taken twice.
    const size_t pick = static_cast<size_t>(g_random.rand() % candidates.size());
    const FamilyMember* member = candidates[pick];
    candidates.erase(candidates.begin() + static_cast<long>(pick));
    return member;
}
}  // namespace

// ---- Visitation ------------------------------------------------------------------

void Visitation::Bind(DataRegistry& registry)
{
    // Fields are bound by address into the given registry. Read uses a temporary registry so that
    // saved values land directly in this record.
    registry.RegisterData("State", &m_state);
    registry.ProvideEnum("State", NumStates, s_visitorStateNames);
    registry.RegisterData("Timer", &m_timer);
    m_partyLeader.RegisterData(registry, "PartyLeader");
    m_visitor2.RegisterData(registry, "Visitor2");
    m_visitor3.RegisterData(registry, "Visitor3");
    m_table.RegisterData(registry, "Table");
    m_prisoner.RegisterData(registry, "Prisoner");
}

void Visitation::Write(Directory* directory) const
{
    WriteChangedValues(*this, directory);
}

void Visitation::Read(Directory* directory)
{
    DataRegistry registry;
    Bind(registry);
    registry.Read(directory);
    // An out-of-range state ends the visit, and a non-finite timer restarts at zero.
    if (m_state < StateArriving || m_state > StateLeaving)
    {
        AppDebugOut("VisitationSystem::Read WARNING : visit in state %d is no visit state; it ends\n", m_state);
        m_state = StateLeaving;
    }
    if (!std::isfinite(m_timer))
        m_timer = 0.0f;
}

// ---- VisitationSystem ------------------------------------------------------------

VisitationSystem::VisitationSystem()
{
    m_registry.RegisterData("Waiting", &m_waiting);
    m_registry.RegisterData("Timer", &m_timer);
}

float VisitationSystem::VisitInterval(int prisoners)
{
    // With no prisoners the shortest interval is used rather than dividing by zero.
    if (prisoners <= 0)
        return kShortestInterval;
    return std::max(kPrisonerVisitMinutes / static_cast<float>(prisoners), kShortestInterval);
}

bool VisitationSystem::IsVisitorHoursNow()
{
    const int hour = Regime::CurrentHour();
    // Both bounding hours count as visiting hours.
    return hour >= FirstVisitingHour && hour <= LastVisitingHour;
}

void VisitationSystem::Update(float elapsed)
{
    World& world = *TheWorld();
    const int prisoners = world.m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner];
    m_timer += elapsed;
    // The timer restarts at zero rather than keeping its surplus, so one long update accrues only
    // one visit. Waiting visits never exceed the prisoner count.
    if (m_timer >= VisitInterval(prisoners))
    {
        m_timer = 0.0f;
        m_waiting = std::clamp(m_waiting + 1, 0, std::max(prisoners, 0));
    }

    const bool visitingHours = IsVisitorHoursNow();
    // The index only advances when a record stays in the list.
    for (int i = 0; i < m_visits.Size();)
    {
        Visitation& visit = m_visits[i];
        bool anyone = false;
        for (ObjectId* visitor : {&visit.m_partyLeader, &visit.m_visitor2, &visit.m_visitor3})
        {
            // Missing objects and objects that are not entities are skipped here. A visitor who is
            // not found does not count as present.
            auto* person = dynamic_cast<Entity*>(world.GetObject(*visitor));
            if (!person)
                continue;
            anyone = true;
            if (person->IsDead())
            {
                // The dead visitor's id is cleared so later passes no longer find him, and the
                // whole visit starts leaving.
                visitor->SetInvalid();
                visit.m_state = Visitation::StateLeaving;
            }
        }
        if (!anyone)
        {
            // A record with no visitor object left is removed.
            m_visits.RemoveData(i);
            continue;
        }
        // Outside visiting hours every remaining visit is sent away.
        if (!visitingHours)
            visit.m_state = Visitation::StateLeaving;
        ++i;
    }
}

ObjectId VisitationSystem::PickPrisonerToVisit() const
{
    World& world = *TheWorld();
    std::vector<ObjectId> prisoners;
    for (int i = 0; i < world.m_objects.Size(); ++i)
    {
        if (world.m_objects.ValidIndex(i) && world.m_objects[i]->m_type == WorldObject::TypeEntityPrisoner)
            prisoners.push_back(world.m_objects[i]->m_id);
    }
    if (prisoners.empty())
        return ObjectId();
    // This is a uniform pick over all prisoners. With no prisoners a default ObjectId is returned.
    return prisoners[static_cast<size_t>(g_random.rand() % prisoners.size())];
}

Visitor* VisitationSystem::SpawnVisitor(const FamilyMember& identity)
{
    World& world = *TheWorld();
    int roadX = 0;
    int roadY = 0;
    world.GetRoadPosition(roadX, roadY);
    auto* visitor = static_cast<Visitor*>(WorldObject::Create(WorldObject::TypeEntityVisitor));
    // Beside the road on the map's top edge, where the public comes in.
    visitor->m_pos.Set(static_cast<float>(roadX - 1), 0.0f);
    visitor->m_identity = identity;
    world.AddObject(visitor);
    return visitor;
}

ObjectId VisitationSystem::SpawnLawyer()
{
    Biography scratch;
    // GenerateFamilyMember adds the lawyer to the scratch biography's family. He is then taken as
    // its last entry.
    TheWorld()->m_biographyGenerator->GenerateFamilyMember(scratch, FamilyMember::TypeLawyer);
    return SpawnVisitor(*scratch.m_family[scratch.m_family.Size() - 1])->m_id;
}

ObjectId VisitationSystem::SpawnVisitors(const ObjectId& table, const ObjectId& prisonerId)
{
    // A visit fell due whether or not anyone can come.
    m_waiting = std::max(m_waiting - 1, 0);

    World& world = *TheWorld();
    WorldObject* prisonerObject = world.GetObject(prisonerId);
    auto* prisoner = prisonerObject && prisonerObject->m_type == WorldObject::TypeEntityPrisoner
                         ? static_cast<Prisoner*>(prisonerObject)
                         : nullptr;
    // A missing table, a missing prisoner or a family-less prisoner gives no visit and an empty
    // id. The waiting visit is still used up.
    if (!world.GetObject(table) || !prisoner || prisoner->m_bio.m_family.Size() == 0)
        return ObjectId();

    Visitation visit;
    visit.m_state = Visitation::StateArriving;
    visit.m_table = table;
    visit.m_prisoner = prisonerId;

    const FastList<FamilyMember*>& family = prisoner->m_bio.m_family;
    std::vector<const FamilyMember*> candidates;
    for (int i = 0; i < family.Size(); ++i)
    {
        if (FamilyMember::CanBePartyLeader(family[i]->m_type))
            candidates.push_back(family[i]);
    }

    // A lawyer visit has no companions. It can only happen to a prisoner with family, because of
    // the check above.
    if (g_random.frand(1.0f) < kLawyerChance)
    {
        visit.m_partyLeader = SpawnLawyer();
        m_visits.PutData(visit);
        return visit.m_partyLeader;
    }
    // With no family member able to lead, no visit takes place.
    if (candidates.empty())
        return ObjectId();

    visit.m_partyLeader = SpawnVisitor(*TakeCandidate(candidates))->m_id;
    // Children come along, but only with an adult.
    for (int i = 0; i < family.Size(); ++i)
    {
        if (!FamilyMember::CanBePartyLeader(family[i]->m_type))
            candidates.push_back(family[i]);
    }
    // Companions are drawn from the leftover leaders and the others together. A small family may
    // bring fewer than two.
    for (ObjectId* companion : {&visit.m_visitor2, &visit.m_visitor3})
    {
        if (!candidates.empty())
            *companion = SpawnVisitor(*TakeCandidate(candidates))->m_id;
    }
    m_visits.PutData(visit);
    return visit.m_partyLeader;
}

Visitation& VisitationSystem::GetArrangement(const ObjectId& id)
{
    for (int i = 0; i < m_visits.Size(); ++i)
    {
        // The first record that involves the id is returned by reference, so callers can change
        // its state in place.
        if (m_visits[i].Involves(id))
            return m_visits[i];
    }
    // Handed out for writing: whatever a caller did to it last time is undone.
    m_noVisit = Visitation();
    return m_noVisit;
}

bool VisitationSystem::HasVisitor(const ObjectId& prisoner) const
{
    for (int i = 0; i < m_visits.Size(); ++i)
    {
        if (m_visits[i].m_prisoner == prisoner)
            return true;
    }
    return false;
}

bool VisitationSystem::EndVisit(const ObjectId& id)
{
    Visitation& visit = GetArrangement(id);
    if (!visit.IsValid())
        return false;
    // Ending only marks the visit as leaving. The record stays until Update finds none of its
    // visitors left.
    visit.m_state = Visitation::StateLeaving;
    return true;
}

int VisitationSystem::CountVisitors() const
{
    // This counts visitor objects on site, not visit records.
    return TheWorld()->m_supplyChain->m_onSite[WorldObject::TypeEntityVisitor];
}

void VisitationSystem::Write(Directory* directory)
{
    m_registry.Write(directory, true);
    // Every record gets its own subdirectory with the same name. Read picks them out by that name.
    for (int i = 0; i < m_visits.Size(); ++i)
        m_visits[i].Write(directory->AddDirectory(kVisitName));
}

void VisitationSystem::Read(Directory* directory)
{
    if (!directory)
        return;
    m_registry.Read(directory);
    // A negative waiting count is raised to zero. The timer is reset whenever either value is bad.
    if (m_waiting < 0 || !std::isfinite(m_timer))
    {
        AppDebugOut("VisitationSystem::Read WARNING : \"Waiting\" %d or \"Timer\" %f out of range; restarted\n",
                    m_waiting, m_timer);
        m_waiting = std::max(m_waiting, 0);
        m_timer = 0.0f;
    }
    for (int child = 0; child < directory->NumDirectorySlots(); ++child)
    {
        Directory* saved = directory->GetDirectoryAt(child);
        if (!saved || saved->GetName() != kVisitName)
            continue;
        // Records past MaxSavedVisits are dropped, and the scan stops there.
        if (m_visits.Size() >= MaxSavedVisits)
        {
            AppDebugOut("VisitationSystem::Read ERROR : more than %d visits saved; the rest are dropped\n",
                        MaxSavedVisits);
            return;
        }
        Visitation visit;
        // Visitation::Read ends a record with a bad state and zeroes a bad timer before it is
        // kept.
        visit.Read(saved);
        m_visits.PutData(visit);
    }
}
