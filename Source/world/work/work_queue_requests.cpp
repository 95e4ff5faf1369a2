/*
 * Turns the world's requests into work-queue jobs: building, placing, moving, stacking, loading,
 * storing, operating, dismantling, dumping, repairing, cleaning, escorting, searching, punishing
 * and opening doors. Most requests go through NewJob, which makes and registers a job at a cell,
 * and then fill in type-specific fields: the object assigned through AssignObject, priority flags,
 * and a work total taken from the object's or material's construction time. Several requests first
 * look for an existing job and either reuse it or refuse to add another. A dump request builds its
 * job unregistered, so its cell can move to a bin or a nearby dump point before registration.
 */
#include <cmath>

#include "math/random.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/security/contraband_system.h"
#include "world/security/sector_system.h"
#include "world/stack.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Loose goods are gathered onto a like pile within this many cells.
constexpr float StackGatherDistance = 5.0f;
// Small rubbish joins a dump point within this many cells.
constexpr float DumpGatherDistance = 5.0f;

// Work time multiples of a type's construction time.
constexpr float DismantleTimeFactor = 2.0f;
constexpr float DumpTimeFactor = 0.5f;
constexpr float RepairTimeFactor = 3.0f;
// Fixed work totals that no construction time scales. A person takes twice as long to search as an
// object.
constexpr float OperateEquipmentTime = 10.0f;
constexpr float ImproveCellTime = 1.0f;
constexpr float SearchPersonTime = 10.0f;
constexpr float SearchObjectTime = 5.0f;
constexpr float PunishTime = 2.0f;

// A coordinate's cell; -1 for one that lies on no map.
constexpr auto& CellOf = GridNavigationSystem::CellCoordinate;

// The work a type takes to build, read from its template in the material library.
float ConstructionTime(int type)
{
    return MaterialLibrary::GetObject(type).m_constructionTime;
}

// True for another object of the same sub-type that is either a loose item of the given type or a
// pile whose contents are that type. The object itself never counts.
bool IsLikePile(WorldObject* other, const WorldObject* object, int type)
{
    if (other == object || other->m_subType != object->m_subType)
        return false;
    if (other->m_type == type)
        return true;
    const Stack* stack = other->m_type == WorldObject::TypeStack ? dynamic_cast<const Stack*>(other) : nullptr;
    return stack && stack->m_contents == type;
}
}  // namespace

// The job is registered before the caller fills in its other fields, unlike Request_DumpObject,
// which registers its job last.
WorkQueueItem* WorkQueue::NewJob(int type, int x, int y)
{
    auto* job = new WorkQueueItem;
    job->m_type = type;
    job->m_cellX = x;
    job->m_cellY = y;
    RegisterJob(job);
    return job;
}

// Asking again for the same cell reuses its construct job. The order sound plays only for a new
// job or a changed material, and the work starts again from zero with the new material's time.
void WorkQueue::Request_Construction(int x, int y, int material)
{
    // Material ids out of range are ignored.
    if (material < 0 || material >= MaterialLibrary::NumMaterials)
        return;
    WorkQueueItem* job = LookupJob(x, y, WorkQueueItem::TypeConstruct, -1);
    if (!job || job->m_matType != material)
        PlayOrderSound("OrderMaterial", x, y);
    if (!job)
        job = NewJob(WorkQueueItem::TypeConstruct, x, y);

    job->m_matType = material;
    job->m_workTotal = MaterialLibrary::GetMaterial(material).m_constructionTime;
    job->m_workDone = 0.0f;
    // A reservation the new material cannot use is given back.
    if (job->AssignedObject().IsValid() && !job->HasMaterialsAssigned())
        AssignObject(job, ObjectId());
    // Resources are sought only when nothing is reserved, so a reservation that is kept is never
    // replaced.
    if (!job->AssignedObject().IsValid())
        AssignJobResources(job);
}

// Returns the job id, or -1 for an unknown object type. An install job of that type already at the
// cell is reused and its work restarted, keeping the orientation it was first given.
int WorkQueue::Request_PlaceObject(int x, int y, const Vector2& orientation, int type)
{
    if (type < 0 || type >= WorldObject::NumObjects)
        return -1;
    WorkQueueItem* job = LookupJob(x, y, WorkQueueItem::TypeInstallObject, type);
    if (!job)
    {
        PlayOrderSound("OrderObject", x, y);
        job = NewJob(WorkQueueItem::TypeInstallObject, x, y);
        job->m_orientation = orientation;
    }
    job->m_workTotal = ConstructionTime(type);
    job->m_objType = type;
    job->m_workDone = 0.0f;
    if (!job->AssignedObject().IsValid())
        AssignJobResources(job);
    return job->m_id;
}

// This always makes a new job without checking for duplicates, and the object is reserved for it
// through AssignObject.
void WorkQueue::Request_MoveObject(int x, int y, const ObjectId& object, bool highPri, bool playerIssued)
{
    WorkQueueItem* job = NewJob(WorkQueueItem::TypeMoveObject, x, y);
    AssignObject(job, object);
    job->m_highPri = highPri;
    job->m_playerIssued = playerIssued;
}

// Looks for somewhere within StackGatherDistance to carry the object and queues a move there,
// returning false when nothing qualifies. Matches are by material type and sub-type. Pending move
// jobs are checked first, and the object is sent to where that job's object currently lies.
bool WorkQueue::Request_StackObject(const ObjectId& id)
{
    World* world = TheWorld();
    WorldObject* object = world->GetObject(id);
    if (!object)
        return false;
    int type = MaterialLibrary::DetermineMaterialType(object);

    for (int i = 0; i < m_items.Size(); ++i)
    {
        const WorkQueueItem* job = m_items[i];
        WorldObject* other = job->m_type == WorkQueueItem::TypeMoveObject ? world->GetObject(job->AssignedObject())
                                                                          : nullptr;
        if (!other || other == object || MaterialLibrary::DetermineMaterialType(other) != type ||
            other->m_subType != object->m_subType)
            continue;
        // The distance is measured from this object to the other job's destination cell. An object
        // at (3.5, 2.5) and a destination of (7, 2) are about 3.54 apart, so they are within
        // reach.
        Vector2 destination(static_cast<float>(job->m_cellX), static_cast<float>(job->m_cellY));
        if ((destination - object->m_pos).Mag() > StackGatherDistance)
            continue;
        Request_MoveObject(CellOf(other->m_pos.x), CellOf(other->m_pos.y), id, false, false);
        return true;
    }

    // Failing that, a like pile or loose item already lying nearby becomes the target, and the
    // first one listed wins.
    LList<ObjectId> nearby;
    world->GetNearbyObjects(CellOf(object->m_pos.x), CellOf(object->m_pos.y), StackGatherDistance, nearby);
    for (int i = 0; i < nearby.Size(); ++i)
    {
        WorldObject* other = world->GetObject(nearby[i]);
        if (!other || !IsLikePile(other, object, type))
            continue;
        Request_MoveObject(CellOf(other->m_pos.x), CellOf(other->m_pos.y), id, false, false);
        return true;
    }
    return false;
}

// The load job names only the type to fetch, not a particular object. The slot goes in m_matType,
// where FinaliseJob reads it.
void WorkQueue::Request_LoadObjectInto(int x, int y, const ObjectId& container, int slot, int type)
{
    WorkQueueItem* job = NewJob(WorkQueueItem::TypeLoadObjectInto, x, y);
    job->m_targetObj = container;
    job->m_matType = slot;
    job->m_objType = type;
}

// Unlike a load, a store names the exact object, reserves it, and is high priority.
void WorkQueue::Request_StoreObject(int x, int y, const ObjectId& container, int slot, const ObjectId& object)
{
    WorkQueueItem* job = NewJob(WorkQueueItem::TypeStoreObject, x, y);
    job->m_targetObj = container;
    job->m_matType = slot;
    AssignObject(job, object);
    job->m_highPri = true;
}

// No object is assigned, because the equipment is the job's target. The new job's id is returned.
int WorkQueue::Request_OperateEquipment(int x, int y, const ObjectId& equipment)
{
    WorkQueueItem* job = NewJob(WorkQueueItem::TypeOperateEquipment, x, y);
    job->m_targetObj = equipment;
    job->m_highPri = true;
    job->m_workTotal = OperateEquipmentTime;
    return job->m_id;
}

// Refused when the object is missing or when LookupJob already finds a job for it. The work is
// twice the build time, so a type that takes 4 to build takes 8 to dismantle.
void WorkQueue::Request_DismantleObject(const ObjectId& id)
{
    WorldObject* object = TheWorld()->GetObject(id);
    if (!object || LookupJob(id, -1))
        return;
    WorkQueueItem* job = NewJob(WorkQueueItem::TypeDismantleObject, CellOf(object->m_pos.x), CellOf(object->m_pos.y));
    AssignObject(job, id);
    job->m_objType = object->m_type;
    job->m_workTotal = DismantleTimeFactor * ConstructionTime(object->m_type);
}

// Rubbish and entities are never dumped. Every other job on the object is cancelled, and the
// object is flagged as garbage before the dump job takes it.
void WorkQueue::Request_DumpObject(const ObjectId& id)
{
    World* world = TheWorld();
    WorldObject* object = world->GetObject(id);
    if (!object || object->m_type == WorldObject::TypeGarbage || WorldObject::IsEntity(object->m_type))
        return;
    CancelAllJobs(id);
    object->m_garbage = true;

    auto* job = new WorkQueueItem;
    job->m_type = WorkQueueItem::TypeDumpObject;
    job->m_cellX = CellOf(object->m_pos.x);
    job->m_cellY = CellOf(object->m_pos.y);
    AssignObject(job, id);
    job->m_objType = object->m_type;
    // Dumping takes half the build time, so 4 to build means 2 to dump.
    job->m_workTotal = ConstructionTime(object->m_type) * DumpTimeFactor;

    const ObjectTemplate& objectTemplate = MaterialLibrary::GetObject(object->m_type);
    // Only single-cell objects are gathered. They go to a random bin in the same room, or failing
    // that to the cell of the first dump job within DumpGatherDistance in the same sector.
    if (objectTemplate.m_width == 1 && objectTemplate.m_height == 1)
    {
        LList<ObjectId> bins;
        if (Room* room = world->GetCell(job->m_cellX, job->m_cellY)->GetRoom())
            world->GetObjectsInRoom(room->m_id, bins, WorldObject::TypeBin);
        // The index is rand() modulo the bin count, so any bin in the list can be chosen.
        WorldObject* bin = bins.Size() > 0 ? world->GetObject(bins[static_cast<int>(g_random.rand() % bins.Size())])
                                           : nullptr;
        if (bin)
        {
            job->m_cellX = CellOf(bin->m_pos.x);
            job->m_cellY = CellOf(bin->m_pos.y);
        }
        else
        {
            const SectorSystem& sectors = *world->m_sectorSystem;
            int sector = sectors.GetCell(job->m_cellX, job->m_cellY).m_sectorId;
            // The distance is measured from the object's own cell. A dump job 3 across and 4 down
            // is exactly 5 away and is still joined.
            for (int i = 0; i < m_items.Size(); ++i)
            {
                const WorkQueueItem* other = m_items[i];
                float dx = static_cast<float>(other->m_cellX - job->m_cellX);
                float dy = static_cast<float>(other->m_cellY - job->m_cellY);
                if (other->m_type != WorkQueueItem::TypeDumpObject || std::sqrt(dx * dx + dy * dy) > DumpGatherDistance ||
                    sectors.GetCell(other->m_cellX, other->m_cellY).m_sectorId != sector)
                    continue;
                job->m_cellX = other->m_cellX;
                job->m_cellY = other->m_cellY;
                break;
            }
        }
    }
    // The job is registered only now, with its final cell.
    RegisterJob(job);
}

// Repairs take three times the build time and are not checked for duplicates.
void WorkQueue::Request_RepairObject(const ObjectId& id)
{
    WorldObject* object = TheWorld()->GetObject(id);
    if (!object)
        return;
    WorkQueueItem* job = NewJob(WorkQueueItem::TypeRepairObject, CellOf(object->m_pos.x), CellOf(object->m_pos.y));
    AssignObject(job, id);
    job->m_objType = object->m_type;
    job->m_workTotal = RepairTimeFactor * ConstructionTime(object->m_type);
}

// Chooses indoor or outdoor floor care from the cell. There is at most one job per cell and type,
// and none for a cell whose obstructions the navigation system calls impassable. Jobs in kitchens,
// showers and yards are high priority.
void WorkQueue::Request_ImproveCell(int x, int y)
{
    World* world = TheWorld();
    WorldCell* cell = world->GetCell(x, y);
    int type = cell->m_indoor ? WorkQueueItem::TypeImproveCellIndoor : WorkQueueItem::TypeImproveCellOutdoor;
    bool slow = false;
    if (LookupJob(x, y, type, -1) || world->m_navigationSystem->ObstructionsImpassable(*cell, slow, nullptr))
        return;
    Room* room = cell->GetRoom();
    int roomType = room ? room->m_roomType : MaterialLibrary::ZoneNone;
    WorkQueueItem* job = NewJob(type, x, y);
    job->m_highPri = roomType == MaterialLibrary::ZoneKitchen || roomType == MaterialLibrary::ZoneShower ||
                     roomType == MaterialLibrary::ZoneYard;
    job->m_workTotal = ImproveCellTime;
}

// Always makes a new, high-priority job. It is placed at the given cell, not at the prisoner.
int WorkQueue::Request_EscortPrisoner(const ObjectId& prisoner, int x, int y)
{
    WorkQueueItem* job = NewJob(WorkQueueItem::TypeEscortPrisoner, x, y);
    AssignObject(job, prisoner);
    job->m_highPri = true;
    return job->m_id;
}

// Returns -1 when the object is missing or already has a search job, otherwise the new job's id.
// Entities take SearchPersonTime and everything else takes SearchObjectTime.
int WorkQueue::Request_SearchObject(const ObjectId& id)
{
    WorldObject* object = TheWorld()->GetObject(id);
    if (!object || LookupJob(id, WorkQueueItem::TypeSearchObject))
        return -1;
    WorkQueueItem* job = NewJob(WorkQueueItem::TypeSearchObject, CellOf(object->m_pos.x), CellOf(object->m_pos.y));
    AssignObject(job, id);
    job->m_highPri = true;
    job->m_playerIssued = true;
    job->m_workTotal = WorldObject::IsEntity(object->m_type) ? SearchPersonTime : SearchObjectTime;
    return job->m_id;
}

// Queues a search for each hiding place in the room, and for each prisoner when asked. Every
// returned id is appended to ids, including -1 for an object that already had a search.
void WorkQueue::Request_SearchRoom(const ObjectId& room, LList<int>& ids, bool includePrisoners)
{
    World* world = TheWorld();
    LList<ObjectId> objects;
    world->GetObjectsInRoom(room, objects);
    for (int i = 0; i < objects.Size(); ++i)
    {
        // Only the first occurrence of an id in the list is searched.
        if (objects.FindData(objects[i]) != i)
            continue;
        WorldObject* object = world->GetObject(objects[i]);
        if (!object)
            continue;
        if (ContrabandSystem::IsValidHidingPlace(object->m_type) ||
            (includePrisoners && object->m_type == WorldObject::TypeEntityPrisoner))
            ids.PutDataAtEnd(Request_SearchObject(objects[i]));
    }
}

// Refused when the prisoner is missing or LookupJob already finds a job for him. Otherwise the job
// is high priority, player-issued, and takes PunishTime.
int WorkQueue::Request_PunishPrisoner(const ObjectId& prisoner)
{
    WorldObject* object = TheWorld()->GetObject(prisoner);
    if (!object || LookupJob(prisoner, -1))
        return -1;
    WorkQueueItem* job = NewJob(WorkQueueItem::TypePunishPrisoner, CellOf(object->m_pos.x), CellOf(object->m_pos.y));
    AssignObject(job, prisoner);
    job->m_highPri = true;
    job->m_playerIssued = true;
    job->m_workTotal = PunishTime;
    return job->m_id;
}

// No door jobs are made during a lockdown. It returns -1 then, and also for a missing door or one
// already queued to open.
int WorkQueue::Request_UnlockDoor(const ObjectId& door)
{
    World* world = TheWorld();
    WorldObject* object = world->GetObject(door);
    if (world->m_doorsLockedDown || !object || LookupJob(door, WorkQueueItem::TypeOpenDoor))
        return -1;
    WorkQueueItem* job = NewJob(WorkQueueItem::TypeOpenDoor, CellOf(object->m_pos.x), CellOf(object->m_pos.y));
    AssignObject(job, door);
    return job->m_id;
}
