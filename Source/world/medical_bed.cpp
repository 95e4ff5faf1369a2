/*
 * Each update, after the base update, the bed releases the entity in its first load slot once that
 * entity's damage is within a millionth of zero.
 */
#include "world/medical_bed.h"

#include <cmath>

#include "world/world.h"
#include "world/world_access.h"

namespace
{
constexpr float kHealed = 1e-6f;
}

void MedicalBed::Update(float dt)
{
    WorldObject::Update(dt);
    World* world = TheWorld();
    WorldObject* patient = world && m_slots[0].IsValid() ? world->GetObject(m_slots[0]) : nullptr;
    // A healed patient leaves the bed.
    if (patient && IsEntity(patient->m_type) && std::fabs(patient->m_damage) < kHealed)
        patient->NotifyUnloaded();
}
