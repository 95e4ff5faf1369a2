/*
 * Rebuilds a pending build order's preview from the current world. Each EvaluateJob_ method clears
 * the order through StartEvaluation. It then sorts cells into the accepted list m_cells and the
 * refused list m_blockedCells, adds up m_cost, and sets m_status last, through SetStatusByCost,
 * SetStatusByCells or its own checks. Most methods walk the order's rectangle clipped to the map
 * with ForEachCellRowByRow. Object placement steps by the object's footprint instead, cloning
 * walks the whole rectangle and tests each cell itself, and dismantling looks only at the order's
 * origin cell. ChargeUnit spends stock counted in the supply chain before charging a unit's price.
 */
#include "world/work/construction_system.h"

#include <algorithm>
#include <utility>

#include "math/vector2.h"
#include "world/facilities/power_system.h"
#include "world/facilities/water_system.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/security/patrol_system.h"
#include "world/work/finance_system.h"
#include "world/work/research_system.h"
#include "world/work/supply_chain.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"
#include "world/world_object.h"

namespace
{
// The interface's number of the object action "Dismantle".
constexpr int kActionDismantle = 1;
// The zone of a room order that takes cells out of their rooms.
constexpr int kRemoveRooms = -1;

// What a material's "IndoorOutdoor" allows.
enum
{
    LaidAnywhere,
    LaidOutdoorOnly,
    LaidIndoorOnly
};

// Unknown values refuse both kinds of cell; for example LaidOutdoorOnly with indoor true gives
// false.
bool AllowsIndoorFlag(int indoorOutdoor, bool indoor)
{
    switch (indoorOutdoor)
    {
        case LaidAnywhere:
            return true;
        case LaidOutdoorOnly:
            return !indoor;
        case LaidIndoorOnly:
            return indoor;
        default:
            return false;
    }
}

bool IsWallCell(World& world, int x, int y)
{
    return MaterialLibrary::IsWall(world.GetCell(x, y)->m_material);
}

// The end of a run of cells from pos, cut at the map's side; wide enough
// that a huge size cannot overflow.
int EndOnMap(int pos, int size, int mapSize)
{
    // For example pos 5 and size 10 on a map 12 cells wide gives 12, so the walk stops at the last
    // column.
    return static_cast<int>(std::min<long long>(static_cast<long long>(pos) + size, mapSize));
}

// The job's rectangle row by row (y outer), cells off the map left out.
template <class Visit>
void ForEachCellRowByRow(const ConstructionJob& job, const World& world, Visit visit)
{
    // A negative origin is clipped to 0 below, so pos -3 with size 5 gives right 2 and visits
    // columns 0 and 1 only.
    const int right = EndOnMap(job.m_posX, job.m_sizeX, world.m_numCellsX);
    const int bottom = EndOnMap(job.m_posY, job.m_sizeY, world.m_numCellsY);
    for (int y = std::max(job.m_posY, 0); y < bottom; ++y)
    {
        for (int x = std::max(job.m_posX, 0); x < right; ++x)
            visit(x, y);
    }
}

// Every evaluation starts from an empty order that costs nothing.
void StartEvaluation(ConstructionJob& job)
{
    job.m_cost = 0;
    // Both lists must be cleared here because every evaluation only appends to them.
    job.m_cells.Empty();
    job.m_blockedCells.Empty();
}

// Accepted cells make up the order and are what SetStatusByCells and SetStatusByCost count.
void Accept(ConstructionJob& job, int x, int y)
{
    job.m_cells.PutDataAtEnd(WorldPosition(x, y));
}

// Refused cells go to m_blockedCells and never count toward a valid status.
void Reject(ConstructionJob& job, int x, int y)
{
    job.m_blockedCells.PutDataAtEnd(WorldPosition(x, y));
}

// Valid when there is something to do, else the refusal given.
void SetStatusByCells(ConstructionJob& job, int refusal)
{
    job.m_status = job.m_cells.Size() > 0 ? ConstructionJob::StatusValid : refusal;
}

// The cell the drag began on: where a floor drag starts decides whether it
// replaces floors or walls.
WorldPosition DragStartCell()
{
    Vector2 start = InterfaceDragAnchor();
    // An anchor of exactly (0, 0) is treated as no anchor, and the mouse position is used instead;
    // the cast truncates, picking the cell the point lies in for non-negative coordinates.
    if (start.x == 0.0f && start.y == 0.0f)
        start = InterfaceMousePosition();
    return WorldPosition(static_cast<int>(start.x), static_cast<int>(start.y));
}
}  // namespace

// --- helpers --------------------------------------------------------------------------------

void ConstructionSystem::ChargeUnit(int unitPrice, int& available, int& cost)
{
    // Stock on hand is used up first, and only then is the price charged: with 2 in stock and 3
    // cells, the first two lower available to 0 and the third adds unitPrice once.
    if (available < 1)
        cost += unitPrice;
    else
        --available;
}

void ConstructionSystem::SetStatusByCost(ConstructionJob& job)
{
    // An empty order reports nothing to do before money is checked, so a free order with no cells
    // never shows as valid.
    if (job.m_cells.Size() == 0)
        job.m_status = ConstructionJob::StatusNothingToDo;
    else if (TheWorld()->m_financeSystem->CanAfford(job.m_cost))
        job.m_status = ConstructionJob::StatusValid;
    else
        job.m_status = ConstructionJob::StatusCantAfford;
}

bool ConstructionSystem::CellObjectsBlock(int x, int y, int blockedByMask) const
{
    World* world = TheWorld();
    const WorldCell* cell = world->GetCell(x, y);
    for (int i = 0; i < cell->m_objects.Size(); ++i)
    {
        // Slots failing ValidIndex are skipped, so the array may hold gaps.
        if (!cell->m_objects.ValidIndex(i))
            continue;
        const WorldObject* object = world->GetObject(cell->m_objects[i]);
        // Objects being carried never block; otherwise the object's template group is tested
        // against the mask, and one shared bit is enough to block.
        if (object && !object->IsBeingCarried() &&
            (MaterialLibrary::GetObject(object->m_type).m_group & blockedByMask) != 0)
            return true;
    }
    return false;
}

bool ConstructionSystem::IsPlacementBlocked(int type, int x, int y, int width, int height) const
{
    World* world = TheWorld();
    const ObjectTemplate& object = MaterialLibrary::GetObject(type);
    const int blockedBy = object.m_blockedBy;
    const bool isUtility = (object.m_properties & MaterialLibrary::PropertyUtility) != 0;
    LList<int> jobs;
    // Any one cell of the width by height footprint starting at (x, y) blocks the whole placement,
    // either by the cell tests below or by a queued job there that BlocksFurtherConstruction for
    // this type.
    for (int i = x; i < x + width; ++i)
    {
        for (int j = y; j < y + height; ++j)
        {
            const WorldCell* cell = world->GetCell(i, j);
            const int pipe = std::as_const(*world->m_waterSystem).GetCell(i, j)->m_pipeType;
            // Fences do not count as walls here, and utility objects may not go on the perimeter
            // wall whatever their blockedBy mask says.
            if (IsBlockedArea(i, j) ||
                ((blockedBy & MaterialLibrary::GroupWall) && MaterialLibrary::IsWall(cell->m_material) &&
                 cell->m_material != MaterialLibrary::MaterialFence) ||
                ((blockedBy & MaterialLibrary::GroupMustBeOutdoor) && cell->m_indoor) ||
                ((blockedBy & MaterialLibrary::GroupSmallPipe) && pipe == WaterSystemCell::PipeSmall) ||
                ((blockedBy & MaterialLibrary::GroupLargePipe) && pipe == WaterSystemCell::PipeLarge) ||
                (isUtility && cell->m_material == MaterialLibrary::MaterialPerimeterWall) ||
                CellObjectsBlock(i, j, blockedBy))
                return true;

            // Emptied before each lookup so no earlier cell's job ids are checked again.
            jobs.Empty();
            world->m_workQueue->LookupJobs(i, j, jobs, false);
            for (int n = 0; n < jobs.Size(); ++n)
            {
                const WorkQueueItem* job = world->m_workQueue->LookupJob(jobs[n]);
                if (job && job->BlocksFurtherConstruction(type))
                    return true;
            }
        }
    }
    return false;
}

bool ConstructionSystem::HasUtilities(int x, int y)
{
    World* world = TheWorld();
    // True when the cell holds any pipe or a power cable.
    return std::as_const(*world->m_waterSystem).GetCell(x, y)->m_pipeType != WaterSystemCell::PipeNone ||
           world->m_powerSystem->GetCell(x, y).m_cable;
}

void ConstructionSystem::CollectDismantleTargets(const ConstructionJob& job, LList<ObjectId>& targets) const
{
    World* world = TheWorld();
    // Utility dismantling picks only utility objects and the ordinary tool only the others; each
    // object must also pass the interface's dismantle check.
    const bool utilities = job.m_material == WorldObject::TypeDismantleUtility;
    const WorldCell* cell = world->GetCell(job.m_posX, job.m_posY);
    for (int i = 0; i < cell->m_objects.Size(); ++i)
    {
        if (!cell->m_objects.ValidIndex(i))
            continue;
        const ObjectId& id = cell->m_objects[i];
        const WorldObject* object = world->GetObject(id);
        if (object && WorldObject::IsUtility(object->m_type) == utilities &&
            InterfaceAllowsAction(kActionDismantle, id))
            targets.PutDataAtEnd(id);
    }
}

// --- evaluation by type ---------------------------------------------------------------------

void ConstructionSystem::EvaluateJob_Construction(ConstructionJob& job)
{
    StartEvaluation(job);
    World* world = TheWorld();
    const MaterialTemplate& material = MaterialLibrary::GetMaterial(job.m_material);
    const int requiredPrice = MaterialLibrary::GetObject(material.m_objectRequired).m_price;
    // Captured by reference in the lambda below, so stock is spent across the whole rectangle, not
    // per cell.
    int available = world->m_supplyChain->CountAvailableObjects(material.m_objectRequired);
    // Read once before the loop, so the cell under the drag start decides the floor rule for every
    // cell.
    const WorldPosition start = DragStartCell();
    const bool startIsWall = IsWallCell(*world, start.x, start.y);
    const bool laysWall = MaterialLibrary::IsWall(job.m_material);

    ForEachCellRowByRow(job, *world, [&](int x, int y) {
        const WorldCell* cell = world->GetCell(x, y);
        const bool isWall = MaterialLibrary::IsWall(cell->m_material);
        // Blocked areas are refused before any material rule is applied.
        if (IsBlockedArea(x, y))
        {
            Reject(job, x, y);
            return;
        }
        switch (job.m_material)
        {
            case MaterialLibrary::MaterialDemolish:
                // Demolish refuses outdoor floors outright, while wall demolition below skips
                // non-wall cells without listing them as refused.
                if (cell->m_indoor || isWall)
                    Accept(job, x, y);
                else
                    Reject(job, x, y);
                return;
            case MaterialLibrary::MaterialDemolishWalls:
                if (isWall)
                    Accept(job, x, y);
                return;
            case MaterialLibrary::MaterialRemoveTunnels:
            {
                const EscapeTunnelCell* tunnel = world->m_escapeTunnelManager->GetCell(x, y);
                // Only tunnels that are both dug and discovered count, each charged the material's
                // price and no required object.
                if (tunnel->m_dug != 0.0f && tunnel->m_discovered)
                {
                    Accept(job, x, y);
                    job.m_cost += material.m_price;
                }
                return;
            }
            // Only ordinary materials go on to the drag rule and the queue check below.
            default:
                break;
        }
        // A floor dragged from a floor leaves walls alone and one dragged
        // from a wall replaces only walls; walls go over everything.
        if ((isWall != startIsWall && !laysWall) || cell->m_material == job.m_material)
            return;
        // The test above skips without refusing: a floor dragged from a floor cell over a wall has
        // isWall true, startIsWall false and laysWall false, so that wall is left out. Cells under
        // a running foundations order, or on the wrong side of the material's indoor rule, are
        // refused here.
        if (AreFoundationsInProgress(x, y, nullptr) || !AllowsIndoorFlag(material.m_indoorOutdoor, cell->m_indoor))
        {
            Reject(job, x, y);
            return;
        }
        // Ordered already: neither shown again nor charged twice.
        if (world->m_workQueue->LookupJob(x, y, WorkQueueItem::TypeConstruct, job.m_material))
            return;
        // Each accepted cell costs one required object, from stock or at its price, plus the
        // material's own price.
        ChargeUnit(requiredPrice, available, job.m_cost);
        job.m_cost += material.m_price;
        Accept(job, x, y);
    });
    SetStatusByCost(job);
}

void ConstructionSystem::EvaluateJob_Room(ConstructionJob& job)
{
    StartEvaluation(job);
    World* world = TheWorld();
    const int zone = job.m_material;
    const bool needsIndoor = MaterialLibrary::ZoneRequiresIndoor(zone);

    ForEachCellRowByRow(job, *world, [&](int x, int y) {
        // Walls, and outdoor cells for zones that need indoors, are refused; cells already in this
        // zone are skipped without being refused.
        const WorldCell* cell = world->GetCell(x, y);
        const Room* room = cell->GetRoom();
        // The remove tool accepts every cell in any room and ignores walls and indoor rules.
        if (zone == kRemoveRooms)
        {
            if (room)
                Accept(job, x, y);
        }
        else if (MaterialLibrary::IsWall(cell->m_material) || (needsIndoor && !cell->m_indoor))
            Reject(job, x, y);
        else if (!room || room->m_roomType != zone)
            Accept(job, x, y);
    });
    // Rooms cost nothing.
    SetStatusByCells(job, ConstructionJob::StatusNothingToDo);
}

void ConstructionSystem::EvaluateJob_PlaceObject(ConstructionJob& job)
{
    StartEvaluation(job);
    World* world = TheWorld();
    const int type = job.m_material;
    const int price = MaterialLibrary::GetObject(type).m_price;
    int available = world->m_supplyChain->CountAvailableObjects(type);
    int unusedX = 0;
    int unusedY = 0;
    int footprintW = 1;
    int footprintH = 1;
    // Only the footprint size is used from this call.
    MaterialLibrary::GetObjectSpawnRange(type, 0.0f, 0.0f, job.m_orientation, unusedX, unusedY, footprintW, footprintH);
    // Placements step by the footprint; a damaged template must not stop the stepping.
    footprintW = std::max(footprintW, 1);
    footprintH = std::max(footprintH, 1);

    // Column by column, so a line or rectangle is tiled with whole footprints.
    const int right = EndOnMap(job.m_posX, job.m_sizeX, world->m_numCellsX);
    const int bottom = EndOnMap(job.m_posY, job.m_sizeY, world->m_numCellsY);
    // Origins step by whole footprints: a 2 by 1 object dragged 5 cells from x = 10 is tried at
    // 10, 12 and 14, each checked over its full footprint.
    for (int x = job.m_posX; x < right; x += footprintW)
    {
        for (int y = job.m_posY; y < bottom; y += footprintH)
        {
            // Origins off the map, or where this object type is already queued for installing, are
            // skipped without being refused.
            if (!world->ValidCell(x, y) || world->m_workQueue->LookupJob(x, y, WorkQueueItem::TypeInstallObject, type))
                continue;
            if (IsPlacementBlocked(type, x, y, footprintW, footprintH))
            {
                Reject(job, x, y);
                continue;
            }
            // An accepted placement costs one object, taken from stock first.
            ChargeUnit(price, available, job.m_cost);
            Accept(job, x, y);
        }
    }
    SetStatusByCost(job);
}

void ConstructionSystem::EvaluateJob_DismantleObject(ConstructionJob& job)
{
    StartEvaluation(job);
    World* world = TheWorld();
    // A utility dismantle accepts the origin cell when it holds a pipe or cable, even with no
    // object to take down.
    if (job.m_material == WorldObject::TypeDismantleUtility && HasUtilities(job.m_posX, job.m_posY))
        Accept(job, job.m_posX, job.m_posY);

    // The footprints are only drawn: the job takes down what stands on its
    // cell. Each object's are the cells it covers, column by column.
    LList<ObjectId> targets;
    CollectDismantleTargets(job, targets);
    for (int n = 0; n < targets.Size(); ++n)
    {
        // Footprint cells go straight into m_cells without Accept, and the order's cost stays 0.
        const DArray<WorldPosition>& footprint = world->GetObject(targets[n])->m_obstruction.m_cells;
        for (int i = 0; i < footprint.Size(); ++i)
        {
            if (footprint.ValidIndex(i))
                job.m_cells.PutDataAtEnd(footprint[i]);
        }
    }
    SetStatusByCells(job, ConstructionJob::StatusNothingToDo);
}

void ConstructionSystem::EvaluateJob_HireStaff(ConstructionJob& job)
{
    StartEvaluation(job);
    World* world = TheWorld();
    const int type = job.m_material;
    const ObjectTemplate& staff = MaterialLibrary::GetObject(type);
    const int x = job.m_posX;
    const int y = job.m_posY;
    // No one is hired onto a cell off the map.
    const bool blocked = !world->ValidCell(x, y) ||
                         ((staff.m_blockedBy & MaterialLibrary::GroupWall) && IsWallCell(*world, x, y)) ||
                         CellObjectsBlock(x, y, staff.m_blockedBy);
    if (blocked)
    {
        Reject(job, x, y);
    }
    else
    {
        // The price is charged only when the cell is free; a refused cell leaves the cost at 0.
        job.m_cost = staff.m_price;
        Accept(job, x, y);
    }

    int category = 0;
    const int upkeep = FinanceSystem::GetUpkeep(type, category);
    const FinanceSystem& finance = *world->m_financeSystem;
    // The checks run in order: a unique administrator already on site wins over money, the hire
    // price over the upkeep, and only then does an empty cell list give StatusBlocked. Upkeep 0
    // skips the upkeep check.
    if (WorldObject::IsAdministrator(type) && ResearchSystem::IsAdministratorUnique(type) &&
        world->m_supplyChain->m_onSite[type] > 0)
        job.m_status = ConstructionJob::StatusOneAdministratorMax;
    else if (!finance.CanAfford(job.m_cost))
        job.m_status = ConstructionJob::StatusCantAfford;
    else if (upkeep != 0 && !finance.CanAffortUpkeep(upkeep))
        job.m_status = ConstructionJob::StatusCantAffordUpkeep;
    else
        SetStatusByCells(job, ConstructionJob::StatusBlocked);
}

void ConstructionSystem::EvaluateJob_SetPatrol(ConstructionJob& job)
{
    StartEvaluation(job);
    World* world = TheWorld();
    const PatrolSystem& patrols = *world->m_patrolSystem;

    ForEachCellRowByRow(job, *world, [&](int x, int y) {
        if (job.m_material < 0)
        {
            // Either clearing tool takes every route cell, of either kind.
            if (patrols.IsPatrolRoute(x, y))
                Accept(job, x, y);
        }
        else if (IsWallCell(*world, x, y))
        {
            // Walls are refused for both laying tools.
            Reject(job, x, y);
        }
        else if (job.m_material == LayPatrol)
        {
            // Route cells too: a click on one makes a guard station.
            Accept(job, x, y);
        }
        else if (job.m_material == LayDogPatrol && !patrols.GetCell(x, y)->m_dog)
        {
            // Dog routes are laid only where none is yet, so existing dog-route cells are skipped
            // without being refused.
            Accept(job, x, y);
        }
    });
    SetStatusByCells(job, ConstructionJob::StatusNothingToDo);
}

void ConstructionSystem::EvaluateJob_Clone(ConstructionJob& job)
{
    StartEvaluation(job);
    World* world = TheWorld();
    // The rectangle is not clipped to the map here, so off-map cells of the paste are listed as
    // refused rather than left out.
    for (int i = 0; i < job.m_sizeX; ++i)
    {
        for (int j = 0; j < job.m_sizeY; ++j)
        {
            // Each target cell is paired with the source cell at the same offset from m_cloneX and
            // m_cloneY, and refused when their indoor flags differ.
            const int x = job.m_posX + i;
            const int y = job.m_posY + j;
            // The zone may reach past the map's side under the mouse: no
            // copy lands off the map.
            if (!world->ValidCell(x, y) ||
                world->GetCell(x, y)->m_indoor != world->GetCell(m_cloneX + i, m_cloneY + j)->m_indoor ||
                IsBlockedArea(x, y))
                Reject(job, x, y);
            else
                Accept(job, x, y);
        }
    }
    // A paste with no accepted cell is reported as blocked rather than as nothing to do.
    SetStatusByCells(job, ConstructionJob::StatusBlocked);
}

void ConstructionSystem::EvaluateJob_Cancel(ConstructionJob& job)
{
    StartEvaluation(job);
    World* world = TheWorld();
    LList<int> shown;
    ForEachCellRowByRow(job, *world, [&](int x, int y) {
        shown.Empty();
        world->m_workQueue->LookupJobs(x, y, shown, true);
        // A cell can be cancelled when a foundations order runs over it or the lookup finds any
        // job there.
        if (AreFoundationsInProgress(x, y, nullptr) || shown.Size() > 0)
            Accept(job, x, y);
    });
    SetStatusByCells(job, ConstructionJob::StatusNothingToDo);
}
