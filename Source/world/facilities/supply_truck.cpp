/*
 * A truck that drives down the map, with y increasing, and deals with the room found two columns
 * left of it. Beside a deliveries room with cargo it raises unload jobs. Beside a garbage room
 * with garbage it raises move jobs onto its own cells and takes jobless garbage there as cargo.
 * Otherwise it drives on unless a hearse or truck is just ahead. Cargo is a list of object ids:
 * each update drops ids of vanished objects and either pins the objects to slots or, while
 * unloading, forgets those that left its bounds. Jobs are raised only when m_jobTimer runs out,
 * and at the bottom row the truck and its cargo are deleted.
 */
#include "world/facilities/supply_truck.h"

#include <cmath>
#include <vector>

#include "math/vector3.h"
#include "profiler/profiler.h"
#include "tosser/directory.h"
#include "world/facilities/deliveries_unloading.h"
#include "world/material_library.h"
#include "world/render_queries.h"
#include "world/room.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"

// These go to the ambience together with NumStates; each name labels the sound state of the same
// index.
const std::string SupplyTruck::s_supplyTruckStateNames[NumStates] = {"Idling", "Moving"};

namespace
{
// GenerateLoadJobs raises at most eight move jobs per round, one for each load position.
constexpr int kLoadPositions = 8;
// Garbage is loaded two columns wide either side of the centre line.
constexpr float kLoadColumnOffset = 0.5f;
constexpr float kLoadRowOffset = 0.25f;
// The room beside the truck is looked up this many columns left of it.
constexpr float kRoomLookupOffsetX = 2.0f;
// How far ahead of its front another vehicle stops it.
constexpr float kRoadAheadRows = 2.0f;

// The cast rounds toward zero, so -0.5 becomes 0, not -1.
int Trunc(float value)
{
    return static_cast<int>(value);
}

Room* RoomAt(World& world, int x, int y)
{
    // A cell outside the world gives no room instead of being read.
    return world.ValidCell(x, y) ? world.GetCell(x, y)->GetRoom() : nullptr;
}

bool IsGarbageWithoutJob(World& world, WorldObject* object)
{
    // An IsObjectAssignedToJob result of -1 means no job. Garbage that already has a job is left
    // alone, so it is not claimed twice.
    return object && object->m_garbage && world.m_workQueue->IsObjectAssignedToJob(object) == -1;
}
}  // namespace

SupplyTruck::SupplyTruck()
{
    m_registry.RegisterData("Dest", &m_dest);
    m_ambience.Initialise(s_objectNames[TypeSupplyTruck], NumStates, s_supplyTruckStateNames);
}

SupplyTruck::~SupplyTruck()
{
    // Touches no world: a truck may outlive the world it drove in.
    m_ambience.EnsureStopped();
    m_cargo.Empty();
}

void SupplyTruck::SetDestination(int x, int y)
{
    m_dest.Set(static_cast<float>(x), static_cast<float>(y));
}

void SupplyTruck::LoadItem(WorldObject* object)
{
    // Unlike AddGarbageToCargo, this does not check for duplicates.
    m_cargo.PutDataAtEnd(object->m_id);
}

void SupplyTruck::NameAllItems(const std::string& name)
{
    World* world = TheWorld();
    for (int i = 0; i < m_cargo.Size(); ++i)
    {
        if (WorldObject* object = world->GetObject(m_cargo[i]))
            object->m_name = name;
    }
}

// Visits every cell the bounds overlap, column by column, and stops at the first visit that
// returns true. Example: x0 1.5 and w 2 visit columns 1, 2 and 3, since 3 < 3.5.
template <class Visit>
bool SupplyTruck::VisitFootprintCells(Visit visit)
{
    float x0, y0, w, h;
    GetBounds(x0, y0, w, h);
    for (int i = Trunc(x0); i < x0 + w; ++i)
    {
        for (int j = Trunc(y0); j < y0 + h; ++j)
        {
            if (visit(i, j))
                return true;
        }
    }
    return false;
}

bool SupplyTruck::RoadAheadBlocked()
{
    ProfileObject profile("RoadAheadBlocked");
    World* world = TheWorld();
    float x0, y0, w, h;
    GetBounds(x0, y0, w, h);
    float bottom = y0 + h;
    int column = Trunc(m_pos.x);
    // Only the truck's centre column is searched. Example: bottom 10.0 checks row 11 only, while
    // bottom 10.5 checks rows 11 and 12.
    for (int row = Trunc(bottom + 1.0f); row < bottom + kRoadAheadRows; ++row)
    {
        if (!world->ValidCell(column, row))
            continue;
        const DArray<ObjectId>& listed = world->GetCell(column, row)->m_objects;
        for (int i = 0; i < listed.Size(); ++i)
        {
            // Unused slots of the cell's DArray are skipped.
            if (!listed.ValidIndex(i))
                continue;
            const WorldObject* object = world->GetObject(listed[i]);
            if (object && object != this && (object->m_type == TypeHearse || object->m_type == TypeSupplyTruck))
                return true;
        }
    }
    return false;
}

bool SupplyTruck::IsGarbageOnRoute()
{
    ProfileObject profile("IsGarbageOnRoute");
    const WorkQueue& queue = *TheWorld()->m_workQueue;
    return VisitFootprintCells(
        [&](int x, int y) { return queue.LookupJob(x, y, WorkQueueItem::TypeMoveObject, -1) != nullptr; });
}

int SupplyTruck::CountGarbageOnRoute()
{
    ProfileObject profile("CountGarbageOnRoute");
    const WorkQueue& queue = *TheWorld()->m_workQueue;
    int count = 0;
    VisitFootprintCells([&](int x, int y) {
        if (queue.LookupJob(x, y, WorkQueueItem::TypeMoveObject, -1))
            ++count;
        return false;
    });
    return count;
}

void SupplyTruck::GetGarbageInRoom(Room* room, LList<ObjectId>& garbage)
{
    ProfileObject profile("GetGarbageInRoom");
    World* world = TheWorld();
    world->GetObjectsInRoom(room->m_id, garbage);
    // The list is walked backwards so that RemoveData does not skip the entry after a removed one.
    for (int i = garbage.Size() - 1; i >= 0; --i)
    {
        const WorldObject* object = world->GetObject(garbage[i]);
        if (!object || !object->m_garbage)
            garbage.RemoveData(i);
    }
}

void SupplyTruck::GenerateLoadJobs(Room* /*room*/, LList<ObjectId>& garbage)
{
    ProfileObject profile("GenerateLoadJobs");
    World* world = TheWorld();
    int onRoute = CountGarbageOnRoute();
    for (int position = 0; position < kLoadPositions; ++position)
    {
        // onRoute counts move jobs already aimed at the footprint, so jobs plus cargo never exceed
        // Capacity. With room for 3 and 2 jobs on route, only one more job is raised.
        if (garbage.Size() == 0 || onRoute >= Capacity - m_cargo.Size())
            break;
        // Two columns by four rows, from the centre row backwards.
        float columnOffset = position % 2 == 0 ? -kLoadColumnOffset : kLoadColumnOffset;
        int x = Trunc(m_pos.x + columnOffset);
        // Example: position 5 uses column offset +0.5 and the row m_pos.y - 2 + 0.25.
        int y = Trunc(m_pos.y - static_cast<float>(position / 2) + kLoadRowOffset);
        for (int i = 0; i < garbage.Size(); ++i)
        {
            WorldObject* object = world->GetObject(garbage[i]);
            if (!IsGarbageWithoutJob(*world, object))
                continue;
            world->m_workQueue->Request_MoveObject(x, y, object->m_id, true, false);
            // Removing the object and breaking at once keeps the index valid and gives each
            // position a single job.
            garbage.RemoveData(i);
            ++onRoute;
            break;
        }
    }
}

void SupplyTruck::AddGarbageToCargo()
{
    ProfileObject profile("AddGarbageToCargo");
    World* world = TheWorld();
    float x0, y0, w, h;
    GetBounds(x0, y0, w, h);
    LList<ObjectId> found;
    // The zone takes truncated width and height, so fractional parts of the bounds are dropped.
    world->GetObjectsInZone(Trunc(x0), Trunc(y0), Trunc(w), Trunc(h), found);
    for (int i = 0; i < found.Size(); ++i)
    {
        WorldObject* object = world->GetObject(found[i]);
        // This runs on every update while loading, so FindData keeps an object from being listed
        // twice.
        if (IsGarbageWithoutJob(*world, object) && m_cargo.FindData(object->m_id) == -1)
            m_cargo.PutDataAtEnd(object->m_id);
    }
}

void SupplyTruck::GenerateUnloadJobs(Room* room)
{
    ProfileObject profile("GenerateUnloadJobs");
    World* world = TheWorld();
    if (m_cargo.Size() == 0 || !room)
        return;
    bool anyIdle = false;
    // Unloading only starts once DeliveriesUnloading::IsIdleLoad accepts at least one cargo
    // object.
    for (int i = 0; i < m_cargo.Size() && !anyIdle; ++i)
    {
        WorldObject* object = world->GetObject(m_cargo[i]);
        anyIdle = object && DeliveriesUnloading::IsIdleLoad(*world, *object);
    }
    if (!anyIdle)
        return;

    // Free cells are gathered once per call, and the loop stops when none are left.
    std::vector<WorldPosition> freeCells = DeliveriesUnloading::FreeCells(*world, *room);
    for (int i = 0; i < m_cargo.Size() && !freeCells.empty();)
    {
        WorldObject* object = world->GetObject(m_cargo[i]);
        if (!object)
        {
            m_cargo.RemoveData(i);
            continue;
        }
        // i moves on only when nothing was removed, since RemoveData shifts the next id into slot
        // i.
        ++i;
        if (DeliveriesUnloading::IsIdleLoad(*world, *object))
            DeliveriesUnloading::SendToFreeCell(*world, *object, freeCells);
    }
}

void SupplyTruck::UpdateCargo(bool unloading, float x0, float y0, float w, float h)
{
    World* world = TheWorld();
    for (int i = 0; i < m_cargo.Size();)
    {
        WorldObject* object = world->GetObject(m_cargo[i]);
        if (!object)
        {
            m_cargo.RemoveData(i);
            continue;
        }
        if (unloading)
        {
            const Vector2& p = object->m_pos;
            // While unloading, an object that has left the bounds has been carried off and leaves
            // the cargo list.
            if (p.x < x0 || p.y < y0 || p.x > x0 + w || p.y > y0 + h)
            {
                m_cargo.RemoveData(i);
                continue;
            }
        }
        else
        {
            Vector2 pos, facing;
            // Objects are pinned to the slot matching their list position each update, so after a
            // removal the objects behind it move down a slot.
            GetSlotPosition(i, pos, facing);
            object->m_pos = pos;
            object->m_or = facing;
            object->NotifyCarried(m_id);
        }
        ++i;
    }
}

void SupplyTruck::Update(float dt)
{
    World* world = TheWorld();
    float x0, y0, w, h;
    GetBounds(x0, y0, w, h);
    // The room is looked up beside the truck's top edge, two columns left of its bounds.
    Room* beside = RoomAt(*world, Trunc(x0 - kRoomLookupOffsetX), Trunc(y0));
    Room* unloadingRoom = beside && beside->m_roomType == MaterialLibrary::ZoneDeliveries ? beside : nullptr;
    Room* garbageRoom = beside && beside->m_roomType == MaterialLibrary::ZoneGarbage ? beside : nullptr;
    LList<ObjectId> garbage;
    if (garbageRoom)
        GetGarbageInRoom(garbageRoom, garbage);

    // An empty truck beside a deliveries room is not unloading, so it falls through to the other
    // branches.
    bool unloading = unloadingRoom && m_cargo.Size() > 0;
    bool blocked = RoadAheadBlocked();
    m_jobTimer -= dt;
    bool jobsDue = m_jobTimer <= 0.0f;
    bool moved = false;
    if (unloading)
    {
        if (jobsDue)
            GenerateUnloadJobs(unloadingRoom);
    }
    else if (garbageRoom && m_cargo.Size() < Capacity && (garbage.Size() > 0 || IsGarbageOnRoute()))
    {
        if (jobsDue)
            GenerateLoadJobs(garbageRoom, garbage);
        AddGarbageToCargo();
    }
    else if (!blocked)
    {
        m_pos.y += DriveSpeed * dt;
        if (garbageRoom)
            AddGarbageToCargo();
        moved = true;
    }
    // The timer resets whenever it ran out, even on updates that drove, so jobs are raised at most
    // once per JobInterval.
    if (jobsDue)
        m_jobTimer = JobInterval;

    // Example: with 100 rows the truck is removed once y reaches 99. The early return skips the
    // cargo update, the ambience and the base update.
    if (m_pos.y >= world->m_numCellsY - 1.0f)
    {
        // Off the map: whatever is still aboard leaves with the truck.
        m_delete = true;
        for (int i = 0; i < m_cargo.Size(); ++i)
        {
            if (WorldObject* object = world->GetObject(m_cargo[i]))
                object->m_delete = true;
        }
        return;
    }

    UpdateCargo(unloading, x0, y0, w, h);
    // The moving sound plays only on updates in which the truck actually drove.
    m_ambience.EnsurePlaying(moved ? StateMoving : StateIdling, Vector3(m_pos.x, m_pos.y, 0.0f));
    WorldObject::Update(dt);
}

void SupplyTruck::RenderEffects()
{
    WorldObject::RenderEffects();
    if (SoundEventsOverlayShown())
        m_ambience.DebugRender();
}

void SupplyTruck::Write(Directory* directory)
{
    WorldObject::Write(directory);
    Directory* cargo = directory->AddDirectory("Cargo");
    for (int i = 0; i < m_cargo.Size(); ++i)
    {
        Directory* entry = cargo->AddDirectory("[i " + std::to_string(i) + "]");
        entry->CreateData("Index", m_cargo[i].m_index);
        entry->CreateData("Unique", m_cargo[i].m_uniqueId);
    }
}

void SupplyTruck::Read(Directory* directory)
{
    WorldObject::Read(directory);
    m_cargo.Empty();
    Directory* cargo = directory->GetDirectory("Cargo");
    if (!cargo)
        return;
    // Entries are taken in stored order whatever they are called.
    for (int slot = 0; slot < cargo->NumDirectorySlots(); ++slot)
    {
        if (const Directory* entry = cargo->GetDirectoryAt(slot))
            m_cargo.PutDataAtEnd(ObjectId(entry->GetDataInt("Index"), entry->GetDataInt("Unique")));
    }
}
