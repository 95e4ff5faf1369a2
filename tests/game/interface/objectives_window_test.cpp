/*
 * Tests the objectives sheet drawn as an overlay on the recording renderer under the HUD fixture.
 * SetUp empties the world's objective list, registers a fresh sheet at the margin and sets the
 * fake clock. Each test adds objectives straight into the objective system and may move the mouse
 * through a toolbar frame. It then calls DrawSheet, which advances the clock half a second, clears
 * the recording and renders once. Assertions count the recorded fills and texts by colour to check
 * height, hidden and finished rows, hovering, grants, deadline flashing, intake transfers and
 * feeding glyphs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hud_fixture.h"
#include "interface/objectives_window.h"
#include "world/objective.h"
#include "world/objective_system.h"
#include "world/people/intake_system.h"
#include "world/people/name_in_the_game.h"

namespace
{

// Translucent white laid over the row under the mouse.
constexpr Colour kHoverFill(255, 255, 255, 100);
// Translucent red behind a deadline while it flashes.
constexpr Colour kFlash(255, 0, 0, 100);
// Green in which the feeding dots and meal marks are drawn.
constexpr Colour kFed(0, 220, 0, 255);

// The sheet alone at the top left over a world whose list starts empty.
class ObjectivesWindowTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // Names are copied first because DeleteObjective changes the list that would otherwise be
        // walked by index.
        std::vector<std::string> names;
        const LList<Objective*>& objectives = Objectives().Objectives();
        for (int i = 0; i < objectives.Size(); ++i)
            names.push_back(objectives[i]->m_name);
        for (const std::string& name : names)
            Objectives().DeleteObjective(name);
        m_sheet = new ObjectivesWindow();
        // Registered with the dialogs so it takes part in the window stacking that the
        // covering-window check relies on.
        m_dialogs->RegisterWindow(m_sheet, nullptr);
        m_sheet->SetPosition(ObjectivesWindow::Margin, ObjectivesWindow::Margin);
        // Where deadlines are lit.
        m_clock.m_now = 1000.0;
    }

    ObjectiveSystem& Objectives() { return *m_world->m_objectiveSystem; }
    // Builds a bare objective of the given name, parent and kind and registers it; callers then
    // set grants, deadlines and flags on the returned pointer, and the next draw uses them.
    Objective* Add(const std::string& name, const std::string& parent = "", int kind = Objective::KindObjects)
    {
        auto* objective = new Objective;
        objective->m_name = name;
        objective->m_parent = parent;
        objective->m_type = kind;
        Objectives().RegisterObjective(objective, false);
        return objective;
    }
    // The list drawn once more, half a second on: the flashing keeps its
    // phase and the tooltip may be rebuilt.
    void DrawSheet()
    {
        m_clock.m_now += 0.5;
        // Cleared before each render so the counts only ever see this draw.
        m_renderer.m_texts.clear();
        m_renderer.m_shapes.clear();
        m_sheet->RenderOverlay();
    }
    // The mouse resting over a point of the screen.
    void Hover(float x, float y)
    {
        // Coordinates are truncated to whole pixels; ToolbarFrame runs after the move so the next
        // draw sees the new hover position.
        MoveMouse(static_cast<int>(x), static_cast<int>(y));
        ToolbarFrame();
    }
    int CountFills(const Colour& colour) const
    {
        int count = 0;
        for (const Shape& shape : m_renderer.m_shapes)
            count += shape.kind == Shape::KindRectFill && shape.colour == colour ? 1 : 0;
        return count;
    }
    int CountTexts(const std::string& text, const Colour& colour) const
    {
        int count = 0;
        for (const RecordedText& recorded : m_renderer.m_texts)
            count += recorded.text == text && recorded.colour == colour ? 1 : 0;
        return count;
    }
    // The first row of the list, where the first objective is drawn.
    float FirstRowY() const { return m_sheet->m_y + 5.0f + 35.0f; }

    ObjectivesWindow* m_sheet = nullptr;
};

TEST_F(ObjectivesWindowTest, AnEmptyListLeavesATwentyPixelStripWithoutCounter)
{
    DrawSheet();
    // With nothing listed the sheet shrinks to a 20-pixel strip and writes no text at all, not
    // even a counter.
    EXPECT_FLOAT_EQ(m_sheet->m_h, 20.0f);
    EXPECT_TRUE(m_renderer.m_texts.empty());

    Add("BasicDetention");
    DrawSheet();
    // One objective with none finished reads 0 of 1.
    ASSERT_NE(m_renderer.FindText("To do 0/1"), nullptr);
    EXPECT_GT(m_sheet->m_h, 20.0f);
}

TEST_F(ObjectivesWindowTest, HiddenObjectivesAreNeitherDrawnNorMeasured)
{
    Add("BasicDetention");
    DrawSheet();
    const float oneHigh = m_sheet->m_h;
    Add("Utilities")->m_hidden = true;
    DrawSheet();
    // The height matches the one-objective sheet and the counter stays at 0 of 1, so a hidden
    // objective adds neither space nor a count.
    EXPECT_FLOAT_EQ(m_sheet->m_h, oneHigh);
    EXPECT_EQ(m_renderer.FindText("Power and water"), nullptr);
    EXPECT_NE(m_renderer.FindText("To do 0/1"), nullptr);
}

TEST_F(ObjectivesWindowTest, FinishedObjectivesAreTickedStruckAndCannotBePicked)
{
    Objective* done = Add("Utilities");
    done->m_completed = true;
    Add("FeedThePrisoners");
    // The mouse rests on the finished first row, which must not light up.
    Hover(100.0f, FirstRowY() + 5.0f);
    DrawSheet();
    EXPECT_EQ(CountTexts("/", Black), 1);
    int struck = 0;
    for (const Shape& shape : m_renderer.m_shapes)
        struck += shape.kind == Shape::KindLine && shape.width == 2.0f ? 1 : 0;
    EXPECT_EQ(struck, 1);
    EXPECT_EQ(CountFills(kHoverFill), 0);

    // The unfinished one below lights up under the mouse.
    const float secondRow = FirstRowY() + 22.0f + 5.0f;
    // Rows are 22 high with 5 between them, so the second row starts 27 below the first.
    Hover(100.0f, secondRow + 5.0f);
    DrawSheet();
    EXPECT_EQ(CountFills(kHoverFill), 1);

    // Not through a window lying over the sheet.
    auto* cover = new DialogWindow();
    m_dialogs->RegisterWindow(cover, nullptr);
    cover->SetPosition(0.0f, 0.0f);
    // A 400 by 400 window at the origin covers the sheet at its margin, so the mouse over the
    // second row lands on the cover.
    cover->SetSize(400.0f, 400.0f);
    Hover(100.0f, secondRow + 5.0f);
    DrawSheet();
    EXPECT_EQ(CountFills(kHoverFill), 0);
}

TEST_F(ObjectivesWindowTest, AGrantShowsWhatIsStillOwedAndWhatWasPaid)
{
    Objective* grant = Add("BasicDetention");
    grant->m_grantAdvance = 1000;
    grant->m_payment = 4000;
    grant->m_paid = 1000;
    Hover(100.0f, FirstRowY() + 5.0f);
    DrawSheet();
    // The 4,000 still owed is shown in dark red. The popup totals the advance and payment, 1,000 +
    // 4,000 = 5,000, against the 1,000 already paid.
    const RecordedText* owed = m_renderer.FindText("$4,000");
    ASSERT_NE(owed, nullptr);
    EXPECT_EQ(owed->colour, Colour(100, 0, 0, 255));

    // Hovering the row during the draw builds this popup.
    const RichTextPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> lines;
    for (const RichTextPopupLine& line : popup->m_textLines)
        lines.push_back(LStringToString(line.m_text));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Payment : $1,000 received out of $5,000 total"), lines.end());
}

TEST_F(ObjectivesWindowTest, DeadlinesFlashInTheFirstFiveMinutesOfTheirLastThreeHours)
{
    Objective* intake = Add("PrisonerIntake", "", Objective::KindPrisonerIntake);
    const struct
    {
        double remaining;
        const char* text;
        bool flashes;
    } cases[] = {
        {123.0, "(2h 3m)", true},
        {90.0, "(1h 30m)", false},
        {4.0, "(0h 4m)", true},
        {5.0, "(0h 5m)", false},
        {183.0, "(3h 3m)", false},
    };
    // Remaining times are in minutes: 123 shows 2h 3m. A row flashes only with under 3 hours left
    // and under 5 minutes past the hour. So 123 and 4 flash, while 90 (30 past), 5 (exactly 5) and
    // 183 (3 hours) do not.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Set relative to the world's time so the shown remainder equals the case's value.
        intake->m_nextTime = static_cast<float>(m_world->m_timeIndex + c.remaining);
        DrawSheet();
        ASSERT_NE(m_renderer.FindText(c.text), nullptr);
        EXPECT_EQ(CountFills(kFlash), c.flashes ? 1 : 0);
    }
}

TEST_F(ObjectivesWindowTest, TheIntakeListsOnlyAsManyTransfersAsArrive)
{
    Add("PrisonerIntake", "", Objective::KindPrisonerIntake);
    IntakeSystem& intake = *m_world->m_intakeSystem;
    // Five prisoners are due while seven transfers are requested, so only the first five names
    // should be listed.
    intake.m_numPrisoners = 5;
    NameInTheGame characters[7];
    for (int i = 0; i < 7; ++i)
    {
        characters[i].m_firstName = "Name" + std::to_string(i);
        characters[i].m_lastName = "Last";
        intake.RequestNITGPrisonerTransfer(&characters[i]);
    }
    DrawSheet();
    EXPECT_NE(m_renderer.FindText("5 prisoners arriving"), nullptr);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m_renderer.FindText("Name" + std::to_string(i) + " Last") != nullptr, i < 5) << i;
    // Emptied so the transfers made from these local characters do not stay in the intake system
    // after the test.
    intake.m_transfers.Empty();
}

TEST_F(ObjectivesWindowTest, FeedingGlyphsKeepTheirSpacingAndMealsNeedAPositiveQuantity)
{
    Add("FeedAllPrisoners", "", Objective::KindFeedAllPrisoners);
    Supplychain& supplies = *m_world->m_supplyChain;
    // No prisoners on site; the glyphs come from the two meals on site and the four cooked
    // ingredients available.
    supplies.m_onSite[WorldObject::TypeEntityPrisoner] = 0;
    supplies.m_onSite[WorldObject::TypeMeal] = 2;
    supplies.m_available[WorldObject::TypeIngredientsCooked] = 4;

    // A save that asks for no food a meal draws no meals rather than crash.
    m_world->m_foodQuantity = 0;
    DrawSheet();
    std::vector<float> dots;
    for (const RecordedText& text : m_renderer.m_texts)
    {
        if (text.text == "." && text.colour == kFed)
            dots.push_back(text.at.x);
    }
    // One green dot per meal on site, 5 pixels apart.
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_FLOAT_EQ(dots[1] - dots[0], 5.0f);
    EXPECT_EQ(CountTexts("i", kFed), 0);

    // With two portions a meal, four cooked ingredients make 4 / 2 = 2 meal marks; with a quantity
    // of zero, none are drawn.
    m_world->m_foodQuantity = 2;
    DrawSheet();
    EXPECT_EQ(CountTexts("i", kFed), 2);
}

}  // namespace
