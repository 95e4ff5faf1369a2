/*
 * Drives a misbehaving prisoner: choosing a misconduct state, acting it out each frame, and
 * reacting to blows and menaces. Update_Misbehaving marks danger and influence at his cell and may
 * turn him to rioting. It then hands the frame to the handler for m_misbehavior through
 * UpdateMisconductState. When a handler returns false, he moves one step along a fixed chain of
 * states and wanders for that frame. m_targetObject ties the handlers, the searches and the
 * AttackedBy and IntimidatedBy reactions together, and those reactions overwrite it and the state
 * from outside the update. m_attackTimer and m_timer also serve as re-plan clocks for spoiling,
 * rioting and hostage taking.
 */
#include <cmath>

#include "math/random.h"
#include "profiler/profiler.h"
#include "tosser/llist.h"
#include "world/facilities/door.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/people/thermometer.h"
#include "world/render_queries.h"
#include "world/room.h"
#include "world/security/danger_map.h"
#include "world/security/escape_map.h"
#include "world/security/influence_system.h"
#include "world/security/misconduct_system.h"
#include "world/security/sector_system.h"
#include "world/work/penalty_system.h"
#include "world/work/work_queue.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"

namespace
{
// Hurt this badly, a prisoner without violence in him gives up.
constexpr float FleeDamage = 0.5f;

// Any of these sets a misbehaving prisoner rioting.
constexpr float RiotTemperature = 80.0f;
constexpr float RiotAboveBoilingPoint = 50.0f;
constexpr float RiotRioters = 20.0f;
constexpr int RiotViolenceInfluence = 9;
constexpr int RiotRiotInfluence = 2;
// The sector outside every wall.
constexpr int OutsideSector = 0;

// Speed factors for WalkTowardsDestination.
constexpr float WanderSpeed = 0.5f;
constexpr float RunSpeed = 1.2f;

// Escaping: keys turn in doors within reach, doors to unlock are looked for
// this far, doors in the way this far ahead.
constexpr float KeyReach = 0.75f;
// The walk never enters a shut door's cell, so from the next cell, stopped
// against the door, it is within reach too.
constexpr float DoorwayReach = 1.0f;
// The radius bounds ChooseDoorToUnlock's search; the ahead distance is how far along his facing
// ShutDoorAt looks.
constexpr float KeyDoorSearchRadius = 3.0f;
constexpr float EscapeDoorAhead = 0.5f;
// Past these margins of the map he is gone.
constexpr float MapEdgeNear = 1.0f;
// The far margin applies at the high edges: on a map 100 cells wide, he is gone once x is below 1
// or above 98.4.
constexpr float MapEdgeFar = 1.6f;

// Destroying: what he smashes, how far he goes for it, and when it is done.
constexpr float SmashGiveUpDistance = 15.0f;
// Destroying gives up once the target is more than 15 away or m_blocked passes 4, and counts a
// target with damage of 0.8 as done.
constexpr float SmashGiveUpBlocked = 4.0f;
constexpr float SmashedDamage = 0.8f;
constexpr float SmashSearchRadius = 10.0f;
constexpr float ArsonReach = 1.5f;
constexpr float FireSpacing = 2.0f;

// Spoiling: the chase, the circling within reach and the menace.
constexpr float MenaceGiveUpDistance = 10.0f;
constexpr float MenaceReach = 2.0f;
constexpr float MenaceStepSpeed = 0.25f;
// At a distance of 2, the circling offset turns by up to 0.63 either way.
constexpr float CircleTurnPerCell = 0.31415927f;
constexpr float CircleDistance = 0.75f;
constexpr float CircleSpread = 1.0f;
constexpr float MenaceIntervalMean = 4.0f;
constexpr float MenaceIntervalRange = 2.0f;
// Each guard nearby takes this off the chance of a menace.
constexpr float GuardDeterrence = 0.3f;
constexpr float MenaceEffectScale = 0.5f;

constexpr float FoeSearchRadius = 6.0f;
constexpr float CountRadius = 5.0f;

// Rioting: re-plans, who he goes for and how far he roams.
constexpr float RiotReplanTime = 1.0f;
constexpr float RiotDoorAhead = 0.75f;
constexpr float RiotSearchRadius = 5.0f;
constexpr float LethalDamageLimit = 1.0f;
// Destroyers and non-lethal rioters stop at broken damage; lethal rioters go on to 1.
constexpr float DamageLimit = WorldObject::BrokenDamage;
// The tests use <=, so a person takes on a new rioter while 4 or fewer already attack him, and a
// door while 7 or fewer do.
constexpr int MaxAttackersOnPerson = 4;
constexpr int MaxAttackersOnDoor = 7;
constexpr float RoamDistance = 3.0f;
constexpr int RoamTries = 3;
constexpr float RoamSpeed = 1.0f;

// Hostage taking.
constexpr float GuardSightRadius = 7.0f;
constexpr float HostageReplanTime = 10.0f;
constexpr float HostageSpotDistance = 1.0f;
constexpr float HostageSpotSpread = 1.5f;
constexpr float HostageWalkSpeed = 0.2f;
constexpr float FullTurn = 6.2831853f;

// A guard's blow: the chance that it subdues him.
constexpr float BlowSubduesViolent = 0.3f;
constexpr float BlowSubdues = 0.5f;
constexpr float DestructiveDefiance = 0.2f;
// A guard's blow on a violent, destructive rioter subdues him with chance (0.3 - 0.2) * 0.1 =
// 0.01.
constexpr float RioterBlowFactor = 0.1f;
// Menaced by a prisoner: the chance that he starts a fight, and of that a
// fight rather than menacing back.
constexpr float ProvokedViolent = 0.5f;
constexpr float Provoked = 0.1f;
constexpr float ProvokedCooking = 0.4f;
// A violent prisoner menaced by another while being cooked is provoked with chance 0.5 + 0.4 =
// 0.9; once provoked, he fights half the time and spoils for a fight otherwise.
constexpr float ProvokedFighting = 0.5f;
// Menaced by a guard: each share adds to the chance that he backs down.
constexpr float CowedShare = 0.4f;

int CellOf(float coordinate)
{
    return GridNavigationSystem::CellCoordinate(coordinate);
}

bool IsGuard(int type)
{
    return type == WorldObject::TypeEntityGuard || type == WorldObject::TypeEntityRiotGuard;
}

int DoorsToEdge(World& world, const Vector2& pos)
{
    // Comparing these counts keeps searches to objects behind the same number of doors from the
    // edge as he is.
    return world.m_escapeMap->GetValue(CellOf(pos.x), CellOf(pos.y))->m_doors;
}

// A door still shut in his way; null for anything else.
Door* AsShutDoor(WorldObject* object)
{
    // The type test comes before the dynamic_cast; a door that is open or forced open is not in
    // the way.
    auto* door = object && WorldObject::IsDoor(object->m_type) ? dynamic_cast<Door*>(object) : nullptr;
    return door && !door->IsOpen() && !door->IsForcedOpen() ? door : nullptr;
}

Door* ShutDoorAt(World& world, const Vector2& pos)
{
    WorldCell* cell = world.GetCell(CellOf(pos.x), CellOf(pos.y));
    // Looks only in the cell holding pos, skipping indices the list reports invalid; the first
    // shut door found is returned.
    for (int i = 0; i < cell->m_objects.Size(); ++i)
    {
        if (!cell->m_objects.ValidIndex(i))
            continue;
        if (Door* door = AsShutDoor(world.GetObject(cell->m_objects[i])))
            return door;
    }
    return nullptr;
}

Entity* AsEntity(WorldObject* object)
{
    return object && WorldObject::IsEntity(object->m_type) ? dynamic_cast<Entity*>(object) : nullptr;
}

// Straight there where the way is clear, else along a route.
void HeadTowards(Entity& entity, const Vector2& point)
{
    // m_dest is set first, so the direct walk and the planned route both aim at the point.
    entity.m_dest = point;
    if (TheWorld()->m_navigationSystem->IsDirectWalkable(entity.m_pos, point, &entity))
        entity.ClearRouting();
    else
        entity.PlotRouteToDestination();
}

// How far a rioter beats the target: a person no further than broken
// unless he kills, and an open door not at all.
float RiotDamageLimit(WorldObject& target, bool lethal)
{
    // An open door has a limit of 0, and any damage is at least that, so a rioter targeting one
    // drops it at once.
    if (Door* door = WorldObject::IsDoor(target.m_type) ? dynamic_cast<Door*>(&target) : nullptr; door && door->IsOpen())
        return 0.0f;
    return WorldObject::IsEntity(target.m_type) && lethal ? LethalDamageLimit : DamageLimit;
}

// Where a failed state turns next.
int MisconductAfterFailure(int state)
{
    // The chain loops: escaping and destroying fail into fighting, fighting into spoiling, and
    // spoiling into destroying; rioting and hostage taking stay as they are and are retried next
    // frame.
    switch (state)
    {
        case Prisoner::MisbehaviorEscaping:
        case Prisoner::MisbehaviorDestroying:
            return Prisoner::MisbehaviorFighting;
        case Prisoner::MisbehaviorSpoiling:
            return Prisoner::MisbehaviorDestroying;
        case Prisoner::MisbehaviorFighting:
            return Prisoner::MisbehaviorSpoiling;
        default:
            return state;
    }
}
}  // namespace

// ---- Starting and stopping ---------------------------------------------------------

void Prisoner::StartMisbehaving(int kind)
{
    // A state from 1 to 7 is taken as given; 0 or any value out of range lets his traits choose.
    if (kind > MisbehaviorNone && kind < NumMisbehaviors)
    {
        m_misbehavior = kind;
        return;
    }
    const bool violent = m_bio.HasTrait(Biography::TraitViolent);
    const bool inOwnCell = StandsInOwnCell();
    // Four slots, one for each rule below, so the array cannot overflow.
    int candidates[4];
    int count = 0;
    if (violent && !inOwnCell)
        candidates[count++] = MisbehaviorSpoiling;
    // Escaping is offered only where at most one door lies between him and the map edge.
    if (violent && DoorsToEdge(*TheWorld(), m_pos) <= 1)
        candidates[count++] = MisbehaviorEscaping;
    if (m_bio.HasTrait(Biography::TraitDestructive))
        candidates[count++] = MisbehaviorDestroying;
    if (m_bio.HasTrait(Biography::TraitLethal) && !inOwnCell)
        candidates[count++] = MisbehaviorFighting;
    // With no candidate the state is left as it was; otherwise each candidate is equally likely.
    if (count > 0)
        m_misbehavior = candidates[g_random.rand() % static_cast<uint64_t>(count)];
}

void Prisoner::StopMisbehaving()
{
    m_misbehavior = MisbehaviorNone;
    m_targetObject.SetInvalid();
    if (IsEquipped())
        DropEquipment(false, false);
}

bool Prisoner::StandsInOwnCell() const
{
    // A holding cell is nobody's own.
    Room* room = RoomHere();
    // Used to keep spoiling and fighting from starting inside his own cell.
    return room && room->m_id == m_cell && room->m_roomType != MaterialLibrary::ZoneHoldingCell;
}

// ---- The driver --------------------------------------------------------------------

void Prisoner::Update_Misbehaving(float dt)
{
    // A hurt man with no violence in him drops his misconduct and backs away, and the rest of the
    // frame is skipped.
    if (FleeWhenHurt(dt))
        return;
    // The plain misbehaving state and none have no handler, so they become destroying.
    if (m_misbehavior == MisbehaviorNone || m_misbehavior == MisbehaviorMisbehaving)
        m_misbehavior = MisbehaviorDestroying;

    World* world = TheWorld();
    const int x = CellOf(m_pos.x);
    const int y = CellOf(m_pos.y);
    // Every frame of misconduct adds 1 of danger at his cell.
    world->m_dangerMap->AddDanger(x, y, 1.0f);
    InfluenceSystem& influence = *world->m_influenceSystem;
    // IsFighting also pushes fighting influence for any state whose target is a person.
    if (m_misbehavior == MisbehaviorSpoiling || m_misbehavior == MisbehaviorFighting || IsFighting())
        influence.PushInfluence(x, y, InfluenceCell::TypeFighting, InfluenceSystem::MisbehaviourRadius, m_id);
    if (m_misbehavior == MisbehaviorRioting)
        influence.PushInfluence(x, y, InfluenceCell::TypeRioting, InfluenceSystem::MisbehaviourRadius, m_id);
    else if (RiotConditionHolds(x, y) &&
             !(m_misbehavior == MisbehaviorEscaping && world->m_sectorSystem->IsWithinSector(x, y, OutsideSector, false)))
        m_misbehavior = MisbehaviorRioting;

    if (UpdateMisconductState(dt))
        return;
    // The new state takes effect next frame; for now he wanders.
    m_misbehavior = MisconductAfterFailure(m_misbehavior);
    WanderWhileMisbehaving(dt);
}

bool Prisoner::UpdateMisconductState(float dt)
{
    switch (m_misbehavior)
    {
        case MisbehaviorEscaping:
            return Update_Misbehaving_Escaping(dt);
        case MisbehaviorDestroying:
            return Update_Misbehaving_Destroying(dt);
        case MisbehaviorSpoiling:
            return Update_Misbehaving_Spoiling(dt);
        case MisbehaviorFighting:
            return Update_Misbehaving_Fighting(dt);
        case MisbehaviorRioting:
            return Update_Misbehaving_Rioting(dt);
        case MisbehaviorHostageTaking:
            return Update_Misbehaving_HostageTaking(dt);
        default:
            return false;
    }
}

bool Prisoner::FleeWhenHurt(float dt)
{
    // Below half damage, or with the violent trait, he fights on.
    if (m_damage < FleeDamage || m_bio.HasTrait(Biography::TraitViolent))
        return false;
    StopMisbehaving();
    World* world = TheWorld();
    int dx = 0;
    int dy = 0;
    // With no escape direction he still stops misbehaving and stands still, and the frame counts
    // as handled.
    if (!world->m_dangerMap->GetEscapeDirection(CellOf(m_pos.x), CellOf(m_pos.y), dx, dy))
        return true;
    const Vector2 away = m_pos + Vector2(static_cast<float>(dx), static_cast<float>(dy));
    if (world->m_navigationSystem->IsDirectWalkable(m_pos, away, this))
    {
        ClearRouting();
        m_dest = away;
        // His speed falls with damage: at 0.7 damage he moves at 0.3.
        WalkTowardsDestination(dt, 1.0f - m_damage, Vector2());
    }
    return true;
}

bool Prisoner::RiotConditionHolds(int x, int y) const
{
    World* world = TheWorld();
    const Thermometer& thermometer = *world->m_thermometer;
    const InfluenceSystem& influence = *world->m_influenceSystem;
    // With a boiling point of 20, a temperature of 70 qualifies through the second test even
    // though it is under 80; the influence tests are strict, so a fighting influence of exactly 9
    // does not.
    return thermometer.m_temperature >= RiotTemperature ||
           thermometer.m_temperature >= RiotAboveBoilingPoint + m_boilingPoint ||
           thermometer.m_factors[Thermometer::FactorRiotingPrisoners] >= RiotRioters ||
           influence.GetInfluence(x, y, InfluenceCell::TypeFighting) > RiotViolenceInfluence ||
           influence.GetInfluence(x, y, InfluenceCell::TypeRioting) > RiotRiotInfluence;
}

void Prisoner::WanderWhileMisbehaving(float dt)
{
    RefreshIdleWander(dt);
    // Arriving clears the route, which makes RefreshIdleWander pick a new spot.
    if (WalkTowardsDestination(dt, WanderSpeed, Vector2()))
        ClearRouting();
}

// ---- Escaping ----------------------------------------------------------------------

bool Prisoner::Update_Misbehaving_Escaping(float dt)
{
    World* world = TheWorld();
    const bool hasKeys = m_equipment == MaterialLibrary::EquipmentJailKeys;
    WorldObject* target = world->GetObject(m_targetObject);
    // A person as target means someone stopped him; he fights until that person is dead, or down
    // if he is not lethal, and goes on escaping next frame.
    if (Entity* foe = AsEntity(target))
    {
        UpdateAttacking(dt, foe);
        if (foe->IsDead() || (foe->IsIncapacitated() && !m_bio.HasTrait(Biography::TraitLethal)))
            m_targetObject.SetInvalid();
        return true;
    }
    auto* targetDoor = target && IsDoor(target->m_type) ? dynamic_cast<Door*>(target) : nullptr;
    // Without keys a door target is dropped below, and any door in the way is found again by
    // ShutDoorAt.
    if (targetDoor && hasKeys)
    {
        UnlockDoor(*targetDoor, dt);
        return true;
    }
    // Gone, or nothing he can get past on his way out.
    m_targetObject.SetInvalid();
    if (hasKeys && ChooseDoorToUnlock())
        return true;

    // A shut door half a cell ahead becomes the target for next frame if he has keys; otherwise he
    // attacks it.
    if (Door* ahead = ShutDoorAt(*world, m_pos + m_or * EscapeDoorAhead))
    {
        if (hasKeys)
            m_targetObject = ahead->m_id;
        else
            UpdateAttacking(dt, ahead);
    }
    else if (!HeadForMapEdge(dt))
        return false;

    // Each frame he spends outdoors while escaping is reported as an escape attempt.
    if (!world->GetCell(CellOf(m_pos.x), CellOf(m_pos.y))->m_indoor)
        world->m_misconductSystem->NotifyEscapeAttempt(this);
    if (m_pos.x < MapEdgeNear || m_pos.y < MapEdgeNear || m_pos.x > static_cast<float>(world->m_numCellsX) - MapEdgeFar ||
        m_pos.y > static_cast<float>(world->m_numCellsY) - MapEdgeFar)
    {
        m_delete = true;
        world->m_misconductSystem->NotifyEscaped(this);
        world->m_penaltySystem->NotifyEscaped(this);
    }
    return true;
}

void Prisoner::UnlockDoor(Door& door, float dt)
{
    m_dest = door.m_pos;
    // With no route to the door he drops it, and ChooseDoorToUnlock can look again next frame.
    if (!PlotRouteToDestination())
    {
        m_targetObject.SetInvalid();
        return;
    }
    const Vector2 before = m_pos;
    WalkTowardsDestination(dt, RunSpeed, Vector2());
    const float distance = (door.m_pos - m_pos).Mag();
    // Position unchanged after walking means he is stuck against the door.
    if (distance < KeyReach || (m_pos == before && distance <= DoorwayReach))
    {
        door.ForceOpenWithKey();
        TheWorld()->m_misconductSystem->NotifyEscapeAttempt(this);
    }
    // Until the door reports forced open he keeps it as target and tries the key again.
    if (door.IsForcedOpen())
        m_targetObject.SetInvalid();
}

bool Prisoner::ChooseDoorToUnlock()
{
    World* world = TheWorld();
    LList<ObjectId> nearby;
    world->GetNearbyObjects(m_pos.x, m_pos.y, KeyDoorSearchRadius, nearby);
    // The first door in the nearby list that qualifies is taken, not the nearest.
    for (int i = 0; i < nearby.Size(); ++i)
    {
        Door* door = AsShutDoor(world->GetObject(nearby[i]));
        // Only cell doors: the others lead no nearer the way out.
        if (door && door->m_cellId.IsValid() && world->m_navigationSystem->IsDirectWalkable(m_pos, door->m_pos, this))
        {
            m_targetObject = door->m_id;
            return true;
        }
    }
    return false;
}

bool Prisoner::HeadForMapEdge(float dt)
{
    int dx = 0;
    int dy = 0;
    const int x = CellOf(m_pos.x);
    const int y = CellOf(m_pos.y);
    if (!TheWorld()->m_escapeMap->GetEscapeDirection(x, y, dx, dy))
        return false;
    // Aims at the centre of the neighbouring cell: cell (4, 7) with direction (1, 0) gives (5.5,
    // 7.5).
    HeadTowards(*this, Vector2(static_cast<float>(x + dx) + 0.5f, static_cast<float>(y + dy) + 0.5f));
    WalkTowardsDestination(dt, RunSpeed, Vector2());
    return true;
}

// ---- Destroying --------------------------------------------------------------------

bool Prisoner::Update_Misbehaving_Destroying(float dt)
{
    World* world = TheWorld();
    WorldObject* target = world->GetObject(m_targetObject);
    // With no target the frame goes on the search; if nothing is found, the state fails into
    // fighting.
    if (!target)
    {
        m_targetObject.SetInvalid();
        return SearchForSmashable();
    }
    if ((target->m_pos - m_pos).Mag() > SmashGiveUpDistance || m_blocked > SmashGiveUpBlocked)
    {
        m_targetObject.SetInvalid();
        return false;
    }
    UpdateAttacking(dt, target);
    // Starting a fire ends the target too, so arson takes the place of further beating.
    if (SetFireTo(*target) || target->m_damage >= SmashedDamage)
        m_targetObject.SetInvalid();
    return true;
}

bool Prisoner::SetFireTo(const WorldObject& target)
{
    // It needs a lighter, the risks-life trait and the target within 1.5.
    if (m_equipment != MaterialLibrary::EquipmentLighter || !m_bio.HasTrait(Biography::TraitRisksLife) ||
        (target.m_pos - m_pos).Mag() > ArsonReach)
        return false;
    World* world = TheWorld();
    LList<ObjectId> fires;
    world->GetNearbyObjects(target.m_pos.x, target.m_pos.y, FireSpacing, fires, TypeFire);
    // No new fire is started within 2 of one that is already burning.
    if (fires.Size() > 0)
        return false;
    WorldObject* fire = Create(TypeFire);
    if (!fire)
        return false;
    fire->m_pos = target.m_pos;
    world->AddObject(fire);
    return true;
}

bool Prisoner::SearchForSmashable()
{
    World* world = TheWorld();
    LList<ObjectId> candidates;
    // Objects in his room come first; the radius search runs only when he stands in no room or the
    // room holds nothing.
    const ObjectId room = world->GetCell(CellOf(m_pos.x), CellOf(m_pos.y))->m_room;
    if (room.IsValid())
        world->GetObjectsInRoom(room, candidates);
    if (candidates.Size() == 0)
        world->GetNearbyObjects(m_pos.x, m_pos.y, SmashSearchRadius, candidates);
    const int doors = DoorsToEdge(*world, m_pos);
    while (candidates.Size() > 0)
    {
        // Random picks without replacement: each pick is removed, so the loop runs at most as many
        // times as the list has entries.
        const int pick = static_cast<int>(g_random.rand() % static_cast<uint64_t>(candidates.Size()));
        WorldObject* object = world->GetObject(candidates[pick]);
        candidates.RemoveData(pick);
        if (!object || object == this || object->m_damage >= DamageLimit)
            continue;
        const int type = object->m_type;
        // People, fires, utilities, doors and lights are never smashed.
        if (IsEntity(type) || type == TypeFire || IsUtility(type) || IsDoor(type) || type == TypeLight)
            continue;
        // Skips objects assigned to a job, and objects behind a different number of doors from the
        // edge than he is.
        if (world->m_workQueue->IsObjectAssignedToJob(object) != -1 || DoorsToEdge(*world, object->m_pos) != doors)
            continue;
        m_targetObject = object->m_id;
        return true;
    }
    return false;
}

// ---- Spoiling for a fight ----------------------------------------------------------

bool Prisoner::Update_Misbehaving_Spoiling(float dt)
{
    World* world = TheWorld();
    Entity* foe = AsEntity(world->GetObject(m_targetObject));
    if (!foe)
    {
        m_targetObject.SetInvalid();
        return SearchForFoe(true);
    }
    const float distance = (foe->m_pos - m_pos).Mag();
    // Dead, down or more than 10 away: the state fails into destroying.
    if (foe->IsDead() || foe->IsIncapacitated() || distance > MenaceGiveUpDistance)
    {
        m_targetObject.SetInvalid();
        return false;
    }
    // Beyond a reach of 2 he runs at the foe.
    if (distance > MenaceReach)
    {
        HeadTowards(*this, foe->m_pos);
        WalkTowardsDestination(dt, RunSpeed, Vector2());
        return true;
    }

    const bool arrived = WalkTowardsDestination(dt, MenaceStepSpeed, foe->m_pos);
    // Guarded so that a distance of zero is never divided by.
    if (distance > 0.0f)
        m_or = (foe->m_pos - m_pos) / distance;
    m_attackTimer -= dt;
    // Between menaces he picks a new circling spot only when he has reached the last one.
    if (m_attackTimer > 0.0f && !arrived)
        return true;

    // Circling him, the nearer the wider.
    Vector2 around = m_pos - foe->m_pos;
    around.Normalise();
    around.Rotate(g_random.sfrand(CircleTurnPerCell * distance));
    around.SetLength(CircleDistance + g_random.frand(CircleSpread));
    if (CheckValidMovement(foe->m_pos + around, true))
    {
        m_dest = foe->m_pos + around;
        ClearRouting();
    }
    if (m_attackTimer > 0.0f)
        return true;

    // The next menace comes after a draw around 4 with a range of 2.
    m_attackTimer = g_random.nrand(MenaceIntervalMean, MenaceIntervalRange);
    int guards = 0;
    int prisoners = 0;
    CountNearbyEntities(guards, prisoners);
    if (1.0f - GuardDeterrence * static_cast<float>(guards) > g_random.frand())
    {
        foe->IntimidatedBy(this);
        CreateIntimidation(*world->m_effectsSystem, foe->m_pos, foe->m_pos - m_pos, MenaceEffectScale);
    }
    return true;
}

bool Prisoner::SearchForFoe(bool includePrisoners)
{
    World* world = TheWorld();
    LList<ObjectId> nearby;
    world->GetNearbyObjects(m_pos.x, m_pos.y, FoeSearchRadius, nearby);
    const int doors = DoorsToEdge(*world, m_pos);
    LList<Entity*> foes;
    for (int i = 0; i < nearby.Size(); ++i)
    {
        Entity* person = AsEntity(world->GetObject(nearby[i]));
        if (!person || person == this || person->IsDead() || person->IsIncapacitated() ||
            (!includePrisoners && person->m_type == TypeEntityPrisoner))
            continue;
        // Only people behind as many doors from the edge as he is, and reachable in a straight
        // walk, count as foes.
        if (DoorsToEdge(*world, person->m_pos) == doors &&
            world->m_navigationSystem->IsDirectWalkable(m_pos, person->m_pos, this))
            foes.PutDataAtEnd(person);
    }
    if (foes.Size() == 0)
        return false;
    // Picked uniformly at random from the foes found.
    Entity* foe = foes[static_cast<int>(g_random.rand() % static_cast<uint64_t>(foes.Size()))];
    m_targetObject = foe->m_id;
    m_dest = foe->m_pos;
    return true;
}

void Prisoner::CountNearbyEntities(int& guards, int& prisoners)
{
    // The counts add to whatever the caller passes in, so callers start them at zero.
    ProfileObject profile("CountNearbyEntities");
    World* world = TheWorld();
    LList<ObjectId> nearby;
    world->GetNearbyObjects(m_pos.x, m_pos.y, CountRadius, nearby);
    for (int i = 0; i < nearby.Size(); ++i)
    {
        WorldObject* object = world->GetObject(nearby[i]);
        if (!object || object == this)
            continue;
        if (IsGuard(object->m_type))
            ++guards;
        else if (object->m_type == TypeEntityPrisoner)
            ++prisoners;
    }
}

// ---- Fighting ----------------------------------------------------------------------

bool Prisoner::Update_Misbehaving_Fighting(float dt)
{
    Entity* foe = AsEntity(TheWorld()->GetObject(m_targetObject));
    if (!foe)
    {
        m_targetObject.SetInvalid();
        // Prisoners are left out here, so a fighter looks only for staff.
        return SearchForFoe(false);
    }
    if (foe->IsDead())
    {
        // A violent man looks for more; anyone else has had enough.
        if (m_bio.HasTrait(Biography::TraitViolent))
            m_targetObject.SetInvalid();
        else
            StopMisbehaving();
        // A violent man fails into spoiling; anyone else has already stopped, and the failure step
        // leaves none as none.
        return false;
    }
    // A downed foe is left alone unless he is lethal, and the frame still counts as handled.
    if (foe->IsIncapacitated() && !m_bio.HasTrait(Biography::TraitLethal))
    {
        m_targetObject.SetInvalid();
        return true;
    }
    UpdateAttacking(dt, foe);
    return true;
}

// ---- Rioting -----------------------------------------------------------------------

bool Prisoner::Update_Misbehaving_Rioting(float dt)
{
    World* world = TheWorld();
    SectorSystem& sectors = *world->m_sectorSystem;
    const int x = CellOf(m_pos.x);
    const int y = CellOf(m_pos.y);
    const int sectorId = sectors.GetCell(x, y).m_sectorId;
    // -1 marks a cell in no sector. With no sector the state fails, but the chain keeps rioting,
    // so he wanders this frame and tries again.
    Sector* sector = sectorId == -1 ? nullptr : sectors.GetSector(sectorId);
    if (!sector)
        return false;

    // A shut door just ahead overrides any current target.
    if (Door* ahead = ShutDoorAt(*world, m_pos + m_or * RiotDoorAhead))
        m_targetObject = ahead->m_id;
    if (m_targetObject.IsValid())
    {
        WorldObject* target = world->GetObject(m_targetObject);
        if (target && target->m_damage < RiotDamageLimit(*target, m_bio.HasTrait(Biography::TraitLethal)))
            UpdateAttacking(dt, target);
        else
            m_targetObject.SetInvalid();
        return true;
    }

    // The same timer is decremented again below on frames that reach roaming.
    m_attackTimer -= dt;
    if (m_attackTimer <= 0.0f)
    {
        m_attackTimer = RiotReplanTime;
        if (SearchForRiotTarget())
            return true;
    }

    // Taking ground: anywhere indoors but his own cell, until the prisoners
    // hold the sector outright.
    WorldCell* here = world->GetCell(x, y);
    const bool ownCell = m_cell.IsValid() && here->m_room == m_cell;
    // He keeps capturing only while indoors and outside his own cell, until the prisoners (-1)
    // both control and dominate the sector.
    if (here->m_indoor && !ownCell && !(sectors.GetController(sectorId) == -1 && sector->IsDominated()))
    {
        sectors.CaptureSector(sectorId, -1, dt);
        return true;
    }
    // Once he is in the outside sector he turns to escaping.
    if (sectors.IsWithinSector(x, y, OutsideSector, false))
    {
        m_misbehavior = MisbehaviorEscaping;
        return true;
    }
    m_attackTimer -= dt;
    if (m_attackTimer <= 0.0f)
    {
        m_attackTimer = RiotReplanTime;
        Roam();
    }
    // A destination of (0, 0) is treated as none, and he stands still.
    if (m_dest.x != 0.0f || m_dest.y != 0.0f)
        WalkTowardsDestination(dt, RoamSpeed, Vector2());
    return true;
}

bool Prisoner::SearchForRiotTarget()
{
    World* world = TheWorld();
    const float limit = m_bio.HasTrait(Biography::TraitLethal) ? LethalDamageLimit : DamageLimit;
    LList<ObjectId> nearby;
    world->GetNearbyObjects(m_pos.x, m_pos.y, RiotSearchRadius, nearby);
    ObjectId door;
    for (int i = 0; i < nearby.Size(); ++i)
    {
        WorldObject* object = world->GetObject(nearby[i]);
        if (!object)
            continue;
        // The first guard or administrator under the damage limit and with few enough attackers is
        // taken at once; otherwise the last shut door seen becomes the target, or none.
        if ((IsGuard(object->m_type) || IsAdministrator(object->m_type)) && object->m_damage < limit &&
            world->CountAttackers(object->m_id) <= MaxAttackersOnPerson)
        {
            m_targetObject = object->m_id;
            return true;
        }
        if (AsShutDoor(object) && world->CountAttackers(object->m_id) <= MaxAttackersOnDoor)
            door = object->m_id;
    }
    m_targetObject = door;
    return door.IsValid();
}

void Prisoner::Roam()
{
    World* world = TheWorld();
    const bool indoors = world->GetCell(CellOf(m_pos.x), CellOf(m_pos.y))->m_indoor;
    for (int attempt = 0; attempt < RoamTries; ++attempt)
    {
        // A random direction scaled to 3; after three failed tries m_dest stays as it was, and an
        // indoor rioter never picks an outdoor spot.
        Vector2 step(g_random.sfrand(), g_random.sfrand());
        step.SetLength(RoamDistance);
        const Vector2 spot = m_pos + step;
        if (indoors && !world->GetCell(CellOf(spot.x), CellOf(spot.y))->m_indoor)
            continue;
        if (world->m_navigationSystem->IsDirectWalkable(m_pos, spot, nullptr))
        {
            m_dest = spot;
            ClearRouting();
            return;
        }
    }
}

// ---- Hostage taking ----------------------------------------------------------------

bool Prisoner::Update_Misbehaving_HostageTaking(float dt)
{
    World* world = TheWorld();
    Entity* hostage = AsEntity(world->GetObject(m_targetObject));
    if (!hostage)
    {
        m_targetObject.SetInvalid();
        return false;
    }
    // A dead hostage fails the state, but the chain keeps hostage taking and the body stays his
    // target.
    if (hostage->IsDead())
        return false;

    LList<ObjectId> nearby;
    world->GetNearbyObjects(m_pos.x, m_pos.y, GuardSightRadius, nearby);
    bool guardInSight = false;
    for (int i = 0; i < nearby.Size() && !guardInSight; ++i)
    {
        WorldObject* object = world->GetObject(nearby[i]);
        guardInSight = object && IsGuard(object->m_type) &&
                       world->m_navigationSystem->IsDirectWalkable(m_pos, object->m_pos, this);
    }
    // Seen by a guard, he attacks the hostage, and if the hostage dies he turns to fighting.
    if (guardInSight)
    {
        m_dest = hostage->m_pos;
        UpdateAttacking(dt, hostage);
        if (hostage->IsDead())
            m_misbehavior = MisbehaviorFighting;
        return true;
    }

    hostage->NotifyHostage(this);
    m_timer -= dt;
    if (m_timer <= 0.0f)
    {
        // Every 10 units he picks a spot 1 to 2.5 from the hostage in a random direction, and
        // walks there slowly.
        m_timer = HostageReplanTime;
        Vector2 offset(0.0f, HostageSpotDistance + g_random.frand(HostageSpotSpread));
        offset.Rotate(g_random.frand(FullTurn));
        const Vector2 spot = hostage->m_pos + offset;
        if (world->m_navigationSystem->IsDirectWalkable(m_pos, spot, this))
        {
            m_dest = spot;
            ClearRouting();
        }
    }
    WalkTowardsDestination(dt, HostageWalkSpeed, Vector2());
    return true;
}

// ---- Being attacked and menaced ----------------------------------------------------

void Prisoner::AttackedBy(Entity* attacker)
{
    Entity::AttackedBy(attacker);
    if (!attacker)
        return;
    // Only a regular guard's blow can subdue him; riot guards and prisoners only provoke him.
    if (attacker->m_type == TypeEntityGuard)
    {
        float subdued = m_bio.HasTrait(Biography::TraitViolent) ? BlowSubduesViolent : BlowSubdues;
        if (m_bio.HasTrait(Biography::TraitDestructive))
            subdued -= DestructiveDefiance;
        if (IsMisbehaving() && m_misbehavior == MisbehaviorRioting)
            subdued *= RioterBlowFactor;
        if (subdued > g_random.frand())
        {
            StopMisbehaving();
            return;
        }
    }
    // Unless subdued, he turns on the attacker; escapers and rioters keep their state but still
    // take the attacker as target.
    m_targetObject = attacker->m_id;
    if (m_misbehavior != MisbehaviorEscaping && m_misbehavior != MisbehaviorRioting)
        m_misbehavior = MisbehaviorFighting;
}

void Prisoner::IntimidatedBy(Entity* intimidator)
{
    Entity::IntimidatedBy(intimidator);
    if (!intimidator)
        return;
    // Taken as target only if he had none, though a prisoner intimidator becomes the target below
    // in any case.
    if (!m_targetObject.IsValid())
        m_targetObject = intimidator->m_id;
    if (intimidator->m_type == TypeEntityPrisoner)
    {
        float provoked = m_bio.HasTrait(Biography::TraitViolent) ? ProvokedViolent : Provoked;
        if (TheWorld()->m_thermometer->IsCooking(this))
            provoked += ProvokedCooking;
        if (provoked > g_random.frand())
            m_misbehavior = g_random.frand() < ProvokedFighting ? MisbehaviorFighting : MisbehaviorSpoiling;
        m_targetObject = intimidator->m_id;
        return;
    }
    // A prisoner with none of the three traits has cowed = 1.2 and always backs down; a violent
    // one without the other two has 0.8.
    float cowed = m_bio.HasTrait(Biography::TraitViolent) ? 0.0f : CowedShare;
    if (!m_bio.HasTrait(Biography::TraitDestructive))
        cowed += CowedShare;
    if (!m_bio.HasTrait(Biography::TraitRisksLife))
        cowed += CowedShare;
    if (cowed >= g_random.frand())
        StopMisbehaving();
}
