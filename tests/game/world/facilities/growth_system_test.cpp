/*
 * Drives the GrowthSystem directly in a NavigationFixture world. Sweep moves m_timeIndex forward
 * by game minutes and then calls Update with zero dt, so all progress comes from the clock: the
 * sweep cursor moves one row of kWidth cells per minute. The tests cover the wear rate, holding
 * swept cells at 70 when decay is off, which cells earn cleaning jobs in the WorkQueue, dropping
 * jobs that no longer fit, the job quota per janitor, follow-up jobs when one finishes, and thrown
 * contraband. "Inside the doors" is read from the escape map, which Secure writes straight into
 * instead of computing it.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "navigation_fixture.h"
#include "world/equipment.h"
#include "world/facilities/growth_system.h"
#include "world/security/escape_map.h"
#include "world/work/supply_chain.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"

namespace
{
using Library = MaterialLibrary;

class GrowthSystemTest : public NavigationFixture
{
protected:
    GrowthSystem& Growth() { return *m_world->m_growthSystem; }
    WorkQueue& Queue() { return *m_world->m_workQueue; }
    WorldCell* Cell(int x, int y) { return m_world->GetCell(x, y); }

    // The clock moves on by that many game minutes and the sweep follows.
    void Sweep(double minutes)
    {
        // Only the time index moves the sweep; the zero dt passed to Update adds nothing.
        m_world->m_timeIndex += minutes;
        Growth().Update(0.0f);
    }

    int CountJobs(int type) { return Queue().CountJobs(type, false, false); }

    // A cell inside the prison's doors, as the escape map would find it.
    void Secure(int x, int y) { *m_world->m_escapeMap->GetValue(x, y) = EscapeMapCell{12.0f, 1}; }

    // A floor cell of a room, inside the doors, at the condition.
    void WornFloor(int x, int y, float condition, bool indoor)
    {
        SetMaterial(x, y, Library::MaterialConcreteFloor);
        Cell(x, y)->m_indoor = indoor;
        Cell(x, y)->m_condition = condition;
        Secure(x, y);
    }
};

TEST_F(GrowthSystemTest, OneGameMinuteSweepsOneRowAndTheFirstUpdateStartsLevelWithTheClock)
{
    m_world->m_enabledDecay = true;
    // Before any sweep, the cursor equals DefaultTimeIndex × kWidth: it counts cells swept since
    // time zero, one row per minute.
    EXPECT_EQ(Growth().m_cursor, static_cast<int64_t>(World::DefaultTimeIndex * kWidth));

    // A quarter of a minute after a load the sweep does a quarter of a row,
    // however long the world ran before.
    m_world->m_timeIndex = 100000.0;
    // Initialise brings the cursor level with the new time index, so the 100000 earlier minutes
    // are not swept all at once.
    Growth().Initialise();
    int64_t start = Growth().m_cursor;
    Sweep(0.25);
    // A quarter of a minute covers kWidth / 4 cells.
    EXPECT_EQ(Growth().m_cursor - start, kWidth / 4);

    auto conditions = [&] {
        std::vector<float> all;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                all.push_back(Cell(x, y)->m_condition);
        return all;
    };
    std::vector<float> before = conditions();
    // Clears the renderer marks so that only the marks made by the next sweep are seen.
    m_world->ClearScratched();
    start = Growth().m_cursor;
    Sweep(1.0);
    EXPECT_EQ(Growth().m_cursor - start, kWidth);
    std::vector<float> after = conditions();
    int worn = 0;
    for (size_t i = 0; i < before.size(); ++i)
    {
        if (after[i] < before[i])
            ++worn;
        // Only a change of band marks the cell for the renderer.
        bool bandChanged = static_cast<int>(after[i] / 10.0f) != static_cast<int>(before[i] / 10.0f);
        EXPECT_EQ(m_world->IsScratched(static_cast<int>(i) % kWidth, static_cast<int>(i) / kWidth), bandChanged)
            << "cell " << i;
    }
    // One minute sweeps one row, and every cell in it loses condition, so exactly kWidth cells are
    // worn.
    EXPECT_EQ(worn, kWidth);
}

TEST_F(GrowthSystemTest, ADayWearsTheGroundByAboutTwentyFivePoints)
{
    m_world->m_enabledDecay = true;
    // A single 1440-minute sweep. The mean loss from DefaultCondition over the whole map must be
    // 25 ± 3.
    Sweep(1440.0);
    double total = 0.0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            total += WorldCell::DefaultCondition - Cell(x, y)->m_condition;
    EXPECT_NEAR(total / (kWidth * kHeight), 25.0, 3.0);
}

TEST_F(GrowthSystemTest, WithoutDecayEverySweptCellIsHeldAtSeventyAndWaterIsLeftAlone)
{
    // Floors at 95, 85 and 75 sit in bands 9, 8 and 7. All are pulled to 70, so 85 crosses a band
    // and is marked, while 75 stays in band 7 and is not.
    WornFloor(4, 4, 95.0f, true);
    WornFloor(5, 4, 85.0f, true);
    WornFloor(6, 4, 75.0f, true);
    // The water cell keeps its condition of 10, and the cleaning job already requested for it
    // survives the sweep.
    SetMaterial(7, 4, Library::MaterialWater);
    Cell(7, 4)->m_condition = 10.0f;
    Cell(7, 4)->m_indoor = true;
    Secure(7, 4);
    Queue().Request_ImproveCell(7, 4);
    m_world->ClearScratched();

    // kHeight minutes sweep every row once.
    Sweep(kHeight);
    EXPECT_EQ(Cell(4, 4)->m_condition, 70.0f);
    EXPECT_EQ(Cell(6, 4)->m_condition, 70.0f);
    EXPECT_TRUE(m_world->IsScratched(5, 4));
    EXPECT_FALSE(m_world->IsScratched(6, 4));
    EXPECT_EQ(Cell(7, 4)->m_condition, 10.0f);
    EXPECT_NE(Queue().LookupJob(7, 4, WorkQueueItem::TypeImproveCellIndoor, -1), nullptr);
}

TEST_F(GrowthSystemTest, OnlyWornFloorInsideTheDoorsIsWorthCleaning)
{
    enum Spoil
    {
        Nothing,
        GoodEnough,
        OpenDirt,
        BurntFloor,
        WallMaterial,
        OutsideEveryDoor,
        NoWayOut,
        BlockingObject
    };
    const struct
    {
        const char* what;
        int x, y;
        Spoil spoil;
        bool requested;
    } cases[] = {
        {"worn floor", 5, 5, Nothing, true},
        {"good enough", 5, 5, GoodEnough, false},
        {"map border", 0, 5, Nothing, false},
        {"far border", 5, kHeight - 1, Nothing, false},
        {"open dirt", 5, 5, OpenDirt, false},
        {"burnt floor", 5, 5, BurntFloor, false},
        {"wall", 5, 5, WallMaterial, false},
        {"outside every door", 5, 5, OutsideEveryDoor, false},
        {"no way out at all", 5, 5, NoWayOut, false},
        {"under jail bars", 5, 5, BlockingObject, false},
    };
    for (const auto& c : cases)
    {
        // Each case gets a fresh world, so jobs from earlier cases do not carry over.
        MakeWorld(kWidth, kHeight);
        // Condition 30 counts as worn. GoodEnough raises it to 50, which no longer earns a job.
        WornFloor(c.x, c.y, 30.0f, true);
        EscapeMapCell* escape = m_world->m_escapeMap->GetValue(c.x, c.y);
        switch (c.spoil)
        {
            case Nothing: break;
            case GoodEnough: Cell(c.x, c.y)->m_condition = 50.0f; break;
            case OpenDirt: SetMaterial(c.x, c.y, Library::MaterialDirt); break;
            case BurntFloor: SetMaterial(c.x, c.y, Library::MaterialBurntFloor); break;
            case WallMaterial: Wall(c.x, c.y); break;
            case OutsideEveryDoor: escape->m_doors = 0; break;
            case NoWayOut: escape->m_distance = FLT_MAX; break;
            case BlockingObject: Place(WorldObject::TypeJailBars, c.x + 0.5f, c.y + 0.5f); break;
        }
        // The return value says whether a job was requested, and it must agree with the number of
        // indoor jobs: one or none.
        EXPECT_EQ(Growth().ConsiderImprovingCell(c.x, c.y, GrowthSystem::SweepThreshold), c.requested) << c.what;
        EXPECT_EQ(CountJobs(WorkQueueItem::TypeImproveCellIndoor), c.requested ? 1 : 0) << c.what;
    }

    // Dirt inside a room is cleaned; outdoors the job is the gardeners'.
    MakeWorld(kWidth, kHeight);
    WornFloor(5, 5, 30.0f, false);
    SetMaterial(5, 5, Library::MaterialDirt);
    // The 2 by 2 yard zone takes in cell (5, 5). Outdoor dirt there earns an outdoor job rather
    // than an indoor one.
    CreateZone(4, 4, 2, 2, -1, -1, Library::ZoneYard);
    EXPECT_TRUE(Growth().ConsiderImprovingCell(5, 5, GrowthSystem::SweepThreshold));
    EXPECT_EQ(CountJobs(WorkQueueItem::TypeImproveCellOutdoor), 1);
}

TEST_F(GrowthSystemTest, TheSweepDropsCleaningJobsThatNoLongerFitTheirCell)
{
    WornFloor(3, 3, 30.0f, true);
    WornFloor(4, 3, 30.0f, false);
    WornFloor(5, 3, 30.0f, true);
    for (int x = 3; x <= 5; ++x)
        Queue().Request_ImproveCell(x, 3);
    // The roof comes off one, the other gets one, and a bed covers the third.
    Cell(3, 3)->m_indoor = false;
    Cell(4, 3)->m_indoor = true;
    Place(WorldObject::TypeJailBars, 5.5f, 3.5f);
    for (int x = 3; x <= 5; ++x)
        Cell(x, 3)->m_condition = 90.0f;

    // One full sweep must drop all three jobs.
    Sweep(kHeight);
    EXPECT_EQ(CountJobs(WorkQueueItem::TypeImproveCellIndoor), 0);
    EXPECT_EQ(CountJobs(WorkQueueItem::TypeImproveCellOutdoor), 0);
}

TEST_F(GrowthSystemTest, AWalledRoomBehindADoorGetsTenJobsPerJanitorAndNoneOutside)
{
    MakeWorld(40, 30);
    m_world->m_enabledDecay = true;
    // A 12 x 12 room of 100 floor cells, walled, with one door on its east side.
    WallBox(5, 5, 16, 16);
    SetMaterial(16, 10, Library::MaterialConcreteFloor);
    Place(WorldObject::TypeDoor, 16.5f, 10.5f);
    for (int y = 0; y < 30; ++y)
    {
        for (int x = 0; x < 40; ++x)
        {
            // The interior runs over x and y from 6 to 15, which is 10 × 10 = 100 cells.
            bool inside = x > 5 && x < 16 && y > 5 && y < 16;
            if (inside)
            {
                SetMaterial(x, y, Library::MaterialConcreteFloor);
                Cell(x, y)->m_indoor = true;
            }
            else if (!Library::IsWall(Cell(x, y)->m_material))
            {
                // Paved ground outside is worth cleaning but lies beyond every door.
                SetMaterial(x, y, Library::MaterialConcreteFloor);
            }
            // Every cell, inside and out, starts at 40, well within wear.
            Cell(x, y)->m_condition = 40.0f;
        }
    }
    // The door's own cell is neither in nor out: kept out of the count.
    Cell(16, 10)->m_condition = 100.0f;
    // Sectors are rebuilt and the escape map is relaxed for 40 passes, so distances and door
    // counts spread out from the door before anything is judged secure.
    RebuildSectors();
    EscapeMap& escape = *m_world->m_escapeMap;
    for (int pass = 0; pass < 40; ++pass)
        escape.Update();
    ASSERT_TRUE(escape.IsSecure(10, 10));
    ASSERT_GE(escape.GetValue(10, 10)->m_doors, 1);

    auto countIndoor = [&] { return CountJobs(WorkQueueItem::TypeImproveCellIndoor); };
    // Initialise levels the cursor with the clock. The 30 minutes that follow sweep 30 rows, which
    // covers the whole room.
    Growth().Initialise();
    Sweep(30.0);
    // With no janitor on site, one janitor's quota of 10 applies. Three janitors raise the cap to
    // 30, even though 100 cells are worn.
    EXPECT_EQ(countIndoor(), 10) << "no janitor: one janitor's worth";
    EXPECT_EQ(CountJobs(WorkQueueItem::TypeImproveCellOutdoor), 0) << "outside every door";

    m_world->m_supplyChain->m_onSite[WorldObject::TypeEntityJanitor] = 3;
    Sweep(30.0);
    EXPECT_EQ(countIndoor(), 30);
    // Every queued job lies inside the room's interior; none is on the paved ground outside.
    for (int i = 0; i < Queue().Size(); ++i)
    {
        const WorkQueueItem* job = Queue().GetJob(i);
        EXPECT_TRUE(job->m_cellX > 5 && job->m_cellX < 16 && job->m_cellY > 5 && job->m_cellY < 16)
            << job->m_cellX << "," << job->m_cellY;
    }

    // A janitor in the room takes one of the jobs and mops the floor clean.
    auto* janitor = dynamic_cast<Entity*>(Place(WorldObject::TypeEntityJanitor, 10.5f, 10.5f));
    ASSERT_NE(janitor, nullptr);
    // The janitor picks up one of the queued jobs. The loop then performs it in 0.1 s frames, up
    // to 3000 of them, running routes each frame, until the job id goes back to -1.
    ASSERT_TRUE(janitor->SearchForJob());
    const WorkQueueItem* job = Queue().LookupJob(janitor->m_jobId);
    ASSERT_NE(job, nullptr);
    WorldCell* mopped = Cell(job->m_cellX, job->m_cellY);
    ASSERT_LT(mopped->m_condition, 50.0f);
    for (int frame = 0; frame < 3000 && janitor->m_jobId != -1; ++frame)
    {
        janitor->PerformJob(0.1f);
        RunRoutes();
    }
    EXPECT_EQ(janitor->m_jobId, -1);
    EXPECT_GT(mopped->m_condition, 90.0f);
}

TEST_F(GrowthSystemTest, AFinishedCleaningJobAsksForFourOfItsNeighboursWhileTheyAreBelowEighty)
{
    const struct
    {
        float neighbours;
        int newJobs;
    } cases[] = {{30.0f, 4}, {54.9f, 4}, {55.0f, 0}};
    for (const auto& c : cases)
    {
        MakeWorld(kWidth, kHeight);
        // A 3 by 3 worn block around (5, 5) gives the finished cell eight worn neighbours, yet
        // only four jobs are asked for.
        for (int y = 4; y <= 6; ++y)
            for (int x = 4; x <= 6; ++x)
                WornFloor(x, y, c.neighbours, true);
        Queue().Request_ImproveCell(5, 5);
        ASSERT_EQ(Queue().Size(), 1);
        // Finishing the job sets the cell to 100 and asks for jobs on its neighbours.
        Queue().NotifyFinished(Queue().GetJob(0)->m_id);
        EXPECT_EQ(Cell(5, 5)->m_condition, 100.0f);
        EXPECT_EQ(CountJobs(WorkQueueItem::TypeImproveCellIndoor), c.newJobs) << c.neighbours;
    }
}

TEST_F(GrowthSystemTest, ThrownContrabandFliesTowardItsTarget)
{
    // Thrown from (2, 2) towards (12, 2), which lies due east. So the item flies with zero y
    // velocity and an x velocity between 1 and 5.
    Growth().GenerateThrownContraband(2, 2, 12, 2);
    LList<ObjectId> items;
    m_world->GetObjectsInZone(0, 0, kWidth, kHeight, items, WorldObject::TypeEquipment);
    ASSERT_EQ(items.Size(), 1);
    auto* item = dynamic_cast<Equipment*>(m_world->GetObject(items[0]));
    ASSERT_NE(item, nullptr);
    // The thrown item is one of four contraband kinds.
    EXPECT_TRUE(item->m_equipmentType == Library::EquipmentBooze || item->m_equipmentType == Library::EquipmentDrugs ||
                item->m_equipmentType == Library::EquipmentMobilePhone ||
                item->m_equipmentType == Library::EquipmentPoison);
    EXPECT_GT(item->m_vel.x, 1.0f - 1e-4f);
    EXPECT_LT(item->m_vel.x, 5.0f);
    EXPECT_EQ(item->m_vel.y, 0.0f);
}

}  // namespace
