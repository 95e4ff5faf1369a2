/*
 * Drives the construction system through a fixture world. Proposals made by the Propose_ calls are
 * weighed either at once or on the next Update. Commit turns a valid proposal into a job in
 * m_jobs, and Update hands that job's cells out to the work queue at the job's speed. Write and
 * Read carry the jobs, the planning grid and the clock through a Directory section, and the later
 * cases feed Read damaged sections to pin down what it drops, cuts or logs. Many cases reach into
 * fields such as m_jobs, m_status and m_timer directly, so they depend on those fields keeping
 * their meaning.
 */
#include <gtest/gtest.h>

#include <string>

#include "construction_fixture.h"
#include "sound/sound_fixture.h"
#include "tosser/directory.h"
#include "world/build_modes.h"

// Build orders from proposal to job, their frame step, blocked areas and saving.
namespace
{

using Modes = BuildModes::Mode;
constexpr int kFloor = MaterialLibrary::MaterialConcreteFloor;
constexpr int kBrickWall = MaterialLibrary::MaterialBrickWall;
constexpr int kConstruct = WorkQueueItem::TypeConstruct;

// Adds two helpers that build state as a save would hold it, without going through proposals and
// commits.
class ConstructionSystemTest : public ConstructionFixture
{
protected:
    // The system's save section read back into a fresh system of this world.
    std::unique_ptr<ConstructionSystem> SavedAndRead(ConstructionSystem& system)
    {
        // Initialise must run before Read so that the loaded system has a grid of this map's size;
        // the damaged-save cases rely on that size to decide what lies off the map.
        Directory section;
        system.Write(&section);
        auto loaded = std::make_unique<ConstructionSystem>();
        loaded->Initialise(kMapW, kMapH);
        loaded->Read(&section);
        return loaded;
    }

    // A committed job running in its hand-out, as a save holds it.
    ConstructionJob* AddRunningJob(int x, int y, int cells, float timer, int counter)
    {
        // The cells run along row y from x, one per cell, so a job of 3 cells at (5, 6) holds (5,
        // 6), (6, 6) and (7, 6). A speed of 60 matches the floor that small orders get. Once
        // appended, the job belongs to m_jobs, which later cases free with EmptyAndDelete.
        auto* job = new ConstructionJob(Modes::ModeConstruction, kFloor, x, y, cells, 1);
        for (int i = 0; i < cells; ++i)
            job->m_cells.PutDataAtEnd(WorldPosition(x + i, y));
        job->m_status = ConstructionJob::StatusRunning;
        job->m_timer = timer;
        job->m_counter = counter;
        job->m_speed = 60.0f;
        Construction().m_jobs.PutDataAtEnd(job);
        return job;
    }
};

TEST_F(ConstructionSystemTest, AnUnchangedDragIsEvaluatedOnceAndAChangedOneAgain)
{
    ConstructionJob& proposal = Construction().m_proposal;
    EXPECT_EQ(proposal.m_type, ConstructionSystem::TypeNone) << "no proposal before the first drag";

    // The first drag fills the proposal and weighs it in the same call.
    Construction().Propose_Construction(kFloor, 5, 5, 3, 3);
    ASSERT_EQ(proposal.m_status, ConstructionJob::StatusValid);
    // A status the system never sets marks the proposal, so a second weighing would overwrite it
    // and show up here.
    constexpr int kUnweighed = 99;
    proposal.m_status = kUnweighed;
    Construction().Propose_Construction(kFloor, 5, 5, 3, 3);
    EXPECT_EQ(proposal.m_status, kUnweighed) << "the same order is not weighed again";

    // Moving x by one makes a different order, so it is weighed again and becomes valid again.
    Construction().Propose_Construction(kFloor, 6, 5, 3, 3);
    EXPECT_EQ(proposal.m_posX, 6);
    EXPECT_EQ(proposal.m_status, ConstructionJob::StatusValid);

    // Objects and staff wait for the next frame to be weighed.
    Construction().Propose_PlaceObject(WorldObject::TypeBed, 8, 8, 1, 1, Vector2(0.0f, 1.0f));
    EXPECT_EQ(proposal.m_status, ConstructionJob::StatusNew);
    Construction().Update(kFrameSeconds);
    EXPECT_EQ(proposal.m_status, ConstructionJob::StatusValid);
    Construction().Propose_HireStaff(WorldObject::TypeEntityWorkman, 9, 9);
    EXPECT_EQ(proposal.m_status, ConstructionJob::StatusNew);
    Construction().Update(kFrameSeconds);
    // Only the fact that the frame weighed the hire is checked, not whether it was accepted.
    EXPECT_NE(proposal.m_status, ConstructionJob::StatusNew);
}

TEST_F(ConstructionSystemTest, ACommitMakesOneJobAndASecondCommitNothing)
{
    Construction().Propose_Construction(kFloor, 5, 5, 3, 3);
    Construction().Commit();
    ASSERT_EQ(Construction().m_jobs.Size(), 1);
    EXPECT_TRUE(Construction().m_jobs[0]->IsSameJob(ConstructionJob(Modes::ModeConstruction, kFloor, 5, 5, 3, 3)));
    // Committing empties the proposal, which is why the second Commit below finds nothing to turn
    // into a job.
    EXPECT_EQ(Construction().m_proposal.m_type, ConstructionSystem::TypeNone);

    Construction().Commit();
    EXPECT_EQ(Construction().m_jobs.Size(), 1);

    // Clear drops a proposal so that it cannot be committed.
    Construction().Propose_Construction(kFloor, 10, 5, 3, 3);
    // After Clear the proposal has type none, so Commit has nothing to add and the count stays at
    // 1.
    Construction().Clear();
    Construction().Commit();
    EXPECT_EQ(Construction().m_jobs.Size(), 1);
}

TEST_F(ConstructionSystemTest, OnlyBlockedAndUnaffordableRefusalsSoundOrderFailed)
{
    TestGame game;
    RecordingSoundSystem sound;
    sound.Start(&game);
    sound.m_samples->AddSample("beep", 1, 1000, 1000);
    // Only this design's OrderFailed event has a sound, so the instance count below counts
    // refusals alone.
    g_soundSystem->GetBlueprints().ClearAll();
    ReadDesign(g_soundSystem->GetBlueprints(), "OBJECT _Construction\n EVENT OrderFailed\n  SOUNDNAME beep\n END\nEND\n");

    struct Case
    {
        int status;
        bool sounds;
    };
    // Two of the five statuses sound, so played ends at 2; all of them leave the job list empty
    // and the proposal pending.
    const Case cases[] = {
        {ConstructionJob::StatusBlocked, true},
        {ConstructionJob::StatusNothingToDo, false},
        {ConstructionJob::StatusCantAffordUpkeep, false},
        {ConstructionJob::StatusCantAfford, true},
        {ConstructionJob::StatusOneAdministratorMax, false},
    };
    int played = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        // A mode without orders keeps the status it is given when weighed again.
        Construction().m_proposal = ConstructionJob(Modes::ModeOverlays, 0, 5, 5, 1, 1);
        Construction().m_proposal.m_status = c.status;
        Construction().Commit();
        EXPECT_EQ(Construction().m_jobs.Size(), 0);
        EXPECT_EQ(Construction().m_proposal.m_status, c.status) << "a refused order stays pending";
        if (c.sounds)
            ++played;
        // NumInstances counts every play so far, so the expected value is a running total across
        // cases rather than a per-case count.
        EXPECT_EQ(g_soundSystem->NumInstances(SoundObjectId(), "_Construction OrderFailed"), played);
    }
    sound.Stop();
}

TEST_F(ConstructionSystemTest, SpeedIsTheRectanglesCellsAtLeastSixtyAndHalvedForWalls)
{
    struct Case
    {
        int material;
        int w;
        int h;
        float speed;
    };
    // The speed is the cell count w times h, raised to at least 60 and halved for walls: 10 x 10
    // gives 100, 3 x 3 gives 9 and is raised to 60, a 3 x 3 wall gives 30, 20 x 10 gives 200 and a
    // 20 x 10 wall gives 100.
    const Case cases[] = {
        {kFloor, 10, 10, 100.0f},
        {kFloor, 3, 3, 60.0f},
        {kBrickWall, 3, 3, 30.0f},
        {kFloor, 20, 10, 200.0f},
        {kBrickWall, 20, 10, 100.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " of " + std::to_string(c.material));
        Construction().Propose_Construction(c.material, 5, 5, c.w, c.h);
        EXPECT_EQ(Construction().m_proposal.m_speed, c.speed);
    }
}

TEST_F(ConstructionSystemTest, OrdersHandOutTheirCellsAtTheirRateOfRealSeconds)
{
    struct Case
    {
        const char* name;
        int mode;
        int material;
        int w;
        int h;
        int jobType;
        // Handed out in the commit frame, one second later, two seconds later.
        int atCommit;
        int afterOneSecond;
        int afterTwoSeconds;
    };
    // Floors go at their speed from 0.02 s before the commit, walls at half
    // of it; objects at 25 a second from 0.05 s before.
    const Case cases[] = {
        {"floor", Modes::ModeConstruction, kFloor, 20, 10, kConstruct, 4, 200, 200},
        {"wall", Modes::ModeConstruction, kBrickWall, 20, 10, kConstruct, 2, 102, 200},
        {"cables", Modes::ModeObjects, WorldObject::TypeElectricalCable, 30, 1, WorkQueueItem::TypeInstallObject, 1,
         26, 30},
    };
    // Traced: a floor at 200 a second over 0.02 s gives 4 at the commit. A wall at 100 gives 2,
    // then 102 after 1.02 s. Cables at 25 a second give 1.25, so 1, then 26.25, so 26. Each total
    // then stops at its cell count, 200 or 30.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so the queue count starts from zero.
        MakeWorld(kMapW, kMapH);
        if (c.mode == Modes::ModeObjects)
            Construction().Propose_PlaceObject(c.material, 5, 5, c.w, c.h, Vector2(0.0f, 1.0f));
        else
            Construction().Propose_Construction(c.material, 5, 5, c.w, c.h);
        Construction().Update(kFrameSeconds);
        Construction().Commit();
        // Within one cell: a rate times a time of the clock lands on a whole number.
        EXPECT_NEAR(CountQueued(c.jobType), c.atCommit, 1);
        Seconds(1.0f);
        EXPECT_NEAR(CountQueued(c.jobType), c.afterOneSecond, 1);
        Seconds(1.0f);
        // By two seconds every order has run out of cells, so the count is exact.
        EXPECT_EQ(CountQueued(c.jobType), c.afterTwoSeconds);
    }
}

TEST_F(ConstructionSystemTest, FinishedAndCancelledJobsGoInTheNextFrameEvenWhilePaused)
{
    // Both end states are removed by a zero-length Update, which shows that removal does not wait
    // for time to pass.
    for (int status : {ConstructionJob::StatusFinished, ConstructionJob::StatusCancelled})
    {
        auto* job = new ConstructionJob(Modes::ModeFoundations, 1, 5, 5, 4, 4);
        job->m_status = status;
        Construction().m_jobs.PutDataAtEnd(job);
    }
    // A job whose type has no update stays for ever.
    Construction().m_jobs.PutDataAtEnd(new ConstructionJob(Modes::ModeOverlays, 0, 5, 5, 1, 1));
    Construction().Update(0.0f);
    ASSERT_EQ(Construction().m_jobs.Size(), 1);
    EXPECT_EQ(Construction().m_jobs[0]->m_type, Modes::ModeOverlays);
}

TEST_F(ConstructionSystemTest, BlockedAreasFollowTheLastSizeTheSystemWasGiven)
{
    // A system sized for a small map, then for a larger one whose road runs
    // through columns 24 to 28.
    ConstructionSystem system;
    // Initialising twice checks that the second size replaces the first: cells on the small map's
    // edge, such as x 19 or y 15, are no longer blocked.
    MakeWorld(20, 16);
    system.Initialise(20, 16);
    MakeWorld(kMapW, kMapH);
    m_world->m_originW = 35;
    system.Initialise(kMapW, kMapH);
    SetMaterial(12, 12, MaterialLibrary::MaterialWater);

    struct Case
    {
        int x;
        int y;
        bool blocked;
    };
    const Case cases[] = {
        {0, 10, true},   {10, 0, true},   {39, 10, true},  {10, 29, true},  // the outer ring
        {24, 12, true},  {28, 12, true},  {23, 12, false}, {29, 12, false},  // the road's five columns
        {12, 12, true},  {13, 12, false},                                    // water
        {19, 10, false}, {10, 15, false},                                    // the small map's edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(system.IsBlockedArea(c.x, c.y), c.blocked) << c.x << ", " << c.y;
    EXPECT_EQ(system.m_blockedAreas.Size(), 5);
    // The ring cases put the map at 40 by 30, so (39, 29) is its last cell and one column past it
    // there is no planning entry.
    EXPECT_EQ(system.LookupPlanningJob(39, 29)->m_material, PlanningJob::NoPlan);
    EXPECT_EQ(system.LookupPlanningJob(40, 29), nullptr);
}

TEST_F(ConstructionSystemTest, ASaveKeepsJobsTheirCellsAndProgressPlansAndTheClock)
{
    // Update advances the system clock to 7.5, which the save must carry.
    Construction().Update(7.5f);
    ConstructionJob* job = AddRunningJob(5, 5, 6, 6.25f, 2);
    // Removing the first cell leaves (6, 5) to (10, 5), the 5 cells checked after loading.
    job->m_cells.RemoveData(0);
    job->m_blockedCells.PutDataAtEnd(WorldPosition(4, 5));
    job->m_cost = -30;
    job->m_orientation = Vector2(1.0f, 0.0f);
    // A second job with hidden and secondary counters set, so fields other than the running job's
    // fields are covered too.
    auto* foundations = new ConstructionJob(Modes::ModeFoundations, 1, 10, 10, 6, 4);
    foundations->m_status = ConstructionJob::StatusFinishing;
    foundations->m_hidden = true;
    foundations->m_counter2 = 3;
    foundations->m_counter3 = -1;
    Construction().m_jobs.PutDataAtEnd(foundations);
    // TypeCancel has no mode name, so it is saved and read back by number.
    auto* cancel = new ConstructionJob(ConstructionSystem::TypeCancel, 0, 2, 2, 3, 3);
    Construction().m_jobs.PutDataAtEnd(cancel);
    Construction().LookupPlanningJob(3, 4)->m_material = MaterialLibrary::MaterialConcreteWall;
    Construction().LookupPlanningJob(3, 4)->m_revealTime = 9.0f;
    Construction().Propose_Construction(kFloor, 20, 20, 2, 2);
    // Neither the proposal nor the clone zone is saved: the loaded system has no proposal and a
    // clone x of -1.
    Construction().Propose_SetCloneZone(1, 1, 3, 3);

    std::unique_ptr<ConstructionSystem> loaded = SavedAndRead(Construction());
    EXPECT_FLOAT_EQ(loaded->m_clock, 7.5f);
    ASSERT_EQ(loaded->m_jobs.Size(), 3);
    const ConstructionJob& running = *loaded->m_jobs[0];
    EXPECT_TRUE(running.IsSameJob(*job));
    EXPECT_EQ(running.m_status, ConstructionJob::StatusRunning);
    EXPECT_EQ(running.m_cost, -30);
    EXPECT_FLOAT_EQ(running.m_timer, 6.25f);
    EXPECT_EQ(running.m_counter, 2);
    EXPECT_FLOAT_EQ(running.m_speed, 60.0f);
    ASSERT_EQ(running.m_cells.Size(), 5);
    EXPECT_EQ(running.m_cells[0], WorldPosition(6, 5));
    EXPECT_EQ(running.m_cells[4], WorldPosition(10, 5));
    EXPECT_EQ(running.m_blockedCells.Size(), 0) << "rejected cells are only drawn";
    const ConstructionJob& building = *loaded->m_jobs[1];
    EXPECT_EQ(building.m_type, Modes::ModeFoundations);
    EXPECT_EQ(building.m_status, ConstructionJob::StatusFinishing);
    EXPECT_TRUE(building.m_hidden);
    EXPECT_EQ(building.m_counter2, 3);
    EXPECT_EQ(building.m_counter3, -1);
    EXPECT_EQ(loaded->m_jobs[2]->m_type, ConstructionSystem::TypeCancel) << "types without a mode name go by number";

    EXPECT_EQ(loaded->LookupPlanningJob(3, 4)->m_material, MaterialLibrary::MaterialConcreteWall);
    EXPECT_EQ(loaded->LookupPlanningJob(3, 4)->m_revealTime, -1.0f) << "loaded plans show at once";
    EXPECT_EQ(loaded->LookupPlanningJob(4, 3)->m_material, PlanningJob::NoPlan);
    EXPECT_EQ(loaded->m_proposal.m_type, ConstructionSystem::TypeNone);
    EXPECT_EQ(loaded->m_cloneX, -1);
}

TEST_F(ConstructionSystemTest, AClocklessSaveMovesItsTimersOntoTheNewClock)
{
    // Saved after 500 s of play: the later job's stage began at 499.5 s.
    AddRunningJob(5, 5, 100, 499.5f, 30);
    AddRunningJob(5, 7, 100, 498.0f, 90);
    Directory section;
    Construction().Write(&section);
    // Deleting the Clock entry mimics a save that has no clock.
    section.RemoveData("Clock");

    ConstructionSystem loaded;
    loaded.Initialise(kMapW, kMapH);
    // The new clock reads 2.0 before Read, so the loaded timers are moved onto it: 499.5, the
    // latest, becomes 2.0, and 498.0, 1.5 s earlier, becomes 0.5.
    loaded.Update(2.0f);
    loaded.Read(&section);
    ASSERT_EQ(loaded.m_jobs.Size(), 2);
    EXPECT_FLOAT_EQ(loaded.m_clock, 2.0f);
    EXPECT_FLOAT_EQ(loaded.m_jobs[0]->m_timer, 2.0f) << "the latest stage is taken to have begun at the save";
    EXPECT_FLOAT_EQ(loaded.m_jobs[1]->m_timer, 0.5f) << "the jobs keep their distance";
}

TEST_F(ConstructionSystemTest, DamagedSavesLoseTheJobsOffTheMapWithALogLine)
{
    struct Case
    {
        const char* name;
        int type;
        int x;
        int y;
        int w;
        int h;
        bool kept;
        // The rectangle as loaded.
        int keptX;
        int keptW;
    };
    // On a 40 by 30 map, zero or negative sizes and rectangles wholly off the map are dropped. A
    // rectangle partly off is cut: x -2 wide 5 becomes x 0 wide 3, and x 36 wide 2000000000
    // becomes wide 4. The clone case at 37 wide 6 keeps its size, and the staff job keeps its -1
    // sizes.
    const Case cases[] = {
        {"foundations 0 wide", Modes::ModeFoundations, 5, 5, 0, 4, false, 0, 0},
        {"floor -3 high", Modes::ModeConstruction, 5, 5, 3, -3, false, 0, 0},
        {"room off the map", Modes::ModeDesignation, 45, 5, 3, 3, false, 0, 0},
        {"cancel left of the map", ConstructionSystem::TypeCancel, -9, 5, 4, 3, false, 0, 0},
        {"foundations reaching off", Modes::ModeFoundations, 36, 5, 2000000000, 4, true, 36, 4},
        {"cancel from left of the map", ConstructionSystem::TypeCancel, -2, 5, 5, 3, true, 0, 3},
        {"clone reaching off", Modes::ModeClone, 37, 5, 6, 6, true, 37, 6},
        {"staff on a cell", Modes::ModeStaff, 8, 8, -1, -1, true, 8, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* job = new ConstructionJob(c.type, 0, c.x, c.y, c.w, c.h);
        job->m_status = ConstructionJob::StatusRunning;
        // One cell left of the map, one on it, and one far below it, so each kept job should end
        // up with only (6, 6).
        for (const WorldPosition& cell : {WorldPosition(-1, 5), WorldPosition(6, 6), WorldPosition(6, 300)})
            job->m_cells.PutDataAtEnd(cell);
        Construction().m_jobs.PutDataAtEnd(job);

        testing::internal::CaptureStderr();
        std::unique_ptr<ConstructionSystem> loaded = SavedAndRead(Construction());
        const std::string log = testing::internal::GetCapturedStderr();
        // Emptying the live system after the save means the next case saves only its own job.
        Construction().m_jobs.EmptyAndDelete();

        ASSERT_EQ(loaded->m_jobs.Size(), c.kept ? 1 : 0);
        EXPECT_EQ(log.find("dropping a job") != std::string::npos, !c.kept) << log;
        if (!c.kept)
            continue;
        // Each cell and each rectangle taken off the map says so.
        EXPECT_NE(log.find("ERROR : dropping the cell (-1, 5) "), std::string::npos) << log;
        EXPECT_NE(log.find("ERROR : dropping the cell (6, 300) "), std::string::npos) << log;
        EXPECT_EQ(log.find("dropping the cell (6, 6) "), std::string::npos) << log;
        // A cut is expected exactly when the loaded x or width differs from the saved one.
        const bool cut = c.keptX != c.x || c.keptW != c.w;
        EXPECT_EQ(log.find("ERROR : cutting a job") != std::string::npos, cut) << log;
        const ConstructionJob& kept = *loaded->m_jobs[0];
        EXPECT_EQ(kept.m_posX, c.keptX);
        EXPECT_EQ(kept.m_sizeX, c.keptW);
        ASSERT_EQ(kept.m_cells.Size(), 1) << "cells off the map are skipped";
        EXPECT_EQ(kept.m_cells[0], WorldPosition(6, 6));
        // What is left runs without reaching off the map.
        for (int frame = 0; frame < 10; ++frame)
            loaded->Update(0.5f);
    }
}

TEST_F(ConstructionSystemTest, DamagedSavesLoseTheJobsWithNegativeProgressWithALogLine)
{
    // Only this job survives: the counters -1000000 and -1 are negative, and each of those jobs is
    // dropped with its value in the log.
    AddRunningJob(5, 5, 4, 0.0f, 1);
    auto* foundations = new ConstructionJob(Modes::ModeFoundations, 1, 10, 10, 6, 4);
    foundations->m_status = ConstructionJob::StatusRunning;
    foundations->m_counter = -1000000;
    Construction().m_jobs.PutDataAtEnd(foundations);
    AddRunningJob(5, 8, 4, 0.0f, -1);

    testing::internal::CaptureStderr();
    std::unique_ptr<ConstructionSystem> loaded = SavedAndRead(Construction());
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(loaded->m_jobs.Size(), 1);
    EXPECT_EQ(loaded->m_jobs[0]->m_posY, 5);
    EXPECT_NE(log.find("negative progress -1000000"), std::string::npos) << log;
    // The newline stops the match on -1 from also succeeding as a prefix of the -1000000 line.
    EXPECT_NE(log.find("negative progress -1\n"), std::string::npos) << log;
}

TEST_F(ConstructionSystemTest, DamagedJobListsKeepWhatCanBeRead)
{
    Directory section;
    Directory* jobs = section.AddDirectory("Jobs");
    // A size far beyond the entries, an entry missing and one repeated.
    jobs->CreateData("Size", 2000000000);
    // Index 1 is absent and index 2 appears twice with the same x of 7; Read keeps the entries at
    // 0 and 2 and ignores the size.
    for (int index : {0, 2, 2})
    {
        Directory* entry = jobs->AddDirectory(Directory::ElementName(index));
        entry->CreateData("Type", std::string("Construction"));
        entry->CreateData("PosX", 5 + index);
        entry->CreateData("PosY", 5);
        entry->CreateData("SizeX", 1);
        entry->CreateData("SizeY", 1);
    }
    // A directory that is not named as an element is ignored.
    jobs->AddDirectory("Stray");
    Directory* plans = section.AddDirectory("PlanningJobs");
    // x -1 and x 70 lie off the map, so only the plan at (3, 3) is read.
    for (int x : {-1, 3, 70})
    {
        Directory* plan = plans->AddDirectory("Job");
        plan->CreateData("x", x);
        plan->CreateData("y", 3);
        plan->CreateData("Mat", MaterialLibrary::MaterialConcreteWall);
    }
    // An entry named Plan, with no y, is not read as a plan, so (4, 3) stays without one.
    plans->AddDirectory("Plan")->CreateData("x", 4);

    Construction().Read(&section);
    ASSERT_EQ(Construction().m_jobs.Size(), 2);
    EXPECT_EQ(Construction().m_jobs[0]->m_posX, 5);
    EXPECT_EQ(Construction().m_jobs[1]->m_posX, 7);
    EXPECT_EQ(Construction().m_jobs[1]->m_type, Modes::ModeConstruction);
    EXPECT_EQ(Construction().LookupPlanningJob(3, 3)->m_material, MaterialLibrary::MaterialConcreteWall);
    EXPECT_EQ(Construction().LookupPlanningJob(4, 3)->m_material, PlanningJob::NoPlan);
}

TEST_F(ConstructionSystemTest, AMapResizedAroundItsSaveMovesTheJobsWithTheirCells)
{
    AddRunningJob(5, 6, 3, 0.0f, 0);
    Directory root;
    m_world->Write(&root);
    // The map grows by 10 each way with the old area placed 4 across and 2 down, so the job at (5,
    // 6) moves to (9, 8) and its third cell, (7, 6), moves to (11, 8).
    World::ResizedSavedWorld(&root, kMapW + 10, kMapH + 10, 4, 2);
    Directory* job = root.GetDirectory("Construction/Jobs/" + Directory::ElementName(0));
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->GetDataInt("PosX"), 9);
    EXPECT_EQ(job->GetDataInt("PosY"), 8);
    Directory* lastCell = job->GetDirectory(Directory::ElementName(2));
    ASSERT_NE(lastCell, nullptr);
    EXPECT_EQ(lastCell->GetDataInt("x"), 11);
    EXPECT_EQ(lastCell->GetDataInt("y"), 8);
}

TEST_F(ConstructionSystemTest, AnOrderSavedInTheMiddleOfItsHandOutGoesOnWithinASecondOfLoading)
{
    Construction().Propose_Construction(kFloor, 5, 5, 20, 10);
    Construction().Commit();
    Seconds(0.5f);
    const int before = CountQueued(kConstruct);
    // Half a second in, some but not all of the 200 cells have been handed out.
    ASSERT_GT(before, 50);
    ASSERT_LT(before, 200);
    // Much real time passed before the save.
    Construction().m_clock += 3600.0f;
    Construction().m_jobs[0]->m_timer += 3600.0f;

    // The clock and the job timer were both moved by the same hour, so their difference still
    // places the job partway through its hand-out; after loading, the count neither jumps nor
    // restarts.
    Reload();
    EXPECT_EQ(CountQueued(kConstruct), before);
    ASSERT_EQ(Construction().m_jobs.Size(), 1);
    Seconds(1.0f);
    EXPECT_EQ(CountQueued(kConstruct), 200);
    // Once all cells are out, the job is paid for and removed within the same second.
    EXPECT_EQ(Construction().m_jobs.Size(), 0) << "handed out, paid for and gone";
}

}  // namespace
