#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <cstdlib>

#include "render/effects_system.h"
#include "render/gl_test_window.h"
#include "render/visual_effect.h"
#include "renderer_gl_fixture.h"
#include "source_paths.h"

// The air effects drawn from the shipped effects sheet at 32 pixels a cell
// on black, read back.
namespace
{

constexpr int kPixelsPerCell = 32;

class EffectsSystemGlTest : public RendererGlFixture
{
protected:
    void SetUp() override
    {
        // The sheet is read from the source tree's data folder.
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        RendererGlFixture::SetUp();
        glScalef(kPixelsPerCell, kPixelsPerCell, 1.0f);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    double m_clock = 480.0;
};

TEST_F(EffectsSystemGlTest, AHealingGlowAtBirthIsWhiteAtItsBirthAlpha)
{
    EffectsSystem effects(m_clock);
    effects.AddEffect(VisualEffect::CreateHealing(Vector2(2.0f, 2.0f)));
    effects.Update(0.0f);
    effects.RenderAir();

    Colour centre = GlTestWindow::ReadPixel(2 * kPixelsPerCell, 2 * kPixelsPerCell);
    for (int channel : {centre.m_r, centre.m_g, centre.m_b})
        EXPECT_LE(std::abs(channel - 190), 12) << channel;
    // The glow's square is 0.1 cells to either side at birth.
    EXPECT_EQ(GlTestWindow::ReadPixel(2 * kPixelsPerCell + 8, 2 * kPixelsPerCell).m_r, 0);
}

}  // namespace
