#include "world/people/doctor.h"

#include <algorithm>

#include "debug/debug_utils.h"
#include "math/random.h"
#include "math/vector3.h"
#include "sound/sound_system.h"
#include "tosser/llist.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/guard.h"
#include "world/people/prisoner.h"
#include "world/render_queries.h"
#include "world/security/danger_map.h"
#include "world/security/squad_system.h"
#include "world/work/penalty_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Beyond this the patient is chased along a route re-planned now and then;
// nearer, straight where the way is clear.
constexpr float LongChaseDistance = 10.0f;
constexpr float ChaseReplanInterval = 2.5f;
// Within this the patient is taken hold of.
constexpr float HoldDistance = 1.0f;
constexpr float WalkSpeed = 1.0f;
constexpr float IdleWalkSpeed = 0.4f;
constexpr float HangOutSpeed = 0.5f;
// The healing sparkles land around the patient.
constexpr float EffectSpread = 0.4f;
// Below this the patient counts as whole.
constexpr float WholeDamage = 1.0e-6f;
constexpr float OrderReachedDistance = 0.1f;
// Keeps a patient standing on the doctor's own spot from dividing by zero.
constexpr float MinScoreDistance = 0.01f;

bool IsMisbehavingPrisoner(const Entity& person)
{
    const auto* prisoner = person.m_type == WorldObject::TypeEntityPrisoner ? dynamic_cast<const Prisoner*>(&person) : nullptr;
    return prisoner && prisoner->IsMisbehaving();
}

bool IsActiveGuard(const Entity& person)
{
    if (person.m_type != WorldObject::TypeEntityGuard && person.m_type != WorldObject::TypeEntityRiotGuard)
        return false;
    const auto* guard = dynamic_cast<const Guard*>(&person);
    return guard && guard->m_active;
}

// How urgently the person needs treatment from a doctor at `from`; 0 when
// he is not to be treated at all.
float WoundScore(const Entity& person, const Vector2& from)
{
    if (person.IsBeingCarried() || person.m_type == WorldObject::TypeEntityActor || person.IsDead() ||
        person.IsCarryingSomething() || person.m_damage <= Doctor::MinTreatedDamage || IsActiveGuard(person))
        return 0.0f;
    float score = person.m_damage / std::max((person.m_pos - from).Mag(), MinScoreDistance);
    if (person.m_type == WorldObject::TypeEntityPrisoner)
    {
        // Nobody walks into a fight or a dangerous cell to treat a prisoner.
        const DangerMap& danger = *TheWorld()->m_dangerMap;
        if (IsMisbehavingPrisoner(person) ||
            danger.IsVeryDangerous(static_cast<int>(person.m_pos.x), static_cast<int>(person.m_pos.y)))
            return 0.0f;
        score *= Doctor::PrisonerPriority;
    }
    return score;
}
}  // namespace

Doctor::Doctor()
{
    m_equipment = MaterialLibrary::EquipmentNeedle;
}

Doctor::~Doctor()
{
    StopHealSound();
}

void Doctor::StopHealSound()
{
    if (g_soundSystem && m_healSound != -1)
        g_soundSystem->StopAllSounds(m_healSound, false);
    m_healSound = -1;
}

void Doctor::Update(float dt)
{
    Entity::Update(dt);
    if (IsDead() || IsIncapacitated() || IsBeingCarried() || m_aiSetTarget)
    {
        // He holds nobody now (the fall put the patient down).
        StopHealSound();
        return;
    }
    if (HasOrder())
    {
        FollowPlayerOrders(dt);
        return;
    }
    if (m_patient.IsValid())
    {
        UpdatePatient(dt);
        return;
    }
    UpdateIdle(dt);
}

void Doctor::UpdatePatient(float dt)
{
    auto* patient = dynamic_cast<Entity*>(TheWorld()->GetObject(m_patient));
    if (patient && !patient->IsDead())
        HealEntity(patient, dt);
    else
        EndTreatment(true);
    UpdateHealSound(m_patient.IsValid() ? patient : nullptr);
}

void Doctor::UpdateHealSound(const Entity* patient)
{
    if (!patient || m_carrying != m_patient)
    {
        StopHealSound();
        return;
    }
    if (m_healSound == -1 && g_soundSystem)
        m_healSound = g_soundSystem->TriggerEvent(s_objectNames[m_type], HealEvent,
                                                  Vector3(patient->m_pos.x, patient->m_pos.y, 0.0f));
}

void Doctor::UpdateIdle(float dt)
{
    World* world = TheWorld();
    if (m_type == TypeEntityParamedic && !world->m_squadSystem->LookupSquad(m_id))
    {
        // His ambulance crew was dismissed: he leaves with it.
        if (UpdateLeaving(dt))
            m_delete = true;
        return;
    }
    const bool settled = m_type == TypeEntityDoctor && HangOutInRoom(MaterialLibrary::ZoneMedicalWard, dt, HangOutSpeed);
    m_timer -= dt;
    if (m_timer <= 0.0f)
    {
        m_timer = SearchInterval;
        if (!SearchForWounded() && !settled && m_type == TypeEntityDoctor)
            SearchForIdleWander();
    }
    else if (settled)
        return;
    WalkTowardsDestination(dt, IdleWalkSpeed, Vector2());
}

void Doctor::EndTreatment(bool putDown)
{
    m_patient.SetInvalid();
    if (putDown)
        Drop(true);
    else
        m_carrying.SetInvalid();  // someone else may hold him now: his carrier stays his
}

void Doctor::HealEntity(Entity* patient, float dt)
{
    AppReleaseAssert(patient != nullptr, "targetObject");
    const bool heldByOther = patient->IsBeingCarried() && patient->m_carrierId != m_id;
    if (heldByOther || patient->IsCarryingSomething() || IsMisbehavingPrisoner(*patient))
    {
        EndTreatment(false);
        return;
    }

    World* world = TheWorld();
    const float distance = (patient->m_pos - m_pos).Mag();
    if (distance > HoldDistance)
    {
        m_dest = patient->m_pos;
        if (distance > LongChaseDistance)
        {
            m_timer -= dt;
            if (m_timer <= 0.0f)
            {
                PlotRouteToDestination();
                m_timer = ChaseReplanInterval;
            }
        }
        else if (world->m_navigationSystem->IsDirectWalkable(m_pos, m_dest, this))
            ClearRouting();
        else
            PlotRouteToDestination();
        WalkTowardsDestination(dt, WalkSpeed, Vector2());
        return;
    }

    if (distance > 0.0f)
        m_or = (patient->m_pos - m_pos) / distance;
    Pickup(m_patient);
    m_timer -= dt;
    if (m_timer > 0.0f)
        return;
    m_timer = HealInterval;
    patient->m_damage = std::clamp(patient->m_damage - HealPerDose, 0.0f, 1.0f);
    CreateHealing(*world->m_effectsSystem,
                  patient->m_pos + Vector2(g_random.sfrand(EffectSpread), g_random.sfrand(EffectSpread)));
    world->m_penaltySystem->NotifyHealed(patient);
    if (patient->m_damage < WholeDamage)
        EndTreatment(true);
}

bool Doctor::SearchForWounded()
{
    World* world = TheWorld();
    LList<ObjectId> nearby;
    world->GetNearbyObjects(m_pos.x, m_pos.y, SearchRadius, nearby);
    float best = 0.0f;
    for (int i = 0; i < nearby.Size(); ++i)
    {
        WorldObject* object = world->GetObject(nearby[i]);
        if (!object || object == this || !IsEntity(object->m_type))
            continue;
        const auto* person = dynamic_cast<const Entity*>(object);
        const float score = person ? WoundScore(*person, m_pos) : 0.0f;
        // Strictly higher: of equals, the one listed first stays chosen.
        if (score > best)
        {
            best = score;
            m_patient = object->m_id;
        }
    }
    return best > 0.0f;
}

bool Doctor::PatientLiesAt(const Vector2& spot) const
{
    const WorldObject* patient = TheWorld()->GetObject(m_patient);
    return patient && (patient->m_pos - spot).Mag() <= HoldDistance;
}

void Doctor::FollowPlayerOrders(float dt)
{
    if ((m_pos - m_orderPos).Mag() <= OrderReachedDistance)
    {
        m_orderPos.Zero();
        return;
    }
    m_dest = m_orderPos;
    // An order nothing reaches, or one he is stuck on, is given up rather
    // than walked at for ever.
    if (!PlotRouteToDestination() || m_blocked >= MaxBlocked)
    {
        m_orderPos.Zero();
        m_dest.Zero();
        ClearRouting();
        return;
    }
    WalkTowardsDestination(dt, WalkSpeed, Vector2());
    m_timer = 0.0f;
}

void Doctor::PlayerSetsTarget(float x, float y, const ObjectId& /*target*/)
{
    if (IsLoaded())
        NotifyUnloaded();
    m_station.SetInvalid();
    YieldJob();
    Drop(true);
    m_patient.SetInvalid();
    StopHealSound();
    ClearRouting();
    m_orderPos.Set(x, y);
    TriggerSound(MoveOrderEvent);
}
