/*
 * Moves one entity along the patrol routes kept by the world's PatrolSystem. AttachToPatrol picks
 * the starting cell: any dog route cell for a dog handler, otherwise a station, which the system
 * then records as held by this entity. The owner's movement code calls GetTarget repeatedly. Each
 * call renews the hold on the station, and once the owner stands near the middle of the current
 * cell it stamps the visit and moves on to the least recently visited neighbour. Saving uses the
 * keys bound by RegisterData.
 */
#include "world/security/patrol_controller.h"

#include "data_registry.h"
#include "debug/debug_utils.h"
#include "math/vector2.h"
#include "world/people/entity.h"
#include "world/security/patrol_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// He has reached a route cell within this of its middle.
constexpr float kReachedDistance = 0.5f;

// Splits a position into the two integer keys name.x and name.y.
void RegisterPosition(DataRegistry& registry, const std::string& name, WorldPosition& position)
{
    registry.RegisterData(name + ".x", &position.x);
    registry.RegisterData(name + ".y", &position.y);
}
}  // namespace

PatrolController::PatrolController(Entity* parent) : m_parent(parent)
{
}

void PatrolController::RegisterData(DataRegistry& registry, const std::string& prefix)
{
    registry.RegisterData(prefix + ".Active", &m_active);
    RegisterPosition(registry, prefix + ".LastPos", m_lastPos);
    RegisterPosition(registry, prefix + ".ThisPos", m_thisPos);
    // Without it a loaded patrol could not prove its station is still his.
    RegisterPosition(registry, prefix + ".StationPos", m_stationPos);
}

bool PatrolController::WalksDogRoute() const
{
    // Only the entity's type decides this; the controller has no flag of its own for it.
    return m_parent->m_type == WorldObject::TypeEntityDogHandler;
}

void PatrolController::AttachToPatrol(int x, int y)
{
    // A dog handler who is not on a dog cell falls through to the station check below.
    PatrolSystem& patrols = *TheWorld()->m_patrolSystem;
    // Dog routes have no stations: a handler starts at any of their cells.
    if (WalksDogRoute() && patrols.GetCell(x, y)->m_dog)
    {
        // With last equal to this cell, a dead-end cell with no route neighbour keeps the handler
        // where he stands, because GetNextCell answers last.
        m_thisPos = m_lastPos = WorldPosition(x, y);
        m_stationPos = WorldPosition(-1, -1);
        m_active = true;
        return;
    }
    if (!patrols.IsStation(x, y))
    {
        AppDebugOut("WARNING: Tried to attach to patrol but not a valid start position\n");
        return;
    }
    // NotifyGuardAttached makes this guard the station's holder and stamps it as occupied now,
    // which takes it from whoever held it before.
    m_thisPos = m_lastPos = m_stationPos = WorldPosition(x, y);
    m_active = true;
    patrols.NotifyGuardAttached(x, y, m_parent->m_id);
}

WorldPosition PatrolController::GetTarget()
{
    PatrolSystem& patrols = *TheWorld()->m_patrolSystem;
    // For a guard, OccupyStation also renews the station on every call. A guard who stops calling
    // this lets the station lapse after StationVacantMinutes, and FindEmptyStation then offers it
    // to others.
    const bool held = WalksDogRoute() ? patrols.GetCell(m_thisPos.x, m_thisPos.y)->m_dog
                                      : patrols.IsPatrolRoute(m_thisPos.x, m_thisPos.y) &&
                                            patrols.OccupyStation(m_stationPos, m_parent->m_id);
    if (!held)
    {
        m_active = false;
        return m_thisPos;
    }
    const Vector2 middle(m_thisPos.x + 0.5f, m_thisPos.y + 0.5f);
    // With kReachedDistance at 0.5, the owner counts as arrived anywhere inside a circle that
    // touches the cell's edges.
    if ((m_parent->m_pos - middle).Mag() <= kReachedDistance)
    {
        patrols.StampVisit(m_thisPos, m_parent->m_id);
        const WorldPosition next = patrols.GetNextCell(m_thisPos, m_lastPos, true, WalksDogRoute());
        // Stamped now, so that another walker picks a different way.
        patrols.StampVisit(next, m_parent->m_id);
        // m_lastPos is what GetNextCell falls back to when no neighbour is on the route.
        m_lastPos = m_thisPos;
        m_thisPos = next;
    }
    return m_thisPos;
}
