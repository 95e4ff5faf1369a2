#include <algorithm>
#include <climits>

#include <gtest/gtest.h>

#include "navigation_fixture.h"
#include "world/security/danger_map.h"

namespace
{

class DangerMapTest : public NavigationFixture
{
protected:
    DangerMap& Danger() { return *m_world->m_dangerMap; }

    // Whole passes over every cell, as frames of real time.
    void SweepPasses(int passes)
    {
        constexpr double kFrame = 0.05;
        const int framesPerPass = static_cast<int>(1.0 / DangerMap::PassesPerSecond / kFrame + 0.5);
        for (int i = 0; i < passes * framesPerPass; ++i)
            Danger().Sweep(kFrame);
    }

    float MostDanger()
    {
        float most = 0.0f;
        for (int x = 0; x < m_world->m_numCellsX; ++x)
            for (int y = 0; y < m_world->m_numCellsY; ++y)
                most = std::max(most, Danger().GetCell(x, y));
        return most;
    }
};

TEST_F(DangerMapTest, AddingDangerRaisesACellAndNoMore)
{
    Danger().AddDanger(3, 3, 1.5f);
    EXPECT_EQ(Danger().GetCell(3, 3), 1.0f);
    Danger().AddDanger(4, 3, 0.6f);
    Danger().AddDanger(4, 3, 0.2f);
    EXPECT_EQ(Danger().GetCell(4, 3), 0.6f);
    EXPECT_TRUE(Danger().IsVeryDangerous(4, 3));
    Danger().AddDanger(5, 3, DangerMap::DangerousLevel);
    EXPECT_TRUE(Danger().IsDangerous(5, 3));
    EXPECT_FALSE(Danger().IsVeryDangerous(5, 3));
    EXPECT_FALSE(Danger().IsDangerous(6, 3));

    // Off the grid nothing is written and nothing is dangerous.
    for (int x : {-1, kWidth, INT_MIN, INT_MAX})
    {
        Danger().AddDanger(x, 3, 1.0f);
        EXPECT_EQ(Danger().GetCell(x, 3), 0.0f);
        EXPECT_FALSE(Danger().IsDangerous(x, 3));
    }
    EXPECT_EQ(MostDanger(), 1.0f);
}

TEST_F(DangerMapTest, DangerFadesInAboutFortyPassesAlsoAfterHoursOfPlay)
{
    // Room for the danger to drift as it fades, clear of the map's edges.
    constexpr int kSide = 48;
    const long long cells = kSide * kSide;
    // Weeks of real time: far past where a 32-bit count of visits ends.
    const double weeks = 2.0e6;
    struct Start
    {
        double clock;
        long long counter;
    };
    for (const Start& start : {Start{0.0, 0}, Start{weeks, static_cast<long long>(cells * 4 * weeks)}})
    {
        MakeWorld(kSide, kSide);
        Danger().m_sweepClock = start.clock;
        Danger().m_sweepCounter = start.counter;
        Danger().AddDanger(kSide / 2, kSide / 2, 1.0f);
        // 0.94 a pass: below 0.1 after 38.
        SweepPasses(35);
        EXPECT_GE(MostDanger(), DangerMap::DangerousLevel) << "clock " << start.clock;
        SweepPasses(5);
        EXPECT_LT(MostDanger(), DangerMap::DangerousLevel) << "clock " << start.clock;
    }
}

TEST_F(DangerMapTest, ARenewedSourceSpreadsDangerAroundButNotThroughWalls)
{
    for (int y = 0; y < kHeight; ++y)
        Wall(13, y);
    // A fire renews its cell every update.
    for (int frame = 0; frame < 100; ++frame)
    {
        Danger().AddDanger(10, 8, 1.0f);
        Danger().Sweep(0.05);
    }

    EXPECT_TRUE(Danger().IsVeryDangerous(11, 8));
    EXPECT_LE(Danger().GetCell(11, 8), 0.94f);
    EXPECT_TRUE(Danger().IsDangerous(12, 8));
    EXPECT_LE(Danger().GetCell(12, 8), 0.94f * Danger().GetCell(11, 8) + 1e-6f);
    EXPECT_EQ(Danger().GetCell(13, 8), 0.0f) << "a wall holds no danger";
    EXPECT_EQ(Danger().GetCell(14, 8), 0.0f) << "nor lets it through";

    // Away from the source, and nowhere to go when walled in.
    int dx = 0;
    int dy = 0;
    ASSERT_TRUE(Danger().GetEscapeDirection(9, 8, dx, dy));
    EXPECT_EQ(dx, -1);
    WallBox(1, 1, 3, 3);
    EXPECT_FALSE(Danger().GetEscapeDirection(2, 2, dx, dy));
}

}  // namespace
