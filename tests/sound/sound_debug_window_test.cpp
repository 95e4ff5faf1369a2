/*
 * Checks, in a real window, that the sound system's 2D debug overlay darkens a horizontal band of
 * a grey screen and leaves the rows above and below it alone. Sound starts on the recording
 * libraries after the window exists and stops before it closes.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "render/render_window.h"
#include "sound/sound_system.h"
#include "sound_fixture.h"

namespace
{

// The sound system's screen strip drawn in a real window over a grey screen.
class SoundStripWindowTest : public RenderWindowTest
{
protected:
    void SetUp() override
    {
        RenderWindowTest::SetUp();
        m_sound.Start(&m_game);
    }
    void TearDown() override
    {
        m_sound.Stop();
        RenderWindowTest::TearDown();
    }

    TestGame m_game;
    RecordingSoundSystem m_sound;
};

TEST_F(SoundStripWindowTest, TheStripDarkensTheScreenFromFiftyToAHundredAndFiftyPixelsDown)
{
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    g_renderer->ClearScreen(true, false);
    g_soundSystem->Render2DSoundsDebug();
    const Bitmap frame = ReadWindow();

    // Half-transparent black takes well over a third off the grey.
    constexpr int kDarker = 50;
    // Sampled every 50 pixels across: y 200 lies below the band, y 30 above it, and 60, 100 and
    // 140 inside. With the grey near 128, a band pixel must read under 78 in red and blue.
    for (int x = 10; x < m_width; x += 50)
    {
        const Colour below = At(frame, x, 200);
        EXPECT_GT(below.m_r, 120) << "x " << x;
        for (int y : {60, 100, 140})
        {
            const Colour strip = At(frame, x, y);
            EXPECT_LT(strip.m_r + kDarker, below.m_r) << x << ", " << y << " " << strip;
            EXPECT_LT(strip.m_b + kDarker, below.m_b) << x << ", " << y << " " << strip;
        }
        EXPECT_NEAR(At(frame, x, 30).m_r, below.m_r, 2) << "above the strip, x " << x;
    }
}

}  // namespace
