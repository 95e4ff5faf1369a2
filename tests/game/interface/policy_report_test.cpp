/*
 * Tests the policy page of the rules reports, where each misconduct kind has a row with a name,
 * two search check boxes, a punishment chooser and a duration with less and more buttons. SetUp
 * activates the policy research item and opens the page. Cells rebuilds a row's column edges from
 * PolicyWindow::GetColumnSizes, so a test can press at a column's centre or at a fraction of it.
 * Input goes through Draw with a button state. Each test then reads the world's MisconductPolicy
 * back, or the texts the test renderer recorded. A plain test at the end checks how minutes are
 * written as hours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interface/policy_report.h"
#include "rules_report_fixture.h"
#include "world/security/misconduct_system.h"

namespace
{

// A row's cells on the screen.
struct RowCells
{
    // The row's box, each value cut to whole pixels.
    float x, y, w, h;
    // Left edges of the four cells right of the name column.
    float searchPrisoner, searchCell, punishment, duration;
    // Widths of the search cell, punishment and duration columns, used to aim inside them.
    float searchWidth, punishmentWidth, durationWidth;
};

class PolicyReportTest : public RulesReportFixture
{
protected:
    void SetUp() override
    {
        RulesReportFixture::SetUp();
        Activate(ResearchSystem::ItemPolicy);
        m_screen = Open<PolicyWindow>(ReportsWindow::ReportPolicy);
        ASSERT_NE(m_screen, nullptr);
    }

    RowCells Cells(int type) const
    {
        // The row component is named ListName, then "Item ", then the kind's number, so kind 3 is
        // "<ListName>Item 3".
        const DialogComponent* row = m_screen->GetComponent(std::string(PolicyWindow::ListName) + "Item " +
                                                            std::to_string(type));
        EXPECT_NE(row, nullptr);
        Vector2 corner = Corner(*m_screen, *row);
        RowCells cells{};
        cells.x = static_cast<float>(static_cast<int>(corner.x));
        cells.y = static_cast<float>(static_cast<int>(corner.y));
        // The width is cut to an int before it goes to GetColumnSizes, so the column sizes come
        // from the whole-pixel width.
        auto w = static_cast<int>(row->m_w);
        cells.w = static_cast<float>(w);
        cells.h = static_cast<float>(static_cast<int>(row->m_h));
        PolicyWindow::Columns columns = PolicyWindow::GetColumnSizes(w);
        // Each edge is the previous edge plus the previous column's width: with x = 100 and a
        // 200-wide name column, searchPrisoner is 300.
        cells.searchPrisoner = cells.x + static_cast<float>(columns.name);
        cells.searchCell = cells.searchPrisoner + static_cast<float>(columns.searchPrisoner);
        cells.punishment = cells.searchCell + static_cast<float>(columns.searchCell);
        cells.duration = cells.punishment + static_cast<float>(columns.punishment);
        cells.searchWidth = static_cast<float>(columns.searchCell);
        cells.punishmentWidth = static_cast<float>(columns.punishment);
        cells.durationWidth = columns.duration;
        return cells;
    }
    // A reference into the live world's policy table, so a test's edits are what the page reads on
    // its next draw.
    MisconductPolicy& Policy(int type) const { return m_world->m_misconductSystem->m_policies[type]; }
    // The texts the report drew within the row; the plain test skin's
    // caption of the row itself is left out.
    std::vector<std::string> TextsInRow(int type) const
    {
        RowCells cells = Cells(type);
        std::string rowName = std::string(PolicyWindow::ListName) + "Item " + std::to_string(type);
        std::vector<std::string> found;
        for (const RecordedText& text : m_renderer.m_texts)
        {
            // Kept texts lie in the row's band [y, y + h) and start at or right of its left edge;
            // there is no right bound.
            if (text.at.y >= cells.y && text.at.y < cells.y + cells.h && text.at.x >= cells.x &&
                text.text != rowName)
                found.push_back(text.text);
        }
        return found;
    }

    PolicyWindow* m_screen = nullptr;
};

TEST_F(PolicyReportTest, ACheckBoxTogglesOnAReleaseOverItOnly)
{
    MisconductPolicy& destruction = Policy(MisconductDestruction);
    destruction.m_searchCell = false;
    bool searchPrisoner = destruction.m_searchPrisoner;
    RowCells cells = Cells(MisconductDestruction);
    // The centre of the search-cell column, half its width past its left edge.
    float boxX = cells.searchCell + cells.searchWidth / 2.0f;
    float boxY = cells.y + cells.h / 2.0f;

    Draw(boxX, boxY, ButtonPressed);
    Draw(boxX, boxY, ButtonHeld);
    EXPECT_FALSE(destruction.m_searchCell);
    // Released beside it, in the name column.
    Draw(cells.x + 10.0f, boxY, ButtonReleased);
    EXPECT_FALSE(destruction.m_searchCell);
    // A window over the box takes the release.
    DialogWindow* cover = CoverWith("Biography", boxX - 5.0f, boxY - 5.0f, 10.0f, 10.0f);
    Draw(boxX, boxY, ButtonReleased);
    EXPECT_FALSE(destruction.m_searchCell);
    cover->Close();
    // Lets the manager handle the close before the next release is sent.
    m_manager.Update();

    Draw(boxX, boxY, ButtonReleased);
    // Only this release, over the box with nothing covering it, flips the cell search; the
    // prisoner search next to it stays as it was.
    EXPECT_TRUE(destruction.m_searchCell);
    EXPECT_EQ(destruction.m_searchPrisoner, searchPrisoner);
    Draw(boxX, boxY);
    // The mouse still resting on the box draws the translucent blue fill.
    EXPECT_TRUE(HasFill(Colour(100, 100, 255, 100)));
    std::vector<std::string> row = TextsInRow(MisconductDestruction);
    // An "X" is drawn for each ticked box: the cell search is now on, plus one more if the
    // prisoner search was on.
    EXPECT_EQ(std::count(row.begin(), row.end(), "X"), searchPrisoner ? 2 : 1);
}

TEST_F(PolicyReportTest, AHeldValueButtonRepeatsEveryFifteenHundredthsNeverBelowZero)
{
    MisconductPolicy& destruction = Policy(MisconductDestruction);
    destruction.m_punishment = PunishmentLockdown;
    destruction.m_quantity = 60;
    RowCells cells = Cells(MisconductDestruction);
    float y = cells.y + cells.h / 2.0f;
    // The more button is aimed at 90% of the duration cell's width and the less button at 10%.
    float more = cells.duration + 0.9f * cells.durationWidth;
    float less = cells.duration + 0.1f * cells.durationWidth;

    Draw(more, y, ButtonPressed);
    // The press itself steps the duration at once, by 30 minutes: 60 becomes 90.
    EXPECT_EQ(destruction.m_quantity, 90);
    // Frames of 1/30 s: the next change comes in the fifth held frame.
    for (int frame = 0; frame < 4; ++frame)
        Draw(more, y, ButtonHeld);
    EXPECT_EQ(destruction.m_quantity, 90);
    Draw(more, y, ButtonHeld);
    EXPECT_EQ(destruction.m_quantity, 120);
    Draw(more, y, ButtonReleased);
    std::vector<std::string> row = TextsInRow(MisconductDestruction);
    // 120 minutes are written as "2 hrs", and the more button's ">" appears once in the row.
    EXPECT_EQ(std::count(row.begin(), row.end(), "2 hrs"), 1);
    EXPECT_EQ(std::count(row.begin(), row.end(), ">"), 1);

    destruction.m_quantity = 0;
    // At zero a press plus ten held frames would step below zero more than once; the quantity
    // stays at 0.
    Draw(less, y, ButtonPressed);
    for (int frame = 0; frame < 10; ++frame)
        Draw(less, y, ButtonHeld);
    EXPECT_EQ(destruction.m_quantity, 0);
}

TEST_F(PolicyReportTest, RowsShowTheirPunishmentAndOnlyEditableOnes)
{
    // A row with no punishment shows its name alone, with no duration.
    Policy(MisconductDestruction).m_punishment = PunishmentNone;
    Policy(MisconductEscapeAttempt).m_punishment = PunishmentSolitary;
    Policy(MisconductEscapeAttempt).m_quantity = 90;
    // 7 is past the known punishments and is shown as "unknown".
    Policy(MisconductInjuredStaff).m_punishment = 7;
    Draw(0.0f, 0.0f);
    EXPECT_EQ(TextsInRow(MisconductDestruction), (std::vector<std::string>{"Destruction"}));
    std::vector<std::string> escape = TextsInRow(MisconductEscapeAttempt);
    EXPECT_NE(std::find(escape.begin(), escape.end(), "Solitary"), escape.end());
    // Solitary for 90 minutes reads "1.5 hrs".
    EXPECT_NE(std::find(escape.begin(), escape.end(), "1.5 hrs"), escape.end());
    std::vector<std::string> injured = TextsInRow(MisconductInjuredStaff);
    EXPECT_NE(std::find(injured.begin(), injured.end(), "unknown"), injured.end());
    // Complaining and murder: a faint outline and nothing in it.
    for (int type : {MisconductComplaint, MisconductMurder})
        EXPECT_TRUE(TextsInRow(type).empty()) << type;
    // The column headings are drawn once each, not once per row.
    EXPECT_EQ(TextsNamed("Misconduct").size(), 1u);
    EXPECT_EQ(TextsNamed("Punishment").size(), 1u);
}

TEST_F(PolicyReportTest, ThePunishmentChooserSetsThePolicyAndLetsGoWithItsWorld)
{
    RowCells cells = Cells(MisconductDestruction);
    float x = cells.punishment + cells.punishmentWidth / 2.0f;
    float y = cells.y + cells.h / 2.0f;
    Draw(x, y, ButtonReleased);
    DropDownWindow* list = DropDownWindow::GetOpenWindow();
    ASSERT_NE(list, nullptr);
    // The chooser opens at the punishment cell's right edge, level with the row's top.
    EXPECT_FLOAT_EQ(list->m_x, cells.punishment + cells.punishmentWidth);
    EXPECT_FLOAT_EQ(list->m_y, cells.y);
    PressOption(PunishmentSolitary);
    EXPECT_EQ(Policy(MisconductDestruction).m_punishment, PunishmentSolitary);

    // The world replaced under the open chooser: a choice touches neither.
    Draw(x, y, ButtonReleased);
    ASSERT_NE(DropDownWindow::GetOpenWindow(), nullptr);
    ReplaceWorld();
    int fresh = Policy(MisconductDestruction).m_punishment;
    // Picks an option other than the fresh value, so a write to the new world would show.
    PressOption(PunishmentNone == fresh ? PunishmentLockdown : PunishmentNone);
    EXPECT_EQ(Policy(MisconductDestruction).m_punishment, fresh);

    Draw(x, y, ButtonReleased);
    ASSERT_NE(DropDownWindow::GetOpenWindow(), nullptr);
    ReplaceWorld();
    m_manager.Update();
    m_manager.Update();
    // Two manager updates after the world is replaced leave no chooser open.
    EXPECT_EQ(DropDownWindow::GetOpenWindow(), nullptr);
}

TEST(PolicyHours, DurationsReadInHours)
{
    const struct
    {
        int minutes;
        const char* text;
    } cases[] = {{0, "0 hrs"}, {30, "0.5 hrs"}, {90, "1.5 hrs"}, {120, "2 hrs"}, {1440, "24 hrs"}};
    for (const auto& c : cases)
        EXPECT_EQ(PolicyWindow::FormatHours(c.minutes), c.text) << c.minutes;
}

}  // namespace
