/*
 * Tests the top bar window's components through HudFixture; SetUp registers a bar at x 300. Each
 * test sets world figures, draws one named component, sometimes with its tooltip, and reads the
 * recorded texts, shapes and popup lines. The cases cover the clock text, counts coloured by
 * shortage or surplus, and the tension ticks, arrows and tooltip. They also cover prisoner
 * category counts, recent transactions, clicks that open reports or objectives, and where the
 * reopened HUD puts its three windows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud_fixture.h"
#include "interface/objectives_window.h"
#include "interface/top_bar.h"
#include "world/people/prisoner.h"
#include "world/people/thermometer.h"
#include "world/work/finance_system.h"
#include "world/world_object.h"

namespace
{

constexpr Colour kRed(255, 0, 0, 255);
constexpr Colour kGreen(0, 255, 0, 255);

class TopBarTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        m_bar = new TopBarWindow();
        m_dialogs->RegisterWindow(m_bar, nullptr);
        m_bar->SetPosition(300.0f, 0.0f);
    }

    // Every text drawn that is exactly this one.
    std::vector<RecordedText> Texts(const std::string& text) const
    {
        // Collects every recorded text exactly equal to the string, so repeated marks such as
        // ticks and arrows can be counted.
        std::vector<RecordedText> found;
        for (const RecordedText& recorded : m_renderer.m_texts)
        {
            if (recorded.text == text)
                found.push_back(recorded);
        }
        return found;
    }
    // Returns a reference into the supply chain's on-site counts, so cases assign through it.
    int& OnSite(int type) { return m_world->m_supplyChain->m_onSite[type]; }

    TopBarWindow* m_bar = nullptr;
};

TEST_F(TopBarTest, TheClockShowsTwelveForMidnightAndNoonAndCountsDaysFromOne)
{
    // 480 minutes is 8:00 am on day 1, and 2910 is two 1440-minute days plus 30, so 12:30 am on
    // day 3. 725 and 780 fall after noon, and 1439.9 stays 11:59 pm without rounding up to
    // midnight.
    const struct
    {
        double minutes;
        const char* text;
    } cases[] = {
        {480.0, "8:00 am - DAY 1"},
        {2910.0, "12:30 am - DAY 3"},
        {12 * 60 + 5, "12:05 pm - DAY 1"},
        {13 * 60, "1:00 pm - DAY 1"},
        {23 * 60 + 59.9, "11:59 pm - DAY 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        m_world->m_timeIndex = c.minutes;
        DrawComponent(*m_bar, "Clock");
        // Each clock draw must record exactly one text.
        ASSERT_EQ(m_renderer.m_texts.size(), 1u);
        EXPECT_EQ(m_renderer.m_texts[0].text, c.text);
    }
}

TEST_F(TopBarTest, CountsTurnRedWhenShortOrOverfull)
{
    Activate(ResearchSystem::ItemSecurity);
    Activate(ResearchSystem::ItemFinance);
    // Guards go red with none available, and prisoners go red when they outnumber complete cells.
    // The budget is income minus expenditure, red and signed when negative, green with a thousands
    // comma when positive.
    const struct
    {
        const char* element;
        int guards, available, prisoners, cells, income, expenses;
        const char* text;
        Colour colour;
    } cases[] = {
        // With Security the guards read available out of all, red with none to send.
        {"Guards", 4, 0, 0, 0, 0, 0, "0/4", kRed},
        {"Guards", 4, 3, 0, 0, 0, 0, "3/4", White},
        {"Prisoners", 0, 0, 6, 4, 0, 0, "6/4", kRed},
        {"Prisoners", 0, 0, 0, 3, 0, 0, "0/3", White},
        {"Budget", 0, 0, 0, 0, 100, 300, "-$200", kRed},
        {"Budget", 0, 0, 0, 0, 1500, 300, "$1,200", kGreen},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.element) + " " + c.text);
        OnSite(WorldObject::TypeEntityGuard) = c.guards;
        m_world->m_numAvailableGuards = c.available;
        OnSite(WorldObject::TypeEntityPrisoner) = c.prisoners;
        m_world->m_numCompleteCells = c.cells;
        m_world->m_financeSystem->m_today.m_income = c.income;
        m_world->m_financeSystem->m_today.m_expenditure = c.expenses;
        DrawComponent(*m_bar, c.element);
        const RecordedText* text = m_renderer.FindText(c.text);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, c.text);
        EXPECT_EQ(text->colour, c.colour);
    }
}

TEST_F(TopBarTest, WithoutGuardsNothingIsDrawnAndTheTooltipStaysEmpty)
{
    OnSite(WorldObject::TypeEntityGuard) = 0;
    // Drawn with the flag set and no guards, the component draws nothing, and the popup exists but
    // holds no lines.
    DrawComponent(*m_bar, "Guards", true);
    EXPECT_TRUE(m_renderer.m_texts.empty());
    EXPECT_TRUE(m_renderer.m_shapes.empty());
    ASSERT_NE(Popup(), nullptr);
    EXPECT_TRUE(Popup()->m_textLines.empty());

    // One guard shows, with his title and the count alone before Security.
    OnSite(WorldObject::TypeEntityGuard) = 1;
    // One guard, without Security active, shows only the count "1" in white and a popup headed by
    // the title.
    DrawComponent(*m_bar, "Guards", true);
    ASSERT_NE(m_renderer.FindText("1"), nullptr);
    EXPECT_EQ(m_renderer.FindText("1")->colour, White);
    ASSERT_FALSE(Popup()->m_textLines.empty());
    EXPECT_EQ(LStringToString(Popup()->m_textLines[0].m_text), "Guards");
}

TEST_F(TopBarTest, TheThermometerTicksFromYellowToRedAndArrowsFollowTheRate)
{
    Activate(ResearchSystem::ItemSecurity);
    Thermometer& thermometer = *m_world->m_thermometer;
    // Early in a game minute, when the arrows are lit.
    m_world->m_timeIndex = 480.25;
    // Temperature 40 gives five ticks, 80 the full ten and 0.05 none. Arrows number seven times
    // the rate's size, truncated: 0.005 gives 0.035, so no arrow. At 80 no arrows are drawn
    // whatever the rate.
    const struct
    {
        float temperature;
        float rate;
        size_t ticks;
        const char* arrow;
        size_t arrows;
    } cases[] = {
        {80.0f, 0.3f, 10, ">", 0},  // boiling over: no arrows
        {0.05f, 0.3f, 0, ">", 0},   // stone cold: nothing
        {40.0f, 0.3f, 5, ">", 2},   // |7 x 0.3| = 2.1
        {40.0f, 0.1f, 5, ">", 1},   // 0.7
        {40.0f, -0.2f, 5, "<", 1},  // 1.4
        {40.0f, 0.005f, 5, ">", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.temperature << " rising " << c.rate);
        thermometer.m_temperature = c.temperature;
        thermometer.m_rateOfChange = c.rate;
        DrawComponent(*m_bar, "Tension");
        const std::vector<RecordedText> ticks = Texts("!");
        ASSERT_EQ(ticks.size(), c.ticks);
        EXPECT_EQ(Texts(c.arrow).size(), c.arrows);
        // With no ticks there is no colour to check.
        if (c.ticks == 0)
            continue;
        EXPECT_EQ(ticks.front().colour, Colour(255, 229, 0, 255));
        // The last tick's green falls with the tick count: 5 ticks give 255 times 0.5, or 127
        // after truncation, and 10 ticks give 0, pure red.
        const Colour last(255, static_cast<unsigned char>(255.0f * (1.0f - c.ticks / 10.0f)), 0, 255);
        EXPECT_EQ(ticks.back().colour, last);
        for (const RecordedText& arrow : Texts(c.arrow))
        {
            EXPECT_EQ(arrow.colour, last);
            // Arrows take the last tick's colour and stand to its right.
            EXPECT_GT(arrow.at.x, ticks.back().at.x);
        }
    }
    // The arrows blink out in the second half of the game minute.
    m_world->m_timeIndex = 480.75;
    DrawComponent(*m_bar, "Tension");
    EXPECT_TRUE(Texts(">").empty());
}

TEST_F(TopBarTest, TensionFactorsTakeTheColourOfTheirMark)
{
    Activate(ResearchSystem::ItemSecurity);
    Thermometer& thermometer = *m_world->m_thermometer;
    // A temperature of 30 is expected to read Medium, and a positive rate "and rising" in red.
    thermometer.m_temperature = 30.0f;
    thermometer.m_rateOfChange = 0.5f;
    thermometer.m_factors[Thermometer::FactorUnhappyPrisoners] = 3.7f;
    thermometer.m_factors[Thermometer::FactorHappyPrisoners] = 2.0f;
    // Factors are truncated to whole numbers, so 3.7 shows as 3. Unhappy prisoners add in red,
    // contented ones subtract in green, and recent counters show with "=" in white.
    thermometer.m_factors[Thermometer::FactorRecentCounters] = 1.0f;
    // Below one once truncated: left out.
    thermometer.m_factors[Thermometer::FactorRecentDeaths] = 0.9f;
    DrawComponent(*m_bar, "Tension", true);

    ASSERT_NE(PopupLine("Tension is Medium"), nullptr);
    ASSERT_NE(PopupLine("and rising"), nullptr);
    EXPECT_EQ(PopupLine("and rising")->m_colour, kRed);
    ASSERT_NE(PopupLine("+ 3 from unhappy"), nullptr);
    EXPECT_EQ(PopupLine("+ 3 from unhappy")->m_colour, kRed);
    ASSERT_NE(PopupLine("- 2 from contented"), nullptr);
    EXPECT_EQ(PopupLine("- 2 from contented")->m_colour, kGreen);
    ASSERT_NE(PopupLine("= 1 from recent"), nullptr);
    EXPECT_EQ(PopupLine("= 1 from recent")->m_colour, White);
    // 0.9 truncates to 0, so no deaths line is drawn.
    EXPECT_EQ(PopupLine("recent deaths"), nullptr);
}

TEST_F(TopBarTest, ThePrisonersTooltipCountsTheLivingByCategory)
{
    // Five living prisoners, one with no category, which none of the three counts includes.
    const int categories[] = {Prisoner::CategoryMinSec, Prisoner::CategoryMaxSec, Prisoner::CategoryMaxSec,
                              Prisoner::CategoryMaxSec, Prisoner::CategoryNone};
    for (int category : categories)
        dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 50.0f, 50.0f))->m_category = category;
    auto* dead = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 51.0f, 50.0f));
    dead->m_category = Prisoner::CategoryMinSec;
    // The dead prisoner is also MinSec but must not be counted.
    dead->m_damage = Entity::DeadDamage;
    OnSite(WorldObject::TypeEntityPrisoner) = 5;

    // Seeded with -1 so any slot CountPrisonerTypes leaves unwritten fails. By the expectations,
    // index 0 is MinSec, 1 normal and 2 MaxSec.
    int counts[3] = {-1, -1, -1};
    TopBarWindow::CountPrisonerTypes(counts);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[2], 3);

    DrawComponent(*m_bar, "Prisoners", true);
    ASSERT_NE(PopupLine("Maximum security : 3"), nullptr);
    EXPECT_EQ(PopupLine("Maximum security : 3")->m_colour, Prisoner::GetUniformColour(Prisoner::CategoryMaxSec));
}

TEST_F(TopBarTest, RecentTransactionsFallUnderTheBalance)
{
    // Static so the captureless clock lambda can read it; the test moves it a second forward after
    // the cost.
    static double s_now = 50.0;
    FinanceSystem& finance = *m_world->m_financeSystem;
    finance.m_clock = [] { return s_now; };
    // After a cost of 500 at time 50, the balance is expected to read $9,500 with the transaction
    // line under it.
    finance.IncurCost(-500, "Repair");
    s_now += 1.0;
    DrawComponent(*m_bar, "Balance");
    ASSERT_NE(m_renderer.FindText("$9,500"), nullptr);
    const RecordedText* line = m_renderer.FindText("$-500  Repair");
    ASSERT_NE(line, nullptr);
    const DialogComponent* balance = m_bar->GetComponent("Balance");
    // The transaction line is drawn at or below the bottom of the Balance component.
    EXPECT_GE(line->at.y, m_bar->m_y + balance->m_h);
    EXPECT_EQ(line->colour.m_r, 255);
    EXPECT_EQ(line->colour.m_g, 50);
}

TEST_F(TopBarTest, ClicksOpenOneReportScreenAndToggleTheObjectives)
{
    // Balance and Budget both open the reports screen, but only one stays open, showing the
    // finance report.
    ClickOn(*m_bar, "Balance");
    ClickOn(*m_bar, "Budget");
    ToolbarFrame();
    EXPECT_EQ(CountOpen(ReportsWindow::WindowName), 1);
    auto* reports = FindWindow<ReportsWindow>(ReportsWindow::WindowName);
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->GetReportId(), ReportsWindow::ReportFinance);

    ASSERT_EQ(CountOpen(ObjectivesWindow::WindowName), 0);
    // Each Objectives click opens or shuts its window.
    ClickOn(*m_bar, "Objectives");
    EXPECT_EQ(CountOpen(ObjectivesWindow::WindowName), 1);
    ClickOn(*m_bar, "Objectives");
    EXPECT_EQ(CountOpen(ObjectivesWindow::WindowName), 0);
}

TEST_F(TopBarTest, TheHudOpensTheSheetTheBarAndTheClockWithoutOverlap)
{
    Ui().ReopenHud();
    ToolbarFrame();
    auto* objectives = FindWindow<ObjectivesWindow>(ObjectivesWindow::WindowName);
    auto* bar = FindWindow<TopBarWindow>("TopBar");
    DialogWindow* clock = m_dialogs->FindOpenWindow("Clock");
    ASSERT_NE(objectives, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(clock, nullptr);
    // The objectives sheet sits 5 in from the left, the clock 5 in from the right and top, and the
    // bar at the top between them without overlapping either.
    EXPECT_FLOAT_EQ(objectives->m_x, 5.0f);
    EXPECT_FLOAT_EQ(bar->m_y, 0.0f);
    EXPECT_GE(bar->m_x, objectives->m_x + objectives->m_w);
    EXPECT_FLOAT_EQ(clock->m_x, kScreenW - clock->m_w - 5.0f);
    EXPECT_FLOAT_EQ(clock->m_y, 5.0f);
    EXPECT_LE(bar->m_x + bar->m_w, clock->m_x);
}

}  // namespace
