#include <gtest/gtest.h>

#include "navigation_fixture.h"
#include "world/security/influence_system.h"

namespace
{

constexpr int kGuards = InfluenceCell::TypeGuards;

class InfluenceSystemTest : public NavigationFixture
{
protected:
    InfluenceSystem& Influence() { return *m_world->m_influenceSystem; }

    void SetIndoor(int x0, int y0, int x1, int y1)
    {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                m_world->GetCell(x, y)->m_indoor = true;
    }

    // Closes the running cycle, so that the next pushes start a fresh one.
    void StartCycle() { Influence().Update(InfluenceSystem::CycleTime); }

    // Spreads the running floods by that many rings without ending the cycle.
    void Spread(int rings)
    {
        for (int i = 0; i < rings; ++i)
            Influence().Update(0.0f);
    }

    void EndCycle() { Influence().Update(InfluenceSystem::CycleTime); }

    static ObjectId Source(int n) { return ObjectId(n, 1000 + n); }
};

TEST_F(InfluenceSystemTest, AGuardAtTheMapEdgeFloodsOnlyTheGrid)
{
    StartCycle();
    Influence().PushInfluence(0, 3, kGuards, InfluenceSystem::GuardRadius, Source(1));
    Spread(InfluenceSystem::GuardRadius + 2);
    ASSERT_EQ(Influence().GetBroadcasts().Size(), 1);
    for (const WorldPosition& pos : Influence().GetBroadcasts()[0]->m_reached)
        EXPECT_TRUE(m_world->ValidCell(pos.x, pos.y)) << pos.x << "," << pos.y;
    EndCycle();

    for (int y = -1; y <= kHeight; ++y)
    {
        const InfluenceCell& outside = Influence().GetCell(-1, y);
        for (int type = 0; type < InfluenceCell::NumTypes; ++type)
            EXPECT_EQ(outside.m_influence[type], 0) << "row " << y << " type " << type;
    }
    EXPECT_EQ(Influence().GetInfluence(0, 3, kGuards), 1);
    // The radius in steps, and one ring more.
    EXPECT_EQ(Influence().GetInfluence(8, 3, kGuards), 1);
    EXPECT_EQ(Influence().GetInfluence(9, 3, kGuards), 0);
    EXPECT_EQ(Influence().m_broadcastCounts[kGuards], 1);
    EXPECT_EQ(Influence().CalculateResult(2, 3), 3);
}

TEST_F(InfluenceSystemTest, IndoorFloodsPassInnerWallsButNotIntoTheYard)
{
    // A building from column 2 to 15 with an inner wall down column 8.
    SetIndoor(2, 2, 15, 12);
    for (int y = 2; y <= 12; ++y)
        Wall(8, y);

    StartCycle();
    // Two guards on one cell, and the first pushing again in the same cycle.
    Influence().PushInfluence(6, 7, kGuards, InfluenceSystem::GuardRadius, Source(1));
    Influence().PushInfluence(6, 7, kGuards, InfluenceSystem::GuardRadius, Source(2));
    Spread(3);
    Influence().PushInfluence(6, 7, kGuards, InfluenceSystem::GuardRadius, Source(1));
    Spread(InfluenceSystem::GuardRadius + 2);
    EndCycle();

    EXPECT_EQ(Influence().m_broadcastCounts[kGuards], 2);
    EXPECT_EQ(Influence().GetInfluence(6, 7, kGuards), 2);
    EXPECT_EQ(Influence().GetInfluence(8, 7, kGuards), 2) << "the wall itself";
    EXPECT_EQ(Influence().GetInfluence(10, 7, kGuards), 2) << "beyond the inner wall";
    EXPECT_EQ(Influence().GetInfluence(1, 7, kGuards), 0) << "the yard, 5 steps away";
    EXPECT_EQ(Influence().GetInfluence(6, 1, kGuards), 0);
}

TEST_F(InfluenceSystemTest, ACycleCountsOnlyTheRingsReachedAndThenStartsAfresh)
{
    StartCycle();
    Influence().PushInfluence(10, 8, InfluenceCell::TypeRioting, InfluenceSystem::MisbehaviourRadius, Source(1));
    Influence().PushInfluence(10, 8, InfluenceCell::TypeFighting, InfluenceSystem::MisbehaviourRadius, Source(2));
    // Unknown types and cells off the grid start nothing.
    Influence().PushInfluence(10, 8, InfluenceCell::NumTypes, 6, Source(3));
    Influence().PushInfluence(-1, 8, kGuards, 6, Source(4));
    Influence().PushInfluence(10, kHeight, kGuards, 6, Source(5));
    EXPECT_EQ(Influence().GetBroadcasts().Size(), 2);
    // The update that ends the cycle spreads the floods by their first ring.
    EndCycle();

    EXPECT_EQ(Influence().GetInfluence(11, 9, InfluenceCell::TypeRioting), 1);
    EXPECT_EQ(Influence().GetInfluence(12, 8, InfluenceCell::TypeRioting), 0) << "a ring the cycle never reached";
    EXPECT_EQ(Influence().CalculateResult(11, 8), -2);
    for (int type : {-1, static_cast<int>(InfluenceCell::NumTypes)})
        EXPECT_EQ(Influence().GetInfluence(10, 8, type), 0) << type;

    // Nothing pushes in the next cycle: the grid empties.
    EndCycle();
    EXPECT_EQ(Influence().GetInfluence(10, 8, InfluenceCell::TypeRioting), 0);
    EXPECT_EQ(Influence().m_broadcastCounts[InfluenceCell::TypeRioting], 0);
}

}  // namespace
