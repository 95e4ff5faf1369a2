/*
 * Tests the grants report screen through ReportScreenFixture against grants the test itself
 * offers, after removing all existing offers. Offer builds an Objective and registers it with the
 * world's grant system, where a named parent makes it a part of that grant. The tests check the
 * money line GetMoneyText builds for each grant, which rows and texts are drawn, the cap on
 * description lines, and that a click accepts a grant, pays its advance and moves the grant and
 * its parts into the objective system.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/grants_report.h"
#include "render/multi_line_text.h"
#include "report_screen_fixture.h"
#include "world/grant_system.h"
#include "world/objective.h"
#include "world/objective_system.h"
#include "world/work/finance_system.h"

namespace
{

// Colours that identify the money lines and the description lines among the recorded texts.
constexpr Colour kMoneyColour(100, 0, 0, 255);
constexpr Colour kDescriptionColour(50, 50, 50, 255);

class GrantsReportTest : public ReportScreenFixture
{
protected:
    GrantSystem& Grants() { return *m_world->m_grantSystem; }

    // Offers a grant, or a part of one when a parent is named.
    void Offer(const std::string& name, const std::string& parent, int advance, int payment)
    {
        // Created with new and handed to RegisterGrant; WithdrawAllOffers deletes whatever the
        // grant list holds through EmptyAndDelete.
        auto* objective = new Objective;
        objective->m_name = name;
        objective->m_parent = parent;
        objective->m_grantAdvance = advance;
        objective->m_payment = payment;
        Grants().RegisterGrant(objective);
    }
    void WithdrawAllOffers()
    {
        Grants().m_grants.EmptyAndDelete();
    }

    int CountTexts(const Colour& colour) const
    {
        int count = 0;
        for (const RecordedText& text : m_renderer.m_texts)
            count += text.colour == colour ? 1 : 0;
        return count;
    }
};

TEST_F(GrantsReportTest, TheMoneyLineAddsUpTheGrantAndItsParts)
{
    // Clears existing offers so only the grants below are listed.
    WithdrawAllOffers();
    Offer("Split", "", 2000, 6000);
    Offer("SplitPart", "Split", 0, 2000);
    Offer("Upfront", "", 5000, 0);
    Offer("OnCompletion", "", 0, 3000);
    Offer("Free", "", 0, 0);
    const struct
    {
        const char* grant;
        const char* money;
    } cases[] = {
        {"Split", "$2,000 advance + $8,000 on completion"},
        {"Upfront", "$5,000 payment"},
        {"OnCompletion", "$0 advance + $3,000 on completion"},
        {"Free", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LStringToString(GrantsWindow::GetMoneyText(c.grant)), c.money) << c.grant;

    // The report lists the grants alone, each row with its money line.
    auto* screen = Open<GrantsWindow>(ReportsWindow::ReportGrants);
    ASSERT_NE(screen, nullptr);
    // SplitPart has a parent, so it is not listed as a grant of its own.
    EXPECT_EQ(screen->GetGrantNames(), (std::vector<std::string>{"Split", "Upfront", "OnCompletion", "Free"}));
    Step();
    // Three money lines, because Free's line is empty.
    EXPECT_EQ(CountTexts(kMoneyColour), 3);
    ASSERT_NE(m_renderer.FindText("$5,000 payment"), nullptr);
    EXPECT_EQ(m_renderer.FindText("$5,000 payment")->colour, kMoneyColour);
}

TEST_F(GrantsReportTest, ARowShowsFourLinesOfALongerDescription)
{
    WithdrawAllOffers();
    Offer("BasicDetention", "", 5000, 10000);
    auto* screen = Open<GrantsWindow>(ReportsWindow::ReportGrants);
    ASSERT_NE(screen, nullptr);
    // Wide letters wrap the shipped description into many lines.
    m_renderer.m_glyphWidth = 2.0f;
    MultiLineText lines;
    lines.Process(m_language.LookupPhrase("objective_BasicDetention_description"),
                  screen->GetComponent("ListItem 0")->m_w - 10.0f, 18.0f,
                  [this](const LString& text, float size) { return m_renderer.TextWidth(text, size); });
    ASSERT_GE(lines.NumLines(), 6);
    Step();
    // Only MaxDescriptionLines of those lines are drawn.
    EXPECT_EQ(CountTexts(kDescriptionColour), GrantsWindow::MaxDescriptionLines);
    EXPECT_NE(m_renderer.FindText("Basic detention centre"), nullptr);
}

TEST_F(GrantsReportTest, AClickAcceptsTheGrantPaysItsAdvanceAndTakesItOffTheList)
{
    WithdrawAllOffers();
    Offer("Split", "", 2000, 6000);
    Offer("SplitPart", "Split", 0, 2000);
    Offer("Upfront", "", 5000, 0);
    auto* screen = Open<GrantsWindow>(ReportsWindow::ReportGrants);
    ASSERT_NE(screen, nullptr);
    Step();
    // The balance is read after the frame, so the comparison sees only the click's effect.
    int balance = m_world->m_financeSystem->m_balance;

    // Clicking the first row accepts Split: its 2000 advance is paid, and Split and SplitPart
    // leave the grant system and become two objectives.
    ClickOn(*screen, *screen->GetComponent("ListItem 0"));
    EXPECT_EQ(m_world->m_financeSystem->m_balance, balance + 2000);
    EXPECT_EQ(screen->GetGrantNames(), std::vector<std::string>{"Upfront"});
    EXPECT_EQ(Grants().GetGrant("Split"), nullptr);
    EXPECT_EQ(Grants().GetGrant("SplitPart"), nullptr);
    const LList<Objective*>& objectives = m_world->m_objectiveSystem->Objectives();
    int moved = 0;
    for (int i = 0; i < objectives.Size(); ++i)
        moved += objectives[i]->m_name == "Split" || objectives[i]->m_parent == "Split" ? 1 : 0;
    EXPECT_EQ(moved, 2);

    // With nothing on offer the rows are empty and a click does nothing.
    ClickOn(*screen, *screen->GetComponent("ListItem 0"));
    balance = m_world->m_financeSystem->m_balance;
    ClickOn(*screen, *screen->GetComponent("ListItem 0"));
    EXPECT_TRUE(screen->GetGrantNames().empty());
    EXPECT_EQ(m_world->m_financeSystem->m_balance, balance);
}

}  // namespace
