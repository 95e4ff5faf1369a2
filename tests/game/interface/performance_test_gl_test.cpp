#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "dialogs_gl_fixture.h"
#include "english_texts.h"
#include "performance_test.h"
#include "still_clock.h"

// The performance test's panel drawn for real at 1280 x 720 over a white
// frame and read back.
namespace
{

class PerformanceTestGlTest : public DialogsGlFixture
{
protected:
    // The panel with the screen's columns from the left edge at the test
    // window's left.
    void DrawPanel(PerformanceTest& test, float left)
    {
        GlTestWindow::StartPixelFrame();
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        g_renderer->Set2DProjection(left, left + GlTestWindow::kWidth, GlTestWindow::kHeight, 0.0f);
        test.RenderDebug();
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    StillClock m_clock{5.0};
};

TEST_F(PerformanceTestGlTest, ADarkPanelAQuarterOfTheScreenWideWithRedText)
{
    EnglishTexts texts;
    PerformanceTest test(m_clock);
    SetFrameTime(0.02);
    test.Update();

    DrawPanel(test, 200.0f);
    const Colour panel = GlTestWindow::ReadPixel(110, 5);
    const Colour beyond = GlTestWindow::ReadPixel(130, 5);
    for (int channel : {panel.m_r, panel.m_g, panel.m_b})
        EXPECT_NEAR(channel, 65, 3);
    EXPECT_EQ(beyond.m_r, 255);
    EXPECT_EQ(beyond.m_g, 255);
    EXPECT_EQ(beyond.m_b, 255);

    // The first line, 18 pixels high from y = 10.
    DrawPanel(test, 0.0f);
    const std::vector<Colour> frame = GlTestWindow::ReadFrame();
    int red = 0;
    for (int y = 10; y < 28; ++y)
    {
        for (int x = 10; x < GlTestWindow::kWidth; ++x)
        {
            const Colour& pixel = frame[y * GlTestWindow::kWidth + x];
            red += pixel.m_r - pixel.m_g >= 100 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 0);
}

}  // namespace
