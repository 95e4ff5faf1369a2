/*
 * Tests the regime page of the rules reports. The page has a list of hours, a list of tools, a red
 * line marking now, and the meal menus. SetUp activates the warden research item and opens the
 * page. ClickRow sends a click straight to the window, with the row's id and pointer, and
 * HourLabels keeps only names written on the hours. The tests check painting hours with a tool,
 * one label per run, the red line, and meal menus that write to the world of the moment. Plain
 * tests check the activity and room tints and the twelve-hour clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dialog/components/drop_down_menu.h"
#include "dialog/dialog_input_event.h"
#include "interface/regime_report.h"
#include "render/world_renderer.h"
#include "rules_report_fixture.h"
#include "world/material_library.h"
#include "world/work/finance_system.h"
#include "world/work/regime.h"

namespace
{

class RegimeReportTest : public RulesReportFixture
{
protected:
    void SetUp() override
    {
        RulesReportFixture::SetUp();
        Activate(ResearchSystem::ItemWarden);
        m_screen = Open<RegimeWindow>(ReportsWindow::ReportRegime);
        ASSERT_NE(m_screen, nullptr);
    }

    DialogComponent& Row(const char* list, int row) const
    {
        // Rows are named after the list, then "Item " and the row number, as in HoursName + "Item
        // 5".
        DialogComponent* item = m_screen->GetComponent(std::string(list) + "Item " + std::to_string(row));
        EXPECT_NE(item, nullptr) << list << " " << row;
        return *item;
    }
    void ClickRow(const char* list, int row)
    {
        DialogInputEvent click;
        click.m_type = DialogInputEvent::TypeMouseClick;
        click.m_key = 0;
        click.m_componentId = Row(list, row).m_id;
        click.m_component = &Row(list, row);
        m_screen->InputEvent(&click);
    }
    Regime& TheRegime() const { return *m_world->m_regime; }
    void ClearDay()
    {
        for (int hour = 0; hour < Regime::HoursPerDay; ++hour)
            TheRegime().SetRegime(hour, Regime::ActivityNothing);
    }
    // The activity names written on the hours, not on the tools.
    std::vector<RecordedText> HourLabels(int activity) const
    {
        const DialogComponent& hours = *m_screen->GetComponent(RegimeWindow::HoursName);
        // Only each text's start x is compared with this right edge.
        float right = Corner(*m_screen, hours).x + hours.m_w;
        std::vector<RecordedText> found;
        for (const RecordedText& text : TextsNamed(LStringToString(Regime::GetRegimeLName(activity))))
        {
            if (text.at.x < right)
                found.push_back(text);
        }
        return found;
    }
    DropDownMenu& Menu(const char* name) const { return *dynamic_cast<DropDownMenu*>(m_screen->GetComponent(name)); }

    RegimeWindow* m_screen = nullptr;
};

TEST_F(RegimeReportTest, ClickingAToolThenAnHourPaintsItAndNothingClearsIt)
{
    EXPECT_EQ(m_screen->GetTools(), (std::vector<int>{Regime::ActivityNothing, Regime::ActivitySleep,
                                                      Regime::ActivityEat, Regime::ActivityShower, Regime::ActivityYard,
                                                      Regime::ActivityFreeTime, Regime::ActivityWork}));
    // Tool 0 is Nothing, so before any tool is picked a click on an hour clears it.
    EXPECT_EQ(m_screen->GetSelectedTool(), 0);
    TheRegime().SetRegime(5, Regime::ActivityWork);
    ClickRow(RegimeWindow::HoursName, 5);
    EXPECT_EQ(TheRegime().GetRegime(5), Regime::ActivityNothing);

    ClickRow(RegimeWindow::ToolsName, 5);
    // Tool 5 in the order above is free time.
    EXPECT_EQ(m_screen->GetSelectedTool(), 5);
    ClickRow(RegimeWindow::HoursName, 3);
    EXPECT_EQ(TheRegime().GetRegime(3), Regime::ActivityFreeTime);

    // The chosen tool is lit; an hour of Nothing gets no fill.
    Draw(0.0f, 0.0f);
    // The chosen tool is marked with a translucent white fill.
    EXPECT_TRUE(HasFill(Colour(255, 255, 255, 100)));
    const DialogComponent& hour5 = Row(RegimeWindow::HoursName, 5);
    Vector2 corner = Corner(*m_screen, hour5);
    for (const Shape& shape : m_renderer.m_shapes)
    {
        // A work tint at hour 5's corner would mean the cleared hour was still painted.
        bool hour5Work = shape.kind == Shape::KindRectFill && shape.from == corner &&
                         shape.colour == Colour(150, 0, 0, 100);
        EXPECT_FALSE(hour5Work);
    }
}

TEST_F(RegimeReportTest, ARunIsLabelledOnceAtItsFirstHour)
{
    ClearDay();
    // Hours 2 to 4 are one run, labelled at hour 2; hour 10 is a run of its own.
    for (int hour : {2, 3, 4, 10})
        TheRegime().SetRegime(hour, Regime::ActivityWork);
    // Lockdown is no tool, but a saved day may hold it.
    TheRegime().SetRegime(0, Regime::ActivityLockdown);
    TheRegime().SetRegime(1, Regime::ActivityLockdown);
    Draw(0.0f, 0.0f);

    std::vector<RecordedText> work = HourLabels(Regime::ActivityWork);
    ASSERT_EQ(work.size(), 2u);
    const DialogComponent& hour2 = Row(RegimeWindow::HoursName, 2);
    const DialogComponent& hour10 = Row(RegimeWindow::HoursName, 10);
    // Labels sit 30% across the hour and 10% down it.
    EXPECT_FLOAT_EQ(work[0].at.x, Corner(*m_screen, hour2).x + 0.3f * hour2.m_w);
    EXPECT_NEAR(work[0].at.y, Corner(*m_screen, hour2).y + 0.1f * hour2.m_h, 0.01f);
    EXPECT_NEAR(work[1].at.y, Corner(*m_screen, hour10).y + 0.1f * hour10.m_h, 0.01f);
    EXPECT_EQ(HourLabels(Regime::ActivityLockdown).size(), 1u);
    EXPECT_TRUE(HasFill(Colour(150, 0, 0, 100)));
}

TEST_F(RegimeReportTest, TheRedLineAndTimeMarkNowOnItsHour)
{
    const struct
    {
        double minutes;
        int hour;
        const char* label;
        const char* time;
    } cases[] = {
        {30.0, 0, "12am", "12:30am"},
        {12 * 60.0 + 5.0, 12, "12pm", "12:05pm"},
        // Days later, on a clock of its own.
        {3 * 24 * 60.0 + 13 * 60.0 + 59.5, 13, "1pm", "1:59pm"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.time);
        m_world->m_timeIndex = c.minutes;
        Draw(0.0f, 0.0f);
        const DialogComponent& row = Row(RegimeWindow::HoursName, c.hour);
        Vector2 corner = Corner(*m_screen, row);
        // The line sits at the fraction of the hour gone: 12:05 is 12.083 hours, so it is drawn
        // 8.3% down row 12.
        float fraction = static_cast<float>(std::fmod(c.minutes / 60.0, 1.0));
        std::vector<Shape> lines;
        for (const Shape& shape : m_renderer.m_shapes)
        {
            if (shape.kind == Shape::KindLine && shape.colour == Colour(255, 0, 0, 200))
                lines.push_back(shape);
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(lines[0].from.y, corner.y + row.m_h * fraction, 0.01f);
        // The line runs from 10% of the row's width left of it to 120% of the width to its right.
        EXPECT_FLOAT_EQ(lines[0].from.x, corner.x - 0.1f * row.m_w);
        EXPECT_FLOAT_EQ(lines[0].to.x, corner.x + 1.2f * row.m_w);
        std::vector<RecordedText> time = TextsNamed(c.time);
        ASSERT_EQ(time.size(), 1u);
        EXPECT_EQ(time[0].colour, Colour(255, 0, 0, 255));
        EXPECT_EQ(TextsNamed(c.label).size(), 1u);
        EXPECT_EQ(TextsNamed("Now").size(), 1u);
    }
}

TEST_F(RegimeReportTest, MealMenusWriteTheWorldAtOnceAndFollowTheWorldOfTheMoment)
{
    DropDownMenu& quantity = Menu(RegimeWindow::QuantityName);
    DropDownMenu& variety = Menu(RegimeWindow::VarietyName);
    EXPECT_EQ(quantity.GetNumOptions(), 3);
    // Quantity values start at 1, and the first variety is "None".
    EXPECT_EQ(quantity.m_options[0].m_value, 1);
    EXPECT_EQ(variety.GetNumOptions(), 4);
    EXPECT_EQ(LStringToString(variety.m_options[0].m_text), "None");
    EXPECT_EQ(quantity.GetSelectionValue(), m_world->m_foodQuantity);

    // SelectOption is given the option's value here, and the world is written at once.
    quantity.SelectOption(3);
    EXPECT_EQ(m_world->m_foodQuantity, 3);
    variety.SelectOption(0);
    EXPECT_EQ(m_world->m_foodVariation, 0);

    // What each prisoner eats a day, and all present together, not those on order.
    m_world->m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner] = 10;
    m_world->m_supplyChain->m_onOrder[WorldObject::TypeEntityPrisoner] = 4;
    variety.SelectOption(2);
    int cost = m_world->m_financeSystem->DetermineMealCost(3, 2);
    ASSERT_GT(cost, 0);
    Draw(0.0f, 0.0f);
    EXPECT_EQ(TextsNamed("$" + std::to_string(cost) + " / day").size(), 1u);
    EXPECT_EQ(TextsNamed("(TOTAL $" + std::to_string(cost * 10) + " / day)").size(), 1u);

    // A land purchase or a load replaces the world under an open list.
    quantity.CreateMenu(-1, -1);
    ReplaceWorld();
    m_world->m_foodQuantity = 2;
    PressOption(1);
    EXPECT_EQ(m_world->m_foodQuantity, 1);
    m_manager.Update();
    EXPECT_EQ(quantity.GetSelectionValue(), 1);
    m_world->m_foodQuantity = 3;
    m_manager.Update();
    EXPECT_EQ(quantity.GetSelectionValue(), 3);

    // Without a world the menus let go and are no longer hit.
    delete m_app.m_world;
    m_app.m_world = nullptr;
    m_world = nullptr;
    // Once the world is gone, an Update disables the menu and clears its value pointer. The later
    // select and draw must still run without a world.
    m_manager.Update();
    EXPECT_FALSE(quantity.m_enabled);
    EXPECT_EQ(quantity.m_value, nullptr);
    quantity.SelectOption(2);
    Draw(0.0f, 0.0f);
}

TEST(RegimeColours, ActivitiesTakeTheirRoomsTints)
{
    const struct
    {
        int activity;
        Colour colour;
    } activities[] = {
        {Regime::ActivitySleep, Colour(101, 45, 21, 255)},  {Regime::ActivityEat, Colour(60, 112, 63, 255)},
        {Regime::ActivityShower, Colour(71, 117, 137, 255)}, {Regime::ActivityYard, Colour(0, 0, 0, 0)},
        {Regime::ActivityWork, Colour(150, 0, 0, 255)},     {Regime::ActivityFreeTime, Colour(0, 255, 0, 255)},
        {Regime::ActivityNothing, Colour(0, 0, 0, 0)},      {Regime::ActivityLockdown, Colour(0, 0, 0, 0)},
        {-1, Colour(0, 0, 0, 0)},                           {Regime::NumActivities, Colour(0, 0, 0, 0)},
    };
    for (const auto& a : activities)
        EXPECT_EQ(Regime::GetRegimeColour(a.activity), a.colour) << "activity " << a.activity;

    const struct
    {
        int room;
        Colour colour;
    } rooms[] = {
        {MaterialLibrary::ZoneSolitary, Colour(101, 45, 21, 255)},  {MaterialLibrary::ZoneKitchen, Colour(60, 112, 63, 255)},
        {MaterialLibrary::ZoneSecurity, Colour(161, 138, 37, 255)}, {MaterialLibrary::ZoneGarbage, Colour(161, 138, 37, 255)},
        {MaterialLibrary::ZoneNone, Colour(0, 0, 0, 0)},            {MaterialLibrary::ZoneOffice, Colour(0, 0, 0, 0)},
        {20, Colour(0, 0, 0, 0)},                                   {-3, Colour(0, 0, 0, 0)},
    };
    for (const auto& r : rooms)
        EXPECT_EQ(WorldRenderer::GetRoomColour(r.room), r.colour) << "room " << r.room;
}

TEST(RegimeClock, HoursAndTimesReadOnATwelveHourClock)
{
    EXPECT_EQ(RegimeWindow::FormatHour(0), "12am");
    EXPECT_EQ(RegimeWindow::FormatHour(11), "11am");
    EXPECT_EQ(RegimeWindow::FormatHour(12), "12pm");
    EXPECT_EQ(RegimeWindow::FormatHour(23), "11pm");
    EXPECT_EQ(RegimeWindow::FormatTime(0.0), "12:00am");
    // Minutes past a whole minute are dropped, so 23:59.9 reads 11:59pm.
    EXPECT_EQ(RegimeWindow::FormatTime(23 * 60.0 + 59.9), "11:59pm");
    // 24 × 60 + 61 = 1501 minutes is the next day's 1:01am.
    EXPECT_EQ(RegimeWindow::FormatTime(24 * 60.0 + 61.0), "1:01am");
}

}  // namespace
