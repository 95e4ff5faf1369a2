/*
 * Drives the HUD clock window through the fixture's recording renderer. Each test sets the world's
 * time, speed or regime activity, draws one named component, and checks the texts, shapes and
 * blits that were recorded. The time text and both hand angles are read for one moment on two
 * days. The AM/PM tag's box is found by its fill colour and compared with the face's centre.
 * Clicks on the speed and status buttons are checked for their effect on the world and on the
 * dialogs. LoadSprites must run before any draw whose hands are counted as blits.
 */
#include <gtest/gtest.h>

#include <string>

#include "hud_fixture.h"
#include "interface/clock_window.h"
#include "resource/bitmap.h"
#include "resource/image.h"
#include "world/work/regime.h"

namespace
{

// The tag's box is told apart from every other filled rectangle only by this exact colour, so
// TagBox finds nothing unless the window draws the tag in it.
constexpr Colour kTagFill(5, 5, 5, 200);
constexpr int kInterfaceCellPixels = 32;

class ClockWindowTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        m_clockWindow = new ClockWindow();
        m_dialogs->RegisterWindow(m_clockWindow, nullptr);
        // Left of where the report screens open.
        m_clockWindow->SetPosition(200.0f, 5.0f);
    }
    void TearDown() override
    {
        // LoadSprites fills the bank reached through Ui(), so that bank is emptied before the
        // fixture's own teardown runs.
        Ui().m_spriteBank.Reset();
        HudFixture::TearDown();
    }
    // The interface bank over a blank atlas, so the hands are drawn.
    void LoadSprites()
    {
        // With 32-pixel cells, the 512 by 512 blank atlas holds 16 by 16 cells. Blank pixels are
        // enough, because the tests look only at the blits recorded, not at what they show.
        Ui().m_spriteBank.LoadImage(&m_atlas, kInterfaceCellPixels, kInterfaceCellPixels);
        Ui().m_spriteBank.Load("interface");
    }
    const Shape* TagBox() const
    {
        for (const Shape& shape : m_renderer.m_shapes)
        {
            if (shape.kind == Shape::KindRectFill && shape.colour == kTagFill)
                return &shape;
        }
        return nullptr;
    }

    ClockWindow* m_clockWindow = nullptr;
    Bitmap m_pixels{512, 512};
    Image m_atlas{&m_pixels};
};

TEST_F(ClockWindowTest, FiveHalfMinutesPastEightReadsAndPointsToFivePastEight)
{
    LoadSprites();
    // 485.5 minutes is 8:05 and a half; adding 1440 gives the same moment a day later. The
    // expected text drops the half minute.
    for (double minutes : {485.5, 485.5 + 1440.0})
    {
        SCOPED_TRACE(minutes);
        m_world->m_timeIndex = minutes;
        DrawComponent(*m_clockWindow, "TimeNow");
        ASSERT_EQ(m_renderer.m_texts.size(), 1u);
        EXPECT_EQ(m_renderer.m_texts[0].text, "8:05");
        EXPECT_EQ(LStringToString(m_clockWindow->GetComponent("TimeNow")->m_caption), "8:05");

        DrawComponent(*m_clockWindow, "ClockFace");
        ASSERT_NE(m_renderer.FindText("AM"), nullptr);
        // Face, hour hand, minute hand.
        ASSERT_EQ(m_renderer.m_blits.size(), 3u);
        // The hour hand turns by the time's share of 720 minutes: 485.5 / 720 of a full turn is
        // 4.237 radians. A day later it is two more whole turns (4π) further on, unwrapped. The
        // minute hand wraps: 5.5 of 60 minutes is 0.576 radians on both days.
        EXPECT_NEAR(m_renderer.m_blits[1].angle, 4.237f + (minutes > 1440.0 ? 4.0f * 3.14159265f : 0.0f), 0.001f);
        EXPECT_NEAR(m_renderer.m_blits[2].angle, 0.576f, 0.001f);
    }
}

TEST_F(ClockWindowTest, TheTagSitsWhereTheHourHandIsNot)
{
    const DialogComponent* face = m_clockWindow->GetComponent("ClockFace");
    // Screen x of the face's middle: the window's offset plus the component's offset plus half the
    // component's width.
    const float centreX = m_clockWindow->m_x + face->m_x + 0.5f * face->m_w;
    // The tag sits on the side of the centre away from the hour hand. At 8:05 the hand points
    // left, so the tag is right. At 14:05 and 17:59 the hand points right, so the tag is left.
    // Exactly 18:00 and 0:00 fix which side is used when the hand is vertical.
    const struct
    {
        double minutes;
        bool right;
        const char* tag;
    } cases[] = {
        {8 * 60 + 5, true, "AM"},
        {14 * 60 + 5, false, "PM"},
        {17 * 60 + 59, false, "PM"},
        {18 * 60, true, "PM"},
        {0, false, "AM"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.minutes);
        m_world->m_timeIndex = c.minutes;
        DrawComponent(*m_clockWindow, "ClockFace");
        const Shape* tag = TagBox();
        ASSERT_NE(tag, nullptr);
        // to is read as the box's size, so from.x + to.x is its right edge. Together the two
        // checks require the whole box to lie on one side of the centre.
        EXPECT_EQ(tag->from.x > centreX, c.right);
        EXPECT_EQ(tag->from.x + tag->to.x < centreX, !c.right);
        ASSERT_NE(m_renderer.FindText(c.tag), nullptr);
    }
}

TEST_F(ClockWindowTest, SpeedButtonsSetTheSpeedAndOnlyTheMatchingOneIsLit)
{
    const char* buttons[] = {"Speed_0", "Speed_Half", "Speed_1", "Speed_3", "Speed_5"};
    const struct
    {
        const char* pressed;
        float speed;
    } cases[] = {{"Speed_0", 0.0f}, {"Speed_Half", 0.2f}, {"Speed_5", 5.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pressed);
        // Speed_Half is expected to set 0.2, not 0.5.
        ClickOn(*m_clockWindow, c.pressed);
        EXPECT_FLOAT_EQ(m_world->m_gameSpeed, c.speed);
        // DrawComponent's result is compared with whether this is the pressed button, so it must
        // report the lit state; exactly one of the five may be lit after each click.
        for (const char* button : buttons)
            EXPECT_EQ(DrawComponent(*m_clockWindow, button), std::string(button) == c.pressed) << button;
    }
    // The hour button never reaches the player.
    EXPECT_EQ(m_clockWindow->GetComponent("AddHour"), nullptr);
    // ButtonSpeed answers -1 both for a speed-style name it does not know and for a button that is
    // not a speed button.
    EXPECT_FLOAT_EQ(ClockWindow::ButtonSpeed("Speed_11"), -1.0f);
    EXPECT_FLOAT_EQ(ClockWindow::ButtonSpeed("Status"), -1.0f);
}

TEST_F(ClockWindowTest, TheActivityIsNamedShrunkToFitAndOpensTheRegimeReport)
{
    m_world->m_regime->m_currentActivity = Regime::ActivityNothing;
    DrawComponent(*m_clockWindow, "Status");
    // With no activity, the status component writes no text at all.
    EXPECT_TRUE(m_renderer.m_texts.empty());

    const DialogComponent* status = m_clockWindow->GetComponent("Status");
    m_world->m_regime->m_currentActivity = Regime::ActivityEat;
    DrawComponent(*m_clockWindow, "Status");
    ASSERT_EQ(m_renderer.m_texts.size(), 1u);
    EXPECT_EQ(m_renderer.m_texts[0].text, "Eat");
    // A short name is written at 0.8 of the box's height.
    EXPECT_FLOAT_EQ(m_renderer.m_texts[0].size, 0.8f * status->m_h);

    // "Free time" at half a size per letter is wider than the box.
    m_world->m_regime->m_currentActivity = Regime::ActivityFreeTime;
    DrawComponent(*m_clockWindow, "Status");
    ASSERT_EQ(m_renderer.m_texts.size(), 1u);
    // Half the size is taken as one letter's width. Nine letters times 0.5 times the size must
    // equal the box's width, so the size is shrunk to width / 4.5.
    EXPECT_NEAR(m_renderer.m_texts[0].size * 0.5f * 9.0f, status->m_w, 0.01f);

    ClickOn(*m_clockWindow, "Status");
    ClickOn(*m_clockWindow, "Status");
    // Two clicks leave exactly one reports window open, and it shows the regime report.
    EXPECT_EQ(CountOpen(ReportsWindow::WindowName), 1);
    auto* reports = FindWindow<ReportsWindow>(ReportsWindow::WindowName);
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->GetReportId(), ReportsWindow::ReportRegime);
}

}  // namespace
