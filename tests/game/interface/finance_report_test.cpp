/*
 * Tests the finance report screen through ReportScreenFixture, with finance research active from
 * SetUp. Each check fills today's FinanceReport in the world's finance system, steps a frame, and
 * finds the texts on the recording renderer. Positions are derived from the canvas: each column
 * sits at a fraction of its width from the window's left edge plus the canvas offset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/finance_report.h"
#include "report_screen_fixture.h"
#include "world/work/finance_system.h"
#include "world/work/research_system.h"

namespace
{

// The colour expected for a loss and for expenses.
constexpr Colour kDarkRed(155, 0, 0, 255);

class FinanceReportTest : public ReportScreenFixture
{
protected:
    void SetUp() override
    {
        ReportScreenFixture::SetUp();
        // Activated before any test opens the screen.
        ActivateResearch(*m_world, ResearchSystem::ItemFinance);
    }

    // The last text drawn exactly so.
    const RecordedText* Drawn(const std::string& text) const
    {
        // Keeps the last match, so when a text is drawn more than once the latest drawing wins;
        // returns null when nothing matches exactly.
        const RecordedText* found = nullptr;
        for (const RecordedText& recorded : m_renderer.m_texts)
        {
            if (recorded.text == text)
                found = &recorded;
        }
        return found;
    }
};

TEST_F(FinanceReportTest, TheSheetListsTodaysIncomeAndExpensesAndTheProfit)
{
    auto* screen = Open<FinanceWindow>(ReportsWindow::ReportFinance);
    ASSERT_NE(screen, nullptr);
    const DialogComponent* canvas = screen->GetComponent("Canvas");
    ASSERT_NE(canvas, nullptr);
    const float left = screen->m_x + canvas->m_x;
    // With a canvas 400 wide, names sit at left + 20, income at left + 220 and expenses at left +
    // 320, and the profit is centred between the last two, at left + 270.
    const float names = left + 0.05f * canvas->m_w;
    const float income = left + 0.55f * canvas->m_w;
    const float expenses = left + 0.8f * canvas->m_w;

    const struct
    {
        const char* name;
        int federalGrant;
        int guardWages;
        const char* profit;
        Colour profitColour;
    } cases[] = {
        {"a good day", 5000, -1200, "$3,800 / day", Black},
        {"an empty day", 0, 0, "$0 / day", Black},
        {"a loss", 500, -1200, "-$700 / day", kDarkRed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FinanceReport& today = m_world->m_financeSystem->m_today;
        // The reset clears the previous case's amounts, so one case's categories cannot carry over
        // into the next.
        today.Reset();
        today.m_amounts[FinanceReport::CategoryFederalGrant] = c.federalGrant;
        today.m_amounts[FinanceReport::CategoryGuardWages] = c.guardWages;
        Step();

        const RecordedText* profit = Drawn(c.profit);
        ASSERT_NE(profit, nullptr);
        EXPECT_EQ(profit->colour, c.profitColour);
        EXPECT_FLOAT_EQ(profit->at.x, (income + expenses) / 2.0f);
        // A category's name appears exactly when its amount is not zero.
        EXPECT_EQ(Drawn("Federal Grant") != nullptr, c.federalGrant != 0);
        EXPECT_EQ(Drawn("Guard wages") != nullptr, c.guardWages != 0);
        // Categories with nothing booked stay off the sheet.
        EXPECT_EQ(Drawn("Food"), nullptr);
    }

    // The good day once more, column by column.
    FinanceReport& today = m_world->m_financeSystem->m_today;
    today.Reset();
    today.m_amounts[FinanceReport::CategoryFederalGrant] = 5000;
    today.m_amounts[FinanceReport::CategoryGuardWages] = -1200;
    Step();
    const RecordedText* grant = Drawn("$5,000");
    // The expected text is built with PriceToString, so the test does not fix how negative prices
    // are written.
    const RecordedText* wages = Drawn(FinanceSystem::PriceToString(-1200));
    const RecordedText* name = Drawn("Guard wages");
    ASSERT_NE(grant, nullptr);
    ASSERT_NE(wages, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_FLOAT_EQ(name->at.x, names);
    EXPECT_FLOAT_EQ(grant->at.x, income);
    EXPECT_EQ(grant->colour, Black);
    EXPECT_FLOAT_EQ(wages->at.x, expenses);
    EXPECT_EQ(wages->colour, kDarkRed);
    EXPECT_NE(Drawn("Income"), nullptr);
    EXPECT_NE(Drawn("Expenses"), nullptr);
    EXPECT_NE(Drawn("Total"), nullptr);
    EXPECT_NE(Drawn("Profit"), nullptr);
}

}  // namespace
