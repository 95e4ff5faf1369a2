/*
 * Tests how committed construction orders are carried out in a world stepped by hand: the rates at
 * which rooms, patrols and clones hand out cells, material ordering, payments under an order's
 * label, demolition, perimeter paving, sounds, cloning, cancelling, hiring and dismantling. Each
 * test proposes through the construction system, commits with CommitProposal, then advances frames
 * with Seconds or Update and checks the work queue, supply chain, finance system or rooms.
 * Table-driven tests call MakeWorld for every case so that one case leaves nothing behind for the
 * next. Sound checks need StartSounds first, and TearDown stops that system before the fixture's
 * own teardown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "build_order_fixture.h"
#include "sound/sound_fixture.h"
#include "world/room.h"
#include "world/work/supply_chain.h"

// Committed orders carried out: their hand-out rates, orders, payments,
// rooms, patrols, clones, staff, dismantling and cancelling.
namespace
{

// Facing toward positive y, used for chairs, doors and the dismantle order.
const Vector2 kFacingDown(0.0f, 1.0f);

class BuildJobsTest : public BuildOrderFixture
{
protected:
    // A sound system exists only after StartSounds, so tests that never call it skip the stop.
    void TearDown() override
    {
        if (g_soundSystem)
            m_sound.Stop();
        BuildOrderFixture::TearDown();
    }

    // A recording sound system that knows the events the orders play.
    void StartSounds()
    {
        m_sound.Start(&m_game);
        // The blueprints are cleared and replaced with the design below, so the only events known
        // are the three it names, each playing this one sample.
        m_sound.m_samples->AddSample("beep", 1, 1000, 1000);
        g_soundSystem->GetBlueprints().ClearAll();
        ReadDesign(g_soundSystem->GetBlueprints(),
                   "OBJECT _Construction\n EVENT OrderRoom\n  SOUNDNAME beep\n END\nEND\n"
                   "OBJECT _Deployment\n EVENT PatrolSet\n  SOUNDNAME beep\n END\n"
                   " EVENT PatrolClear\n  SOUNDNAME beep\n END\nEND\n");
    }
    // Counts instances of an event given as "object event" that were started with an empty object
    // id.
    static int Played(const char* event) { return g_soundSystem->NumInstances(SoundObjectId(), event); }

    // Objects and staff are weighed in the frame after they are proposed.
    void Weigh() { Construction().Update(0.0f); }

    // Sets the material of every cell in the w x h rectangle whose top left is (x, y).
    void SetCells(int x, int y, int w, int h, int material)
    {
        for (int i = x; i < x + w; ++i)
        {
            for (int j = y; j < y + h; ++j)
                SetMaterial(i, j, material);
        }
    }

    // Returns -1 when the cell's room index resolves to no room.
    int RoomTypeAt(int x, int y)
    {
        const Room* room = m_world->GetRoom(m_world->GetCell(x, y)->m_room);
        return room ? room->m_roomType : -1;
    }

    TestGame m_game;
    RecordingSoundSystem m_sound;
};

// Floors, walls and objects are timed with the system's own tests.
TEST_F(BuildJobsTest, RoomsPatrolsAndClonesHandOutTheirCellsAtTheirRatesOfRealTime)
{
    struct Case
    {
        const char* name;
        std::function<void()> propose;
        // Cells handed out in the frame of the commit, and the seconds
        // within which the last one goes.
        int atCommit;
        float secondsForAll;
    };
    // Worked rates at 32 frames a second: 100 cells at 200 a second take 0.5 s, 40 at 40 a second
    // take 1.0 s, and 36 at 100 a second need 0.36 s, which rounds up to the next whole frame at
    // 0.375 s.
    const Case cases[] = {
        {"100 room cells at 200 a second",
         [this] { Construction().Propose_Room(MaterialLibrary::ZoneYard, 2, 2, 10, 10); }, 4, 0.5f},
        {"40 patrol cells at 40 a second", [this] { Construction().Propose_SetPatrol(2, 2, 10, 4); }, 0, 1.0f},
        {"36 cloned cells at 100 a second",
         [this] {
             Construction().Propose_SetCloneZone(2, 2, 6, 6);
             Construction().Propose_Clone(12, 2);
         },
         2, 0.375f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(kMapW, kMapH);
        c.propose();
        const ConstructionJob* job = CommitProposal();
        ASSERT_NE(job, nullptr);
        // m_counter holds the cells already handed out in the commit's own frame.
        EXPECT_EQ(job->m_counter, c.atCommit);
        constexpr float kEarly = 0.25f;
        // Seconds rounds to whole frames, for example 0.5 - 0.25 gives 8 frames and 0.375 - 0.25
        // gives 4.
        Seconds(c.secondsForAll - kEarly);
        ASSERT_TRUE(IsAlive(job));
        EXPECT_GT(job->m_cells.Size(), 0) << "not all handed out a quarter second early";
        Seconds(kEarly);
        // The job may already be gone, or may still be listed with no cells left.
        EXPECT_TRUE(!IsAlive(job) || job->m_cells.Size() == 0);
    }
}

TEST_F(BuildJobsTest, EachCellThatFindsNoMaterialOrdersOneUnlessTerrainIsImmediate)
{
    for (bool immediate : {false, true})
    {
        SCOPED_TRACE(immediate ? "immediate terrain" : "terrain built by workmen");
        MakeWorld(kMapW, kMapH);
        // Immediate terrain still queues one construct job per cell, but orders no bricks.
        m_world->m_immediateTerrain = immediate;
        Construction().Propose_Construction(kBrickWall, 5, 5, 2, 1);
        ASSERT_NE(CommitProposal(), nullptr);
        Seconds(0.5f);
        EXPECT_EQ(CountQueued(kConstruct), 2);
        const Supplychain& supply = *m_world->m_supplyChain;
        // Two bricks, one for each cell of the 2 x 1 wall.
        EXPECT_EQ(supply.m_order.m_counts[WorldObject::TypeBrick], immediate ? 0 : 2);
        EXPECT_EQ(supply.CountAvailableObjects(WorldObject::TypeBrick), 0) << "ordered bricks are spoken for";
    }
}

TEST_F(BuildJobsTest, OrdersPayTheirCostOnceWhenHandedOutUnderTheirName)
{
    struct Case
    {
        const char* name;
        std::function<void()> propose;
        // Empty for orders that cost nothing.
        std::string label;
    };
    const Case cases[] = {
        {"floor", [this] { Construction().Propose_Construction(kFloor, 5, 5, 3, 1); }, "ConcreteFloor"},
        {"chairs",
         [this] {
             Construction().Propose_PlaceObject(WorldObject::TypeChair, 5, 5, 3, 1, kFacingDown);
             Weigh();
         },
         "Chair"},
        {"room", [this] { Construction().Propose_Room(MaterialLibrary::ZoneYard, 5, 5, 3, 1); }, ""},
        {"clone",
         [this] {
             SetCells(5, 5, 2, 1, kFloor);
             Construction().Propose_SetCloneZone(5, 5, 2, 1);
             Construction().Propose_Clone(10, 5);
         },
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(kMapW, kMapH);
        c.propose();
        const int cost = Construction().m_proposal.m_cost;
        // An order costs money exactly when it records a payment label; rooms and clones are free.
        EXPECT_EQ(cost < 0, !c.label.empty());
        const ConstructionJob* job = CommitProposal();
        ASSERT_NE(job, nullptr);
        Seconds(1.0f);
        EXPECT_FALSE(IsAlive(job));
        const FinanceSystem& finance = *m_world->m_financeSystem;
        // The balance moves by the cost once, with at most one recent entry.
        EXPECT_EQ(finance.m_balance, FinanceSystem::StartingBalance + cost);
        EXPECT_EQ(finance.m_recent.size(), c.label.empty() ? 0u : 1u);
        EXPECT_EQ(Payments(c.label, cost), c.label.empty() ? 0 : 1);
    }
}

TEST_F(BuildJobsTest, DemolitionThrowsAwayWhatStandsThereAndTakesCellsOutOfTheirRooms)
{
    // Indoors: bare ground under a bed, and a floor in a storeroom.
    m_world->GetCell(5, 5)->m_indoor = true;
    const WorldObject* bed = Place(WorldObject::TypeBed, 5.5f, 6.0f);
    m_world->GetCell(8, 5)->m_indoor = true;
    SetMaterial(8, 5, kFloor);
    MaterialLibrary::ApplyZone(8, 5, MaterialLibrary::ZoneStorage, true);
    ASSERT_EQ(RoomTypeAt(8, 5), MaterialLibrary::ZoneStorage);

    // A 4 x 1 strip covering cells 5 to 8 of row 5, over both prepared cells.
    Construction().Propose_Construction(MaterialLibrary::MaterialDemolish, 5, 5, 4, 1);
    ASSERT_NE(CommitProposal(), nullptr);
    Seconds(0.5f);
    // -1 means no construction job is queued at that cell.
    EXPECT_EQ(QueuedMaterial(5, 5), -1) << "bare ground is not demolished";
    EXPECT_NE(Queue().LookupJob(bed->m_id, WorkQueueItem::TypeDumpObject), nullptr);
    EXPECT_EQ(QueuedMaterial(8, 5), MaterialLibrary::MaterialDemolish);
    // The storeroom cell no longer belongs to any room once demolition is handed out.
    EXPECT_EQ(RoomTypeAt(8, 5), -1);
}

TEST_F(BuildJobsTest, APerimeterWallPavesTheBareGroundAroundItThatHasNoJob)
{
    // A grass job already queued at (11, 11) must survive the paving.
    Queue().Request_Construction(11, 11, MaterialLibrary::MaterialGrass);
    SetMaterial(9, 9, kFloor);
    // A single wall cell at (10, 10); the loop below checks it and its eight neighbours.
    Construction().Propose_Construction(MaterialLibrary::MaterialPerimeterWall, 10, 10, 1, 1);
    ASSERT_NE(CommitProposal(), nullptr);
    Seconds(0.5f);

    for (int dx = -1; dx <= 1; ++dx)
    {
        for (int dy = -1; dy <= 1; ++dy)
        {
            const int x = 10 + dx;
            const int y = 10 + dy;
            int expected = MaterialLibrary::MaterialPavingStone;
            if (dx == 0 && dy == 0)
                expected = MaterialLibrary::MaterialPerimeterWall;
            else if (x == 11 && y == 11)
                expected = MaterialLibrary::MaterialGrass;  // its own job stands
            else if (x == 9 && y == 9)
                expected = -1;  // not bare ground
            EXPECT_EQ(QueuedMaterial(x, y), expected) << x << ", " << y;
        }
    }
}

TEST_F(BuildJobsTest, RoomCellsSoundEachAndPatrolsEveryEighthCell)
{
    StartSounds();
    struct Case
    {
        const char* name;
        std::function<void()> propose;
        const char* event;
        int played;
    };
    const Case cases[] = {
        {"a room of 10 cells", [this] { Construction().Propose_Room(MaterialLibrary::ZoneYard, 5, 5, 10, 1); },
         "_Construction OrderRoom", 10},
        {"a patrol of 10 cells", [this] { Construction().Propose_SetPatrol(5, 8, 10, 1); }, "_Deployment PatrolSet",
         2},
    };
    // The world is not rebuilt between cases, so the room on row 5 is still there for the check
    // after the loop.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.propose();
        ASSERT_NE(CommitProposal(), nullptr);
        Seconds(1.0f);
        // A 10-cell patrol sounds on cells 0 and 8 only, which gives the expected 2.
        EXPECT_EQ(Played(c.event), c.played);
    }
    for (int x = 5; x < 15; ++x)
        EXPECT_EQ(RoomTypeAt(x, 5), MaterialLibrary::ZoneYard) << x;
}

TEST_F(BuildJobsTest, AClonedZoneCopiesMaterialsRoomsAndEachObjectOnce)
{
    // A 5 x 3 zone of floor with a yard along its middle row, a table four
    // cells long on its top row and a workman standing in it.
    SetCells(3, 3, 5, 3, kFloor);
    for (int x = 3; x < 8; ++x)
        MaterialLibrary::ApplyZone(x, 4, MaterialLibrary::ZoneYard, true);
    Place(WorldObject::TypeTable, 5.0f, 3.5f);
    Place(WorldObject::TypeEntityWorkman, 4.5f, 5.5f);
    // One destination is free, the other has a table where the copy would go.
    Place(WorldObject::TypeTable, 17.0f, 10.5f);
    Construction().Propose_SetCloneZone(3, 3, 5, 3);

    // Both clones are committed from the same zone, which stays set between commits.
    for (const WorldPosition at : {WorldPosition(15, 3), WorldPosition(15, 10)})
    {
        Construction().Propose_Clone(at.x, at.y);
        ASSERT_NE(CommitProposal(), nullptr);
    }
    Seconds(1.0f);

    // The free copy at (15, 3) spans columns 15 to 19 and rows 3 to 5, like the 5 x 3 source.
    for (int x = 15; x < 20; ++x)
    {
        for (int y = 3; y < 6; ++y)
            EXPECT_EQ(QueuedMaterial(x, y), kFloor) << x << ", " << y;
        EXPECT_EQ(RoomTypeAt(x, 4), MaterialLibrary::ZoneYard) << x;
        // The source's top row had no room, so neither does the copy's.
        EXPECT_EQ(RoomTypeAt(x, 3), -1) << x;
    }
    EXPECT_NE(Queue().LookupJob(15, 3, kInstall, WorldObject::TypeTable), nullptr);
    // The table sits at offset (2, 0.5) in the zone, so its copy at (15, 10) would land at (17.0,
    // 10.5), where a table already stands; only the (15, 3) copy is queued.
    EXPECT_EQ(CountQueued(kInstall), 1) << "the table once, not where one stands, and no workman";
    EXPECT_EQ(m_world->m_supplyChain->m_order.CountTotalItems(), 0) << "cloning orders nothing";
    EXPECT_EQ(m_world->m_financeSystem->m_balance, FinanceSystem::StartingBalance);
}

TEST_F(BuildJobsTest, ACloneLoadedWithoutItsZoneEndsWithoutCopying)
{
    SetCells(3, 3, 2, 2, kFloor);
    Construction().Propose_SetCloneZone(3, 3, 2, 2);
    Construction().Propose_Clone(15, 3);
    // The zone is not saved: a loaded game has none.
    Construction().m_cloneX = -1;
    Construction().m_cloneY = -1;
    const ConstructionJob* job = CommitProposal();
    ASSERT_NE(job, nullptr);
    Seconds(0.5f);
    EXPECT_FALSE(IsAlive(job));
    // Nothing at all is queued: no materials, rooms or objects.
    EXPECT_EQ(Queue().Size(), 0);
}

TEST_F(BuildJobsTest, CancellingFoundationsTakesTheirPendingWorkWhileShownJobsGoOnTheirOwn)
{
    struct Case
    {
        const char* name;
        int x;
        int y;
        int w;
        int h;
        // An object being installed on the first cell of the order.
        bool installing;
        bool cancelsFoundations;
    };
    const Case cases[] = {
        {"a click inside", 12, 11, 1, 1, false, true},
        {"a rectangle round them", 9, 9, 8, 6, false, true},
        {"a click on an object being installed", 12, 11, 1, 1, true, false},
        {"a rectangle over part of them", 12, 11, 2, 2, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(kMapW, kMapH);
        Construction().Propose_Construction(kBuilding, 10, 10, 6, 4);
        const ConstructionJob* foundations = CommitProposal();
        ASSERT_NE(foundations, nullptr);
        Seconds(1.0f);
        // Finishing the corner's construct job leaves (10, 10) built as frame, which cancelling
        // must not undo.
        Queue().NotifyFinished(Queue().LookupJob(10, 10, kConstruct, -1)->m_id);
        if (c.installing)
            Queue().Request_PlaceObject(c.x, c.y, kFacingDown, WorldObject::TypeChair);
        // The renderer showed every job this frame.
        for (int i = 0; i < Queue().Size(); ++i)
            Queue().GetJob(i)->m_rendered = true;
        const int queued = CountQueued(kConstruct);

        Construction().Propose_Cancel(c.x, c.y, c.w, c.h);
        ASSERT_NE(CommitProposal(), nullptr);
        // Cancelled in the frame of the click.
        EXPECT_EQ(foundations->m_status == ConstructionJob::StatusCancelled, c.cancelsFoundations);
        // When the foundations survive, the cancel removes only the rectangle's own jobs: 1 for
        // the click and 4 for the 2 x 2.
        EXPECT_EQ(CountQueued(kConstruct), c.cancelsFoundations ? 0 : queued - c.w * c.h);
        EXPECT_EQ(CountQueued(kInstall), 0);
        EXPECT_EQ(Material(10, 10), MaterialLibrary::MaterialBuildingFrame) << "built cells stay";
        // Cancelled foundations are removed from the job list on the next frame.
        Construction().Update(kFrameSeconds);
        EXPECT_EQ(IsAlive(foundations), !c.cancelsFoundations);
    }
}

TEST_F(BuildJobsTest, AHiredGuardStandsInTheWorldAtOnceAndIsPaidFor)
{
    // Today's grant pays the guard's wages.
    m_world->m_financeSystem->m_today.m_amounts[FinanceReport::CategoryFederalGrant] = FinanceSystem::FederalGrant;
    constexpr int kGuard = WorldObject::TypeEntityGuard;
    Construction().Propose_HireStaff(kGuard, 10, 12);
    Weigh();
    // The cost is known only after Weigh has run on the proposal.
    const int cost = Construction().m_proposal.m_cost;
    ASSERT_LT(cost, 0);
    const ConstructionJob* job = CommitProposal();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->m_status, ConstructionJob::StatusFinished);
    // Counts guards standing in cell (10, 12), skipping list slots that are not valid.
    int standing = 0;
    for (int i = 0; i < m_world->m_objects.Size(); ++i)
    {
        const WorldObject* object = m_world->m_objects.ValidIndex(i) ? m_world->m_objects[i] : nullptr;
        standing += object && object->m_type == kGuard && static_cast<int>(object->m_pos.x) == 10 &&
                    static_cast<int>(object->m_pos.y) == 12;
    }
    EXPECT_EQ(standing, 1);
    const std::string label = MaterialLibrary::GetObject(kGuard).m_name;
    EXPECT_EQ(Payments(label, cost), 1);
    // One more frame removes the finished job without paying for the guard a second time.
    Construction().Update(kFrameSeconds);
    EXPECT_FALSE(IsAlive(job));
    EXPECT_EQ(Payments(label, cost), 1) << "paid once";
}

TEST_F(BuildJobsTest, ADismantleOrderQueuesTheObjectsOfItsCell)
{
    const WorldObject* bed = Place(WorldObject::TypeBed, 5.5f, 6.0f);
    Construction().Propose_PlaceObject(WorldObject::TypeDismantleObject, 5, 5, 1, 1, kFacingDown);
    Weigh();
    // The dismantle order finishes at commit and queues a dismantle job for the bed standing in
    // its cell.
    const ConstructionJob* job = CommitProposal();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->m_status, ConstructionJob::StatusFinished);
    EXPECT_NE(Queue().LookupJob(bed->m_id, WorkQueueItem::TypeDismantleObject), nullptr);
}

}  // namespace
