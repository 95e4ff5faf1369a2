/*
 * Renders the dialog manager into the GL test window and counts the read-back pixels that match a
 * colour. The fixture installs fake window and input managers, its own dialog manager and a still
 * clock as the globals the book reads. Each test moves the book so the part under test lands in
 * the small test window, and every count re-renders a fresh frame. One test checks that an unseen
 * photo's label blinks red once a second. The other checks that choosing a qualification draws the
 * certificate's frame on the right-hand page.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "debug/slice_clock.h"
#include "dialog/components/icon_box.h"
#include "dialog/dialog_manager.h"
#include "gucci/fake_input_manager.h"
#include "gucci/fake_window_manager.h"
#include "interface/codex/codex_polaroids_window.h"
#include "interface/codex/codex_unlocks_window.h"
#include "render/gl_test_window.h"
#include "renderer_gl_fixture.h"
#include "resource/font_set.h"
#include "row_click.h"
#include "still_clock.h"
#include "world/polaroid_system.h"

// The gallery's blinking label and the qualifications page's certificate
// drawn on the test window, the book placed so that what is looked at lies
// in it.
namespace
{

// The book at its layout's size on a screen of the game's size; the test
// window shows its corner.
constexpr int kScreenW = 1280;
// The screen size the fake window manager reports. It is larger than the test window, which shows
// only the top-left corner.
constexpr int kScreenH = 720;
// Gap from the test window's edge to where the item being looked at is placed.
constexpr float kCorner = 8.0f;
// The certificate's navy frame (tools/gen_certificate_art.py).
const Colour kCertificateFrame(30, 50, 110, 255);
// Allowed difference per channel, on a 0 to 255 scale.
constexpr int kFrameTolerance = 25;

bool PureRed(const Colour& c)
{
    // Strong red with little green and blue; alpha is not checked.
    return c.m_r >= 200 && c.m_g <= 60 && c.m_b <= 60;
}

bool Near(const Colour& c, const Colour& target, int tolerance)
{
    // True when each of red, green and blue is within the tolerance of the target; alpha is
    // ignored.
    return std::abs(c.m_r - target.m_r) <= tolerance && std::abs(c.m_g - target.m_g) <= tolerance &&
           std::abs(c.m_b - target.m_b) <= tolerance;
}

class BookGlTest : public RendererGlFixture
{
protected:
    void SetUp() override
    {
        RendererGlFixture::SetUp();
        g_resource->GetFontSet("handwriting")->LoadBitmapFont("data/fonts/catalogue.bmp", 0, 0.0f);
        g_renderer->SetDefaultFont("handwriting");
        g_windowManager = &m_screen;
        g_inputManager = &m_input;
        g_dialogManager = &m_dialogs;
        // The dialogs take their time from m_clock, so the blink test chooses the moment by
        // setting m_now.
        m_dialogs.SetClock(&m_clock);
    }
    void TearDown() override
    {
        CodexWindow::CloseCodex();
        // The manager is updated once after CloseCodex, before the globals the book reaches it
        // through are cleared.
        m_dialogs.Update();
        g_dialogManager = nullptr;
        g_inputManager = nullptr;
        g_windowManager = nullptr;
        RendererGlFixture::TearDown();
    }

    CodexWindow* Book() { return dynamic_cast<CodexWindow*>(m_dialogs.FindOpenWindow(CodexWindow::WindowName)); }
    // The pixels of the frame inside the rectangle that the test window shows.
    int CountPixels(float x, float y, float w, float h, bool (*match)(const Colour&))
    {
        // Each count renders its own frame, so any change to the clock or the book's position
        // between counts shows up.
        GlTestWindow::StartPixelFrame();
        m_dialogs.Render();
        const std::vector<Colour> pixels = GlTestWindow::ReadFrame();
        int count = 0;
        // The rectangle is clipped to the test window; for example, x = -4 with w = 20 counts
        // columns 0 to 15. Pixels are stored row-major, kWidth to a row.
        for (int py = std::max(0, static_cast<int>(y)); py < std::min<int>(GlTestWindow::kHeight, y + h); ++py)
        {
            for (int px = std::max(0, static_cast<int>(x)); px < std::min<int>(GlTestWindow::kWidth, x + w); ++px)
                count += match(pixels[static_cast<size_t>(py * GlTestWindow::kWidth + px)]);
        }
        return count;
    }

    FakeWindowManager m_screen{kScreenW, kScreenH};
    FakeInputManager m_input;
    DialogManager m_dialogs;
    StillClock m_clock;
};

TEST_F(BookGlTest, TheNewLabelIsRedInTheSecondHalfOfEachSecondAndDimmedInTheFirst)
{
    PolaroidSystem::s_polaroids.clear();
    for (const char* name : {"polaroids/cell_block.png", "polaroids/yard_at_dusk.png"})
    {
        auto* tracker = new PolaroidTracker(name, 0, nullptr);
        tracker->m_status = PolaroidTracker::StatusUnlocked;
        PolaroidSystem::AddPolaroidTracker(tracker);
    }
    // Only the first photo is flagged unseen; the second is the one that must show no label.
    PolaroidSystem::s_polaroids[0]->m_unseen = true;

    CodexWindow::PushCodexScreen(CodexScreenPolaroids);
    ASSERT_NE(dynamic_cast<CodexPolaroidsWindow*>(Book()), nullptr);
    m_dialogs.Render();
    const auto* icons = dynamic_cast<const IconBox*>(Book()->GetComponent("List"));
    ASSERT_NE(icons, nullptr);
    const IconBoxItem& icon = *icons->m_icons[0];
    // Places the window so the first icon's top-left lands at kCorner: window x plus box x plus
    // icon x equals kCorner.
    Book()->SetPosition(kCorner - icons->m_x - icon.m_x, kCorner - icons->m_y - icon.m_y);
    ASSERT_LE(kCorner + icon.m_w, GlTestWindow::kWidth);
    ASSERT_LE(kCorner + icon.m_h, GlTestWindow::kHeight);
    // The label's box: the icon's lowest fifth.
    const float labelY = kCorner + 0.8f * icon.m_h;
    const float labelH = 0.2f * icon.m_h;

    // Two consecutive seconds show that the blink repeats rather than happening once.
    for (double second : {100.0, 101.0})
    {
        // A quarter into the second falls in the dimmed half and three quarters into it in the lit
        // half. The lit frame must have more pure red pixels than the dimmed one, and more than
        // ten.
        m_clock.m_now = second + 0.25;
        const int dimmed = CountPixels(kCorner, labelY, icon.m_w, labelH, PureRed);
        m_clock.m_now = second + 0.75;
        const int lit = CountPixels(kCorner, labelY, icon.m_w, labelH, PureRed);
        EXPECT_GT(lit, dimmed) << second;
        EXPECT_GT(lit, 10) << second;
    }
    // The photo without the flag has no label.
    const IconBoxItem& seen = *icons->m_icons[1];
    Book()->SetPosition(kCorner - icons->m_x - seen.m_x, kCorner - icons->m_y - seen.m_y);
    EXPECT_EQ(CountPixels(kCorner, labelY, seen.m_w, labelH, PureRed), 0);

    CodexWindow::CloseCodex();
    m_dialogs.Update();
    // s_polaroids was cleared and filled by hand above, so it is rebuilt from data/ for whatever
    // runs next.
    PolaroidSystem::BuildPolaroidList("data/");
}

TEST_F(BookGlTest, AChosenQualificationShowsTheCertificateOnTheRightHandPage)
{
    CodexWindow::PushCodexScreen(CodexScreenQualifications);
    CodexWindow* page = Book();
    ASSERT_NE(dynamic_cast<CodexUnlocksWindow*>(page), nullptr);
    const DialogComponent* rightPage = page->GetComponent("RightPage");
    ASSERT_NE(rightPage, nullptr);
    // Puts the right-hand page's top-left at the test window's origin.
    page->SetPosition(-rightPage->m_x, -rightPage->m_y);
    // The lambda captures nothing, so it converts to the plain function pointer that CountPixels
    // takes.
    auto frame = [](const Colour& c) { return Near(c, kCertificateFrame, kFrameTolerance); };
    const int before = CountPixels(0.0f, 0.0f, GlTestWindow::kWidth, GlTestWindow::kHeight, frame);

    // The player's click on "Food".
    ASSERT_TRUE(ClickListRow(*page, 1));
    ASSERT_EQ(page->m_selected, 1);

    const int after = CountPixels(0.0f, 0.0f, GlTestWindow::kWidth, GlTestWindow::kHeight, frame);
    // Before any choice almost no pixel is near the frame's navy, so the large count after the
    // click comes from the certificate.
    EXPECT_LT(before, 20);
    // The frame runs down the left and along the top of the shown corner.
    EXPECT_GT(after, 2000) << before;
}

}  // namespace
