/*
 * Checks the CEO's letter window, which only a left press on DeleteLetter marks read, by removing
 * its objective. Also checks the preview of a found polaroid, which flashes white, shows the count
 * of photos found and fades before it closes. Input goes through the fixture's button and
 * dialog-frame helpers, and the fade is read from the alpha of the recorded count text.
 */
#include <gtest/gtest.h>

#include "interface/letter_window.h"
#include "interface/polaroid_window.h"
#include "papers_fixture.h"
#include "world/objective_system.h"
#include "world/polaroid_system.h"
#include "world/world_access.h"

// The CEO's letter and the preview of a photo just found.
namespace
{

class LetterPolaroidTest : public PapersFixture
{
protected:
    void TearDown() override
    {
        PapersFixture::TearDown();
        // The preview test replaces the polaroid list, so it is rebuilt from the data folder after
        // each test.
        PolaroidSystem::BuildPolaroidList("data/");
    }
    // The letter counts as unread while its objective exists.
    bool HasLetterObjective() const { return m_world->m_objectiveSystem->GetObjective(LetterWindow::ObjectiveName); }
    LetterWindow* OpenLetter()
    {
        ToggleInterfaceCeosLetter();
        return Open<LetterWindow>(LetterWindow::WindowName);
    }
    void WheelOver(const DialogWindow& window, const std::string& name)
    {
        MoveOver(window, *window.GetComponent(name));
        Button(SDL_BUTTON_WHEELUP, true);
        Button(SDL_BUTTON_WHEELUP, false);
        // Two frames, so both the press and the release of the wheel are handled.
        DialogFrame();
        DialogFrame();
    }
    void RightClickOn(const DialogWindow& window, const std::string& name)
    {
        MoveOver(window, *window.GetComponent(name));
        Button(SDL_BUTTON_RIGHT, true);
        DialogFrame();
        Button(SDL_BUTTON_RIGHT, false);
        DialogFrame();
    }
    // The alpha of the count of photos found, which fades with the photo.
    int CountAlpha()
    {
        Draw();
        const RecordedText* count = m_renderer.FindText("found ");
        return count ? count->colour.m_a : -1;
    }
};

TEST_F(LetterPolaroidTest, OnlyALeftPressOnDeleteLetterMarksItRead)
{
    ASSERT_TRUE(HasLetterObjective());
    LetterWindow* letter = OpenLetter();
    ASSERT_NE(letter, nullptr);
    WheelOver(*letter, "DeleteLetter");
    RightClickOn(*letter, "DeleteLetter");
    EXPECT_TRUE(HasLetterObjective());
    EXPECT_EQ(Open<LetterWindow>(LetterWindow::WindowName), letter) << "the wheel and the right button do nothing";

    ClickOn(*letter, "CloseLetter");
    EXPECT_EQ(Open<LetterWindow>(LetterWindow::WindowName), nullptr);
    EXPECT_TRUE(HasLetterObjective()) << "closing keeps it";

    letter = OpenLetter();
    ASSERT_NE(letter, nullptr);
    // The press alone acts, before any release.
    MoveOver(*letter, *letter->GetComponent("DeleteLetter"));
    Button(SDL_BUTTON_LEFT, true);
    DialogFrame();
    EXPECT_FALSE(HasLetterObjective());
    EXPECT_EQ(Open<LetterWindow>(LetterWindow::WindowName), nullptr);
    Button(SDL_BUTTON_LEFT, false);
    DialogFrame();
}

TEST_F(LetterPolaroidTest, ThePreviewCountsTheFindsFlashesAndFadesBeforeClosingAtEightSeconds)
{
    PolaroidSystem::s_polaroids.clear();
    for (int i = 0; i < 40; ++i)
        PolaroidSystem::AddPolaroidTracker(new PolaroidTracker("polaroids/photo" + std::to_string(i) + ".png", 0, nullptr));
    for (int i : {4, 17, 33})
        PolaroidSystem::UnlockPolaroid(i);
    auto* preview = new PolaroidPreviewWindow("polaroids/photo4.png");
    m_dialogs->RegisterWindow(preview, nullptr);
    preview->SetSize(415.0f, 504.0f);

    Draw();
    ASSERT_NE(m_renderer.FindText("found 3/40"), nullptr);
    // The last shape drawn is the flash over the whole 1280 x 720 screen; each later frame lowers
    // its alpha until it is no longer drawn last.
    const Shape& flash = m_renderer.m_shapes.back();
    EXPECT_EQ(flash.colour, Colour(255, 255, 255, 255)) << "the first frame is all white";
    EXPECT_EQ(flash.to, Vector2(1280.0f, 720.0f));
    int lastFlash = 255;
    for (int frame = 1; frame < 30; ++frame)
    {
        DialogFrame();
        Draw();
        const Shape& next = m_renderer.m_shapes.back();
        if (next.colour.m_r != 255 || next.to.x != 1280.0f)
            break;
        EXPECT_LT(next.colour.m_a, lastFlash);
        lastFlash = next.colour.m_a;
    }

    // 8 s at 30 frames a second: opaque for all but the last 2/3 s.
    while (preview->GetTimeLeft() > 0.7f)
    {
        // Until 0.7 s remain, the count stays at alpha 100; 8 s at 30 frames is 240 frames, only
        // about the last 20 of them fading.
        EXPECT_EQ(CountAlpha(), 100);
        DialogFrame();
    }
    int last = 100;
    for (int frame = 0; frame < 30 && Open<PolaroidPreviewWindow>("Polaroid"); ++frame)
    {
        const float timeLeft = preview->GetTimeLeft();
        DialogFrame();
        if (!Open<PolaroidPreviewWindow>("Polaroid"))
        {
            // The last frame before closing had at most one frame's time left, 1/30 s, plus a
            // small tolerance.
            EXPECT_LE(timeLeft, 1.0f / 30.0f + 1e-4f) << "it closes once its time is up";
            break;
        }
        const int alpha = CountAlpha();
        EXPECT_LE(alpha, last);
        last = alpha;
    }
    // The fade ends below 10, and one more frame leaves no windows open.
    EXPECT_LT(last, 10);
    DialogFrame();
    EXPECT_EQ(m_dialogs->NumWindows(), 0);
}

}  // namespace
