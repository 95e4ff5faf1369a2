#include <gtest/gtest.h>

#include <GL/glew.h>

#include <vector>

#include "render/gl_test_window.h"
#include "world/security/metal_detector.h"
#include "world/world.h"
#include "world_sprites_gl_fixture.h"

// The metal detector's glows drawn by the detector over a black window at
// sixteen pixels a cell, read back at its centre.
namespace
{

class MetalDetectorGlTest : public WorldSpritesGlFixture
{
protected:
    static constexpr float kX = 8.5f;
    static constexpr float kY = 4.5f;

    void SetUp() override
    {
        WorldSpritesGlFixture::SetUp();
        m_detector = dynamic_cast<MetalDetector*>(WorldObject::Create(WorldObject::TypeMetalDetector));
        ASSERT_NE(m_detector, nullptr);
        m_detector->m_pos.Set(kX, kY);
        TheMap().AddObject(m_detector);
        // Electricity is off on this map, so the detector runs once updated.
        m_detector->Update(0.0f);
        ASSERT_TRUE(m_detector->m_on);
    }

    Colour DrawnCentre()
    {
        StartCellFrame();
        m_detector->RenderEffects();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<Colour> frame = GlTestWindow::ReadFrame();
        return Pixel(frame, static_cast<int>(kX * kCell), static_cast<int>(kY * kCell));
    }

    MetalDetector* m_detector = nullptr;
};

TEST_F(MetalDetectorGlTest, AnAlarmGlowsRedAndAScanWhite)
{
    m_detector->m_alarmTimer = MetalDetector::AlarmDuration;
    Colour alarm = DrawnCentre();
    EXPECT_GE(alarm.m_r - alarm.m_g, 100) << int(alarm.m_r) << " " << int(alarm.m_g);
    EXPECT_EQ(alarm.m_g, alarm.m_b);

    m_detector->m_alarmTimer = 0.0f;
    m_detector->m_scanGlowTimer = MetalDetector::ScanGlowDuration;
    Colour scan = DrawnCentre();
    EXPECT_GT(scan.m_g, 100);
    EXPECT_EQ(scan.m_r, scan.m_g);
    EXPECT_EQ(scan.m_g, scan.m_b);

    // Both glows fade from sight before their timers run out.
    m_detector->m_alarmTimer = 0.05f;
    m_detector->m_scanGlowTimer = 0.85f;
    EXPECT_TRUE(IsBlack(DrawnCentre()));
}

TEST_F(MetalDetectorGlTest, SwitchingOffDuringAnAlarmPutsOutTheGlowAtOnce)
{
    m_detector->m_alarmTimer = MetalDetector::AlarmDuration;
    m_detector->m_scanGlowTimer = MetalDetector::ScanGlowDuration;
    m_detector->Switch(false);
    m_detector->Update(0.1f);
    EXPECT_TRUE(IsBlack(DrawnCentre()));
}

}  // namespace
