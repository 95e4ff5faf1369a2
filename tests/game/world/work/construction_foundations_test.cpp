#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "build_order_fixture.h"
#include "world/build_modes.h"
#include "world/stack.h"

// Buildings from foundations: their evaluation, frame passes, entrances and finishing.
namespace
{

using Modes = BuildModes::Mode;
constexpr int kFrameMaterial = MaterialLibrary::MaterialBuildingFrame;
constexpr const char* kFoundationsLabel = "Building Foundations";

class FoundationsTest : public BuildOrderFixture
{
protected:
    // Foundations proposed and committed over the rectangle; the job made.
    ConstructionJob* OrderBuilding(int x, int y, int w, int h)
    {
        Construction().Propose_Construction(kBuilding, x, y, w, h);
        EXPECT_EQ(Construction().m_proposal.m_status, ConstructionJob::StatusValid);
        return CommitProposal();
    }

    // Quarter seconds of frames, with everything queued built after each;
    // false when the job still stands after the seconds.
    bool BuildUntilDone(const ConstructionJob* job, float seconds)
    {
        for (float spent = 0.0f; spent < seconds; spent += 0.25f)
        {
            Seconds(0.25f);
            BuildQueued();
            if (!IsAlive(job))
                return true;
        }
        return false;
    }

    void SetIndoor(int x, int y, int w, int h)
    {
        for (int i = x; i < x + w; ++i)
        {
            for (int j = y; j < y + h; ++j)
                m_world->GetCell(i, j)->m_indoor = true;
        }
    }
    WorldObject* PlaceDoor(int x, int y) { return Place(WorldObject::TypeDoor, x + 0.5f, y + 0.5f); }
};

TEST_F(FoundationsTest, AProposalIsRefusedWhenAnyCellIsBlockedOrNothingOfItIsOutdoors)
{
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        int x;
        int y;
        int w;
        int h;
        int status;
        int cells;
        int rejected;
    };
    const Case cases[] = {
        {"open ground", [] {}, 10, 10, 6, 4, ConstructionJob::StatusValid, 24, 0},
        {"over the map's edge", [] {}, 0, 10, 3, 2, ConstructionJob::StatusBlocked, 4, 2},
        {"partly off the map", [] {}, -3, 10, 5, 2, ConstructionJob::StatusBlocked, 2, 2},
        {"over foundations", [this] { OrderBuilding(12, 12, 3, 3); }, 10, 10, 6, 4,
         ConstructionJob::StatusBlocked, 18, 6},
        {"inside a building", [this] { SetIndoor(10, 10, 6, 4); }, 10, 10, 6, 4,
         ConstructionJob::StatusBlocked, 24, 0},
        {"half inside a building", [this] { SetIndoor(10, 10, 3, 4); }, 10, 10, 6, 4,
         ConstructionJob::StatusValid, 24, 0},
        {"with an empty purse", [this] { m_world->m_financeSystem->m_balance = 0; }, 10, 10, 6, 4,
         ConstructionJob::StatusValid, 24, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(kMapW, kMapH);
        c.prepare();
        Construction().Propose_Construction(kBuilding, c.x, c.y, c.w, c.h);
        const ConstructionJob& proposal = Construction().m_proposal;
        EXPECT_EQ(proposal.m_type, Modes::ModeFoundations);
        EXPECT_EQ(proposal.m_status, c.status);
        EXPECT_EQ(proposal.m_cost, -10 * c.w * c.h);
        EXPECT_EQ(proposal.m_cells.Size(), c.cells);
        EXPECT_EQ(proposal.m_blockedCells.Size(), c.rejected);
    }
}

TEST_F(FoundationsTest, TheFirstPassLaysFrameLinesInEqualPartsAndFloorBetween)
{
    struct Case
    {
        int w;
        int h;
        // Frame lines every so many columns and rows from the top left.
        int spacingX;
        int spacingY;
    };
    const Case cases[] = {
        {20, 10, 5, 12},  // six-wide parts along the longer side, spread over four
        {14, 20, 7, 5},   // twelve-wide across a tall one, spread over two
        {26, 27, 9, 6},   // eight would leave a two-cell strip, so nine
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        MakeWorld(kMapW, kMapH);
        constexpr int kLeft = 1;
        constexpr int kTop = 1;
        const ConstructionJob* job = OrderBuilding(kLeft, kTop, c.w, c.h);
        ASSERT_NE(job, nullptr);
        // The whole rectangle is passed within a second.
        Seconds(1.0f + kFrameSeconds);
        EXPECT_TRUE(job->m_hidden) << "the first pass left work to do";
        EXPECT_EQ(job->m_status, ConstructionJob::StatusRunning);
        EXPECT_EQ(Payments(kFoundationsLabel, -10 * c.w * c.h), 1);

        int wrong = 0;
        for (int dx = 0; dx < c.w; ++dx)
        {
            for (int dy = 0; dy < c.h; ++dy)
            {
                const bool border = dx == 0 || dy == 0 || dx == c.w - 1 || dy == c.h - 1;
                const bool line = dx % c.spacingX == 0 || dy % c.spacingY == 0;
                const int expected = border || line ? kFrameMaterial : kFloor;
                if (QueuedMaterial(kLeft + dx, kTop + dy) != expected && ++wrong <= 3)
                    ADD_FAILURE() << "cell offset " << dx << ", " << dy << " queued "
                                  << QueuedMaterial(kLeft + dx, kTop + dy);
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(CountQueued(kConstruct), c.w * c.h);
    }
}

TEST_F(FoundationsTest, EntrancesAreBorderCellsWithADoorOrAFloorBeyondAndPlannedOnesCountOne)
{
    // A 6 x 4 building at (10, 10); its neighbours are set up around it.
    constexpr int kX = 10;
    constexpr int kY = 10;
    constexpr int kW = 6;
    constexpr int kH = 4;
    PlaceDoor(10, 11);
    PlaceDoor(10, 10);
    m_world->GetCell(9, 12)->m_indoor = true;
    SetMaterial(9, 12, kFloor);
    m_world->GetCell(16, 12)->m_indoor = true;
    SetMaterial(16, 12, kBrickWall);
    Queue().Request_PlaceObject(15, 11, Vector2(0.0f, 1.0f), WorldObject::TypeDoor);
    // Foundations above the top edge: one has found its entrance, one not.
    auto* entered = new ConstructionJob(Modes::ModeFoundations, kBuilding, 11, 7, 2, 3);
    entered->m_counter3 = -1;
    Construction().m_jobs.PutDataAtEnd(entered);
    Construction().m_jobs.PutDataAtEnd(new ConstructionJob(Modes::ModeFoundations, kBuilding, 13, 7, 2, 3));

    struct Case
    {
        const char* name;
        int x;
        int y;
        // The rectangle checked.
        int left;
        int top;
        int w;
        int h;
        int expected;
    };
    const Case cases[] = {
        {"inside", 12, 11, kX, kY, kW, kH, 0},
        {"a door on the edge", 10, 11, kX, kY, kW, kH, 2},
        {"a door in the corner", 10, 10, kX, kY, kW, kH, 0},
        {"a floor indoors beyond", 10, 12, kX, kY, kW, kH, 2},
        {"a wall indoors beyond", 15, 12, kX, kY, kW, kH, 0},
        {"a door being installed", 15, 11, kX, kY, kW, kH, 1},
        {"foundations beyond that found an entrance", 12, 10, kX, kY, kW, kH, 1},
        {"foundations beyond still without", 13, 10, kX, kY, kW, kH, 0},
        {"plain ground beyond", 12, 13, kX, kY, kW, kH, 0},
        {"a strip one wide", 20, 12, 20, 10, 1, 5, 2},
        {"a strip one high", 22, 20, 20, 20, 5, 1, 2},
        {"beside a strip", 21, 12, 20, 10, 1, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Construction().IsEntrance(c.x, c.y, c.left, c.top, c.w, c.h), c.expected) << c.name;
}

TEST_F(FoundationsTest, ABuildingWithoutAnEntranceKeepsPassingAndPaysOnlyOnce)
{
    const ConstructionJob* job = OrderBuilding(10, 10, 6, 4);
    EXPECT_FALSE(BuildUntilDone(job, 6.0f));
    EXPECT_EQ(job->m_status, ConstructionJob::StatusRunning);
    EXPECT_EQ(job->m_counter3, 0) << "the building shows that it wants an entrance";
    EXPECT_EQ(Payments(kFoundationsLabel, -240), 1);
    EXPECT_EQ(m_world->m_financeSystem->m_balance, FinanceSystem::StartingBalance - 240);
    EXPECT_EQ(job->m_cost, 0);
    EXPECT_EQ(Material(12, 11), kFloor) << "the frame and floor are all built";
    EXPECT_EQ(Material(13, 11), kFrameMaterial);

    // A door being installed on the edge is an entrance to come, not one yet.
    const int install = Queue().Request_PlaceObject(10, 11, Vector2(1.0f, 0.0f), WorldObject::TypeDoor);
    EXPECT_FALSE(BuildUntilDone(job, 3.0f));
    EXPECT_NE(job->m_counter3, 0);

    Queue().NotifyFinished(install);
    EXPECT_TRUE(BuildUntilDone(job, 6.0f));
    EXPECT_EQ(Payments(kFoundationsLabel, -240), 1);
}

TEST_F(FoundationsTest, AFinishedBuildingIsWalledFlooredLitAndIndoors)
{
    // 12 x 6 at (10, 10): a door on the left edge, a wall inside, a wall on
    // the top edge and a light already near (16, 12) but not (12, 12) or (20, 12).
    constexpr int kX = 10;
    constexpr int kY = 10;
    constexpr int kW = 12;
    constexpr int kH = 6;
    PlaceDoor(kX, 12);
    SetMaterial(14, 12, kBrickWall);
    SetMaterial(15, kY, MaterialLibrary::MaterialConcreteWall);
    Place(WorldObject::TypeLight, 16.5f, 14.5f);
    const ConstructionJob* job = OrderBuilding(kX, kY, kW, kH);
    ASSERT_TRUE(BuildUntilDone(job, 10.0f));

    for (int x = kX; x < kX + kW; ++x)
    {
        for (int y = kY; y < kY + kH; ++y)
        {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            const bool border = x == kX || y == kY || x == kX + kW - 1 || y == kY + kH - 1;
            int expected = border ? kBrickWall : kFloor;
            if (x == kX && y == 12)
                expected = kFloor;  // the door's cell
            if (x == 15 && y == kY)
                expected = MaterialLibrary::MaterialConcreteWall;  // a wall on the edge stays
            EXPECT_EQ(Material(x, y), expected);
            EXPECT_TRUE(Indoor(x, y));
        }
    }
    EXPECT_FALSE(Indoor(kX - 1, 12));
    // Lights on every fourth cell of the floor, but not next to the one there.
    for (const WorldPosition cell : {WorldPosition(12, 12), WorldPosition(20, 12)})
        EXPECT_NE(Queue().LookupJob(cell.x, cell.y, kInstall, WorldObject::TypeLight), nullptr) << cell.x;
    EXPECT_EQ(CountQueued(kInstall), 2);
    EXPECT_EQ(Payments(kFoundationsLabel, -10 * kW * kH), 1);
}

TEST_F(FoundationsTest, FoundationsBesideAnotherBuildingEnterThroughItOnceItStands)
{
    // The left one has a door; the right one only its neighbour.
    PlaceDoor(10, 11);
    const ConstructionJob* left = OrderBuilding(10, 10, 6, 4);
    const ConstructionJob* right = OrderBuilding(16, 10, 6, 4);
    ASSERT_TRUE(BuildUntilDone(left, 10.0f));
    EXPECT_TRUE(IsAlive(right)) << "the right one waits for the left one to stand";
    EXPECT_NE(right->m_counter3, 0);
    ASSERT_TRUE(BuildUntilDone(right, 10.0f));
    // One building: the cells where they meet became floor.
    EXPECT_EQ(Material(15, 11), kFloor);
    EXPECT_EQ(Material(16, 11), kFloor);
    EXPECT_EQ(Material(21, 11), kBrickWall);
    EXPECT_TRUE(Indoor(21, 13));
}

TEST_F(FoundationsTest, FoundationsFromDamagedOrOldSavesEndOrFindTheirEntrance)
{
    PlaceDoor(10, 11);
    // No width: nothing to divide the passes by.
    auto* flat = new ConstructionJob(Modes::ModeFoundations, kBuilding, 5, 5, 0, 4);
    flat->m_status = ConstructionJob::StatusRunning;
    // Waiting for an entrance, with its check far behind the clock.
    auto* waiting = new ConstructionJob(Modes::ModeFoundations, kBuilding, 10, 10, 6, 4);
    waiting->m_status = ConstructionJob::StatusAwaitingEntrance;
    waiting->m_timer = -1.0e9f;
    // A pass begun long before the clock, at a damaged speed.
    auto* hurried = new ConstructionJob(Modes::ModeFoundations, kBuilding, 20, 20, 3, 3);
    hurried->m_status = ConstructionJob::StatusRunning;
    hurried->m_timer = -1.0e30f;
    hurried->m_speed = 1.0e30f;
    for (ConstructionJob* job : {flat, waiting, hurried})
        Construction().m_jobs.PutDataAtEnd(job);

    Seconds(0.25f);
    EXPECT_FALSE(IsAlive(flat));
    EXPECT_EQ(waiting->m_status, ConstructionJob::StatusFinishing);
    EXPECT_EQ(hurried->m_counter, 0) << "one whole pass and no more in a frame";
    EXPECT_EQ(CountQueued(kConstruct), 9);
}

TEST_F(FoundationsTest, AWorkmanBuildsASmallBuildingFromThePilesOnSite)
{
    // A 6 x 4 building with steel and concrete piles beside it, the game at speed 1.
    constexpr int kX = 10;
    constexpr int kY = 10;
    constexpr int kW = 6;
    constexpr int kH = 4;
    constexpr int kDoorY = 11;
    for (int i = 0; i < 2; ++i)
    {
        for (int type : {WorldObject::TypeSteel, WorldObject::TypeConcrete})
        {
            const float y = type == WorldObject::TypeSteel ? 16.5f : 17.5f;
            auto* pile = dynamic_cast<Stack*>(Place(WorldObject::TypeStack, 5.5f + i, y));
            ASSERT_NE(pile, nullptr);
            pile->m_contents = type;
            pile->m_quantity = 15;
        }
    }
    const Entity* workman = Person(WorldObject::TypeEntityWorkman, 6.5f, 12.5f);
    ASSERT_NE(workman, nullptr);
    m_world->m_gameSpeed = 1.0f;
    // No autosave in the middle.
    m_app.m_autosaveTime = std::numeric_limits<double>::infinity();
    const ConstructionJob* job = OrderBuilding(kX, kY, kW, kH);

    // Three game hours of frames of a tenth of a game minute. The door goes
    // in on the left edge once the frame stands and the workman is out of
    // its way, as the player would put it there: doors open for nobody yet.
    constexpr float kAppFrame = 0.1f;
    constexpr int kThreeHours = static_cast<int>(3 * 60 / kAppFrame);
    bool door = false;
    for (int frame = 0; frame < kThreeHours && IsAlive(job); ++frame)
    {
        m_app.UpdateFrame(kAppFrame);
        const bool inDoorway =
            static_cast<int>(workman->m_pos.x) == kX && static_cast<int>(workman->m_pos.y) == kDoorY;
        if (!door && CountQueued(kConstruct) == 0 && Material(kX, kDoorY) == kFrameMaterial && !inDoorway)
            door = PlaceDoor(kX, kDoorY) != nullptr;
    }
    ASSERT_FALSE(IsAlive(job)) << "still building after three game hours";

    for (int x = kX; x < kX + kW; ++x)
    {
        for (int y = kY; y < kY + kH; ++y)
        {
            const bool border = x == kX || y == kY || x == kX + kW - 1 || y == kY + kH - 1;
            const bool doorway = x == kX && y == kDoorY;
            EXPECT_EQ(Material(x, y), border && !doorway ? kBrickWall : kFloor) << x << ", " << y;
            EXPECT_TRUE(Indoor(x, y)) << x << ", " << y;
        }
    }
    EXPECT_EQ(Payments(kFoundationsLabel, -240), 1);
}

}  // namespace
