#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <vector>

#include "app.h"
#include "preferences.h"
#include "render/gl_test_window.h"
#include "render/world_renderer.h"
#include "renderer_gl_fixture.h"
#include "source_paths.h"
#include "world/facilities/door.h"
#include "world/world.h"

// A door's mode icon drawn by the door at sixteen pixels a cell over a black
// window, read back.
namespace
{

constexpr int kCell = 16;
constexpr int kMapW = GlTestWindow::kWidth / kCell;
constexpr int kMapH = GlTestWindow::kHeight / kCell;
constexpr int kDoorX = 5;
constexpr int kDoorY = 5;

class DoorOverlayGlTest : public RendererGlFixture
{
protected:
    void SetUp() override
    {
        // The world reads the material file from the source tree.
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        RendererGlFixture::SetUp();
        // The halved atlas: quicker to compose, with the same sprites.
        g_preferences.m_safeMode = true;
        g_app = &m_app;
        m_app.m_world = new World;
        m_app.m_world->Initialise(kMapW, kMapH);
        testing::internal::CaptureStderr();
        m_app.m_worldRenderer.SetupSpriteBanks();
        testing::internal::GetCapturedStderr();
        m_door = static_cast<Door*>(WorldObject::Create(WorldObject::TypeJailDoor));
        m_door->m_pos.Set(kDoorX + 0.5f, kDoorY + 0.5f);
        m_app.m_world->AddObject(m_door);
    }
    void TearDown() override
    {
        delete m_app.m_world;
        m_app.m_world = nullptr;
        g_app = nullptr;
        g_preferences.m_safeMode = false;
        RendererGlFixture::TearDown();
    }

    std::vector<Colour> DrawDoor()
    {
        GlTestWindow::StartPixelFrame();
        glScalef(kCell, kCell, 1.0f);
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

    App m_app;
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
