/*
 * Advances committed build orders once they are in the job list. Each Update_ method either hands
 * the job's cell list out over time through HandOutCells, calling one per-cell action that files
 * work-queue requests, applies zones or patrol routes, or copies the clone zone, or acts on the
 * whole order in one call (hiring staff, dismantling, cancelling). On its first update a Valid job
 * becomes Running, with m_timer set a little before the system clock. Once its last cell is out, a
 * job with a negative cost becomes Finishing and pays on its next update through PayAndFinish; any
 * other job becomes Finished at once. A cancel order searches m_jobs for foundations to cancel
 * before it cancels queued work in its rectangle.
 */
#include "world/work/construction_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/security/patrol_system.h"
#include "world/work/finance_system.h"
#include "world/work/supply_chain.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
// Cells per second of the system clock, and how far before the clock each
// stage starts, so that the quicker orders hand out cells in the frame of
// their commit.
constexpr float kConstructionLeadSeconds = 0.02f;
constexpr float kObjectsPerSecond = 25.0f;
// Traced through DueSteps: floor(0.05 * 25) = 1, so the first object goes out in the commit frame.
// Likewise a construction job at its lowest speed of 60 gets floor(0.02 * 60) = 1 cell, and a room
// gets floor(0.02 * 200) = 4.
constexpr float kObjectsLeadSeconds = 0.05f;
constexpr float kRoomCellsPerSecond = 200.0f;
constexpr float kPatrolCellsPerSecond = 40.0f;
constexpr float kCloneCellsPerSecond = 100.0f;
constexpr float kQuickLeadSeconds = 0.02f;
// A patrol order sounds on every so many cells, not on each.
constexpr int kPatrolSoundEvery = 8;
// Object types the supply chain can deliver for a material.
constexpr int kLastDeliverableObject = 105;

// The facing given to every hired staff member.
const Vector2 kStaffFacing(1.0f, 0.0f);
// The facing of the utility-removal marker that Update_DismantleObject places.
const Vector2 kUtilityRemovalFacing(0.0f, 1.0f);

// Orders one object of the type, and only when the supply chain reports none available.
void OrderIfNoneAvailable(int objectType)
{
    Supplychain& supply = *TheWorld()->m_supplyChain;
    if (supply.CountAvailableObjects(objectType) == 0)
        supply.OrderObject(objectType, 1);
}

// The room type of the cell's room, or -1 when the cell's room id resolves to no room.
int RoomType(World& world, int x, int y)
{
    const Room* room = world.GetRoom(world.GetCell(x, y)->m_room);
    return room ? room->m_roomType : -1;
}

// Calls visit(x, y) for the cells of the job's rectangle that lie on the map, row by row.
template <typename Visit>
void VisitRectangle(const World& world, const ConstructionJob& job, Visit&& visit)
{
    // The bounds are in long long so that posX + sizeX cannot overflow int. Example: posX -2,
    // sizeX 5 on a 100-column map gives columns 0 to 2.
    const long long left = std::max(0LL, static_cast<long long>(job.m_posX));
    const long long top = std::max(0LL, static_cast<long long>(job.m_posY));
    const long long right = std::min<long long>(world.m_numCellsX, static_cast<long long>(job.m_posX) + job.m_sizeX);
    const long long bottom = std::min<long long>(world.m_numCellsY, static_cast<long long>(job.m_posY) + job.m_sizeY);
    for (long long y = top; y < bottom; ++y)
    {
        for (long long x = left; x < right; ++x)
            visit(static_cast<int>(x), static_cast<int>(y));
    }
}
}  // namespace

// Whole steps due after elapsed seconds at rate steps per second. Example: 0.25 s at 120 per
// second gives 30.
int ConstructionSystem::DueSteps(float elapsed, float rate)
{
    // Counted in float, as the timers are. A damaged save can hold any timer
    // or rate: the count stays an int.
    const float steps = std::floor(elapsed * rate);
    constexpr float kMaxSteps = static_cast<float>(std::numeric_limits<int>::max());
    // A negative or zero count gives 0, and so does NaN, because every comparison with NaN is
    // false.
    if (!(steps > 0.0f))
        return 0;
    // The int maximum is not exact as a float and rounds up to 2^31, so any count at or past it is
    // clamped rather than cast.
    return steps >= kMaxSteps ? std::numeric_limits<int>::max() : static_cast<int>(steps);
}

// Returns true once the cell list is empty. m_counter counts the cells handed out since the stage
// began. target grows with the clock, and each call hands out the difference. Example: speed 120,
// 0.25 s since m_timer, counter 20: target 30, so 10 cells go out this frame. A job in any status
// other than Valid or Running, Finishing included, is left alone and returns false.
bool ConstructionSystem::HandOutCells(ConstructionJob* job, float rate, float lead, CellAction action)
{
    if (job->m_status == ConstructionJob::StatusValid)
    {
        job->m_status = ConstructionJob::StatusRunning;
        job->m_timer = m_clock - lead;
    }
    if (job->m_status != ConstructionJob::StatusRunning)
        return false;

    const int target = DueSteps(m_clock - job->m_timer, rate);
    // The loop also stops when the list runs dry, even if more steps are due.
    while (job->m_counter < target && job->m_cells.Size() > 0)
    {
        // Off the list first, so that the action sees whether it has the last cell.
        const WorldPosition cell = job->m_cells[0];
        job->m_cells.RemoveData(0);
        (this->*action)(*job, cell.x, cell.y);
        ++job->m_counter;
    }
    // A loaded job may come with no cells left: it ends all the same.
    return job->m_cells.Size() == 0;
}

// A negative cost means money is owed, so the job waits one update in Finishing to pay. A zero or
// positive cost finishes at once.
void ConstructionSystem::EndHandOut(ConstructionJob* job)
{
    job->m_status = job->m_cost < 0 ? ConstructionJob::StatusFinishing : ConstructionJob::StatusFinished;
}

// The signed cost goes to the finance system under the label. It is zeroed before the job is
// marked Finished, which Update then deletes.
void ConstructionSystem::PayAndFinish(ConstructionJob* job, const char* label)
{
    if (job->m_cost != 0)
        TheWorld()->m_financeSystem->IncurCost(job->m_cost, label);
    job->m_cost = 0;
    job->m_status = ConstructionJob::StatusFinished;
}

// --- construction -------------------------------------------------------------------------

void ConstructionSystem::Update_Construction(ConstructionJob* job)
{
    // This is the update after the last cell went out: pay under the material's name.
    if (job->m_status == ConstructionJob::StatusFinishing)
    {
        PayAndFinish(job, MaterialLibrary::GetMaterial(job->m_material).m_name.c_str());
        return;
    }
    if (HandOutCells(job, job->m_speed, kConstructionLeadSeconds, &ConstructionSystem::OrderCellConstruction))
        EndHandOut(job);
}

// For one cell, files a construction request unless the order is a demolition that has nothing to
// clear: plain demolition skips dirt, and wall demolition skips anything but walls. When terrain
// is not immediate and the material needs a deliverable object, one is ordered. Demolitions then
// dump the cell's objects and clear its zone. Perimeter walls also pave the dirt around them.
void ConstructionSystem::OrderCellConstruction(ConstructionJob& job, int x, int y)
{
    World& world = *TheWorld();
    WorkQueue& queue = *world.m_workQueue;
    const int material = job.m_material;
    const int current = world.GetCell(x, y)->m_material;
    const bool demolition =
        material == MaterialLibrary::MaterialDemolish || material == MaterialLibrary::MaterialDemolishWalls;

    bool requested = true;
    if (material == MaterialLibrary::MaterialDemolish)
        requested = current != MaterialLibrary::MaterialDirt;
    else if (material == MaterialLibrary::MaterialDemolishWalls)
        requested = MaterialLibrary::IsWall(current);
    if (requested)
    {
        queue.Request_Construction(x, y, material);
        const int required = MaterialLibrary::GetMaterial(material).m_objectRequired;
        if (!world.m_immediateTerrain && required >= 1 && required <= kLastDeliverableObject)
            OrderIfNoneAvailable(required);
    }

    if (demolition)
    {
        // What stands on a cleared cell goes to the dump, and the cell leaves its room.
        const DArray<ObjectId>& objects = world.GetCell(x, y)->m_objects;
        // The ids are gathered first, so no dump request runs while the cell's own array is being
        // walked.
        LList<ObjectId> dumped;
        for (int i = 0; i < objects.Size(); ++i)
        {
            // Unused slots of the array and ids that resolve to no object are skipped, and
            // entities are never dumped.
            const WorldObject* object = objects.ValidIndex(i) ? world.GetObject(objects[i]) : nullptr;
            if (object && !WorldObject::IsEntity(object->m_type))
                dumped.PutDataAtEnd(object->m_id);
        }
        for (int i = 0; i < dumped.Size(); ++i)
            queue.Request_DumpObject(dumped[i]);
        if (world.GetCell(x, y)->m_room.IsValid())
            MaterialLibrary::ClearZone(x, y);
    }

    if (material == MaterialLibrary::MaterialPerimeterWall)
    {
        // A perimeter wall is laid with a paved margin over bare ground.
        for (int dx = -1; dx <= 1; ++dx)
        {
            for (int dy = -1; dy <= 1; ++dy)
            {
                const int nx = x + dx;
                const int ny = y + dy;
                // Only on-map dirt neighbours with no construct job already queued are paved, so
                // walls laid side by side do not queue paving twice.
                if (world.ValidCell(nx, ny) && world.GetCell(nx, ny)->m_material == MaterialLibrary::MaterialDirt &&
                    !queue.LookupJob(nx, ny, WorkQueueItem::TypeConstruct, -1))
                    queue.Request_Construction(nx, ny, MaterialLibrary::MaterialPavingStone);
            }
        }
    }
}

// --- objects ---------------------------------------------------------------------------------

void ConstructionSystem::Update_PlaceObject(ConstructionJob* job)
{
    if (job->m_status == ConstructionJob::StatusFinishing)
    {
        PayAndFinish(job, MaterialLibrary::GetObject(job->m_material).m_name.c_str());
        return;
    }
    // Objects go out at a fixed 25 per second, however large the order.
    if (HandOutCells(job, kObjectsPerSecond, kObjectsLeadSeconds, &ConstructionSystem::OrderCellObject))
        EndHandOut(job);
}

void ConstructionSystem::OrderCellObject(ConstructionJob& job, int x, int y)
{
    World& world = *TheWorld();
    // For object orders m_material holds the object type, placed with the job's facing.
    world.m_workQueue->Request_PlaceObject(x, y, job.m_orientation, job.m_material);
    if (!world.m_immediateObjects)
        OrderIfNoneAvailable(job.m_material);
}

// --- rooms and patrols ------------------------------------------------------------------------

void ConstructionSystem::Update_Room(ConstructionJob* job)
{
    // Rooms never pass through Finishing, so they pay nothing here.
    if (HandOutCells(job, kRoomCellsPerSecond, kQuickLeadSeconds, &ConstructionSystem::ApplyCellRoom))
        job->m_status = ConstructionJob::StatusFinished;
}

void ConstructionSystem::ApplyCellRoom(ConstructionJob& job, int x, int y)
{
    // Zone -1 clears the cell's zone instead of applying one.
    if (job.m_material == -1)
        MaterialLibrary::ClearZone(x, y);
    else
        MaterialLibrary::ApplyZone(x, y, job.m_material, true);
    PlaySound("_Construction", "OrderRoom", static_cast<float>(x), static_cast<float>(y));
}

void ConstructionSystem::Update_SetPatrol(ConstructionJob* job)
{
    if (HandOutCells(job, kPatrolCellsPerSecond, kQuickLeadSeconds, &ConstructionSystem::ApplyCellPatrol))
        job->m_status = ConstructionJob::StatusFinished;
}

void ConstructionSystem::ApplyCellPatrol(ConstructionJob& job, int x, int y)
{
    PatrolSystem& patrols = *TheWorld()->m_patrolSystem;
    // m_counter still holds the count before this cell, so the sound plays on cells 0, 8, 16 and
    // so on.
    const bool soundDue = job.m_counter % kPatrolSoundEvery == 0;
    const int code = job.m_material;
    // Negative codes clear. ClearPatrol on a station removes the station and leaves the route.
    if (code < 0)
    {
        if (code == ClearDogPatrol)
            patrols.SetDogRoute(x, y, false);
        else if (code == ClearPatrol && patrols.IsStation(x, y))
            patrols.RemoveStation(x, y);
        else if (code == ClearPatrol)
            patrols.SetGuardRoute(x, y, false);
    }
    else
    {
        patrols.ResetVisit(x, y);
        if (code == LayDogPatrol)
            patrols.SetDogRoute(x, y, true);
        // A click on a cell of a guard route makes a station; a drag over one
        // only lays the route.
        else if (patrols.GetCell(x, y)->m_set && job.m_cells.Size() == 0)
            patrols.CreateStation(x, y);
        else
            patrols.SetGuardRoute(x, y, true);
    }
    if (soundDue)
        PlaySound("_Deployment", code < 0 ? "PatrolClear" : "PatrolSet", x + 0.5f, y + 0.5f);
}

// --- clone ------------------------------------------------------------------------------------

void ConstructionSystem::Update_Clone(ConstructionJob* job)
{
    // Cloning orders nothing and pays nothing. The zone is not saved, so a
    // clone loaded from a save has nothing left to copy from.
    if (job->m_status == ConstructionJob::StatusFinishing || (m_cloneX == -1 && m_cloneY == -1))
        job->m_status = ConstructionJob::StatusFinished;
    else if (HandOutCells(job, kCloneCellsPerSecond, kQuickLeadSeconds, &ConstructionSystem::CloneCell))
        EndHandOut(job);
}

// Copies one cell from the clone zone. The source keeps the same offset from m_cloneX, m_cloneY as
// the target has from the job's origin. Example: zone at (10, 10), job at (30, 12): target (31,
// 13) copies source (11, 11). It requests the source's material and applies its room type where
// they differ, then copies the objects anchored on the source cell.
void ConstructionSystem::CloneCell(ConstructionJob& job, int x, int y)
{
    World& world = *TheWorld();
    const int sourceX = x + m_cloneX - job.m_posX;
    const int sourceY = y + m_cloneY - job.m_posY;
    // Sources off the map are skipped, since a clone job keeps a place that can reach past it.
    if (!world.ValidCell(sourceX, sourceY))
        return;
    const WorldCell* source = world.GetCell(sourceX, sourceY);

    if (source->m_material != world.GetCell(x, y)->m_material)
        world.m_workQueue->Request_Construction(x, y, source->m_material);

    const int sourceRoom = RoomType(world, sourceX, sourceY);
    if (sourceRoom != -1 && RoomType(world, x, y) != sourceRoom)
        MaterialLibrary::ApplyZone(x, y, sourceRoom, true);

    // Furniture is copied from the cell it stands on, so an object over
    // several cells is placed once.
    LList<ObjectId> copied;
    // Ids are copied out before the objects are looked up and placed.
    for (int i = 0; i < source->m_objects.Size(); ++i)
    {
        if (source->m_objects.ValidIndex(i))
            copied.PutDataAtEnd(source->m_objects[i]);
    }
    for (int i = 0; i < copied.Size(); ++i)
    {
        WorldObject* object = world.GetObject(copied[i]);
        // Only objects whose position truncates to this source cell are taken. Entities,
        // utilities, materials and carried objects are never copied.
        if (!object || static_cast<int>(object->m_pos.x) != sourceX || static_cast<int>(object->m_pos.y) != sourceY ||
            WorldObject::IsEntity(object->m_type) || WorldObject::IsUtility(object->m_type) ||
            WorldObject::IsMaterial(object->m_type) || object->IsBeingCarried())
            continue;
        float left = 0.0f;
        float top = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        object->GetBounds(left, top, width, height);
        // The object's bounds give its top-left in world cells, moved by the same offset as the
        // cell. A left of 11.0 in the example above lands at column 31.
        const int targetX = static_cast<int>(job.m_posX + left - m_cloneX);
        const int targetY = static_cast<int>(job.m_posY + top - m_cloneY);
        // An object of the same type already at the target is not placed again.
        if (!world.LookupObject(targetX, targetY, object->m_type).IsValid())
            world.m_workQueue->Request_PlaceObject(targetX, targetY, object->m_or, object->m_type);
    }
}

// --- all at once --------------------------------------------------------------------------------

void ConstructionSystem::Update_HireStaff(ConstructionJob* job)
{
    // The new staff member stands there in the frame of the click.
    for (int i = 0; i < job->m_cells.Size(); ++i)
        MaterialLibrary::ApplyObject(job->m_cells[i].x, job->m_cells[i].y, kStaffFacing, job->m_material, true);
    // Staff never reach Running: they are placed and paid in the one update that Commit runs.
    PayAndFinish(job, MaterialLibrary::GetObject(job->m_material).m_name.c_str());
}

// Works all in one call. A utility dismantle over utilities also places a removal marker at the
// job's origin. Every collected target is requested for dismantling, and nothing is paid here.
void ConstructionSystem::Update_DismantleObject(ConstructionJob* job)
{
    WorkQueue& queue = *TheWorld()->m_workQueue;
    if (job->m_material == WorldObject::TypeDismantleUtility && HasUtilities(job->m_posX, job->m_posY))
        queue.Request_PlaceObject(job->m_posX, job->m_posY, kUtilityRemovalFacing, WorldObject::TypeDismantleUtility);
    LList<ObjectId> targets;
    CollectDismantleTargets(*job, targets);
    for (int i = 0; i < targets.Size(); ++i)
        queue.Request_DismantleObject(targets[i]);
    job->m_status = ConstructionJob::StatusFinished;
}

// A cancel first looks for foundations jobs that it clicks on or wholly encloses. If it cancels
// any, it stops there. Otherwise it cancels every cancellable queued job on the map cells of its
// rectangle.
void ConstructionSystem::Update_Cancel(ConstructionJob* job)
{
    World& world = *TheWorld();
    WorkQueue& queue = *world.m_workQueue;
    const bool singleCell = job->m_sizeX == 1 && job->m_sizeY == 1;
    // A click on an object being installed cancels that, not the building around it.
    const bool onInstall =
        singleCell && queue.LookupJob(job->m_posX, job->m_posY, WorkQueueItem::TypeInstallObject, -1) != nullptr;
    if (!onInstall)
    {
        int cancelled = 0;
        for (int i = 0; i < m_jobs.Size(); ++i)
        {
            ConstructionJob* foundations = m_jobs[i];
            // Done foundations are skipped, so one cancelled earlier this frame is not counted
            // again.
            if (foundations->m_type != BuildModes::ModeFoundations || foundations->IsDone())
                continue;
            // Enclosed example: a cancel at (0, 0) sized 10 x 10 encloses foundations at (2, 2)
            // sized 5 x 5, since 0 <= 2 and 10 >= 7. The far edges are summed in long long so that
            // they cannot overflow.
            const bool clicked = singleCell && foundations->Covers(job->m_posX, job->m_posY);
            const bool enclosed =
                job->m_posX <= foundations->m_posX && job->m_posY <= foundations->m_posY &&
                static_cast<long long>(job->m_posX) + job->m_sizeX >=
                    static_cast<long long>(foundations->m_posX) + foundations->m_sizeX &&
                static_cast<long long>(job->m_posY) + job->m_sizeY >=
                    static_cast<long long>(foundations->m_posY) + foundations->m_sizeY;
            if (clicked || enclosed)
            {
                CancelFoundations(foundations);
                ++cancelled;
            }
        }
        if (cancelled > 0)
        {
            job->m_status = ConstructionJob::StatusFinished;
            return;
        }
    }

    VisitRectangle(world, *job, [&queue](int x, int y) {
        LList<int> ids;
        queue.LookupJobs(x, y, ids, true);
        for (int i = 0; i < ids.Size(); ++i)
        {
            // A job over several cells is met again on its next cell, gone by then.
            const WorkQueueItem* shown = queue.LookupJob(ids[i]);
            if (shown && shown->CanBeCancelled())
                queue.CancelJob(ids[i], true);
        }
    });
    job->m_status = ConstructionJob::StatusFinished;
}

// Cancelled satisfies IsDone, so the foundations are deleted on the next Update and never pay. The
// construct jobs queued on their rectangle's map cells are cancelled.
void ConstructionSystem::CancelFoundations(ConstructionJob* job)
{
    job->m_status = ConstructionJob::StatusCancelled;
    World& world = *TheWorld();
    WorkQueue& queue = *world.m_workQueue;
    VisitRectangle(world, *job, [&queue](int x, int y) {
        if (const WorkQueueItem* construct = queue.LookupJob(x, y, WorkQueueItem::TypeConstruct, -1))
            queue.CancelJob(construct->m_id, true);
    });
}
