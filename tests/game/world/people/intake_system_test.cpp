#include <cstdlib>

#include <gtest/gtest.h>

#include "world/people/intake_system.h"
#include "world/people/prisoner.h"
#include "world_fixture.h"

namespace
{

class IntakeCategoryTest : public WorldFixture
{
protected:
    // The categories of many draws, counted.
    void Draw(int counts[Prisoner::NumCategories])
    {
        srand(7);
        Prisoner prisoner;
        for (int i = 0; i < 400; ++i)
        {
            m_world->m_intakeSystem->GeneratePrisonerCategory(&prisoner);
            ++counts[prisoner.m_category];
        }
    }
};

TEST_F(IntakeCategoryTest, RequestedCategoriesDecide)
{
    IntakeSystem& intake = *m_world->m_intakeSystem;
    const struct
    {
        bool minSec, normal, maxSec;
        int only;  // the one category drawn, or -1 for a mix
    } cases[] = {
        {false, false, true, Prisoner::CategoryMaxSec},
        {false, true, false, Prisoner::CategoryNormal},
        {false, false, false, Prisoner::CategoryNormal},  // nothing requested: Normal
        {true, false, true, -1},
    };
    for (const auto& c : cases)
    {
        intake.m_requestMinSec = c.minSec;
        intake.m_requestNormal = c.normal;
        intake.m_requestMaxSec = c.maxSec;
        int counts[Prisoner::NumCategories] = {};
        Draw(counts);
        if (c.only != -1)
        {
            EXPECT_EQ(counts[c.only], 400) << c.minSec << c.normal << c.maxSec;
            continue;
        }
        EXPECT_GT(counts[Prisoner::CategoryMinSec], 100);
        EXPECT_GT(counts[Prisoner::CategoryMaxSec], 100);
        EXPECT_EQ(counts[Prisoner::CategoryMinSec] + counts[Prisoner::CategoryMaxSec], 400);
    }
    intake.GeneratePrisonerCategory(nullptr);
}

TEST_F(IntakeCategoryTest, AutomaticIntakeHardensDayByDay)
{
    m_world->m_enabledIntake = true;
    const struct
    {
        double day;
        int none, minSec, maxSec;  // expected: some (1) or none (0)
    } cases[] = {
        {0, 0, 1, 0},
        {5, 0, 1, 1},
        {13, 0, 0, 1},  // weights 0, -43, 40, 104: everyone MaxSec
        {40, 0, 0, 1},
    };
    for (const auto& c : cases)
    {
        m_world->m_timeIndex = c.day * 1440.0 + 600.0;
        int counts[Prisoner::NumCategories] = {};
        Draw(counts);
        EXPECT_EQ(counts[Prisoner::CategoryNone] > 0, c.none == 1) << "day " << c.day;
        EXPECT_EQ(counts[Prisoner::CategoryMinSec] > 0, c.minSec == 1) << "day " << c.day;
        EXPECT_EQ(counts[Prisoner::CategoryMaxSec] > 0, c.maxSec == 1) << "day " << c.day;
    }

    // A clock from a damaged file, ages ahead: still a category.
    m_world->m_timeIndex = 1.0e15;
    int counts[Prisoner::NumCategories] = {};
    Draw(counts);
    EXPECT_EQ(counts[0] + counts[1] + counts[2] + counts[3], 400);
}

}  // namespace
