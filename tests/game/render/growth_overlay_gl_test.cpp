#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>

#include "app.h"
#include "render/gl_test_window.h"
#include "renderer_gl_fixture.h"
#include "source_paths.h"
#include "world/facilities/growth_system.h"
#include "world/material_library.h"
#include "world/world.h"

// The "Decay" overlay drawn in a window at eight pixels a cell, read back.
namespace
{

constexpr int kPixelsPerCell = 8;

class GrowthOverlayGlTest : public RendererGlFixture
{
protected:
    void SetUp() override
    {
        // The world reads the material file from the source tree.
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        RendererGlFixture::SetUp();
        glScalef(kPixelsPerCell, kPixelsPerCell, 1.0f);
        g_app = &m_app;
        m_app.m_world = new World;
        m_app.m_world->Initialise(20, 16);
        m_app.m_interface.m_camera.x = 10.0f;
        m_app.m_interface.m_camera.y = 8.0f;
    }
    void TearDown() override
    {
        delete m_app.m_world;
        m_app.m_world = nullptr;
        g_app = nullptr;
        RendererGlFixture::TearDown();
    }

    static Colour CellPixel(int x, int y)
    {
        return GlTestWindow::ReadPixel(x * kPixelsPerCell + kPixelsPerCell / 2, y * kPixelsPerCell + kPixelsPerCell / 2);
    }

    App m_app;
};

TEST_F(GrowthOverlayGlTest, WornGroundIsRedPerfectGroundGreenAndOpenGroundFaint)
{
    World& world = *m_app.m_world;
    for (int x : {3, 5})
        world.GetCell(x, 3)->m_material = MaterialLibrary::MaterialConcreteFloor;
    world.GetCell(3, 3)->m_condition = 0.0f;
    world.GetCell(5, 3)->m_condition = 100.0f;

    // The sweep's last cell: (5, 5).
    world.m_growthSystem->m_cursor = 5 * 20 + 5;
    world.m_growthSystem->RenderDebug();

    Colour worn = CellPixel(3, 3);
    Colour perfect = CellPixel(5, 3);
    Colour open = CellPixel(7, 3);
    EXPECT_GT(worn.m_r, 140);
    EXPECT_EQ(worn.m_g, 0);
    EXPECT_EQ(perfect.m_r, 0);
    EXPECT_GT(perfect.m_g, 140);
    // Open ground at the default 70, at a quarter of the strength.
    EXPECT_GT(open.m_g, 0);
    EXPECT_LT(open.m_g, 40);
    // Its left edge is outlined in red, under the faint fill.
    int edgeRed = 0;
    for (int px = 5 * kPixelsPerCell - 2; px <= 5 * kPixelsPerCell + 1; ++px)
        edgeRed = std::max<int>(edgeRed, GlTestWindow::ReadPixel(px, 5 * kPixelsPerCell + kPixelsPerCell / 2).m_r);
    EXPECT_GT(edgeRed, 150);
    EXPECT_LT(CellPixel(5, 5).m_r, 40);
}

}  // namespace
