#include <cmath>

#include "math/random.h"
#include "profiler/profiler.h"
#include "world/equipment.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/security/sector_system.h"
#include "world/work/work_queue.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Where a load is held: this far in front of the body, further for a person
// and further still for a laundry basket.
constexpr float CarryOffset = 0.2f;
constexpr float CarriedPersonOffset = 0.3f;
constexpr float BasketOffset = 0.5f;
// How a carried thing turns towards its slant: this share of dt, per minute.
constexpr float CarriedTurnRate = 3.0f;
constexpr float SlantWeight = 0.8f;
constexpr float SlantFacingWeight = 0.2f;
constexpr float SlantPerIdPart = 0.1f;
// Once this close to the destination a load is set straight.
constexpr float SettleDistance = 1.0f;
constexpr float DroppedEquipmentSpeed = 2.0f;
}  // namespace

bool Entity::SearchForJob()
{
    ProfileObject profile("SearchForJob");
    World* world = TheWorld();
    if (m_type == TypeEntityPrisoner && !m_station.IsValid() && !world->m_sectorSystem->OccupyStation(m_station, this))
        return false;
    m_jobId = world->m_workQueue->AssignJob(this);
    return m_jobId != -1;
}

void Entity::FailJob(int reason, bool retry)
{
    if (m_jobId == -1)
        return;
    // Nothing to report to after the world has gone.
    if (World* world = TheWorld())
    {
        if (reason == -1)
            world->m_workQueue->NotifyInterupted(m_jobId);
        else
            world->m_workQueue->NotifyFailed(m_jobId, reason, retry);
    }
    m_jobId = -1;
    ClearRouting();
    m_dest.Zero();
    if (TheWorld())
        Drop(true);
}

void Entity::YieldJob()
{
    FailJob(-1, true);
}

void Entity::Pickup(const ObjectId& id)
{
    World* world = TheWorld();
    if (!id.IsValid() || id == m_carrying || id == m_id)
        return;
    WorldObject* object = world->GetObject(id);
    if (!object)
        return;
    if (object->IsLoaded())
        object->NotifyUnloaded();
    if (IsEntity(object->m_type))
    {
        if (Entity* carrier = dynamic_cast<Entity*>(object))
            carrier->Drop(false);
    }
    m_carrying = id;
    UpdateCarrying(0.0f);
}

void Entity::Drop(bool settle)
{
    World* world = TheWorld();
    WorldObject* object = world->GetObject(m_carrying);
    m_carrying.SetInvalid();
    if (!object)
        return;
    object->NotifyDropped();
    object->m_or.Set(0.0f, 1.0f);
    if (settle)
    {
        object->EnsureNotInWall();
        world->m_workQueue->NotifyObjectAvailable(object);
    }
}

void Entity::UpdateCarrying(float dt)
{
    World* world = TheWorld();
    WorldObject* object = world->GetObject(m_carrying);
    if (!object)
    {
        m_carrying.SetInvalid();
        return;
    }
    const bool person = IsEntity(object->m_type);
    float offset = CarryOffset;
    if (person)
        offset += CarriedPersonOffset;
    if (object->m_type == TypeLaundryBasket)
        offset += BasketOffset;
    object->m_pos = m_pos + m_or * offset;

    float slant = SlantPerIdPart * m_id.m_index + SlantPerIdPart * m_id.m_uniqueId;
    slant -= std::floor(slant);
    Vector2 target = (Vector2(slant, 1.0f) * SlantWeight + m_or * SlantFacingWeight).Normalise();
    bool nearDest = (m_dest.x != 0.0f || m_dest.y != 0.0f) && (m_pos - m_dest).Mag() < SettleDistance;
    if (person)
        target = m_or;
    else if (object->m_type == TypeLaundryBasket || (object->m_type != TypeIngredients && nearDest))
        target.Set(0.0f, 1.0f);
    float k = CarriedTurnRate * dt;
    object->m_or = target * k + object->m_or * (1.0f - k);
    object->NotifyCarried(m_id);
}

ObjectId Entity::DropEquipment(bool discard, bool autoRemove)
{
    if (m_equipment == 0)
        return ObjectId();
    ObjectId dropped;
    if (!discard && m_equipment != MaterialLibrary::EquipmentFists)
    {
        Vector2 velocity(g_random.sfrand(), g_random.sfrand());
        if (m_type != TypeEntityActor)
            velocity *= DroppedEquipmentSpeed;
        WorldObject* item = MaterialLibrary::SpawnEquipment(m_equipment, m_pos, m_or, velocity, autoRemove);
        dropped = item->m_id;
    }
    m_equipment = 0;
    return dropped;
}
