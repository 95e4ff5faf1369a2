/*
 * Tests the shared rich-text popup that windows fill with styled lines. Lines are added in
 * numbered styles, and Finished sizes the popup to them. SetPosition pushes the popup back inside
 * the right and bottom screen edges. Clear warns when it comes too soon after the last rebuild,
 * and the popup fades out over time. GetOrCreatePopup hands out one popup per manager, reviving it
 * or making a new one. The fixture defines styles 0 to 2 and a text measure that needs no font,
 * and puts the measure back in TearDown. Time passes only through the fixture's Wait and Frame, so
 * each interval checked is exact.
 */
#include <string>
#include <vector>

#include "dialog/rich_text_popup.h"
#include "dialog_fixture.h"

namespace
{

// The colour a line in a style that was never set is expected to take.
constexpr Colour kYellow(255, 255, 0, 255);
// Matched as a substring of the captured stderr, so any extra text around it does not fail the
// test.
constexpr const char* kTooOftenWarning = "RichtextPopup WARNING : I am being updated much too often.\n"
                                         "Please check ReadyForUpdate() before actually updating me.";

// The game's three styles, text measured at half the size per letter so
// widths do not need a font.
class RichTextPopupTest : public DialogFixture
{
protected:
    // Styles 0 and 1 are kept as constants because tests compare both GetStyle and the colours of
    // added lines against them.
    static constexpr Colour kTitle{255, 200, 60, 255};
    static constexpr Colour kSubtitle{150, 150, 255, 255};
    // Never defined by any test.
    static constexpr int kUndefinedStyle = 7;

    void SetUp() override
    {
        DialogFixture::SetUp();
        // Style sizes 30, 20 and 15 are what the expected popup heights add up from, one size per
        // line.
        RichTextPopup::SetStyle(0, kTitle, 30.0f);
        RichTextPopup::SetStyle(1, kSubtitle, 20.0f);
        RichTextPopup::SetStyle(2, White, 15.0f);
        // At half the size per letter, "Cell" in style 0 measures 4 × 30 × 0.5 = 60.
        RichTextPopup::SetTextMeasure(
            [](const LString& text, float size) { return static_cast<float>(text.size()) * size * 0.5f; });
    }
    void TearDown() override
    {
        // Clears the static measure so that later suites do not inherit this fake one.
        RichTextPopup::SetTextMeasure({});
        DialogFixture::TearDown();
    }
};

TEST_F(RichTextPopupTest, SizesToItsLinesAndStaysOnScreen)
{
    RichTextPopup* popup = RichTextPopup::GetOrCreatePopup();
    popup->AddLine(U"Cell", 0);
    popup->AddLine(U"Bed", 2);
    popup->Finished();
    // The test expects the two short lines to leave the popup at its minimum width.
    EXPECT_FLOAT_EQ(popup->m_w, RichTextPopup::MinWidth);
    // One line of size 30 plus one of size 15, plus 10 that Finished adds to the height.
    EXPECT_FLOAT_EQ(popup->m_h, 30.0f + 15.0f + 10.0f);

    // Placed 20 from the right edge and 10 from the bottom, the popup is pushed back until its
    // right and bottom edges meet the screen's.
    popup->SetPosition(kScreenW - 20.0f, kScreenH - 10.0f);
    EXPECT_FLOAT_EQ(popup->m_x, kScreenW - popup->m_w);
    EXPECT_FLOAT_EQ(popup->m_y, kScreenH - popup->m_h);
    // Only the right and bottom edges push back.
    popup->SetPosition(-30.0f, -40.0f);
    EXPECT_FLOAT_EQ(popup->m_x, -30.0f);
    EXPECT_FLOAT_EQ(popup->m_y, -40.0f);

    // Ten letters at size 30 measure 150; blank lines add height only.
    popup->AddLine(U"Solitary 1", 0);
    popup->AddBlankLine(12.0f);
    popup->Finished();
    // The 150 of the widest line plus 20 that Finished adds to the width.
    EXPECT_FLOAT_EQ(popup->m_w, 150.0f + 20.0f);
    // No Clear ran in between, so the first two lines (30 and 15) are still counted with the new
    // 30 and the blank 12.
    EXPECT_FLOAT_EQ(popup->m_h, 30.0f + 15.0f + 30.0f + 12.0f + 10.0f);
}

TEST_F(RichTextPopupTest, StylesFallBackWhenUndefined)
{
    RichTextPopup* popup = RichTextPopup::GetOrCreatePopup();
    // Unlike AddLine below, AddLines in an undefined style adds no line at all.
    popup->AddLines(U"nothing shows", kUndefinedStyle, 100);
    EXPECT_TRUE(popup->m_textLines.empty());

    popup->AddLine(U"odd", kUndefinedStyle);
    ASSERT_EQ(popup->m_textLines.size(), 1u);
    EXPECT_EQ(popup->m_textLines[0].m_colour, kYellow);
    // The fallback size is 20 while the fallback colour is yellow. GetStyle reports opaque black
    // for any index it does not hold, negative ones included.
    EXPECT_FLOAT_EQ(popup->m_textLines[0].m_size, 20.0f);

    EXPECT_EQ(RichTextPopup::GetStyle(1), kSubtitle);
    EXPECT_EQ(RichTextPopup::GetStyle(kUndefinedStyle), Colour(0, 0, 0, 255));
    EXPECT_EQ(RichTextPopup::GetStyle(-1), Colour(0, 0, 0, 255));
    // SetStyle asserts on a negative index instead of ignoring it.
    EXPECT_DEATH(RichTextPopup::SetStyle(-1, White, 10.0f), "index >= 0");
}

TEST_F(RichTextPopupTest, AddLinesWrapsInTheStyle)
{
    RichTextPopup* popup = RichTextPopup::GetOrCreatePopup();
    // At size 20 a letter measures 10: "Guard " and "tower" fit 60 apiece.
    popup->AddLines(U"Guard tower", 1, 60);
    ASSERT_EQ(popup->m_textLines.size(), 2u);
    EXPECT_EQ(popup->m_textLines[0].m_text, U"Guard ");
    EXPECT_EQ(popup->m_textLines[1].m_text, U"tower");
    for (const RichTextPopupLine& line : popup->m_textLines)
    {
        EXPECT_EQ(line.m_colour, kSubtitle);
        EXPECT_FLOAT_EQ(line.m_size, 20.0f);
    }
}

TEST_F(RichTextPopupTest, ClearingTwiceWithinATenthOfASecondWarns)
{
    RichTextPopup* popup = RichTextPopup::GetOrCreatePopup();
    // A new popup has no rebuild behind it, so it starts ready.
    ASSERT_TRUE(popup->ReadyForUpdate());
    testing::internal::CaptureStderr();
    popup->Clear();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The Clear that was allowed starts a tenth-of-a-second interval.
    EXPECT_FALSE(popup->ReadyForUpdate());

    Wait(0.05);
    popup->AddLine(U"stale", 2);
    testing::internal::CaptureStderr();
    popup->Clear();
    // At 0.05 s the second Clear warns but still runs, so the stale line is gone.
    EXPECT_NE(testing::internal::GetCapturedStderr().find(kTooOftenWarning), std::string::npos);
    EXPECT_TRUE(popup->m_textLines.empty());

    // The tolerated rebuild restarted the interval.
    Wait(0.09);
    // 0.09 s after the second Clear is still inside the interval. Measured from the first Clear it
    // would be 0.14 s, past the interval, so this step tells whether the second Clear restarted
    // it.
    EXPECT_FALSE(popup->ReadyForUpdate());
    Wait(0.02);
    // 0.11 s after the second Clear the interval is over.
    EXPECT_TRUE(popup->ReadyForUpdate());
    testing::internal::CaptureStderr();
    popup->Clear();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(RichTextPopupTest, FadesOverTheSecondHalfOfItsSecondAndStaysRegistered)
{
    RichTextPopup* popup = RichTextPopup::GetOrCreatePopup();
    struct Moment
    {
        double m_since;
        float m_alpha;
        bool m_expired;
    };
    double last = 0.0;
    for (const Moment& moment : {Moment{0.25, 1.0f, false}, Moment{0.75, 0.5f, false}, Moment{1.0, 0.0f, true},
                                 Moment{3.0, 0.0f, true}})
    {
        // The moments are times since creation, so only the difference to the last one is waited.
        Wait(moment.m_since - last);
        last = moment.m_since;
        EXPECT_FLOAT_EQ(popup->GetAlpha(), moment.m_alpha) << moment.m_since;
        // Update reports true once the fade has reached zero, and keeps reporting it afterwards.
        EXPECT_EQ(popup->Update(), moment.m_expired) << moment.m_since;
    }

    Frame();
    // Expiry does not unregister the popup, even after a frame.
    ASSERT_EQ(m_manager.GetWindow(popup->m_id), popup);
    // Asking again revives the same popup.
    EXPECT_EQ(RichTextPopup::GetOrCreatePopup(), popup);
    EXPECT_FLOAT_EQ(popup->GetAlpha(), 1.0f);
    // Reviving adds no second window.
    EXPECT_EQ(m_manager.NumWindows(), 1);
}

TEST_F(RichTextPopupTest, RequestsBringItToTheFrontWithoutTakingClicks)
{
    RichTextPopup* popup = RichTextPopup::GetOrCreatePopup();
    RecordingWindow* window = OpenWindow(100, 100, 200, 150);
    AddButton(window, "Build", 20, 40);
    // Asking for the popup after another window opened moves it to the front of the manager's
    // list.
    ASSERT_EQ(RichTextPopup::GetOrCreatePopup(), popup);
    EXPECT_EQ(m_manager.m_windows[0], popup);

    popup->AddLine(U"Build", 0);
    popup->Finished();
    popup->SetPosition(110, 130);
    MoveTo(130, 150);
    // The popup at (110, 130) covers (130, 150), but the press lands on the button at (120, 140)
    // in the window beneath.
    Press();
    Release();
    EXPECT_EQ(m_log.size(), 3u) << "down, up and click on the button under the popup";
    // The popup takes neither the click nor the focus.
    EXPECT_EQ(m_manager.GetWindowFocus(), window->m_id);
}

TEST_F(RichTextPopupTest, ANewManagerGetsItsOwnPopup)
{
    RichTextPopup* first = RichTextPopup::GetOrCreatePopup();
    // The popup is the first window of the fixture's manager, so it has id 0.
    ASSERT_EQ(first->m_id, 0);

    // The next manager numbers from 0 again: its first window takes the id
    // the old popup had.
    DialogManager next;
    next.SetClock(&m_clock);
    // The global is switched so that GetOrCreatePopup works against the new manager.
    g_dialogManager = &next;
    auto* window = new RecordingWindow(&m_log);
    window->SetPosition(50, 60);
    window->SetSize(200, 150);
    // Window ids are per manager, so the new window gets 0 and collides with the remembered id.
    ASSERT_EQ(next.RegisterWindow(window, nullptr), first->m_id);

    RichTextPopup* popup = RichTextPopup::GetOrCreatePopup();
    // GetOrCreatePopup must not take the other window for its popup just because its id matches.
    EXPECT_NE(popup->m_id, window->m_id);
    EXPECT_EQ(next.GetWindow(popup->m_id), popup);
    EXPECT_EQ(next.NumWindows(), 2);
    // The other window is not moved or resized as a popup would be, and gets no events.
    EXPECT_FLOAT_EQ(window->m_x, 50.0f);
    EXPECT_FLOAT_EQ(window->m_y, 60.0f);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(RichTextPopup::GetOrCreatePopup(), popup);
    // Puts back the fixture's manager, which TearDown expects.
    g_dialogManager = &m_manager;
}

TEST_F(RichTextPopupTest, AnotherKindOfWindowUnderTheRememberedIdIsLeftAlone)
{
    RichTextPopup* old = RichTextPopup::GetOrCreatePopup();
    int oldId = old->m_id;
    m_manager.CloseAllWindows();
    // The frame lets the close take effect before ids are handed out again.
    Frame();
    // A manager made to hand out ids again gives the old one to a window of
    // another kind.
    m_manager.m_nextWindowId = oldId;
    RecordingWindow* window = OpenWindow(300, 200, 200, 150);
    ASSERT_EQ(window->m_id, oldId);

    RichTextPopup* popup = RichTextPopup::GetOrCreatePopup();
    // The popup is checked by kind as well as by id, so a new popup is made beside the window.
    EXPECT_NE(popup->m_id, oldId);
    EXPECT_EQ(m_manager.NumWindows(), 2);
    EXPECT_FLOAT_EQ(window->m_x, 300.0f);
    EXPECT_TRUE(m_log.empty());
}

}  // namespace
