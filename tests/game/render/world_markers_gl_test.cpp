#include <gtest/gtest.h>

#include <GL/glew.h>

#include <vector>

#include "render/gl_test_window.h"
#include "still_clock.h"
#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world_object.h"
#include "world_sprites_gl_fixture.h"

// The ghost of an object waiting to be installed, drawn from the "Objects"
// sprites over a black window and read back.
namespace
{

class ObjectGhostGlTest : public WorldSpritesGlFixture
{
protected:
    void SetUp() override
    {
        WorldSpritesGlFixture::SetUp();
        m_app.m_worldRenderer.m_blinkClock = &m_clock;
        m_app.m_interface.m_mode = BuildModes::ModeObjects;
    }

    // The summed brightness of the cells (x0, y0) to (x1, y1) inclusive.
    long Brightness(int x0, int y0, int x1, int y1)
    {
        StartCellFrame();
        m_app.m_worldRenderer.RenderWorkQueueDebug();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<Colour> frame = GlTestWindow::ReadFrame();
        long sum = 0;
        for (int py = y0 * kCell; py < (y1 + 1) * kCell; ++py)
        {
            for (int px = x0 * kCell; px < (x1 + 1) * kCell; ++px)
            {
                Colour c = Pixel(frame, px, py);
                sum += c.m_r + c.m_g + c.m_b;
            }
        }
        return sum;
    }

    StillClock m_clock{0.0};
};

TEST_F(ObjectGhostGlTest, AnInstallationShowsItsObjectGhostedOnItsFootprintPulsing)
{
    EXPECT_EQ(Brightness(0, 0, kMapW - 1, kMapH - 1), 0);
    auto* job = new WorkQueueItem;
    job->m_type = WorkQueueItem::TypeInstallObject;
    job->m_objType = WorldObject::TypeBed;
    job->m_cellX = 5;
    job->m_cellY = 2;
    job->m_created = static_cast<float>(TheMap().m_timeIndex) - 10.0f;
    TheMap().m_workQueue->RegisterJob(job);
    int cellX, cellY, w, h;
    MaterialLibrary::GetObjectSpawnRange(WorldObject::TypeBed, 5.0f, 2.0f, job->m_orientation, cellX, cellY, w, h);

    // sin(4t) is 0: the faintest; at t = pi / 8 it is 1: the strongest.
    long faint = Brightness(cellX, cellY, cellX + w - 1, cellY + h - 1);
    EXPECT_GT(faint, 0) << "the bed shows on its footprint";
    m_clock.m_now = 3.14159265 / 8.0;
    long strong = Brightness(cellX, cellY, cellX + w - 1, cellY + h - 1);
    EXPECT_GT(strong, faint * 3 / 2) << "alpha 120 against 70";
    EXPECT_EQ(Brightness(0, 0, cellX - 2, kMapH - 1), 0) << "nothing far to its left";
}

}  // namespace
