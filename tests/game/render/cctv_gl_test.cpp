#include <gtest/gtest.h>

#include <GL/glew.h>

#include <vector>

#include "render/gl_test_window.h"
#include "world/facilities/cctv_monitor.h"
#include "world/world.h"
#include "world_sprites_gl_fixture.h"

// The monitor's viewer zone striped over a black window at sixteen pixels a
// cell, its colours summed over the zone.
namespace
{

class CctvGlTest : public WorldSpritesGlFixture
{
protected:
    void SetUp() override
    {
        WorldSpritesGlFixture::SetUp();
        m_monitor = dynamic_cast<CctvMonitor*>(WorldObject::Create(WorldObject::TypeCctvMonitor));
        ASSERT_NE(m_monitor, nullptr);
        m_monitor->m_pos.Set(8.5f, 4.5f);
        TheMap().AddObject(m_monitor);
        // Electricity is off on this map, so the monitor runs once updated.
        m_monitor->Update(0.0f);
        ASSERT_TRUE(m_monitor->m_on);
    }

    struct Sum
    {
        long m_r = 0;
        long m_g = 0;
    };
    // The red and green of every pixel of the zone, the screen's before it.
    Sum DrawnZone()
    {
        StartCellFrame();
        m_monitor->RenderPreEffects();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<Colour> frame = GlTestWindow::ReadFrame();
        float x, y, w, h;
        m_monitor->DetermineViewerZone(x, y, w, h);
        Sum sum;
        for (int py = static_cast<int>(y * kCell) + 1; py < static_cast<int>((y + h) * kCell) - 1; ++py)
        {
            for (int px = static_cast<int>(x * kCell) + 1; px < static_cast<int>((x + w) * kCell) - 1; ++px)
            {
                const Colour c = Pixel(frame, px, py);
                sum.m_r += c.m_r;
                sum.m_g += c.m_g;
            }
        }
        return sum;
    }

    CctvMonitor* m_monitor = nullptr;
};

TEST_F(CctvGlTest, TheZoneIsGreenerWhenMannedAndMoreAmberWhenNot)
{
    m_monitor->m_guardFound = true;
    const Sum manned = DrawnZone();
    m_monitor->m_guardFound = false;
    const Sum unmanned = DrawnZone();

    EXPECT_GT(manned.m_g, 0);
    EXPECT_EQ(manned.m_r, 0);
    EXPECT_GT(unmanned.m_r, unmanned.m_g);
    EXPECT_GT(unmanned.m_r, manned.m_r);
    // Green leads red by far more while manned.
    EXPECT_GT(manned.m_g - manned.m_r, unmanned.m_g - unmanned.m_r);
}

TEST_F(CctvGlTest, ASwitchedOffMonitorDrawsNoZone)
{
    m_monitor->Switch(false);
    m_monitor->Update(0.0f);
    const Sum off = DrawnZone();
    EXPECT_EQ(off.m_r, 0);
    EXPECT_EQ(off.m_g, 0);
}

}  // namespace
