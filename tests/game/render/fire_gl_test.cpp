/*
 * Tests that draw a Fire's glow and a Fireman's hose into the test window and check the read-back
 * pixels. Add creates a world object of the given type, checks it is the expected class, places it
 * and adds it to the map. StartCellFrame is called before each draw, and At turns a position in
 * cells into the matching pixel of the frame.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <vector>

#include "render/gl_test_window.h"
#include "world/facilities/fire.h"
#include "world/people/fireman.h"
#include "world/world.h"
#include "world_sprites_gl_fixture.h"

// A fire's glow and a fireman's hose drawn by themselves at sixteen pixels
// a cell and read back.
namespace
{

class FireGlTest : public WorldSpritesGlFixture
{
protected:
    template <class T>
    T* Add(int type, float x, float y)
    {
        auto* object = dynamic_cast<T*>(WorldObject::Create(type));
        EXPECT_NE(object, nullptr);
        object->m_pos.Set(x, y);
        TheMap().AddObject(object);
        return object;
    }
    // Truncates cell coordinates times kCell to a pixel. For example, 8.5 cells at kCell 16 gives
    // pixel 136.
    static Colour At(const std::vector<Colour>& frame, float x, float y)
    {
        return Pixel(frame, static_cast<int>(x * kCell), static_cast<int>(y * kCell));
    }
};

TEST_F(FireGlTest, TheGlowBrightensTheCellsAroundABurningFireInItsOrange)
{
    constexpr float kX = 8.5f;
    constexpr float kY = 4.5f;
    Fire* fire = Add<Fire>(WorldObject::TypeFire, kX, kY);
    ASSERT_NE(fire, nullptr);
    // The smallest diamond at the top of its flicker.
    TheMap().m_timeIndex = M_PI / 2.0 - (fire->m_id.m_index + fire->m_id.m_uniqueId + 1.0);

    fire->m_intensity = 1.0f;
    StartCellFrame();
    fire->RenderEffects();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::vector<Colour> frame = GlTestWindow::ReadFrame();
    // The centre and 0.3 cells to either side must be lit in orange: red above green above blue.
    for (float dx : {0.0f, -0.3f, 0.3f})
    {
        const Colour lit = At(frame, kX + dx, kY);
        EXPECT_GT(lit.m_r, 40) << dx;
        EXPECT_GT(lit.m_r, lit.m_g) << dx;
        EXPECT_GT(lit.m_g, lit.m_b) << dx;
    }
    EXPECT_TRUE(IsBlack(At(frame, 0.5f, 0.5f))) << "far from the fire";

    fire->m_intensity = 0.0f;
    StartCellFrame();
    fire->RenderEffects();
    EXPECT_TRUE(IsBlack(At(GlTestWindow::ReadFrame(), kX, kY))) << "a dead fire glows not";
}

TEST_F(FireGlTest, AHoseIsADarkLineFromItsFirstPointToTheFireman)
{
    Fireman* fireman = Add<Fireman>(WorldObject::TypeEntityFireman, 14.5f, 4.5f);
    ASSERT_NE(fireman, nullptr);
    // The hose runs from (1.5, 4.5) through (7.5, 4.5) to the fireman at 14.5. The probes at 3 and
    // 11 each fall on a different segment.
    fireman->m_hose = {Vector2(1.5f, 4.5f), Vector2(7.5f, 4.5f)};
    StartCellFrame();
    // The window is cleared to white after StartCellFrame, so a dark line stands out against it.
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    fireman->RenderHose();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::vector<Colour> frame = GlTestWindow::ReadFrame();
    for (float x : {3.0f, 7.5f, 11.0f})
        EXPECT_LT(At(frame, x, 4.5f).m_r, 60) << x;
    // Three cells above the hose the pixel is still white.
    EXPECT_GT(At(frame, 7.5f, 1.5f).m_r, 200) << "away from the hose";
}

}  // namespace
