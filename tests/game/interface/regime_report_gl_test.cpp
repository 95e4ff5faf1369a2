/*
 * Paints two regime hours with the real GL renderer and reads the pixels back. SetUp moves to the
 * source root so that the font's relative path loads. It then makes a 20 by 16 world for the
 * report and sets the clock to noon. RedOverGreen averages red minus green over a 40-pixel strip
 * at the right end of a row, inside its top and bottom edges. The test expects a work hour to come
 * out clearly red and a free-time hour clearly green.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app.h"
#include "interface/regime_report.h"
#include "render/gl_test_window.h"
#include "renderer_gl_fixture.h"
#include "resource/font_set.h"
#include "source_paths.h"
#include "world/work/regime.h"
#include "world/world.h"

// The regime's hours painted for real on white paper and read back.
namespace
{

class RegimeReportGlTest : public RendererGlFixture
{
protected:
    void SetUp() override
    {
        // The font path below is relative, so it only loads from the source root.
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        RendererGlFixture::SetUp();
        g_resource->GetFontSet("verdana")->LoadBitmapFont("data/fonts/verdana-bold.bmp", 0, 0.0f);
        g_renderer->SetDefaultFont("verdana");
        g_app = &m_app;
        m_app.m_world = new World;
        m_app.m_world->Initialise(20, 16);
        // Noon: the red line stays clear of the rows read.
        m_app.m_world->m_timeIndex = 12 * 60.0;
    }
    void TearDown() override
    {
        // Frees the world made in SetUp and clears g_app, so no later test sees it.
        delete m_app.m_world;
        m_app.m_world = nullptr;
        g_app = nullptr;
        RendererGlFixture::TearDown();
    }

    // Red minus green over the row's right end, which no text reaches.
    static int RedOverGreen(int top, int height)
    {
        int sum = 0;
        int count = 0;
        // Two pixels are skipped at the top and bottom: with top 10 and height 40, rows 12 to 47
        // are read, 36 × 40 = 1440 pixels.
        for (int y = top + 2; y < top + height - 2; ++y)
        {
            for (int x = 200; x < 240; ++x)
            {
                Colour pixel = GlTestWindow::ReadPixel(x, y);
                sum += pixel.m_r - pixel.m_g;
                ++count;
            }
        }
        return sum / count;
    }

    App m_app;
};

TEST_F(RegimeReportGlTest, WorkHoursPaintRedAndFreeTimeGreen)
{
    Regime& regime = *m_app.m_world->m_regime;
    regime.SetRegime(0, Regime::ActivityWork);
    regime.SetRegime(1, Regime::ActivityFreeTime);
    // The paper itself gives red minus green of 250 − 245 = 5, so a margin of 30 must come from
    // the hour's fill.
    g_renderer->RectFill(0.0f, 0.0f, GlTestWindow::kWidth, GlTestWindow::kHeight, Colour(250, 245, 235, 255));
    RegimeWindow screen;
    screen.RenderRegimeHour(0.0f, 10.0f, 240.0f, 40.0f, 0);
    screen.RenderRegimeHour(0.0f, 60.0f, 240.0f, 40.0f, 1);
    EXPECT_GE(RedOverGreen(10, 40), 30);
    EXPECT_GE(-RedOverGreen(60, 40), 30);
}

}  // namespace
