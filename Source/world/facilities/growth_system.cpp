/*
 * Sweeps the map one cell at a time, with the cursor held level with the world clock. Each swept
 * cell may get a cleaning job, has jobs that no longer fit cancelled, and wears down. Update
 * counts the open indoor and outdoor jobs once and passes the counts by reference into SweepCell,
 * so jobs made during the same sweep count against the limits set by the janitors and gardeners on
 * site. A helper also throws a random contraband item toward a target cell.
 */
#include "world/facilities/growth_system.h"

#include <algorithm>
#include <cfloat>

#include "math/random.h"
#include "math/vector2.h"
#include "profiler/profiler.h"
#include "world/equipment.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/security/escape_map.h"
#include "world/work/supply_chain.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// The sweep's position for the clock: one row of cells per game minute.
int64_t SweepEnd(const World& world)
{
    // The number of cells the sweep should have reached by now: a full pass of numCellsX ×
    // numCellsY cells takes numCellsY units of m_timeIndex.
    return static_cast<int64_t>(world.m_timeIndex * world.m_numCellsX);
}
}  // namespace

void GrowthSystem::Initialise()
{
    // Level with the clock, so a loaded world never catches up on the time
    // before it was saved.
    m_cursor = SweepEnd(*TheWorld());
}

void GrowthSystem::Update(float /*dt*/)
{
    ProfileObject profile("GrowthSystem");
    World* world = TheWorld();
    if (world->m_numCellsX <= 0 || world->m_numCellsY <= 0)
        return;
    const WorkQueue& workQueue = *world->m_workQueue;
    const Supplychain& supplyChain = *world->m_supplyChain;

    int indoorJobs = workQueue.CountJobs(WorkQueueItem::TypeImproveCellIndoor, false, false);
    int outdoorJobs = workQueue.CountJobs(WorkQueueItem::TypeImproveCellOutdoor, false, false);
    // With no janitor on site the limit is still JobsPerCleaner; with three on site it is three
    // times that.
    int indoorLimit = JobsPerCleaner * std::max(1, supplyChain.m_onSite[WorldObject::TypeEntityJanitor]);
    int outdoorLimit = JobsPerCleaner * std::max(1, supplyChain.m_onSite[WorldObject::TypeEntityGardener]);

    int64_t end = SweepEnd(*world);
    // Every step the clock has passed is swept in this one update, however many; while the cursor
    // is ahead of the clock, nothing is swept.
    while (m_cursor < end)
    {
        // Incremented before the cell is read, so the cell at the old cursor value, swept last
        // time, is not swept twice.
        ++m_cursor;
        int x = 0, y = 0;
        GetCursorCell(x, y);
        SweepCell(x, y, indoorJobs, indoorLimit, outdoorJobs, outdoorLimit);
    }
}

void GrowthSystem::GetCursorCell(int& x, int& y) const
{
    const World* world = TheWorld();
    int64_t width = world->m_numCellsX;
    int64_t height = world->m_numCellsY;
    // The cursor counts cells row by row and wraps around the map: with width 100 and height 80,
    // cursor 250 is cell (50, 2) and cursor 8050 is (50, 0).
    x = static_cast<int>(m_cursor % width);
    y = static_cast<int>((m_cursor / width) % height);
}

void GrowthSystem::SweepCell(int x, int y, int& indoorJobs, int indoorLimit, int& outdoorJobs, int outdoorLimit)
{
    WorldCell* cell = TheWorld()->GetCell(x, y);
    // Standing water neither wears nor gets cleaned.
    if (cell->m_material == MaterialLibrary::MaterialWater)
        return;

    if (cell->m_indoor)
    {
        // The improvement check sees the condition from before this sweep's wear.
        if (indoorJobs < indoorLimit && ConsiderImprovingCell(x, y, SweepThreshold))
            ++indoorJobs;
    }
    else if (outdoorJobs < outdoorLimit && ConsiderImprovingCell(x, y, SweepThreshold))
    {
        ++outdoorJobs;
    }

    CancelUnfitJobs(x, y);
    Wear(x, y);
}

void GrowthSystem::CancelUnfitJobs(int x, int y)
{
    World* world = TheWorld();
    WorkQueue& workQueue = *world->m_workQueue;
    LList<int> ids;
    workQueue.LookupJobs(x, y, ids, false);
    for (int i = 0; i < ids.Size(); ++i)
    {
        const WorkQueueItem* job = workQueue.LookupJob(ids[i]);
        if (!job)
            continue;
        // A job whose indoor or outdoor kind no longer matches the cell, or whose cell is blocked,
        // is cancelled; for example, an outdoor job on a cell that has since become indoor.
        bool indoor = world->GetCell(x, y)->m_indoor;
        bool unfit = false;
        if (job->m_type == WorkQueueItem::TypeImproveCellIndoor)
            unfit = !indoor || world->IsCellBlocked(x, y, nullptr);
        else if (job->m_type == WorkQueueItem::TypeImproveCellOutdoor)
            unfit = indoor || world->IsCellBlocked(x, y, nullptr);
        if (unfit)
            workQueue.CancelJob(ids[i], false);
    }
}

void GrowthSystem::Wear(int x, int y)
{
    World* world = TheWorld();
    WorldCell* cell = world->GetCell(x, y);
    // This is the band before wear. The world is told only when wear moves the cell into another
    // band, not on every small loss.
    int oldBand = static_cast<int>(cell->m_condition / ConditionBand);
    if (world->m_enabledDecay)
    {
        // This equals numCellsY. Each cell is visited once every numCellsY clock units, so scaling
        // the loss by the height keeps wear per unit of time about the same on tall and short
        // maps.
        float height = static_cast<float>(world->m_numCellsX) * world->m_numCellsY / world->m_numCellsX;
        cell->m_condition -= g_random.frand(WearRange * height) / WearDivisor;
        cell->m_condition = std::clamp(cell->m_condition, 0.0f, PerfectCondition);
    }
    else
    {
        // With decay off, every swept cell is reset to HeldCondition, whatever its current value.
        cell->m_condition = HeldCondition;
    }
    if (static_cast<int>(cell->m_condition / ConditionBand) != oldBand)
        world->NotifyScratched(x, y, false, false, false);
}

bool GrowthSystem::ConsiderImprovingCell(int x, int y, int threshold)
{
    World* world = TheWorld();
    WorldCell* cell = world->GetCell(x, y);
    if (cell->m_condition >= static_cast<float>(threshold))
        return false;
    // The outermost ring of cells never gets a job.
    if (x < 1 || y < 1 || x >= world->m_numCellsX - 1 || y >= world->m_numCellsY - 1)
        return false;
    // Open ground is never cleaned.
    if (cell->m_material == MaterialLibrary::MaterialDirt && !cell->m_room.IsValid())
        return false;
    if (cell->m_material == MaterialLibrary::MaterialBurntFloor || MaterialLibrary::IsWall(cell->m_material))
        return false;
    // Only ground inside the prison's doors: not cells walled off from the
    // way out, nor cells with an open way out.
    const EscapeMapCell* escape = world->m_escapeMap->GetValue(x, y);
    // This excludes cells with no route on the escape map (distance FLT_MAX) and cells whose
    // escape-map door count is zero.
    if (escape->m_distance >= FLT_MAX || escape->m_doors == 0)
        return false;
    bool slowed = false;
    if (world->m_navigationSystem->ObstructionsImpassable(*cell, slowed, nullptr))
        return false;
    // A cell that has its job already is not asked again: counting it as
    // requested would let old jobs use up the sweep's limit.
    WorkQueue& workQueue = *world->m_workQueue;
    // Only a growth in the queue's size counts, so a request that adds no job returns false and
    // leaves the limit unused.
    int jobs = workQueue.Size();
    workQueue.Request_ImproveCell(x, y);
    return workQueue.Size() > jobs;
}

void GrowthSystem::GenerateThrownContraband(int x, int y, int targetX, int targetY)
{
    static constexpr int kThrowable[] = {MaterialLibrary::EquipmentBooze, MaterialLibrary::EquipmentDrugs,
                                         MaterialLibrary::EquipmentMobilePhone, MaterialLibrary::EquipmentPoison};
    static constexpr float kMinThrowSpeed = 1.0f;
    static constexpr float kThrowSpeedRange = 4.0f;
    static constexpr int kNumThrowable = sizeof(kThrowable) / sizeof(kThrowable[0]);

    int pick = kThrowable[g_random.rand() % kNumThrowable];
    auto* item = dynamic_cast<Equipment*>(WorldObject::Create(WorldObject::TypeEquipment));
    if (!item)
        return;
    item->m_equipmentType = pick;
    item->m_pos.Set(x + 0.5f, y + 0.5f);
    float facingY = g_random.sfrand(1.0f);
    float facingX = g_random.sfrand(1.0f);
    item->m_or.Set(facingX, facingY);
    item->m_or.Normalise();
    // The velocity points from the source cell toward the target and is then scaled to a random
    // speed between 1 and 5.
    item->m_vel.Set(static_cast<float>(targetX - x), static_cast<float>(targetY - y));
    item->m_vel.SetLength(kMinThrowSpeed + g_random.frand(kThrowSpeedRange));
    TheWorld()->AddObject(item);
}
