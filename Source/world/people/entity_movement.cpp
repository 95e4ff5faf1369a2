#include <algorithm>
#include <cmath>
#include <vector>

#include "profiler/profiler.h"
#include "tosser/llist.h"
#include "world/actor.h"
#include "world/facilities/door.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/doctor.h"
#include "world/people/dog.h"
#include "world/people/entity.h"
#include "world/people/guard.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/security/contraband_system.h"
#include "world/security/sector_system.h"
#include "world/work/regime.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
constexpr float Pi = 3.14159265f;
// No set of routing flags: they are worked out when first needed.
constexpr int FlagsNotWorkedOut = -1;

// Walking speeds of the types, in cells per game minute at speed factor 1.
constexpr float DefaultWalkSpeed = 3.0f;
constexpr float GuardWalkSpeed = 3.5f;
constexpr float CleanerWalkSpeed = 1.5f;
constexpr float ActorWalkSpeed = 4.0f;
constexpr float DogWalkSpeed = 3.75f;
constexpr float AdministratorWalkSpeed = 2.0f;

// What a load does to the pace: everyone carries at nine tenths, and boxes
// and baskets weigh more on top of that.
constexpr float CarryFactor = 0.9f;
constexpr float BulkyLoadFactor = 0.7f;
constexpr float BasketLoadFactor = 0.6f;
constexpr float CarriedPersonFactor = 0.8f;
constexpr float WorkingPrisonerFactor = 0.5f;
constexpr float SlowingEffectFactor = 0.5f;
constexpr float UppersFactor = 2.0f;
constexpr float ChasingDogFactor = 2.5f;

// A person's own steady gait: 0.9 to 1.1 of the norm.
constexpr float GaitBase = 0.9f;
constexpr float GaitSpread = 0.2f;

// Arrival distances of the route finder by type.
constexpr float DefaultArrival = 0.5f;
constexpr float WorkmanArrival = 0.25f;
constexpr float GuardArrival = 0.1f;

// A route is kept while it leads within this of "Dest"; no route is needed
// this close to it.
constexpr float RouteKeptDistance = 1.0f;
constexpr float NoRouteNeededDistance = 0.5f;

// Walking: the turn rate at its fastest, the distance within which the
// walker closes in instead of striding, and the arrival distance.
constexpr float MaxTurnRate = 10.0f;
constexpr float CloseInDistance = 0.5f;
constexpr float ArrivedDistance = 0.1f;

// Crowd pushing.
constexpr float PushRange = 1.0f;
constexpr float MaxPushStrength = 10.0f;
constexpr float PushFactor = 0.3f;
constexpr float MinPusherSpeed = 0.2f;
constexpr float MaxPusherSpeed = 1.3f;
constexpr float CoincidentDistance = 1.0e-6f;

constexpr float FlockingRange = 3.0f;
constexpr float FlockingWeightFactor = 4.0f;

// A straight scripted walk: this far along a row or column, this far otherwise.
constexpr float StraightWalkAlongAxis = 10.0f;
constexpr float StraightWalkLimit = 5.0f;
constexpr float AxisTolerance = 0.5f;

bool IsZero(const Vector2& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

// The unit vector from a point towards another; zero when they coincide.
Vector2 Towards(const Vector2& from, const Vector2& to)
{
    Vector2 d = to - from;
    return d.MagSquared() > 0.0f ? d.Normalise() : Vector2();
}

// A drunk or withdrawing prisoner's stagger added to his step: most of its
// pace again, along his jitter; none below a jitter this small.
constexpr float StaggerShare = 0.9f;
constexpr float MinJitterSquared = 1.0e-6f;

Vector2 StaggerOf(Prisoner& prisoner, const Vector2& velocity)
{
    Vector2 jitter = prisoner.DetermineJitter();
    if (jitter.MagSquared() < MinJitterSquared)
        return Vector2();
    return jitter.Normalise() * (velocity.Mag() * StaggerShare);
}

// A coordinate's cell; -1 for one that lies on no map.
constexpr auto& Cell = GridNavigationSystem::CellCoordinate;

float TypeWalkSpeed(int type)
{
    if (WorldObject::IsAdministrator(type))
        return AdministratorWalkSpeed;
    switch (type)
    {
    case WorldObject::TypeEntityGuard:
    case WorldObject::TypeEntityDogHandler:
        return GuardWalkSpeed;
    case WorldObject::TypeEntityGardener:
    case WorldObject::TypeEntityJanitor:
        return CleanerWalkSpeed;
    case WorldObject::TypeEntityActor:
        return ActorWalkSpeed;
    case WorldObject::TypeEntityDog:
        return DogWalkSpeed;
    default:
        return DefaultWalkSpeed;
    }
}

float LoadFactor(const WorldObject* load)
{
    if (!load)
        return 1.0f;
    switch (load->m_type)
    {
    case WorldObject::TypeBox:
    case WorldObject::TypeStack:
        return BulkyLoadFactor * CarryFactor;
    case WorldObject::TypeLaundryBasket:
        return BasketLoadFactor * CarryFactor;
    case WorldObject::TypeEntityPrisoner:
        return CarriedPersonFactor;
    default:
        return CarryFactor;
    }
}

float InjuryFactor(float damage)
{
    static const struct
    {
        float m_above;
        float m_factor;
    } steps[] = {{0.9f, 0.1f}, {0.7f, 0.3f}, {0.5f, 0.6f}};
    for (const auto& step : steps)
    {
        if (damage > step.m_above)
            return step.m_factor;
    }
    return 1.0f;
}

float ArrivalDistance(int type)
{
    switch (type)
    {
    case WorldObject::TypeEntityWorkman:
        return WorkmanArrival;
    case WorldObject::TypeEntityGuard:
    case WorldObject::TypeEntityRiotGuard:
        return GuardArrival;
    case WorldObject::TypeEntityActor:
    case WorldObject::TypeEntityDog:
        return 0.0f;
    default:
        return DefaultArrival;
    }
}

bool WithinOneCell(int x0, int y0, int x1, int y1)
{
    return std::abs(x0 - x1) <= 1 && std::abs(y0 - y1) <= 1;
}

bool IsGuardFollowingOrders(const Entity& entity)
{
    if (entity.m_type != WorldObject::TypeEntityGuard && entity.m_type != WorldObject::TypeEntityRiotGuard)
        return false;
    const Guard* guard = dynamic_cast<const Guard*>(&entity);
    return guard && guard->FollowingPlayerOrders();
}

const Prisoner* AsPrisoner(const Entity& entity)
{
    return entity.m_type == WorldObject::TypeEntityPrisoner ? entity.ToPrisoner() : nullptr;
}

const Doctor* AsDoctor(const Entity& entity)
{
    const bool medic = entity.m_type == WorldObject::TypeEntityDoctor || entity.m_type == WorldObject::TypeEntityParamedic;
    return medic ? dynamic_cast<const Doctor*>(&entity) : nullptr;
}

// Each slowing effect halves a prisoner's pace; uppers double it.
float StatusEffectFactor(const StatusEffectManager& effects)
{
    float factor = effects.HasStatusEffect(StatusEffectUppers) ? UppersFactor : 1.0f;
    for (int effect : {StatusEffectSuppressed, StatusEffectDrunk, StatusEffectDowners, StatusEffectWithdrawl})
    {
        if (effects.HasStatusEffect(effect))
            factor *= SlowingEffectFactor;
    }
    return factor;
}

// The likelier he carries metal, the more a metal detector's cell costs him.
int MetalRoutingFlag(const Prisoner& prisoner)
{
    using Nav = GridNavigationSystem;
    const World* world = TheWorld();
    if (!world)
        return 0;
    const float chance =
        world->m_contrabandSystem->ProbabilityOfCarrying(&prisoner, MaterialLibrary::EquipmentPropertyMetal);
    if (chance >= 0.9f)
        return Nav::FlagMetalHigh;
    if (chance >= 0.4f)
        return Nav::FlagMetalMedium;
    if (chance >= 0.1f)
        return Nav::FlagMetalLow;
    return 0;
}

// CheckValidMovement's doors: false when a closed door in the cell refuses
// the walker's step, once it has been asked to open or reported.
bool PassesDoors(Entity& walker, int toX, int toY, int flags)
{
    World* world = TheWorld();
    if (!world->ValidCell(toX, toY))
        return true;
    // Only the first closed door counts, and the cell's list is not read
    // again once it is asked to open.
    const DArray<ObjectId>& listed = world->GetCell(toX, toY)->m_objects;
    for (int i = 0; i < listed.Size(); ++i)
    {
        WorldObject* object = listed.ValidIndex(i) ? world->GetObject(listed[i]) : nullptr;
        Door* door = object && WorldObject::IsDoor(object->m_type) ? dynamic_cast<Door*>(object) : nullptr;
        if (!door || door->IsOpen() || door->IsForcedOpen())
            continue;

        // Asked only at a closed door: most steps meet none, and every
        // push of every person checks its step here.
        Prisoner* prisoner =
            walker.m_type == WorldObject::TypeEntityPrisoner ? dynamic_cast<Prisoner*>(&walker) : nullptr;
        const bool misbehaving = prisoner && prisoner->IsMisbehaving();
        if (misbehaving)
            prisoner->m_targetObject = door->m_id;
        else
            door->RequestOpen(&walker);

        if (!door->IsOpening() && !misbehaving)
        {
            const int needed = door->m_type == WorldObject::TypeStaffDoor ? GridNavigationSystem::FlagStaffDoors
                                                                          : GridNavigationSystem::FlagGuardDoors;
            bool mayOpen =
                door->m_type == WorldObject::TypeDoor || !world->m_onlyGuardsOpenDoors || (flags & needed) != 0;
            if (!mayOpen)
                world->m_workQueue->Request_UnlockDoor(door->m_id);
        }
        return false;
    }
    return true;
}

}  // namespace

float Entity::CalculateActualMoveSpeed(float /*dt*/, float speed) const
{
    World* world = TheWorld();
    float v = TypeWalkSpeed(m_type) * speed;
    v *= LoadFactor(world->GetObject(m_carrying));

    if (const Prisoner* prisoner = AsPrisoner(*this))
    {
        if (world->m_regime->m_currentActivity == Regime::ActivityWork && m_station.IsValid())
            v *= WorkingPrisonerFactor;
        v *= StatusEffectFactor(prisoner->m_statusEffects);
    }
    else if (m_type == TypeEntityDog && static_cast<const Dog*>(this)->IsChasing())
    {
        v *= ChasingDogFactor;
    }

    int x = Cell(m_pos.x);
    int y = Cell(m_pos.y);
    WorldCell* cell = world->GetCell(x, y);
    v *= cell->GetMaterial()->m_moveCost;

    float slowest = 1.0f;
    for (int i = 0; i < cell->m_objects.Size(); ++i)
    {
        if (!cell->m_objects.ValidIndex(i) || cell->m_objects[i] == m_id)
            continue;
        WorldObject* object = world->GetObject(cell->m_objects[i]);
        if (!object || object->IsBeingCarried())
            continue;
        slowest = std::min(slowest, MaterialLibrary::GetObject(object->m_type).m_moveSpeedFactor);
    }
    v *= slowest;

    v *= InjuryFactor(m_damage);

    float gait = static_cast<float>(m_id.m_uniqueId + m_id.m_index) / 100.0f;
    gait -= std::floor(gait);
    return v * (GaitBase + GaitSpread * gait);
}

int Entity::DetermineRoutingFlags() const
{
    using Nav = GridNavigationSystem;
    const bool guardFamily = m_type == TypeEntityGuard || m_type == TypeEntityRiotGuard ||
                             m_type == TypeEntityParamedic || m_type == TypeEntityFireman;
    const bool followsOrders = IsGuardFollowingOrders(*this);
    const Prisoner* prisoner = AsPrisoner(*this);

    int flags = 0;
    if (guardFamily)
        flags |= followsOrders ? Nav::FlagGuardDoors | Nav::FlagPriority : Nav::FlagGuardDoors;
    if (IsStaff(m_type))
        flags |= Nav::FlagStaffDoors;
    if (!prisoner || prisoner->IsReleased())
        flags |= Nav::FlagStaffOnlyZone;
    if (m_type == TypeEntityRiotGuard && followsOrders)
        flags |= Nav::FlagEnterDominated;
    if (m_type == TypeEntityWorkman || m_type == TypeEntityGardener || m_type == TypeEntityFireman)
        flags |= Nav::FlagAvoidIndoors;
    if (prisoner && prisoner->IsMisbehaving())
        flags |= Nav::FlagDoorsDouble | Nav::FlagStaffOnlyZone;
    if (prisoner)
        flags |= MetalRoutingFlag(*prisoner);

    // The job's own cell, or its object's, may be walked onto even when it
    // blocks: that is where the work is done. So may a doctor's patient's.
    World* world = TheWorld();
    if (const WorkQueueItem* job = world ? world->m_workQueue->LookupJob(m_jobId) : nullptr)
    {
        int destX = Cell(m_dest.x);
        int destY = Cell(m_dest.y);
        bool near = WithinOneCell(job->m_cellX, job->m_cellY, destX, destY);
        if (const WorldObject* object = world->GetObject(job->AssignedObject()))
            near = near || WithinOneCell(Cell(object->m_pos.x), Cell(object->m_pos.y), destX, destY);
        if (near)
            flags |= Nav::FlagEnterDestination;
    }
    if (const Doctor* doctor = AsDoctor(*this); doctor && world && doctor->PatientLiesAt(m_dest))
        flags |= Nav::FlagEnterDestination;
    return flags;
}

void Entity::ClearRouting()
{
    World* world = TheWorld();
    if (m_routeId.IsValid() && world)
        world->m_navigationSystem->ReleaseRoute(m_routeId);
    m_routeId.SetInvalid();
}

bool Entity::PlotRouteToDestination()
{
    GridNavigationSystem* nav = TheWorld()->m_navigationSystem.get();
    GridNavigationRoute* route = nav->GetRoute(m_routeId);
    if (route && route->m_mode == GridNavigationRoute::ModeToPoint && (route->m_to - m_dest).Mag() < RouteKeptDistance)
    {
        if (route->m_state != GridNavigationRoute::StateDone || route->m_result == GridNavigationRoute::ResultFound)
            return true;
        m_blocked = std::min(m_blocked + BlockedStep, MaxBlocked);
        ClearRouting();
        return false;
    }
    // A held route leads somewhere else: walking would follow it, or stand
    // still for good behind one that failed, instead of the short step.
    ClearRouting();
    if ((m_pos - m_dest).Mag() < NoRouteNeededDistance)
        return true;

    m_routeId = nav->NewRoute(m_pos, m_dest, m_id, DetermineRoutingFlags(), ArrivalDistance(m_type));
    const Prisoner* prisoner = AsPrisoner(*this);
    GridNavigationRoute* created = prisoner ? nav->GetRoute(m_routeId) : nullptr;
    if (created)
        created->m_ownerTag = prisoner->m_gang.m_gang;
    return true;
}

bool Entity::PlotRouteToRoomType(int zoneType)
{
    World* world = TheWorld();
    GridNavigationSystem* nav = world->m_navigationSystem.get();
    GridNavigationRoute* route = nav->GetRoute(m_routeId);
    if (route && route->m_mode == GridNavigationRoute::ModeToRoomType && route->m_roomType == zoneType)
    {
        if (route->m_state != GridNavigationRoute::StateDone || route->m_result == GridNavigationRoute::ResultFound)
            return true;
        m_blocked = std::min(m_blocked + BlockedStep, MaxBlocked);
        ClearRouting();
        return false;
    }

    int x = Cell(m_pos.x);
    int y = Cell(m_pos.y);
    Room* here = world->GetCell(x, y)->GetRoom();
    if (here && here->m_roomType == zoneType)
        return true;

    Room* room = world->GetAccessableRoom(zoneType, x, y);
    if (!room || room->m_cells.Size() == 0)
        return false;
    const WorldPosition& first = room->m_cells[0];
    if (!world->m_sectorSystem->SameRegionColour(first.x, first.y, x, y))
        return false;

    ClearRouting();
    m_routeId = nav->NewRoute(m_pos, zoneType, m_id, DetermineRoutingFlags());
    return m_routeId.IsValid();
}

bool Entity::WalkTowardsDestination(float dt, float speed, const Vector2& faceTarget)
{
    Vector2 steer = m_dest;
    if (GridNavigationRoute* route = TheWorld()->m_navigationSystem->GetRoute(m_routeId))
    {
        if (IsZero(route->m_to))
        {
            ClearRouting();
            return false;
        }
        steer = route->m_state == GridNavigationRoute::StateDone ? route->GetNavDirection(m_pos) : Vector2();
    }
    if (IsZero(steer) || m_blocked >= BlockedStep)
        return false;

    Vector2 heading = Towards(m_pos, IsZero(faceTarget) ? steer : faceTarget);
    if (IsZero(heading))
        heading = m_or;
    float d = std::clamp(heading * m_or, -1.0f, 1.0f);
    float c = std::clamp(heading.x * m_or.y - heading.y * m_or.x, -1.0f, 1.0f);
    float angle = std::acos(d);
    float turn = std::min(MaxTurnRate * angle / Pi, MaxTurnRate) * dt;
    if (c > 0.0f)
        turn = -turn;
    float cosTurn = std::cos(turn);
    float sinTurn = std::sin(turn);
    m_or = Vector2(m_or.x * cosTurn - m_or.y * sinTurn, m_or.x * sinTurn + m_or.y * cosTurn);
    // A facing blended while carried, or set from a raw offset, is not unit
    // length; walking along it would stride too far or too short.
    if (!IsZero(m_or))
        m_or.Normalise();
    float facing = 1.0f - angle / (Pi / 2.0f);

    float distance = (steer - m_pos).Mag();
    float v = CalculateActualMoveSpeed(dt, speed);
    bool stepping = true;
    Vector2 next;
    if (distance < CloseInDistance)
    {
        // Never past the steering point, however fast the walker.
        float k = std::min(v * dt * 2.0f, 1.0f);
        next = steer * k + m_pos * (1.0f - k);
    }
    else if (facing > 0.0f)
    {
        m_vel = IsZero(faceTarget) ? m_or * (v * facing) : Towards(m_pos, m_dest) * v;
        if (m_type == TypeEntityPrisoner)
            m_vel += StaggerOf(*static_cast<Prisoner*>(this), m_vel);
        next = m_pos + m_vel * dt;
    }
    else
    {
        stepping = false;  // turning on the spot
    }

    if (stepping)
    {
        if (CheckValidMovement(next, true))
            m_pos = next;
        else
            m_vel.Zero();
    }

    if (distance < ArrivedDistance)
    {
        ClearRouting();
        m_dest.Zero();
        m_vel.Zero();
        return true;
    }
    return false;
}

bool Entity::CheckValidMovement(const Vector2& to, bool countBlock)
{
    return CheckValidMovement(to, countBlock, DetermineRoutingFlags());
}

bool Entity::CheckValidMovement(const Vector2& to, bool countBlock, int flags)
{
    World* world = TheWorld();
    int toX = Cell(to.x);
    int toY = Cell(to.y);
    float cost = 0.0f;
    bool allowed = world->m_navigationSystem->CanEnterCell(toX, toY, Cell(m_pos.x), Cell(m_pos.y), Cell(m_dest.x),
                                                           Cell(m_dest.y), flags, cost);
    if (!allowed && HasRoute() && countBlock)
    {
        ClearRouting();
        m_blocked = std::min(m_blocked + BlockedStep, MaxBlocked);
        m_or = -m_or;
    }
    return PassesDoors(*this, toX, toY, flags) && allowed;
}

void Entity::PushFromOtherEntities(float dt)
{
    ProfileObject profile("EntityPushFromEntity");
    if (m_type == TypeEntityGuard || m_type == TypeEntityRiotGuard)
        return;
    if (m_type == TypeEntityActor)
    {
        const Actor* actor = dynamic_cast<const Actor*>(this);
        if (!actor || !actor->m_pushFromOthers)
            return;
    }

    World* world = TheWorld();
    // Every person pushes every update: the list's storage is kept between
    // calls. Nothing the pushes call searches with it.
    static std::vector<ObjectId> nearby;
    nearby.clear();
    int x = Cell(m_pos.x);
    int y = Cell(m_pos.y);
    world->GetPeopleInZone(x - 1, y - 1, 3, 3, nearby);
    // Worked out at the first push: nothing a push changes goes into them.
    int flags = FlagsNotWorkedOut;
    // Nor into the step rule, which depends only on the two cells: pushes
    // are small, and most land in the cell the one before was checked for.
    // A door's answer is not kept, as asking it to open is part of a step.
    bool ruled = false;
    bool allowed = false;
    WorldPosition ruledTo;
    WorldPosition ruledFrom;
    for (size_t i = 0; i < nearby.size(); ++i)
    {
        const ObjectId& id = nearby[i];
        if (id == m_id || id == m_carrying)
            continue;
        WorldObject* object = world->GetObject(id);
        if (!object)
            continue;
        // Distance first: most of the zone's people are out of reach.
        Vector2 away = m_pos - object->m_pos;
        float distance = away.Mag();
        if (distance > PushRange)
            continue;
        float strength = distance < CoincidentDistance ? 0.0f : std::min(1.0f / distance, MaxPushStrength);
        if (strength == 0.0f)
            continue;
        const Entity* other = object->AsPerson();
        if (!other || other->IsDead())
            continue;
        float pusherSpeed = std::clamp(other->m_vel.Mag(), MinPusherSpeed, MaxPusherSpeed);
        Vector2 push = away / distance * (strength * PushFactor * pusherSpeed);
        Vector2 next = m_pos + push * dt;
        if (flags == FlagsNotWorkedOut)
            flags = DetermineRoutingFlags();
        WorldPosition to(Cell(next.x), Cell(next.y));
        WorldPosition from(Cell(m_pos.x), Cell(m_pos.y));
        if (!ruled || to != ruledTo || from != ruledFrom)
        {
            float cost = 0.0f;
            allowed = world->m_navigationSystem->CanEnterCell(to.x, to.y, from.x, from.y, Cell(m_dest.x),
                                                              Cell(m_dest.y), flags, cost);
            ruled = true;
            ruledTo = to;
            ruledFrom = from;
        }
        // As CheckValidMovement (next, false, flags) would answer.
        if (PassesDoors(*this, to.x, to.y, flags) && allowed)
            m_pos = next;
    }
}

Vector2 Entity::ApplyFlocking(const Vector2& direction, float weight)
{
    World* world = TheWorld();
    LList<ObjectId> nearby;
    world->GetNearbyObjects(m_pos.x, m_pos.y, FlockingRange, nearby);
    Vector2 result = direction;
    for (int i = 0; i < nearby.Size(); ++i)
    {
        WorldObject* object = world->GetObject(nearby[i]);
        if (!object || object == this || !IsEntity(object->m_type))
            continue;
        const Entity* other = dynamic_cast<const Entity*>(object);
        if (!other)
            continue;
        float w = std::clamp(1.0f - (other->m_pos - m_pos).Mag() / FlockingRange, 0.0f, 1.0f) * weight *
                  FlockingWeightFactor;
        result = result * (1.0f - w) + other->m_vel * w;
    }
    return result.Normalise();
}

void Entity::AiSetsTarget(float x, float y, float faceX, float faceY, float speed)
{
    if (m_loaded)
        NotifyUnloaded();
    m_dest.Set(x, y);
    bool alongAxis = std::fabs(x - m_pos.x) < AxisTolerance || std::fabs(y - m_pos.y) < AxisTolerance;
    float limit = alongAxis ? StraightWalkAlongAxis : StraightWalkLimit;
    if ((m_dest - m_pos).Mag() > limit || !TheWorld()->m_navigationSystem->IsDirectWalkable(m_pos, m_dest, this))
        PlotRouteToDestination();
    else
        ClearRouting();
    m_aiWalkSpeed = speed;
    m_aiSetTarget = true;
    m_aiFacing.Set(faceX, faceY);

    if (speed < 0.0f)
    {
        m_pos.Set(x, y);
        if (faceX != 0.0f || faceY != 0.0f)
            m_or.Set(faceX, faceY);
        ClearRouting();
        m_dest.Zero();
        m_aiSetTarget = false;
    }
}
