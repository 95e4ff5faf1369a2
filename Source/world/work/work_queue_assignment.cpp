/*
 * Decides which worker may take which job, hands out the best job to an idle worker, and finds the
 * objects a job will use up. AssignJob walks the queue from the front and drops jobs by
 * capability, map region, guard station or patrol, prisoner job slot and danger. It then reserves
 * materials through AssignJobResources, a few searches per call, and keeps the nearest job, with
 * reach growing as a job waits. IsFood, IsLaundry and IsWorkshop sort objects by their own type or
 * a pile's contents, and both CapableOfJob and the prisoner slot test rely on them. CapableOfJob
 * may cancel a job, so the loop in AssignJob must re-check its index after each call;
 * NotifyObjectAvailable wakes jobs that failed for want of materials.
 */
#include <cmath>
#include <vector>

#include "debug/debug_utils.h"
#include "math/random.h"
#include "world/container.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/people/guard.h"
#include "world/people/worker.h"
#include "world/room.h"
#include "world/security/danger_map.h"
#include "world/security/sector_system.h"
#include "world/stack.h"
#include "world/work/regime.h"
#include "world/work/supply_chain.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// A workman with a designated room works no farther than this from it.
constexpr float DesignatedRoomReach = 20.0f;
// A patrolling guard takes jobs no farther than this from himself.
constexpr float PatrolJobReach = 10.0f;
// Resource searches walk every object: a few per call at most.
constexpr int ResourceSearchesPerCall = 5;
// The starting best score: a job is chosen only when its score falls below this.
constexpr float NoScore = 9999999.0f;
// A waiting job reaches this many cells, and this many more per game minute.
constexpr float FreshJobReach = 5.0f;
constexpr float ReachPerMinute = 5.0f;
// A high-priority job's squared distance is scaled by this, so one 10 cells away (100 × 0.01 = 1)
// beats a normal job 2 cells away (score 4).
constexpr float HighPriorityScoreFactor = 0.01f;
// Kitchens rotate the varieties of food they cook this often.
constexpr float FoodRotationMinutes = 300.0f;

// A coordinate's cell; -1 for one that lies on no map.
constexpr auto& CellOf = GridNavigationSystem::CellCoordinate;

// The type a test of goods looks at: a pile's contents, a box's too when asked.
int GoodsType(WorldObject* object, bool lookInBoxes)
{
    if (object->m_type == WorldObject::TypeStack || (lookInBoxes && object->m_type == WorldObject::TypeBox))
        return MaterialLibrary::DetermineMaterialType(object);
    return -1;
}

// The array's length is deduced from the reference, so callers pass the static type lists
// directly.
template <size_t N>
bool OneOf(int type, const int (&types)[N])
{
    for (int t : types)
    {
        if (t == type)
            return true;
    }
    return false;
}

bool InsideSector(const SectorSystem& sectors, int x, int y, int sectorId)
{
    return sectors.IsWithinSector(x, y, sectorId, true);
}

// A cell a prisoner may be sent to work on.
bool PrisonerMayWorkAt(const SectorSystem& sectors, int x, int y)
{
    // Cells with no sector, with sector id 0, or in a staff-only zone are refused.
    const Sector* sector = sectors.GetSector(x, y);
    return sector && sector->m_id != 0 && sector->m_zone != Sector::ZoneStaffOnly;
}
}  // namespace

// --- kinds of goods ------------------------------------------------------------------------

bool WorkQueue::IsFood(WorldObject* object)
{
    // Loose objects count by their own type, so cookers and sinks are food too; piles count by
    // their contents; boxes are never looked into here.
    static const int loose[] = {WorldObject::TypeCooker,   WorldObject::TypeSink,     WorldObject::TypeIngredients,
                                WorldObject::TypeMeal,     WorldObject::TypeFoodTray, WorldObject::TypeFoodTrayDirty};
    static const int piled[] = {WorldObject::TypeIngredients, WorldObject::TypeIngredientsCooking,
                                WorldObject::TypeIngredientsCooked, WorldObject::TypeMeal,
                                WorldObject::TypeFoodTray, WorldObject::TypeFoodTrayDirty};
    if (!object)
        return false;
    return OneOf(object->m_type, loose) || OneOf(GoodsType(object, false), piled);
}

bool WorkQueue::IsLaundry(WorldObject* object)
{
    // Uniforms count loose or piled, but the machines count only as themselves.
    static const int uniforms[] = {WorldObject::TypePrisonerUniform, WorldObject::TypeDirtyPrisonerUniform,
                                   WorldObject::TypeCrumpledPrisonerUniform};
    static const int machines[] = {WorldObject::TypeLaundryMachine, WorldObject::TypeLaundryBasket,
                                   WorldObject::TypeIroningBoard};
    if (!object)
        return false;
    return OneOf(object->m_type, uniforms) || OneOf(object->m_type, machines) ||
           OneOf(GoodsType(object, false), uniforms);
}

bool WorkQueue::IsWorkshop(WorldObject* object)
{
    // The only one of the three tests that also looks into boxes, so a box of sheet metal counts
    // as workshop goods.
    static const int goods[] = {WorldObject::TypeSheetMetal, WorldObject::TypeLicensePlateBlank,
                                WorldObject::TypeLicensePlate, WorldObject::TypeWorkshopSaw,
                                WorldObject::TypeWorkshopPress};
    if (!object)
        return false;
    return OneOf(object->m_type, goods) || OneOf(GoodsType(object, true), goods);
}

// --- who may do what -------------------------------------------------------------------------

bool WorkQueue::CapableOfJob(WorkQueueItem* job, Entity* worker)
{
    AppReleaseAssert(job, "job");
    AppReleaseAssert(worker, "entity");
    World* world = TheWorld();
    const int type = worker->m_type;

    // The tests run in order: a carried worker never qualifies, jobs the construction system
    // completes itself go to nobody, a workman is held near his room, and then the job type
    // decides.
    if (worker->IsBeingCarried())
        return false;

    // Jobs the construction system does itself.
    if ((job->m_type == WorkQueueItem::TypeInstallObject && world->m_immediateObjects) ||
        (job->m_type == WorkQueueItem::TypeConstruct && job->m_matType != MaterialLibrary::MaterialBuildingFrame &&
         world->m_immediateTerrain) ||
        (job->m_type == WorkQueueItem::TypeConstruct && job->m_matType == MaterialLibrary::MaterialBuildingFrame &&
         world->m_immediateFoundations))
        return false;

    // Distance runs in a straight line from the room's first cell: a job 15 cells east and 16
    // north is about 21.9 away, beyond reach. A workman with no room, or with an empty room,
    // passes.
    if (type == WorldObject::TypeEntityWorkman)
    {
        const Worker* workman = dynamic_cast<const Worker*>(worker);
        const Room* room = workman ? world->GetRoom(workman->m_room) : nullptr;
        if (room && room->m_cells.Size() > 0)
        {
            float dx = static_cast<float>(job->m_cellX - room->m_cells[0].x);
            float dy = static_cast<float>(job->m_cellY - room->m_cells[0].y);
            if (std::sqrt(dx * dx + dy * dy) > DesignatedRoomReach)
                return false;
        }
    }

    const bool workman = type == WorldObject::TypeEntityWorkman;
    const bool prisoner = type == WorldObject::TypeEntityPrisoner;
    const bool guard = type == WorldObject::TypeEntityGuard;
    const bool cook = type == WorldObject::TypeEntityCook;
    const SectorSystem& sectors = *world->m_sectorSystem;

    switch (job->m_type)
    {
    case WorkQueueItem::TypeConstruct:
    case WorkQueueItem::TypeInstallObject:
    case WorkQueueItem::TypeDismantleObject:
    case WorkQueueItem::TypeRepairObject:
        return workman;

    case WorkQueueItem::TypeMoveObject:
    case WorkQueueItem::TypeStoreObject:
    case WorkQueueItem::TypeDumpObject:
    {
        // A carry job whose object is gone is cancelled here, not just refused, so the queue can
        // shrink during this call.
        WorldObject* object = world->GetObject(job->AssignedObject());
        if (!object)
        {
            CancelJob(job->m_id, false);
            return false;
        }
        if (MaterialLibrary::GetObject(object->m_type).m_properties & MaterialLibrary::PropertyStaticObject)
            return workman;
        // Anything still in a delivery truck goes to workmen, before the kind of goods is even
        // looked at.
        if (workman && object->IsInsideDeliveryTruck())
            return true;
        // A nonzero doors-crossed count at the object's cell sends laundry and workshop goods to
        // prisoners; otherwise they go to guards or workmen.
        int doors = sectors.GetCell(CellOf(object->m_pos.x), CellOf(object->m_pos.y)).m_doorsCrossed;
        if (IsFood(object))
        {
            if (prisoner)
                return true;
            // Food goes to cooks only while at least one cook is on site, else to workmen;
            // prisoners always qualify.
            return world->m_supplyChain->m_onSite[WorldObject::TypeEntityCook] >= 1 ? cook : workman;
        }
        if (IsLaundry(object))
            return doors != 0 ? prisoner : guard;
        if (IsWorkshop(object))
            return doors != 0 ? prisoner : workman;
        if (object->m_type == WorldObject::TypeEquipment)
            return guard;
        // An entity is carried by someone of its own type or by a guard.
        if (WorldObject::IsEntity(object->m_type))
            return type == object->m_type || guard;
        return workman;
    }

    case WorkQueueItem::TypeLoadObjectInto:
    case WorkQueueItem::TypeOperateEquipment:
    {
        // The target comes first, then the assigned object; when both are missing the tests below
        // see null, and the job is refused.
        WorldObject* object = world->GetObject(job->m_targetObj);
        if (!object)
            object = world->GetObject(job->AssignedObject());
        if (IsWorkshop(object) || IsLaundry(object))
            return prisoner;
        if (IsFood(object))
            return prisoner || cook;
        return false;
    }

    case WorkQueueItem::TypeEscortPrisoner:
    case WorkQueueItem::TypeSearchObject:
    case WorkQueueItem::TypePunishPrisoner:
    case WorkQueueItem::TypeOpenDoor:
        return guard;

    // Only prisoners and janitors. While the regime keeps prisoners in their cells, a cell-type
    // room is refused unless its sector is unlocked.
    case WorkQueueItem::TypeImproveCellIndoor:
    {
        if (!prisoner && type != WorldObject::TypeEntityJanitor)
            return false;
        if (!world->m_regime->ShouldPrisonersBeInCells())
            return true;
        const Room* room = world->GetCell(job->m_cellX, job->m_cellY)->GetRoom();
        const Sector* sector = sectors.GetSector(job->m_cellX, job->m_cellY);
        bool lockedCell = room && room->m_roomType == MaterialLibrary::ZoneCell &&
                          !(sector && sector->m_zone == Sector::ZoneUnlocked);
        return !lockedCell;
    }

    case WorkQueueItem::TypeImproveCellOutdoor:
        return type == WorldObject::TypeEntityGardener;

    default:
        return false;
    }
}

// --- handing out jobs ---------------------------------------------------------------------------

int WorkQueue::AssignJob(Entity* worker, WorkQueueItem* job)
{
    // No capability, region or danger test: the job is taken as it is, and only a null argument
    // gives -1.
    if (!worker || !job)
        return -1;
    return TakeJob(job);
}

int WorkQueue::AssignJob(Entity* worker)
{
    AppReleaseAssert(worker, "entity");
    World* world = TheWorld();
    const bool prisoner = worker->m_type == WorldObject::TypeEntityPrisoner;
    // A prisoner with no job slot gets no work at all.
    if ((prisoner && !worker->m_station.IsValid()) || m_items.Size() == 0)
        return -1;

    const SectorSystem& sectors = *world->m_sectorSystem;
    const DangerMap& danger = *world->m_dangerMap;
    const int workerX = CellOf(worker->m_pos.x);
    const int workerY = CellOf(worker->m_pos.y);
    const bool isGuard = worker->m_type == WorldObject::TypeEntityGuard;
    const Guard* guard = isGuard ? dynamic_cast<const Guard*>(worker) : nullptr;
    // A prisoner works only in the sector of his job slot and its room.
    const Sector* slotSector = prisoner ? sectors.GetSector(worker->m_station.m_index) : nullptr;
    const Room* slotRoom = slotSector ? slotSector->GetRoom() : nullptr;
    const float now = static_cast<float>(world->m_timeIndex);

    float best = NoScore;
    WorkQueueItem* choice = nullptr;
    // Materials searches left this call; after they run out, jobs still lacking materials are
    // passed over.
    int searches = ResourceSearchesPerCall;
    for (int i = 0; i < m_items.Size(); ++i)
    {
        WorkQueueItem* job = m_items[i];
        // Jobs already held, or still waiting out a failure, are skipped.
        if (job->m_inProgress || job->FailureBlocked())
            continue;
        if (!CapableOfJob(job, worker))
        {
            // The test may have cancelled the job: the next one now sits here.
            if (i >= m_items.Size() || m_items[i] != job)
                --i;
            continue;
        }
        const int x = job->m_cellX;
        const int y = job->m_cellY;
        // A job in another region of the map is unreachable and skipped.
        if (!sectors.SameRegionColour(x, y, workerX, workerY))
            continue;

        WorldObject* assigned = world->GetObject(job->AssignedObject());
        // With no assigned object, its position falls back to the job cell, so the object tests
        // below repeat the cell tests.
        const int objectX = assigned ? CellOf(assigned->m_pos.x) : x;
        const int objectY = assigned ? CellOf(assigned->m_pos.y) : y;

        if (guard)
        {
            // A stationed guard keeps both the job cell and its object inside his station's
            // sector.
            if (guard->m_station.IsValid())
            {
                int station = guard->m_station.m_index;
                if (!InsideSector(sectors, x, y, station) ||
                    (assigned && !InsideSector(sectors, objectX, objectY, station)))
                    continue;
            }
            if (guard->m_patrol.IsActive())
            {
                // A patrolling guard keeps to the sector he stands in, and to jobs and objects
                // within PatrolJobReach in a straight line.
                int here = sectors.GetCell(workerX, workerY).m_sectorId;
                if (!InsideSector(sectors, x, y, here) || (assigned && !InsideSector(sectors, objectX, objectY, here)))
                    continue;
                Vector2 cell(static_cast<float>(x), static_cast<float>(y));
                if ((cell - worker->m_pos).Mag() > PatrolJobReach ||
                    (assigned && (assigned->m_pos - worker->m_pos).Mag() > PatrolJobReach))
                    continue;
            }
        }

        if (prisoner)
        {
            if (!slotSector || !slotRoom)
                continue;
            WorldObject* target = world->GetObject(job->m_targetObj);
            // A job cell of (0, 0) is left untested here; only the object and target positions are
            // tested then.
            if ((assigned && !PrisonerMayWorkAt(sectors, objectX, objectY)) ||
                (target && !PrisonerMayWorkAt(sectors, CellOf(target->m_pos.x), CellOf(target->m_pos.y))) ||
                ((x != 0 || y != 0) && !PrisonerMayWorkAt(sectors, x, y)))
                continue;
            bool fits = true;
            // A laundry, kitchen or workshop slot takes only its own kind of goods, a cleaning
            // cupboard only indoor cleaning; any other room type takes any job.
            switch (slotRoom->m_roomType)
            {
            case MaterialLibrary::ZoneLaundry:
                fits = IsLaundry(target) || IsLaundry(assigned);
                break;
            case MaterialLibrary::ZoneKitchen:
                fits = IsFood(target) || IsFood(assigned);
                break;
            case MaterialLibrary::ZoneWorkshop:
                fits = IsWorkshop(target) || IsWorkshop(assigned);
                break;
            case MaterialLibrary::ZoneCleaningCupboard:
                fits = job->m_type == WorkQueueItem::TypeImproveCellIndoor;
                break;
            default:
                break;
            }
            if (!fits)
                continue;
        }

        // Very dangerous cells are refused to everyone but guards, search jobs are refused even on
        // merely dangerous cells, and prisoner-controlled cells at the job or its object are
        // refused. Such a job is reported as failed with retry set, not just skipped.
        if ((danger.IsVeryDangerous(x, y) && !isGuard) ||
            (job->m_type == WorkQueueItem::TypeSearchObject && danger.IsDangerous(x, y)) ||
            sectors.IsPrisonerControlled(x, y) || (assigned && sectors.IsPrisonerControlled(objectX, objectY)))
        {
            NotifyFailed(job->m_id, TooDangerous, true);
            continue;
        }

        if (!job->HasMaterialsAssigned())
        {
            if (searches <= 0)
                continue;
            --searches;
            // A job given materials here keeps them even when another job wins on score.
            if (!AssignJobResources(job) || !job->HasMaterialsAssigned())
                continue;
            assigned = world->GetObject(job->AssignedObject());
        }
        if (assigned && assigned->IsBeingCarried())
            continue;

        // The distance is squared and measured from the worker's position to the job's cell
        // coordinates.
        float dx = worker->m_pos.x - static_cast<float>(x);
        float dy = worker->m_pos.y - static_cast<float>(y);
        float distance = dx * dx + dy * dy;
        // Reach is 5 plus 5 per unit of age: a job made 2 time units ago reaches 15, so a worker
        // 14 away (196 < 225) qualifies and one 15 away does not.
        float reach = (now - job->m_created) * ReachPerMinute + FreshJobReach;
        if (distance >= reach * reach)
            continue;
        float score = job->m_highPri ? distance * HighPriorityScoreFactor : distance;
        // The strict comparison keeps the earlier job on a tie.
        if (score < best)
        {
            best = score;
            choice = job;
        }
    }

    if (!choice)
        return -1;
    return TakeJob(choice);
}

// --- materials ------------------------------------------------------------------------------

int WorkQueue::DetermineResourceRequired(const WorkQueueItem* job)
{
    // Construction needs its material's object, installing needs the object unless it is the
    // dismantle utility, and loading needs the object it loads; every other job needs none.
    switch (job->m_type)
    {
    case WorkQueueItem::TypeConstruct:
        return MaterialLibrary::GetMaterial(job->m_matType).m_objectRequired;
    case WorkQueueItem::TypeInstallObject:
        return job->m_objType == WorldObject::TypeDismantleUtility ? 0 : job->m_objType;
    case WorkQueueItem::TypeLoadObjectInto:
        return job->m_objType;
    default:
        return 0;
    }
}

bool WorkQueue::AssignJobResources(WorkQueueItem* job)
{
    int required = DetermineResourceRequired(job);
    // Nothing to find counts as success, and no object is assigned.
    if (required == 0)
        return true;

    World* world = TheWorld();
    const SectorSystem& sectors = *world->m_sectorSystem;
    const DangerMap& danger = *world->m_dangerMap;
    std::vector<WorldObject*> candidates;
    // Candidates are loose objects of the type, piles and boxes; the checks below decide which of
    // them fit.
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        if (!world->m_objects.ValidIndex(i))
            continue;
        WorldObject* object = world->m_objects[i];
        if (object->m_type != required && object->m_type != WorldObject::TypeStack &&
            object->m_type != WorldObject::TypeBox)
            continue;
        int x = CellOf(object->m_pos.x);
        int y = CellOf(object->m_pos.y);
        // Garbage, objects on very dangerous or prisoner-held cells, and objects still in a
        // delivery truck are left alone.
        if (object->m_garbage || danger.IsVeryDangerous(x, y) || sectors.IsPrisonerControlled(x, y) ||
            object->IsInsideDeliveryTruck())
            continue;

        if (object->m_type == WorldObject::TypeStack)
        {
            auto* stack = static_cast<Stack*>(object);
            // A pile qualifies only while it holds more items than jobs already queued to take
            // from it: a pile of 3 with 3 takers is skipped.
            if (stack->m_contents == required && stack->m_quantity - CountJobsTakingFromStack(stack) > 0)
                candidates.push_back(object);
            continue;
        }
        if (job->m_type == WorkQueueItem::TypeInstallObject)
        {
            auto* box = object->m_type == WorldObject::TypeBox ? static_cast<Container*>(object) : nullptr;
            // Installing takes only an unassigned box holding the object and not being carried;
            // loose objects of the type are not used.
            if (box && box->m_contents == required && !box->IsBeingCarried() && IsObjectAssignedToJob(box) == -1)
                candidates.push_back(object);
            continue;
        }
        // Other jobs take a loose object of the type that is not loaded, not carried and not
        // assigned to any job.
        if (object->m_type == required && !object->IsLoaded() && !object->IsBeingCarried() &&
            IsObjectAssignedToJob(object) == -1)
            candidates.push_back(object);
    }

    if (job->m_type == WorkQueueItem::TypeLoadObjectInto)
    {
        // Kitchens cook what their slot already holds, else two varieties
        // at a time, rotating through the day.
        WorldObject* container = world->GetObject(job->m_targetObj);
        // A load job keeps its slot number in m_matType.
        int slot = job->m_matType;
        WorldObject* held = container && slot >= 0 && slot < WorldObject::MaxLoadSlots
                                ? world->GetObject(container->m_slots[slot])
                                : nullptr;
        // A negative variation counts as none: one variety, and no division by zero.
        int variation = world->m_foodVariation > 0 ? world->m_foodVariation : 0;
        // The rotation moves on by one every FoodRotationMinutes.
        int rotation = static_cast<int>(std::floor(world->m_timeIndex / FoodRotationMinutes));
        auto allowed = [&](int variety) {
            if (!container)
                return false;
            if (held)
                return variety == held->m_subType;
            if (variety < 0 || variety > variation)
                return false;
            // With variation 2, rotation 0 allows varieties 0 and 1, and rotation 1 allows 2 and
            // 0. With variation 0 only variety 0 passes.
            int turn = (variety + rotation) % (variation + 1);
            return turn == 0 || turn == 1;
        };
        std::vector<WorldObject*> kept;
        for (WorldObject* candidate : candidates)
        {
            if (allowed(candidate->m_subType))
                kept.push_back(candidate);
        }
        candidates.swap(kept);
    }

    if (candidates.empty())
        return false;
    // One candidate is picked at random, which spreads jobs over the piles and objects that fit.
    WorldObject* chosen = candidates[static_cast<size_t>(g_random.rand() % candidates.size())];
    AssignObject(job, chosen->m_id);
    return true;
}

void WorkQueue::NotifyObjectAvailable(WorldObject* object)
{
    if (!object)
        return;
    // A loose object or a box offers one item, with a box counted by its contents; a pile offers
    // its whole quantity.
    int offered = 1;
    int type = object->m_type;
    if (object->m_type == WorldObject::TypeBox)
    {
        type = static_cast<Container*>(object)->m_contents;
    }
    else if (object->m_type == WorldObject::TypeStack)
    {
        auto* stack = static_cast<Stack*>(object);
        type = stack->m_contents;
        offered = stack->m_quantity;
    }
    // Jobs are released from the front of the queue, at most one per item offered.
    for (int i = 0; i < m_items.Size() && offered > 0; ++i)
    {
        WorkQueueItem* job = m_items[i];
        if (job->m_failureTimer > 0.0f && job->m_failureReason == NoMaterials && DetermineResourceRequired(job) == type)
        {
            // Setting the timer to -1 clears the positive timer this loop tests for, so the job
            // waits no longer.
            job->m_failureTimer = -1.0f;
            --offered;
        }
    }
}
