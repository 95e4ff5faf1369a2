#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "app.h"
#include "math/random.h"
#include "world/material_library.h"
#include "world/people/intake_system.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/work/supply_chain.h"
#include "world/world.h"

namespace
{

constexpr uint64_t kSeed = 28002;
constexpr float kFrame = 0.1f;
constexpr int kFramesPerMinute = 10;
// A new map's Deliveries room: its east column this far from the east edge
// of the map, eight rows from the row above the middle.
constexpr int kDeliveriesEast = 13;
constexpr int kDeliveriesFirstRow = -1;
constexpr int kDeliveriesRows = 8;
constexpr double kFirstIntake = 1919.0;

class PrisonerArrivalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_random.Seed(kSeed);
        m_app.NewMap(1);
        m_app.m_world->GenerateNewWorld(kSeed);
        // Neither the new prison's own deliveries nor its automatic orders
        // queue on the road ahead of the prisoners' truck: nobody is there to
        // unload them.
        m_app.m_world->m_supplyChain->m_order.Clear();
        m_app.m_world->m_immediateObjects = true;
    }

    World& TheMap() { return *m_app.m_world; }

    // A wall down the Deliveries room next to its east column, which the
    // truck stops beside, open only in its last row: most of the room lies
    // behind it. Returns the wall's column.
    int WallOffDeliveries()
    {
        World& world = TheMap();
        int x = world.m_numCellsX - kDeliveriesEast - 1;
        int top = world.m_numCellsY / 2 + kDeliveriesFirstRow;
        for (int y = top; y < top + kDeliveriesRows - 1; ++y)
            MaterialLibrary::ApplyMaterial(x, y, MaterialLibrary::MaterialBrickWall, false);
        return x;
    }

    // A minute before the first intake, with the night's consumables
    // delivered: no other truck stands on the road before the prisoners'.
    void SkipToTheFirstIntake()
    {
        TheMap().m_timeIndex = kFirstIntake - 1.0;
        TheMap().m_supplyChain->m_previousConsumablesHour = static_cast<int>(kFirstIntake) / 60 % 24;
    }

    // Game minutes as the application runs them, at speed 1.
    void Play(int minutes)
    {
        for (int frame = 0; frame < minutes * kFramesPerMinute; ++frame)
            m_app.UpdateFrame(kFrame);
    }

    std::vector<Prisoner*> Prisoners()
    {
        std::vector<Prisoner*> prisoners;
        World& world = TheMap();
        for (int i = 0; i < world.m_objects.Size(); ++i)
        {
            if (world.m_objects.ValidIndex(i) && world.m_objects[i]->m_type == WorldObject::TypeEntityPrisoner)
                prisoners.push_back(static_cast<Prisoner*>(world.m_objects[i]));
        }
        return prisoners;
    }

    using Cell = std::pair<int, int>;
    static Cell CellOf(const Vector2& pos) { return Cell(static_cast<int>(pos.x), static_cast<int>(pos.y)); }

    bool InDeliveries(const Cell& cell)
    {
        Room* room = TheMap().GetCell(cell.first, cell.second)->GetRoom();
        return room && room->m_roomType == MaterialLibrary::ZoneDeliveries;
    }

    App m_app;
};

TEST_F(PrisonerArrivalTest, FirstIntakeArrivesShackledInDeliveriesPastAWall)
{
    int wall = WallOffDeliveries();
    IntakeSystem& intake = *TheMap().m_intakeSystem;
    m_app.UpdateFrame(kFrame);
    EXPECT_EQ(intake.m_nextIntake, static_cast<float>(kFirstIntake)) << "07:59 of day 1";
    EXPECT_EQ(intake.m_numPrisoners, IntakeSystem::BaseIntakeSize);

    // The night passes quietly; at 07:59 the intake is ordered.
    SkipToTheFirstIntake();
    Play(1);
    const SupplyChainOrder& order = TheMap().m_supplyChain->m_order;
    EXPECT_EQ(order.m_counts[WorldObject::TypeEntityPrisoner] + static_cast<int>(Prisoners().size()), 8);

    // A truck brings them in within half an hour, to a cell each. Each is
    // handed a cell as he steps off; the cell he stands in as his walk ends
    // must be that one. (Standing people are pushed apart afterwards.)
    std::map<int, Cell> handed;
    std::map<int, Cell> reached;
    for (int frame = 0; frame < 30 * kFramesPerMinute && reached.size() < 8; ++frame)
    {
        m_app.UpdateFrame(kFrame);
        for (Prisoner* prisoner : Prisoners())
        {
            if (prisoner->m_aiSetTarget)
                handed[prisoner->m_id.m_index] = CellOf(prisoner->m_dest);
            else if (handed.count(prisoner->m_id.m_index) && !reached.count(prisoner->m_id.m_index))
                reached[prisoner->m_id.m_index] = CellOf(prisoner->m_pos);
        }
    }
    ASSERT_EQ(reached.size(), 8u);
    std::set<Cell> distinct;
    int behindTheWall = 0;
    for (const auto& [index, cell] : reached)
    {
        EXPECT_EQ(cell, handed[index]);
        EXPECT_TRUE(InDeliveries(cell)) << cell.first << ", " << cell.second;
        distinct.insert(cell);
        behindTheWall += cell.first < wall ? 1 : 0;
    }
    EXPECT_EQ(distinct.size(), 8u);
    std::vector<Prisoner*> prisoners = Prisoners();
    ASSERT_EQ(prisoners.size(), 8u);
    for (Prisoner* prisoner : prisoners)
    {
        EXPECT_TRUE(prisoner->m_shackled);
        EXPECT_EQ(prisoner->m_category, Prisoner::CategoryNormal);
        EXPECT_GT(prisoner->m_bio.m_age, 0.0f);
        EXPECT_FALSE(prisoner->m_bio.m_surname.empty());
    }
    EXPECT_GT(behindTheWall, 0);
}

TEST_F(PrisonerArrivalTest, OnlyTheRequestedCategoryArrives)
{
    IntakeSystem& intake = *TheMap().m_intakeSystem;
    intake.m_requestNormal = false;
    intake.m_requestMaxSec = true;
    m_app.UpdateFrame(kFrame);
    SkipToTheFirstIntake();
    Play(40);
    std::vector<Prisoner*> prisoners = Prisoners();
    EXPECT_EQ(prisoners.size(), 8u);
    for (Prisoner* prisoner : prisoners)
        EXPECT_EQ(prisoner->m_category, Prisoner::CategoryMaxSec);
}

}  // namespace
