/*
 * Checks the finance system inside a fixture world whose clock the cases set by hand: s_now
 * replaces the real clock through m_clock, so the merging and fading of recent payments can be
 * timed exactly. Tick advances the world's time index, runs the supply chain's census and recounts
 * staff before Finance().Update, so the update sees current head counts. The cases pin balance
 * arithmetic at the int limits, price text, report categories, bookings at midnight and what a
 * save restores.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "save_text.h"
#include "tosser/directory.h"
#include "world/work/finance_system.h"
#include "world/work/research_system.h"
#include "world/work/supply_chain.h"
#include "world_fixture.h"

namespace
{

// The real time in seconds as the finance system sees it; SetUp sets it to 100 for each case.
double s_now = 0.0;
double TestClock()
{
    return s_now;
}

class FinanceSystemTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        s_now = 100.0;
        Finance().m_clock = TestClock;
    }

    FinanceSystem& Finance() { return *m_world->m_financeSystem; }

    void AddPeople(int type, int count)
    {
        for (int i = 0; i < count; ++i)
            Place(type, 2.0f + i, 3.0f);
    }

    // The supply chain's census first, as the world ticks them.
    void Tick(float dt)
    {
        m_world->m_timeIndex += dt;
        m_world->m_supplyChain->Update(dt);
        // The staff count is summed from the census over staff types only, so prisoners on site
        // never add to it.
        m_world->m_numStaff = 0;
        for (int type = 0; type < WorldObject::NumObjects; ++type)
        {
            if (WorldObject::IsStaff(type))
                m_world->m_numStaff += m_world->m_supplyChain->m_onSite[type];
        }
        Finance().Update(dt);
    }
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
    // A cost is affordable when balance plus amount is at least zero, worked out without wrapping:
    // INT_MAX plus INT_MIN is -1 and refused, while INT_MAX plus INT_MAX is allowed.
    for (const auto& c : cases)
    {
        finance.m_balance = c.balance;
        EXPECT_EQ(finance.CanAfford(c.amount), c.affordable) << c.balance << " " << c.amount;
    }

    // IncurCost stops at the int limits instead of wrapping; inside them a cost may still push the
    // balance below zero, as 10 - 30 = -20 shows.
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

TEST_F(FinanceSystemTest, PricesMealsAndUpkeepByTable)
{
    const struct
    {
        int amount;
        const char* text;
    } prices[] = {{0, "$0"},           {999, "$999"},           {-5, "-$5"},
                  {-1500, "-$1500"},   {1000, "$1,000"},        {1500, "$1,500"},
                  {999999, "$999,999"}, {1000000, "$1,000,000"}, {1234567, "$1,234,567"},
                  {INT_MIN, "-$2147483648"}};
    // Thousands get commas only for non-negative amounts; negative amounts print without them,
    // down to INT_MIN.
    for (const auto& c : prices)
        EXPECT_EQ(FinanceSystem::PriceToString(c.amount), c.text) << c.amount;

    // (5, 3) gives 50 and (5, 0) gives 5; a second argument of 4 or -1 gives 0.
    EXPECT_EQ(Finance().DetermineMealCost(5, 3), 50);
    EXPECT_EQ(Finance().DetermineMealCost(5, 0), 5);
    EXPECT_EQ(Finance().DetermineMealCost(5, 4), 0);
    EXPECT_EQ(Finance().DetermineMealCost(5, -1), 0);

    // The -7 sentinel shows that a type with no upkeep leaves the category untouched, while the
    // lawyer's -200 sets it.
    int category = -7;
    EXPECT_EQ(FinanceSystem::GetUpkeep(WorldObject::TypeEntityRiotGuard, category), 0);
    EXPECT_EQ(category, -7);
    EXPECT_EQ(FinanceSystem::GetUpkeep(WorldObject::TypeEntityLawyer, category), -200);
    EXPECT_EQ(category, FinanceReport::CategoryAdministratorWages);
    EXPECT_STREQ(FinanceReport::GetCategoryName(FinanceReport::CategoryLoanInterest), "Loan Interest");
    // Category 10 lies past the table and gets an empty name.
    EXPECT_STREQ(FinanceReport::GetCategoryName(10), "");
}

TEST_F(FinanceSystemTest, PaymentsOfOneLabelMergeWhileRecentAndFadeAfterTenSeconds)
{
    FinanceSystem& finance = Finance();
    // A zero cost adds no line and leaves the balance as it was.
    finance.IncurCost(0, "Nothing");
    EXPECT_EQ(finance.m_balance, FinanceSystem::StartingBalance);
    EXPECT_TRUE(finance.m_recent.empty());

    finance.IncurCost(-100, "Bed");
    s_now += 2.0;
    // Same label within the window, so it merges into one line of -150, whose time becomes 0.2 s
    // before this payment: 101.8.
    finance.IncurCost(-50, "Bed");
    ASSERT_EQ(finance.m_recent.size(), 1u);
    EXPECT_EQ(finance.m_recent.front().m_amount, -150);
    EXPECT_DOUBLE_EQ(finance.m_recent.front().m_time, s_now - 0.2);
    // Merging needs less than 3 seconds since the line's time, 2.8 since the payment.
    s_now += 2.85;
    // At 104.85 the merged line is 3.05 s old, so this Bed starts a new line; the lowercase bed
    // does not match Bed and starts a third.
    finance.IncurCost(-10, "Bed");
    finance.IncurCost(-10, "bed");
    ASSERT_EQ(finance.m_recent.size(), 3u);
    EXPECT_EQ(finance.m_balance, FinanceSystem::StartingBalance - 170);

    // Lines come newest first: lines[0] is the lowercase bed and lines[2] is the merged line,
    // drawn with red at 255.
    std::vector<FinanceTransactionLine> lines = finance.LayOutRecentTransactions(10.0f, 20.0f, 20.0f);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].m_text, "$-10  bed");
    EXPECT_EQ(lines[0].m_y, 20.0f);  // a new line starts under the one above
    EXPECT_EQ(lines[2].m_text, "$-150  Bed");
    EXPECT_EQ(lines[2].m_colour.m_r, 255);

    // Paused, no update drops the old lines: they are not drawn all the same.
    s_now += 7.5;
    // At 112.35 the merged line is 10.55 s old and is left out, while the two from 104.85 are 7.5
    // s old and still drawn.
    lines = finance.LayOutRecentTransactions(10.0f, 20.0f, 20.0f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(finance.m_recent.size(), 3u);
    Tick(0.0f);
    EXPECT_EQ(finance.m_recent.size(), 2u);
}

TEST_F(FinanceSystemTest, TodaysReportCountsTheLivingByCategory)
{
    AddPeople(WorldObject::TypeEntityPrisoner, 4);
    AddPeople(WorldObject::TypeEntityWorkman, 2);
    AddPeople(WorldObject::TypeEntityWarden, 1);
    AddPeople(WorldObject::TypeEntityRiotGuard, 1);
    AddPeople(WorldObject::TypeEntityParamedic, 1);
    // A guard with damage 1.0 counts as dead and adds no wage.
    Place(WorldObject::TypeEntityGuard, 9.0f, 9.0f)->m_damage = 1.0f;

    FinanceSystem& finance = Finance();
    EXPECT_EQ(finance.m_today.m_amounts[FinanceReport::CategoryFederalGrant], 0);
    finance.UpdateTodaysReport();
    const FinanceReport& today = finance.m_today;
    // Income is 1500 + 400 = 1900 and expenditure 200 + 200 = 400; the riot guard's upkeep of 0
    // adds nothing.
    const int expected[FinanceReport::NumCategories] = {1500, 400, -200, 0, -200, 0, 0, 0, 0, 0};
    for (int i = 0; i < FinanceReport::NumCategories; ++i)
        EXPECT_EQ(today.m_amounts[i], expected[i]) << FinanceReport::GetCategoryName(i);
    EXPECT_EQ(today.m_income, 1900);
    EXPECT_EQ(today.m_expenditure, 400);

    // Food follows the prisoners every tick: 4 x 2 x 6.
    Tick(1.0f);
    EXPECT_EQ(today.m_amounts[FinanceReport::CategoryFood], -48);
    EXPECT_EQ(today.m_expenditure, 448);
    Tick(1.0f);
    EXPECT_EQ(today.m_expenditure, 448);

    EXPECT_TRUE(finance.CanAffortUpkeep(-1400));
    EXPECT_FALSE(finance.CanAffortUpkeep(-1500));

    // A balance of -10000 brings -20 of loan interest, and the report copies the balance.
    finance.m_balance = -10000;
    finance.UpdateTodaysReport();
    EXPECT_EQ(today.m_amounts[FinanceReport::CategoryLoanInterest], -20);
    EXPECT_EQ(today.m_balance, -10000);
}

TEST_F(FinanceSystemTest, ThreeDaysOfBookingsAddUpToTheLedger)
{
    AddPeople(WorldObject::TypeEntityPrisoner, 3);
    AddPeople(WorldObject::TypeEntityGuard, 2);
    FinanceSystem& finance = Finance();
    long long ledger = finance.m_balance;
    long long costs = 0;
    // Payments of the game's own seen along the way.
    for (int minute = 0; minute < 3 * 1440; ++minute)
    {
        // Every 97 minutes, so 45 payments from minute 0 to 4268.
        if (minute % 97 == 0)
        {
            finance.IncurCost(-37, "Brick");
            costs -= 37;
        }
        // Real time moves too, so the recent lines age as the days pass.
        s_now += 0.5;
        Tick(1.0f);
    }
    // Booked at the midnights of days 1, 2 and 3, one line per category.
    ASSERT_EQ(finance.m_history.size(), 3u);
    EXPECT_EQ(finance.m_lastDay, 3);
    long long booked = 0;
    for (const FinanceReport& report : finance.m_history)
    {
        for (int amount : report.m_amounts)
            booked += amount;
    }
    // 1500 + 300 - 200 - 3 x 2 x 6 a day.
    EXPECT_EQ(booked, 3 * (1500 + 300 - 200 - 36));
    // The balance is the start plus the game's own payments plus the bookings, so nothing else
    // changed it.
    EXPECT_EQ(finance.m_balance, ledger + costs + booked);

    // A step from day 3 into day 6 books once.
    Tick(3 * 1440.0f);
    // Three days in one step book once, while lastDay jumps to 6.
    EXPECT_EQ(finance.m_history.size(), 4u);
    EXPECT_EQ(finance.m_lastDay, 6);
    Tick(1.0f);
    EXPECT_EQ(finance.m_history.size(), 4u);
}

TEST_F(FinanceSystemTest, TheBalanceSurvivesSaveAndLoadExactly)
{
    // 16777217 is 2^24 + 1, the first integer a float cannot hold, so a round trip through a float
    // would change it.
    for (int balance : {1234567, -1500000, 16777217})
    {
        Finance().m_balance = balance;
        Finance().m_lastDay = 4;
        ASSERT_TRUE(ReloadWorld(m_app));
        m_world = m_app.m_world;
        EXPECT_EQ(Finance().m_balance, balance);
        EXPECT_EQ(Finance().m_lastDay, 4);
    }

    // An older save holds the balance as a float; no section keeps the new world's state.
    Directory section;
    // 2500.75 reads back as 2501, rounded to the nearest whole number rather than cut down.
    section.CreateData("Balance", 2500.75f);
    section.CreateData("LastDay", 2);
    FinanceSystem older;
    older.Read(&section);
    EXPECT_EQ(older.m_balance, 2501);
    EXPECT_EQ(older.m_lastDay, 2);
    FinanceSystem none;
    // A null section leaves the starting balance and day 0.
    none.Read(nullptr);
    EXPECT_EQ(none.m_balance, FinanceSystem::StartingBalance);
    EXPECT_EQ(none.m_lastDay, 0);
}

}  // namespace
