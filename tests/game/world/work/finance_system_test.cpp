#include <climits>

#include <gtest/gtest.h>

#include "world/work/finance_system.h"
#include "world_fixture.h"

namespace
{

class FinanceSystemTest : public WorldFixture
{
};

TEST_F(FinanceSystemTest, TheBalancePaysOnlyWhatItHoldsAndNeverWraps)
{
    FinanceSystem& finance = *m_world->m_financeSystem;
    const struct
    {
        int balance;
        int amount;
        bool affordable;
    } cases[] = {
        {0, 0, true},           {0, -1, false},     {100, -100, true},      {100, -101, false},
        {0, 50, true},          {INT_MIN, 0, true}, {INT_MIN, -1, false},   {INT_MAX, INT_MIN, false},
        {INT_MAX, INT_MAX, true},
    };
    for (const auto& c : cases)
    {
        finance.m_balance = c.balance;
        EXPECT_EQ(finance.CanAfford(c.amount), c.affordable) << c.balance << " " << c.amount;
    }

    finance.m_balance = INT_MAX - 5;
    finance.IncurCost(100, "Grant");
    EXPECT_EQ(finance.m_balance, INT_MAX);
    finance.m_balance = INT_MIN + 5;
    finance.IncurCost(-100, "Wild price");
    EXPECT_EQ(finance.m_balance, INT_MIN);
    finance.m_balance = 10;
    finance.IncurCost(-30, "Bed");
    EXPECT_EQ(finance.m_balance, -20);
}

}  // namespace
