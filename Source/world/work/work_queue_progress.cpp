/*
 * Advances and completes work-queue jobs once a worker is at the job. ProgressJob is called with
 * each slice of work time: on the first slice it starts the job's work sound, and it reports the
 * job done once the work added up reaches the job's total. FinaliseJob then applies the finished
 * job to the world by job type, handing searches to Search and floor care to Clean. For construct,
 * install, dismantle and dump jobs it then removes the object the job was assigned, or one item of
 * it when that object is a pile. Search turns the hidden items found on an object into spawned
 * items and punishments, and Clean restores a cell and its neighbours and asks for more cleaning
 * nearby.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "debug/debug_utils.h"
#include "math/random.h"
#include "sound/sound_system.h"
#include "tosser/llist.h"
#include "world/equipment.h"
#include "world/facilities/door.h"
#include "world/facilities/growth_system.h"
#include "world/facilities/power_system.h"
#include "world/facilities/water_system.h"
#include "world/garbage.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/people/prisoner.h"
#include "world/people/thermometer.h"
#include "world/room.h"
#include "world/security/contraband_system.h"
#include "world/security/contraband_tracker.h"
#include "world/security/escape_map.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/security/marker_system.h"
#include "world/security/misconduct_system.h"
#include "world/stack.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Work below this counts as none, so the first slice of a new or restarted job is still recognised
// when the float is not exactly zero.
constexpr float WorkStartEpsilon = 0.000001f;
// A mopped or raked cell is set to this condition, and neighbour cleaning is clamped to it.
constexpr float CleanCondition = 100.0f;
// Condition added to each of up to eight neighbours of a cleaned cell: a neighbour at 40 goes to
// 65, and one at 90 stops at 100.
constexpr float NeighbourCleaning = 25.0f;
// At most this many follow-up cleaning jobs are accepted around one cleaned cell.
constexpr int NeighbourJobs = 4;
constexpr float UniformTurn = 0.7853982f;  // pi / 4
// Fixed turn given to the item a dismantled object leaves behind.
constexpr float DismantledTurn = 0.31415927f;
// The contraband alert over a found item.
constexpr int ContrabandMarker = 1;

// True when cell (x, y) lies in a room whose type is either zone. When no room is found for the
// cell, the answer is false.
bool InRoomOfType(World* world, int x, int y, int zoneA, int zoneB)
{
    Room* room = world->GetRoom(world->GetCell(x, y)->m_room);
    return room && (room->m_roomType == zoneA || room->m_roomType == zoneB);
}
}  // namespace

// Adds dt to the work done and returns true once the total is reached. With a total of 5 and dt 2,
// the third call returns true because 6 >= 5, and a job whose total is zero finishes on its first
// call. Only construct, install, search and floor-care jobs play a work sound; other types only
// add up work.
bool WorkQueueItem::ProgressJob(Entity* worker, float dt)
{
    // Work still at zero marks the first slice, which is the only point where the work sound is
    // started.
    if (std::fabs(m_workDone) < WorkStartEpsilon)
    {
        // A restarted job must not leave its first sound running.
        StopWorkSound();
        std::string event;
        const char* objectType = nullptr;
        // Each case picks a sound category and an event. Types not listed leave objectType null,
        // so no sound plays for them.
        switch (m_type)
        {
        case TypeConstruct:
            objectType = "_Materials";
            event = "Construct_" + MaterialLibrary::GetMaterial(m_matType).m_name;
            break;
        case TypeInstallObject:
            objectType = "_Construction";
            event = "ConstructObject";
            break;
        case TypeSearchObject: {
            WorldObject* object = TheWorld()->GetObject(m_objAssigned);
            objectType = "_Contraband";
            // Searching a prisoner and searching furniture play different events. A missing object
            // falls back to the object event.
            event = object && object->m_type == WorldObject::TypeEntityPrisoner ? "SearchPrisoner" : "SearchObject";
            break;
        }
        case TypeImproveCellIndoor:
            objectType = "_Maintainence";
            event = "MopFloor";
            break;
        case TypeImproveCellOutdoor:
            objectType = "_Maintainence";
            event = "RakeOutdoor";
            break;
        default:
            break;
        }
        // The returned handle is kept in m_workSound, which StopWorkSound uses to end the sound
        // later.
        if (objectType && g_soundSystem)
            m_workSound = g_soundSystem->TriggerEvent(objectType, event.c_str(), Vector3(worker->m_pos.x, worker->m_pos.y, 0.0f));
    }
    // A search of a prisoner plays his complaint once, in the slice that crosses a third of the
    // work. With a total of 10 and dt 1, that is the slice taking the work from 3 to 4, because it
    // crosses 3.3.
    if (m_type == TypeSearchObject)
    {
        float complaintAt = m_workTotal * 0.33f;
        WorldObject* object = TheWorld()->GetObject(m_objAssigned);
        if (m_workDone < complaintAt && m_workDone + dt >= complaintAt && object &&
            object->m_type == WorldObject::TypeEntityPrisoner && g_soundSystem)
            g_soundSystem->TriggerEvent("_Contraband", "PrisonerSearchComplaint", Vector3(object->m_pos.x, object->m_pos.y, 0.0f));
    }
    // The work is added only after the checks above, so the crossing test compares the work before
    // this slice with the work after it.
    m_workDone += dt;
    return m_workDone >= m_workTotal;
}

// Applies a finished job's effect according to its type. The assigned object is fetched once at
// the start, and whether it existed then decides the consumption step at the end.
void WorkQueueItem::FinaliseJob()
{
    World* world = TheWorld();
    WorldObject* object = world->GetObject(m_objAssigned);
    // This is taken before the switch because several cases destroy the object or replace it.
    const bool hadObject = object != nullptr;
    switch (m_type)
    {
    case TypeConstruct:
        MaterialLibrary::ApplyMaterial(m_cellX, m_cellY, m_matType, true);
        break;
    case TypeInstallObject:
        // Installing the dismantle-utility type clears pipes and cables from the cell instead of
        // placing an object.
        if (m_objType == WorldObject::TypeDismantleUtility)
        {
            world->m_waterSystem->ClearPipes(m_cellX, m_cellY);
            world->m_powerSystem->ClearCables(m_cellX, m_cellY);
        }
        else if (WorldObject* made = world->GetObject(MaterialLibrary::ApplyObject(m_cellX, m_cellY, m_orientation, m_objType, true)))
        {
            made->NotifyInstalled();
            made->DetermineNearestWalls();
        }
        break;
    case TypeMoveObject:
        if (object)
        {
            // The object is moved to the centre of the target cell only when it lies in some other
            // cell, so an object dropped inside the right cell keeps its exact position.
            if (static_cast<int>(object->m_pos.x) != m_cellX || static_cast<int>(object->m_pos.y) != m_cellY)
                object->m_pos.Set(m_cellX + 0.5f, m_cellY + 0.5f);
            // A meal dropped in a cell or holding cell is marked loaded, which also keeps it from
            // being reported as available below.
            if (object->m_type == WorldObject::TypeMeal &&
                InRoomOfType(world, m_cellX, m_cellY, MaterialLibrary::ZoneCell, MaterialLibrary::ZoneHoldingCell))
                object->m_loaded = true;
            if (object->m_type == WorldObject::TypePrisonerUniform)
                object->m_or.Rotate(g_random.sfrand(UniformTurn));
            // NotifyObjectAvailable is reached only when ConsiderStackingObject hands back this
            // same id, which it does for an object that cannot stack. A merge returns the pile's
            // id, and a stackable object that merged with nothing gets an invalid id.
            ObjectId kept = world->ConsiderStackingObject(object->m_id);
            if (kept == object->m_id && !object->m_loaded)
                world->m_workQueue->NotifyObjectAvailable(object);
        }
        break;
    case TypeLoadObjectInto:
    case TypeStoreObject:
        if (WorldObject* container = world->GetObject(m_targetObj))
        {
            // An object stored without being picked up is still in its old
            // container, whose slot would keep naming it.
            if (object && object->IsLoaded() && object->m_carrierId != container->m_id)
                object->NotifyUnloaded();
            // For load and store jobs the container slot is carried in m_matType, as the request
            // functions set it.
            container->LoadObjectInto(m_objAssigned, m_matType);
            // An object stored on a medical bed is also locked.
            if (m_type == TypeStoreObject && container->m_type == WorldObject::TypeMedicalBed && object)
                object->m_locked = true;
        }
        break;
    case TypeDismantleObject: {
        // The dismantled object is replaced by its material form at the job's cell, and the new
        // item keeps the old object's garbage flag.
        WorldObject* item = MaterialLibrary::SpawnObjectAsMaterial(m_cellX, m_cellY, m_objType);
        if (object && item)
            item->m_garbage = object->m_garbage;
        if (object)
            object->Destroy();
        if (item)
            item->m_or.Rotate(DismantledTurn);
        break;
    }
    case TypeDumpObject: {
        // With the object already gone there is nothing to dump, and returning here also skips the
        // consumption step.
        if (!object)
            return;
        // The destroyed object joins a garbage object at its own position: one already listed in
        // that cell is reused, otherwise a new one is made there.
        object->Destroy();
        auto* garbage = dynamic_cast<Garbage*>(world->GetObject(
            world->LookupObject(static_cast<int>(object->m_pos.x), static_cast<int>(object->m_pos.y), WorldObject::TypeGarbage)));
        if (!garbage)
        {
            // The new garbage object takes the dumped object's position and garbage flag before it
            // is added to the world.
            garbage = dynamic_cast<Garbage*>(WorldObject::Create(WorldObject::TypeGarbage));
            garbage->m_pos = object->m_pos;
            garbage->m_garbage = true;
            world->AddObject(garbage);
        }
        garbage->LoadObject(object);
        break;
    }
    case TypeRepairObject:
        if (object)
            object->m_damage = 0.0f;
        break;
    case TypeEscortPrisoner:
        // The shackles come off only when the escorted prisoner is shackled and stands on a cell
        // the escape map calls secure.
        if (auto* prisoner = dynamic_cast<Prisoner*>(object); prisoner && prisoner->m_shackled &&
                                                              world->m_escapeMap->IsSecure(static_cast<int>(prisoner->m_pos.x),
                                                                                           static_cast<int>(prisoner->m_pos.y)))
            prisoner->Unshackle();
        break;
    case TypeSearchObject:
        if (object)
            Search(world, *object);
        break;
    case TypePunishPrisoner:
        // A dead prisoner is not shackled, but punishments are still determined for him.
        if (auto* prisoner = dynamic_cast<Prisoner*>(object))
        {
            if (!prisoner->IsDead())
                prisoner->m_shackled = true;
            world->m_misconductSystem->DeterminePunishments(prisoner);
        }
        break;
    case TypeOpenDoor:
        // The type check comes first, so only objects of a door type are cast and asked to open.
        if (object && WorldObject::IsDoor(object->m_type))
            if (auto* door = dynamic_cast<Door*>(object))
                door->RequestOpen(nullptr);
        break;
    case TypeImproveCellIndoor:
    case TypeImproveCellOutdoor:
        Clean(world);
        break;
    default:
        break;
    }

    // Only construct, install, dismantle and dump jobs that had an object at the start use it up.
    // Every other job type leaves its object alone.
    if (!hadObject || (m_type != TypeConstruct && m_type != TypeInstallObject && m_type != TypeDismantleObject &&
                       m_type != TypeDumpObject))
        return;
    // What the job used up leaves the world; a pile gives one item.
    object = world->GetObject(m_objAssigned);
    if (!object)
        return;
    ObjectId consumed = object->m_id;
    auto* stack = dynamic_cast<Stack*>(object);
    // A pile feeding construction gives up one item, the id TakeObject returns, and only that id
    // is removed. A dump job removes the object as it is.
    if (stack && m_type != TypeDumpObject)
        consumed = stack->TakeObject();
    if (consumed.IsValid())
        world->RemoveObject(consumed);
    // The job stops naming the object whether or not anything was removed.
    m_objAssigned.SetInvalid();
}

// Resolves every contraband tracker tied to the searched object. For each one it spawns the hidden
// item beside the object with a random scatter, marks and announces the item, and punishes the
// owner unless he is excused. A toilet over a tunnel then reveals the tunnels, and a prisoner
// search that finds nothing notifies the thermometer of a recent search.
void WorkQueueItem::Search(World* world, WorldObject& object)
{
    FastList<ContrabandTracker*> trackers;
    world->m_contrabandSystem->ResolveAllTrackers(object.m_id, trackers, 0);
    Room* room = world->GetRoom(world->GetCell(static_cast<int>(object.m_pos.x), static_cast<int>(object.m_pos.y))->m_room);
    // This is decided once for the whole search, from the cell the searched object stands on.
    const bool inHoldingCell = room && room->m_roomType == MaterialLibrary::ZoneHoldingCell;
    for (int i = 0; i < trackers.Size(); ++i)
    {
        ContrabandTracker& tracker = *trackers[i];
        // Each item gets its own scatter, so several finds do not land on one spot.
        Vector2 scatter(g_random.sfrand(1.0f), g_random.sfrand(1.0f));
        Equipment* found = MaterialLibrary::SpawnEquipment(tracker.m_itemType, object.m_pos, object.m_or, scatter, true);
        if (found)
        {
            world->m_markerSystem->NotifyActive(found->m_id, ContrabandMarker);
            if (g_soundSystem)
                g_soundSystem->TriggerEvent("_Contraband", "ContrabandFound", Vector3(found->m_pos.x, found->m_pos.y, 0.0f));
        }
        // The tracker is told where the item appeared, or where it would have appeared if spawning
        // gave nothing.
        tracker.NotifyFound(found ? found->m_pos : object.m_pos + scatter);
        // Whatever a prisoner left in a holding cell is not held against
        // him, and a digger is dealt with when his tunnel is found.
        auto* owner = dynamic_cast<Prisoner*>(world->GetObject(tracker.m_prisonerId));
        // The holding-cell excuse applies only to a tracker whose object is the one being
        // searched.
        const bool leftInHoldingCell = inHoldingCell && tracker.m_objectId == object.m_id;
        if (!owner || leftInHoldingCell || world->m_escapeTunnelManager->IsDiggingTunnel(tracker.m_prisonerId))
        {
            // An excused tracker loses its owner instead of costing him anything.
            tracker.m_prisonerId.SetInvalid();
            continue;
        }
        // A caught owner is shackled, charged with the item type, and then has punishments
        // determined.
        owner->m_shackled = true;
        world->m_misconductSystem->NotifyContraband(owner, tracker.m_itemType);
        world->m_misconductSystem->DeterminePunishments(owner);
    }
    const int x = static_cast<int>(object.m_pos.x);
    const int y = static_cast<int>(object.m_pos.y);
    if (object.m_type == WorldObject::TypeToilet && world->m_escapeTunnelManager->IsTunneled(x, y))
        world->m_escapeTunnelManager->DiscoverTunnels(x, y);
    // An empty tracker list means the search found nothing.
    if (trackers.Size() == 0 && object.m_type == WorldObject::TypeEntityPrisoner)
        world->m_thermometer->Notify(Thermometer::FactorRecentSearches);
}

// Does nothing for a cell off the grid. Otherwise it sets the job's cell to full condition, raises
// each neighbour on the grid, and marks every touched cell as changed with the materials flag. It
// then draws neighbours at random and asks the growth system about each one, until four have been
// accepted or none are left.
void WorkQueueItem::Clean(World* world)
{
    if (!world->ValidCell(m_cellX, m_cellY))
        return;
    world->GetCell(m_cellX, m_cellY)->m_condition = CleanCondition;
    world->NotifyScratched(m_cellX, m_cellY, false, false, true);
    std::vector<WorldPosition> neighbours;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            // Cells at the edge have fewer neighbours.
            if ((dx == 0 && dy == 0) || !world->ValidCell(m_cellX + dx, m_cellY + dy))
                continue;
            WorldCell* neighbour = world->GetCell(m_cellX + dx, m_cellY + dy);
            neighbour->m_condition = std::clamp(neighbour->m_condition + NeighbourCleaning, 0.0f, CleanCondition);
            world->NotifyScratched(m_cellX + dx, m_cellY + dy, false, false, true);
            neighbours.emplace_back(m_cellX + dx, m_cellY + dy);
        }

    // The cleaner carries on nearby: the next few neighbours still short of
    // clean get jobs, in no fixed order.
    int requested = 0;
    while (!neighbours.empty() && requested < NeighbourJobs)
    {
        // A random index into the remaining neighbours is drawn and then erased, so each neighbour
        // is tried at most once. Only an accepted cell counts towards the limit, so rejected cells
        // do not use it up.
        auto drawn = neighbours.begin() + static_cast<long>(g_random.rand() % neighbours.size());
        WorldPosition cell = *drawn;
        neighbours.erase(drawn);
        if (world->m_growthSystem->ConsiderImprovingCell(cell.x, cell.y, GrowthSystem::NeighbourThreshold))
            ++requested;
    }
}
