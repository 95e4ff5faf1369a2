#include "world/equipment.h"

#include <algorithm>

#include "profiler/profiler.h"
#include "tosser/llist.h"
#include "world/people/guard.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/work/regime.h"
#include "world/security/sector_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Below this speed a sliding item has come to rest.
constexpr float kRestSpeed = 0.01f;
// Share of its speed a sliding item loses per second on the floor.
constexpr float kFloorFriction = 1.5f;
// Radians an item spins per cell it slides.
constexpr float kSpinPerCell = 3.0f;


// Guards busy with an incident do not keep prisoners from picking things up.
bool IsWatchingGuard(WorldObject* object)
{
    bool guardType = object && (object->m_type == WorldObject::TypeEntityGuard ||
                                object->m_type == WorldObject::TypeEntityRiotGuard);
    auto* guard = guardType ? dynamic_cast<Guard*>(object) : nullptr;
    return guard && !guard->IsDead() && !guard->IsIncapacitated() && !guard->m_active;
}

bool CanTakeItems(const Prisoner* prisoner)
{
    return !prisoner->IsDead() && !prisoner->IsIncapacitated() && !prisoner->IsSleeping() &&
           !prisoner->IsLockedDown() && !prisoner->m_shackled;
}
}  // namespace

Equipment::Equipment()
{
    m_registry.RegisterData("EquipmentType", &m_equipmentType);
    m_registry.RegisterData("Vel", &m_vel);
    m_registry.RegisterData("NextAnnounce", &m_nextAnnounce);
    m_registry.RegisterData("AutoRemove", &m_autoRemove);
    m_registry.RegisterData("AutoRemoveTimer", &m_autoRemoveTimer);
    m_registry.ProvideEnum("EquipmentType", MaterialLibrary::NumEquipment, MaterialLibrary::s_equipmentNames);
}

void Equipment::SetToAutoRemove()
{
    m_autoRemove = true;
    m_autoRemoveTimer = AutoRemoveSeconds;
}

void Equipment::Update(float dt)
{
    WorldObject::Update(dt);
    Slide(dt);

    if (!m_autoRemove)
    {
        m_nextAnnounce -= dt;
        if (m_nextAnnounce <= 0.0f)
            m_nextAnnounce = Announce() ? AnnounceAgainSeconds : AnnounceRetrySeconds;
        return;
    }

    m_redraw = true;
    m_autoRemoveTimer -= dt;
    if (m_autoRemoveTimer <= 0.0f)
        m_delete = true;
}

void Equipment::Slide(float dt)
{
    float speed = m_vel.Mag();
    World* world = TheWorld();
    if (speed <= kRestSpeed || !world)
        return;

    Vector2 next = m_pos + m_vel * dt;
    if (world->GetCell(static_cast<int>(next.x), static_cast<int>(next.y))->GetMaterial()->m_blockMovement)
    {
        // It hit a wall and drops where it is.
        m_vel.Zero();
        return;
    }

    m_pos = next;
    float spin = speed * dt * kSpinPerCell;
    m_or.Rotate(m_id.m_index % 2 != 0 ? -spin : spin);

    m_vel *= std::clamp(1.0f - dt * kFloorFriction, 0.0f, 1.0f);
    if (m_vel.Mag() < kRestSpeed)
        m_vel.Zero();
}

bool Equipment::Announce()
{
    ProfileObject profile("Announce");
    World* world = TheWorld();
    if (!world)
        return false;

    int cellX = static_cast<int>(m_pos.x);
    int cellY = static_cast<int>(m_pos.y);
    LList<ObjectId> nearby;
    world->GetNearbyObjects(static_cast<float>(cellX), static_cast<float>(cellY), AnnounceRange, nearby);

    bool guardNear = false;
    for (int i = 0; i < nearby.Size() && !guardNear; ++i)
        guardNear = IsWatchingGuard(world->GetObject(nearby[i]));
    bool mustBeInCells = world->m_regime->ShouldPrisonersBeInCells();

    int takers = 0;
    for (int i = 0; i < nearby.Size() && takers < MaxTakers; ++i)
    {
        WorldObject* object = world->GetObject(nearby[i]);
        auto* prisoner = object && object->m_type == TypeEntityPrisoner ? dynamic_cast<Prisoner*>(object) : nullptr;
        if (!prisoner || !CanTakeItems(prisoner) ||
            !world->m_sectorSystem->SameSector(cellX, cellY, static_cast<int>(prisoner->m_pos.x),
                                               static_cast<int>(prisoner->m_pos.y)))
            continue;
        // Only a prisoner already up to no good grabs it under a guard's nose
        // or when he should be in his cell.
        if (!prisoner->IsMisbehaving() && (mustBeInCells || guardNear))
            continue;
        if (prisoner->NotifyContraband(m_id))
            ++takers;
    }
    return takers > 0;
}
