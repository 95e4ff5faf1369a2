/*
 * Builds a whole building from a foundations order over time. EvaluateJob_Foundations checks and
 * prices the rectangle, and Update_Foundations then runs the order as a state machine. StatusValid
 * starts the clock, StatusRunning runs framing passes that lay frame lines and concrete floor and
 * look for an entrance, and StatusFinishing walls and roofs the cells one diagonal at a time.
 * StatusAwaitingEntrance rescans for an entrance. Each stage advances m_counter up to DueSteps of
 * the time since m_timer; m_counter2 counts cells still waiting for material in a pass, and
 * m_counter3 holds the entrance state IsEntrance reports.
 */
#include "world/work/construction_system.h"

#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/work/finance_system.h"
#include "world/work/supply_chain.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
// Multiplied by the rectangle's area to give the order's m_cost, which is passed to IncurCost
// once.
constexpr int kCostPerCell = -10;
const char* const kCostLabel = "Building Foundations";
// Frame lines run at most this far apart along the longer and the shorter side.
constexpr int kLongSpacing = 12;
constexpr int kShortSpacing = 6;
// A strip this narrow is never left at a building's far side.
constexpr int kNarrowStrip = 2;
// The finishing waits a moment after the last pass, then walls and floors one
// diagonal at a time.
constexpr float kFinishingDelaySeconds = 2.0f;
// About 16.7 diagonals per second.
constexpr float kDiagonalsPerSecond = 1.0f / 0.06f;
// Cells a waiting building looks at for its entrance per second.
constexpr float kEntranceChecksPerSecond = 1.0f / 0.01f;
// Lights are ordered on this grid of cells, unless one is this near already.
constexpr int kLightGrid = 4;
constexpr float kLightReach = 3.0f;
const Vector2 kLightFacing(0.0f, 1.0f);

// Spreads the lines over the side in equal parts of at most the spacing, then
// widens the spacing until no two-cell strip is left over.
int SideSpacing(int side, int spacing)
{
    // Example: side 14 with spacing 6 first becomes 14 / 3.0, truncated to 4; 14 % 4 is 2, so it
    // widens to 5 and stops. The result stays at least half the given spacing, so it is never 0,
    // and a side shorter than the spacing keeps the spacing.
    if (side / spacing > 0)
        spacing = static_cast<int>(side / (side / spacing + 1.0));
    // The loop also stops once the spacing reaches the side.
    while (side % spacing == kNarrowStrip && spacing < side)
        ++spacing;
    return spacing;
}

bool IsOnBorder(int x, int y, int left, int top, int width, int height)
{
    return x == left || x == left + width - 1 || y == top || y == top + height - 1;
}
}  // namespace

void ConstructionSystem::EvaluateJob_Foundations(ConstructionJob& job)
{
    World& world = *TheWorld();
    job.m_status = ConstructionJob::StatusValid;
    // Priced on the full rectangle, off-map cells included: a 4 by 3 order costs 12 times
    // kCostPerCell, which is -120.
    job.m_cost = job.m_sizeX * job.m_sizeY * kCostPerCell;
    job.m_cells.Empty();
    job.m_blockedCells.Empty();

    bool anyOutdoor = false;
    for (int x = job.m_posX; x < job.m_posX + job.m_sizeX; ++x)
    {
        for (int y = job.m_posY; y < job.m_posY + job.m_sizeY; ++y)
        {
            // Off-map cells are left out of both lists.
            if (!world.ValidCell(x, y))
                continue;
            // One blocked cell marks the whole order blocked, though the other cells are still
            // listed.
            if (AreFoundationsInProgress(x, y, nullptr) || IsBlockedArea(x, y))
            {
                job.m_blockedCells.PutDataAtEnd(WorldPosition(x, y));
                job.m_status = ConstructionJob::StatusBlocked;
                continue;
            }
            job.m_cells.PutDataAtEnd(WorldPosition(x, y));
            // An order over nothing but indoor cells, or with no cell on the map, ends blocked
            // below.
            anyOutdoor = anyOutdoor || !world.GetCell(x, y)->m_indoor;
        }
    }
    // Money is not asked: foundations may be ordered with an empty purse.
    if (!anyOutdoor)
        job.m_status = ConstructionJob::StatusBlocked;
}

void ConstructionSystem::FrameSpacing(int width, int height, int& spacingX, int& spacingY)
{
    // A square counts as tall. For a 14 by 20 order, spacingX comes from 14 with 12: 14 / 12 is 1,
    // so 14 / 2.0 gives 7, and 14 % 7 is 0, so frame columns sit at offsets 0 and 7.
    const bool tall = width <= height;
    spacingX = SideSpacing(width, tall ? kLongSpacing : kShortSpacing);
    spacingY = SideSpacing(height, tall ? kShortSpacing : kLongSpacing);
}

bool ConstructionSystem::WillBeEdgeOfBuilding(int x, int y) const
{
    World& world = *TheWorld();
    // Looks at the cell and its eight neighbours: any that is outdoor, not a wall and not under a
    // running foundations order will stay outside, so this cell will face it.
    for (int dx = -1; dx <= 1; ++dx)
    {
        for (int dy = -1; dy <= 1; ++dy)
        {
            const WorldCell* cell = world.GetCell(x + dx, y + dy);
            if (!cell->m_indoor && !MaterialLibrary::IsWall(cell->m_material) &&
                !AreFoundationsInProgress(x + dx, y + dy, nullptr))
                return true;
        }
    }
    return false;
}

int ConstructionSystem::IsEntrance(int x, int y, int left, int top, int width, int height) const
{
    // 0 means no entrance, 1 a planned one and 2 an existing one; Foundations_Framing and
    // Foundations_AwaitEntrance compare against these numbers.
    constexpr int kNone = 0;
    constexpr int kPlanned = 1;
    constexpr int kEntrance = 2;
    if (!IsOnBorder(x, y, left, top, width, height))
        return kNone;
    // A strip is walked through along its length.
    if (width == 1 || height == 1)
        return kEntrance;
    // dx and dy point out of the rectangle from the border cell; a corner has both set and never
    // counts.
    const int dx = x == left ? -1 : (x == left + width - 1 ? 1 : 0);
    const int dy = y == top ? -1 : (y == top + height - 1 ? 1 : 0);
    if (dx != 0 && dy != 0)
        return kNone;

    World& world = *TheWorld();
    // A door already standing on the border cell makes it an entrance.
    const DArray<ObjectId>& objects = world.GetCell(x, y)->m_objects;
    for (int i = 0; i < objects.Size(); ++i)
    {
        const WorldObject* object = objects.ValidIndex(i) ? world.GetObject(objects[i]) : nullptr;
        if (object && WorldObject::IsDoor(object->m_type))
            return kEntrance;
    }
    // The floor of a building next door opens onto this one.
    const WorldCell* outside = world.GetCell(x + dx, y + dy);
    if (outside->m_indoor && !outside->GetMaterial()->m_blockMovement)
        return kEntrance;

    // A queued door install on the cell, or another foundations order with a non-zero entrance
    // state over the outside cell, counts only as planned; the outside cell lies beyond this
    // rectangle, so the order never matches itself.
    const WorkQueue& queue = *world.m_workQueue;
    LList<int> ids;
    queue.LookupJobs(x, y, ids, false);
    for (int i = 0; i < ids.Size(); ++i)
    {
        const WorkQueueItem* job = queue.LookupJob(ids[i]);
        if (job && job->m_type == WorkQueueItem::TypeInstallObject && WorldObject::IsDoor(job->m_objType))
            return kPlanned;
    }
    for (int i = 0; i < m_jobs.Size(); ++i)
    {
        const ConstructionJob* next = m_jobs[i];
        if (next->m_type == BuildModes::ModeFoundations && next->m_counter3 != 0 && next->Covers(x + dx, y + dy))
            return kPlanned;
    }
    return kNone;
}

void ConstructionSystem::Update_Foundations(ConstructionJob* job)
{
    // Every stage walks the rectangle by width: a job without one has nothing to build.
    if (job->m_sizeX < 1 || job->m_sizeY < 1)
    {
        job->m_status = ConstructionJob::StatusFinished;
        return;
    }
    switch (job->m_status)
    {
        case ConstructionJob::StatusValid:
            // The first framing step runs on a later update, timed from here.
            job->m_status = ConstructionJob::StatusRunning;
            job->m_timer = m_clock;
            break;
        case ConstructionJob::StatusRunning:
            Foundations_Framing(job);
            break;
        case ConstructionJob::StatusFinishing:
            Foundations_Finishing(job);
            break;
        case ConstructionJob::StatusAwaitingEntrance:
            Foundations_AwaitEntrance(job);
            break;
        // Finished, blocked and any other states are left alone.
        default:
            break;
    }
}

void ConstructionSystem::Foundations_Framing(ConstructionJob* job)
{
    World& world = *TheWorld();
    WorkQueue& queue = *world.m_workQueue;
    const int w = job->m_sizeX;
    const int h = job->m_sizeY;
    int spacingX = 0;
    int spacingY = 0;
    FrameSpacing(w, h, spacingX, spacingY);

    // The number of steps due since m_timer at the order's own speed; the loop runs all steps
    // still owed in this one update.
    const int target = DueSteps(m_clock - job->m_timer, job->m_speed);
    while (job->m_counter < target)
    {
        // m_counter walks the rectangle row by row: with w 4, counter 6 is column 2 of row 1.
        const int x = job->m_posX + job->m_counter % w;
        const int y = job->m_posY + job->m_counter / w;
        const WorldCell* cell = world.GetCell(x, y);
        // Only cells that are still outdoor and not walls are built on, and not those another
        // foundations order is working on.
        if (world.ValidCell(x, y) && !cell->m_indoor && !MaterialLibrary::IsWall(cell->m_material) &&
            !AreFoundationsInProgress(x, y, job))
        {
            // A cell gets frame when it lies on a frame column or row counted from the origin, or
            // on the border where it will face outside; all other cells get concrete floor.
            const bool frame = (x - job->m_posX) % spacingX == 0 || (y - job->m_posY) % spacingY == 0 ||
                               (IsOnBorder(x, y, job->m_posX, job->m_posY, w, h) && WillBeEdgeOfBuilding(x, y));
            const int wanted = frame ? MaterialLibrary::MaterialBuildingFrame : MaterialLibrary::MaterialConcreteFloor;
            // Whatever else lies there is cleared to bare ground first.
            if (cell->m_material != wanted && cell->m_material != MaterialLibrary::MaterialDirt)
                MaterialLibrary::ApplyMaterial(x, y, MaterialLibrary::MaterialDirt, true);

            // A pending construct job of any material is looked up, and a new request is made only
            // when there is none or it is for another material, so repeated passes do not queue
            // duplicates.
            const WorkQueueItem* pending = queue.LookupJob(x, y, WorkQueueItem::TypeConstruct, -1);
            if (cell->m_material != wanted)
            {
                if (!pending || pending->m_matType != wanted)
                {
                    queue.Request_Construction(x, y, wanted);
                    Supplychain& supply = *world.m_supplyChain;
                    const int required = MaterialLibrary::GetMaterial(wanted).m_objectRequired;
                    // When the wanted material needs an object and none is in stock, one is
                    // ordered for this cell.
                    if (required >= 1 && supply.CountAvailableObjects(required) == 0)
                        supply.OrderObject(required, 1);
                }
                // Counted even when already requested, so a pass cannot end as complete while any
                // cell still lacks its material.
                ++job->m_counter2;
            }
        }

        const int entrance = IsEntrance(x, y, job->m_posX, job->m_posY, w, h);
        // The entrance state only rises within a pass: planned lifts 0 or -1 to 1, and found lifts
        // anything up to 1 to 2.
        if (entrance == 1 && job->m_counter3 <= 0)
            job->m_counter3 = 1;
        else if (entrance == 2 && job->m_counter3 <= 1)
            job->m_counter3 = 2;

        if (++job->m_counter >= w * h)
        {
            EndFramingPass(job);
            return;
        }
    }
}

void ConstructionSystem::EndFramingPass(ConstructionJob* job)
{
    job->m_counter = 0;
    // A pass that left every cell built and found a real entrance moves to finishing, timed to
    // begin kFinishingDelaySeconds from now.
    if (job->m_counter2 == 0 && job->m_counter3 == 2)
    {
        job->m_status = ConstructionJob::StatusFinishing;
        job->m_timer = m_clock + kFinishingDelaySeconds;
        return;
    }
    // The next pass starts at once and requests again what has gone missing.
    job->m_counter2 = 0;
    job->m_timer = m_clock;
    job->m_hidden = true;
    // -1 keeps an order that saw an entrance non-zero, so IsEntrance on neighbouring orders still
    // counts it as planned, while the next pass can raise it to 1 or 2 again.
    job->m_counter3 = job->m_counter3 > 0 ? -1 : 0;
    // Paid once, at the end of the first pass that leaves work to do.
    if (job->m_cost != 0)
    {
        TheWorld()->m_financeSystem->IncurCost(job->m_cost, kCostLabel);
        job->m_cost = 0;
    }
}

void ConstructionSystem::Foundations_Finishing(ConstructionJob* job)
{
    const int w = job->m_sizeX;
    const int h = job->m_sizeY;
    // Each step lays one diagonal, the cells whose column plus row equals m_counter. For w 3 and h
    // 2, step 0 takes (0,0), step 1 (1,0) and (0,1), step 2 (2,0) and (1,1), step 3 (2,1), and
    // step 4 lays nothing before the order finishes.
    const int target = DueSteps(m_clock - job->m_timer, kDiagonalsPerSecond);
    while (job->m_counter < target)
    {
        for (int j = 0; j < h; ++j)
        {
            const int c = job->m_counter - j;
            if (c >= 0 && c < w)
                FinishFoundationCell(job->m_posX + c, job->m_posY + j);
        }
        if (++job->m_counter >= w + h)
        {
            job->m_status = ConstructionJob::StatusFinished;
            return;
        }
    }
}

void ConstructionSystem::FinishFoundationCell(int x, int y)
{
    World& world = *TheWorld();
    if (!world.ValidCell(x, y))
        return;
    WorldCell* cell = world.GetCell(x, y);
    // Cells already indoor or walled are not walled again; only walls with nothing outside next to
    // them turn to floor.
    if (cell->m_indoor || MaterialLibrary::IsWall(cell->m_material))
    {
        // A wall left inside the building becomes floor.
        if (MaterialLibrary::IsWall(cell->m_material) && !WillBeEdgeOfBuilding(x, y))
            MaterialLibrary::ApplyMaterial(x, y, MaterialLibrary::MaterialConcreteFloor, true);
    }
    else
    {
        int material = MaterialLibrary::MaterialConcreteFloor;
        // Cells that will face outside become brick wall unless a door stands there, which keeps
        // the entrance open.
        if (WillBeEdgeOfBuilding(x, y))
        {
            LList<ObjectId> doors;
            if (world.GetObjectsWithProperty(x, y, MaterialLibrary::PropertyDoor, doors) == 0)
                material = MaterialLibrary::MaterialBrickWall;
        }
        if (material != cell->m_material)
        {
            MaterialLibrary::ApplyMaterial(x, y, material, true);
            PlaySound("_Construction", "FinishFoundation", x + 0.5f, y + 0.5f);
        }
        LList<ObjectId> lights;
        // Every fourth cell on both axes, counted from the map's origin, asks for a light unless
        // one stands within kLightReach; wall cells never do.
        if (x % kLightGrid == 0 && y % kLightGrid == 0 && !MaterialLibrary::IsWall(material))
        {
            world.GetNearbyObjects(static_cast<float>(x), static_cast<float>(y), kLightReach, lights,
                                   WorldObject::TypeLight);
            if (lights.Size() == 0)
                world.m_workQueue->Request_PlaceObject(x, y, kLightFacing, WorldObject::TypeLight);
        }
    }
    // Marking the cell indoor means later WillBeEdgeOfBuilding checks of its neighbours no longer
    // see it as outside.
    if (!cell->m_indoor)
    {
        cell->m_indoor = true;
        // The roof over the cell is drawn anew.
        world.NotifyScratched(x, y, false, false, false);
    }
}

void ConstructionSystem::Foundations_AwaitEntrance(ConstructionJob* job)
{
    const int w = job->m_sizeX;
    const int h = job->m_sizeY;
    // Scans at kEntranceChecksPerSecond cells per second, row by row like framing.
    const int target = DueSteps(m_clock - job->m_timer, kEntranceChecksPerSecond);
    bool found = false;
    while (job->m_counter < target)
    {
        const int x = job->m_posX + job->m_counter % w;
        const int y = job->m_posY + job->m_counter / w;
        found = found || IsEntrance(x, y, job->m_posX, job->m_posY, w, h) == 2;
        // Each sweep of the rectangle starts afresh, so a door built later is found.
        if (++job->m_counter >= w * h)
        {
            job->m_counter = 0;
            job->m_timer = m_clock;
            break;
        }
    }
    // An entrance found among this update's cells starts finishing after the same delay as a
    // complete framing pass.
    if (found)
    {
        job->m_counter = 0;
        job->m_status = ConstructionJob::StatusFinishing;
        job->m_timer = m_clock + kFinishingDelaySeconds;
    }
}
