#include <gtest/gtest.h>

#include <GL/glew.h>

#include <vector>

#include "render/gl_test_window.h"
#include "world/facilities/door.h"
#include "world/world.h"
#include "world_sprites_gl_fixture.h"

// A door's mode icon drawn by the door over a black window, read back.
namespace
{

constexpr int kDoorX = 5;
constexpr int kDoorY = 5;

class DoorOverlayGlTest : public WorldSpritesGlFixture
{
protected:
    void SetUp() override
    {
        WorldSpritesGlFixture::SetUp();
        m_door = static_cast<Door*>(WorldObject::Create(WorldObject::TypeJailDoor));
        m_door->m_pos.Set(kDoorX + 0.5f, kDoorY + 0.5f);
        TheMap().AddObject(m_door);
    }

    std::vector<Colour> DrawDoor()
    {
        StartCellFrame();
        m_door->RenderEffects();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return GlTestWindow::ReadFrame();
    }

    // Pixels of the cell that are not black.
    static int LitPixels(const std::vector<Colour>& frame, int x, int y)
    {
        int lit = 0;
        for (int py = y * kCell; py < (y + 1) * kCell; ++py)
        {
            for (int px = x * kCell; px < (x + 1) * kCell; ++px)
            {
                const Colour& c = frame[static_cast<size_t>(py) * GlTestWindow::kWidth + px];
                lit += c.m_r != 0 || c.m_g != 0 || c.m_b != 0 ? 1 : 0;
            }
        }
        return lit;
    }

    Door* m_door = nullptr;
};

TEST_F(DoorOverlayGlTest, TheModeIconRidesOnThePanel)
{
    m_door->m_open = 0.0f;
    EXPECT_EQ(LitPixels(DrawDoor(), kDoorX, kDoorY), 0) << "a normal door shows no icon";

    m_door->m_mode = Door::ModeLockedShut;
    std::vector<Colour> shut = DrawDoor();
    EXPECT_GT(LitPixels(shut, kDoorX, kDoorY), kCell * kCell / 4);

    // Fully open, the panel and its icon sit one cell along the open direction.
    m_door->m_mode = Door::ModeLockedOpen;
    m_door->m_open = 1.0f;
    std::vector<Colour> open = DrawDoor();
    const int x = kDoorX + m_door->m_openDirX;
    const int y = kDoorY + m_door->m_openDirY;
    ASSERT_FALSE(x == kDoorX && y == kDoorY);
    EXPECT_GT(LitPixels(open, x, y), kCell * kCell / 4);
    EXPECT_EQ(LitPixels(open, kDoorX, kDoorY), 0);

    // A door forced open shows nothing.
    m_door->m_damage = 0.9f;
    EXPECT_EQ(LitPixels(DrawDoor(), x, y), 0);
}

}  // namespace
