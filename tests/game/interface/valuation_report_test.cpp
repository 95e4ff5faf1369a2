/*
 * Tests the valuation report at two levels: the per-row counts that
 * ValuationWindow::CountValuation takes from the world, and the drawn window, where each row's
 * value, colour and optional unit count appear beside the row's label. The fixture builds walls,
 * cell rooms and escapes directly on the world. It finds drawn values by matching their y position
 * with the label's. The table test rebuilds the world for each case, checks the count, then opens,
 * draws and closes the report. The second test checks that one escape lowers the total by 60,000
 * and that the total is drawn on its label's line.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "interface/valuation_report.h"
#include "rules_report_fixture.h"
#include "world/people/entity.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/work/finance_system.h"
#include "world/work/penalty_system.h"
#include "world/world_cell.h"

namespace
{

// Converts hours into the units the tests add to m_timeIndex.
constexpr double kMinutesPerHour = 60.0;
// The colour loss rows are expected to be drawn in; each case compares it with the recorded text's
// colour.
const Colour kLoss(150, 0, 0, 255);

class ValuationReportTest : public RulesReportFixture
{
protected:
    ValuationWindow* OpenValuation()
    {
        // Finance research is activated before the report is opened.
        Activate(ResearchSystem::ItemFinance);
        return Open<ValuationWindow>(ReportsWindow::ReportValuation);
    }
    // The wall's price as the valuation reads it: what its brick cost.
    static int BrickWallPrice()
    {
        const MaterialTemplate& wall = MaterialLibrary::GetMaterial(MaterialLibrary::LookupMaterialId("BrickWall"));
        // The price of the object the material requires is negated; the test asserts the result is
        // above zero before using it.
        return -MaterialLibrary::GetObject(wall.m_objectRequired).m_price;
    }
    void BuildWall(int x, int y, bool indoor, float condition)
    {
        WorldCell& cell = *m_world->GetCell(x, y);
        // Sets the cell's material, indoor flag and condition directly, without any construction
        // job.
        cell.m_material = MaterialLibrary::LookupMaterialId("BrickWall");
        cell.m_indoor = indoor;
        cell.m_condition = condition;
    }
    void AddValidCells(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Room* room = m_world->CreateRoom();
            room->m_roomType = MaterialLibrary::ZoneCell;
            // Cleared so the room counts as a valid cell; the failing case below leaves the flag
            // as CreateRoom set it.
            room->m_requirementsFailed = false;
        }
    }
    void Escape()
    {
        auto* prisoner = dynamic_cast<Entity*>(Place(WorldObject::TypeEntityPrisoner, 5.5f, 5.5f));
        ASSERT_NE(prisoner, nullptr);
        // Records an incident, which both the escape fine row and the time-without-incident row
        // read.
        m_world->m_penaltySystem->NotifyEscaped(prisoner);
    }
    // The text drawn on the same line as the row's label, right of it.
    std::optional<RecordedText> ValueOnRow(int row, const std::string& text) const
    {
        // The label is found through its localised "valuation_" phrase. If it is drawn anything
        // other than exactly once, there is no row to match against and nullopt is returned.
        const std::vector<RecordedText> labels =
            TextsNamed(LStringToString(LookupGlobalPhrase(std::string("valuation_") + ValuationWindow::s_categories[row].name)));
        if (labels.size() != 1)
            return std::nullopt;
        for (const RecordedText& recorded : TextsNamed(text))
        {
            // Same y and further right means on the label's row; the first such match is returned.
            if (recorded.at.y == labels[0].at.y && recorded.at.x > labels[0].at.x)
                return recorded;
        }
        return std::nullopt;
    }
};

struct ValuationCase
{
    const char* what;
    std::function<void()> build;
    int row;
    // Compared with CountValuation's entry by exact float equality.
    float count;
    // The value shown, the colour it is in, and the count beside it ("" for none).
    std::string shown;
    Colour colour;
    std::string unitCount;
};

TEST_F(ValuationReportTest, EachRowCountsAndShowsItsShareOfTheWorld)
{
    const int wall = BrickWallPrice();
    ASSERT_GT(wall, 0);
    const int indoorWall = wall + 20;
    // A condition of 10 halves the indoor price, truncated to int. The worked example below
    // supposes a brick price of 10: then indoor is 30, worn is 15 and the sum is 55.
    const int wornIndoorWall = static_cast<int>(indoorWall * 0.5f);
    // Continuing that example, the shown value is int(55 * 0.7f) = int(38.5) = 38.
    const int wallsWorth = static_cast<int>((wall + indoorWall + wornIndoorWall) * 0.7f);
    const ValuationCase cases[] = {
        {"a world 20 cells wide values no construction",
         [this] { BuildWall(10, 8, false, 100.0f); }, ValuationWindow::RowConstruction, 0.0f,
         "$0", Black, ""},
        {"a wall counts its brick, 20 more indoors, half that when worn; the row shows 0.7",
         [this] {
             // Replaces the world the loop made with a 40 x 20 one; the first case shows that a
             // world 20 cells wide values no construction.
             MakeWorld(40, 20);
             BuildWall(10, 8, false, 100.0f);
             BuildWall(11, 8, true, 100.0f);
             BuildWall(12, 8, true, 10.0f);
             // Beyond the border that is never built on.
             BuildWall(2, 8, true, 100.0f);
             BuildWall(10, 16, true, 100.0f);
         },
         ValuationWindow::RowConstruction, static_cast<float>(wall + indoorWall + wornIndoorWall),
         FinanceSystem::PriceToString(wallsWorth), Black, ""},
        {"ten valid cells", [this] { AddValidCells(10); }, ValuationWindow::RowCapacity,
         10.0f, "$10,000", Black, "(10)"},
        {"a cell failing its requirements is no capacity",
         [this] { m_world->CreateRoom()->m_roomType = MaterialLibrary::ZoneCell; },
         ValuationWindow::RowCapacity, 0.0f, "$0", Black, "(0)"},
        {"eight hours after the last incident earn nothing",
         [this] {
             Escape();
             // 8.5 hours after the incident counts 0 hours. The next case, at 10 hours, counts 2
             // and shows $480, which is $240 for each counted hour.
             m_world->m_timeIndex = m_world->m_penaltySystem->GetLastIncidentTime() + 8.5 * kMinutesPerHour;
         },
         ValuationWindow::RowBonusTimeWithoutIncident, 0.0f, "$0", Black, "(0h)"},
        {"ten hours after it earn two hours' bonus",
         [this] {
             Escape();
             m_world->m_timeIndex = m_world->m_penaltySystem->GetLastIncidentTime() + 10.0 * kMinutesPerHour;
         },
         ValuationWindow::RowBonusTimeWithoutIncident, 2.0f, "$480", Black, "(2h)"},
        {"one escape is fined in dark red", [this] { Escape(); },
         ValuationWindow::RowFineEscape, 1.0f, "$60,000", kLoss, "(1)"},
        {"cash is never counted",
         [this] { m_world->m_financeSystem->m_balance = 25000; }, ValuationWindow::RowCash,
         25000.0f, "$0", Black, ""},
    };
    // Each case starts from a fresh world, so nothing built in one case leaks into the next.
    for (const ValuationCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeWorld(kWidth, kHeight);
        c.build();
        EXPECT_EQ(ValuationWindow::CountValuation(*m_world)[c.row], c.count);

        ASSERT_NE(OpenValuation(), nullptr);
        Draw(0.0f, 0.0f);
        const std::optional<RecordedText> value = ValueOnRow(c.row, c.shown);
        ASSERT_TRUE(value) << c.shown;
        EXPECT_EQ(value->colour, c.colour);
        // An empty unitCount means the row shows no count, so this check is skipped.
        if (!c.unitCount.empty())
        {
            EXPECT_TRUE(ValueOnRow(c.row, c.unitCount)) << c.unitCount;
        }
        ReportsWindow::CloseReports();
        // The update lets the close take effect before the next case opens the report again.
        m_manager.Update();
    }
}

TEST_F(ValuationReportTest, AnEscapeLowersTheTotalDrawnBesideItsLabel)
{
    m_world->m_timeIndex = 0.0;
    const int before = ValuationWindow::Total(ValuationWindow::CountValuation(*m_world));
    Escape();
    // The clock is put at the incident time itself, so the totals are expected to differ only by
    // the 60,000 escape fine.
    m_world->m_timeIndex = m_world->m_penaltySystem->GetLastIncidentTime();
    const int after = ValuationWindow::Total(ValuationWindow::CountValuation(*m_world));
    EXPECT_EQ(after, before - 60000);

    ASSERT_NE(OpenValuation(), nullptr);
    Draw(0.0f, 0.0f);
    const std::vector<RecordedText> totals = TextsNamed(LStringToString(LookupGlobalPhrase("valuation_total")));
    ASSERT_EQ(totals.size(), 1u);
    const std::vector<RecordedText> sums = TextsNamed(FinanceSystem::PriceToString(after));
    ASSERT_FALSE(sums.empty());
    // back() is used because the same amount string may be drawn more than once; the last instance
    // must lie on the total label's line.
    EXPECT_EQ(sums.back().at.y, totals[0].at.y);
}

}  // namespace
