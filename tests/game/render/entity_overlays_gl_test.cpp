#include <gtest/gtest.h>

#include <memory>

#include "render/gl_test_window.h"
#include "renderer_gl_fixture.h"
#include "world/people/entity.h"
#include "world/world_object.h"

// Need bars drawn in a window, in pixels rather than cells, read back.
namespace
{

class EntityOverlaysGlTest : public RendererGlFixture
{
protected:
    void SetUp() override
    {
        RendererGlFixture::SetUp();
        m_person.reset(dynamic_cast<Entity*>(WorldObject::Create(WorldObject::TypeEntityPrisoner)));
        ASSERT_NE(m_person, nullptr);
    }
    void TearDown() override
    {
        m_person.reset();
        RendererGlFixture::TearDown();
    }

    std::unique_ptr<Entity> m_person;
};

TEST_F(EntityOverlaysGlTest, ABarFillsItsValueFromItsStartAndPointsBackAtAPersonBesideIt)
{
    m_person->m_pos.Set(150.0f, 60.0f);
    // Over the person: half filled from the left, the rest a faint backdrop.
    m_person->RenderStatBar(100.0f, 50.0f, 100.0f, 20.0f, "hunger", 0.5f, true);
    // Left of him, growing leftwards: the injury bar at full strength.
    m_person->RenderStatBar(90.0f, 80.0f, -60.0f, 20.0f, "injured", 0.5f, true);

    EXPECT_GT(GlTestWindow::ReadPixel(146, 60).m_r, 30);
    EXPECT_EQ(GlTestWindow::ReadPixel(185, 60).m_r, 0);
    EXPECT_GT(GlTestWindow::ReadPixel(63, 90).m_r, 100);
    EXPECT_EQ(GlTestWindow::ReadPixel(45, 90).m_r, 0);
    // The pointer from the second bar's edge to the person.
    EXPECT_GT(GlTestWindow::ReadPixel(100, 85).m_r, 100);
    EXPECT_EQ(GlTestWindow::ReadPixel(140, 100).m_r, 0);
}

TEST_F(EntityOverlaysGlTest, AnEmptyBarAndOneOutOfRangeDrawWithoutHarm)
{
    m_person->m_pos.Set(20.0f, 20.0f);
    m_person->RenderStatBar(10.0f, 10.0f, 50.0f, 10.0f, "hunger", 0.0f, false);
    m_person->RenderStatBar(10.0f, 30.0f, 50.0f, 10.0f, "injured", 0.0f, false);
    m_person->RenderStatBar(10.0f, 50.0f, 50.0f, 10.0f, "hunger", 3.0f, false);
    EXPECT_EQ(GlTestWindow::ReadPixel(40, 15).m_r, 0);
    // Three times too full: drawn past its end at full strength, not wrapped to faint.
    EXPECT_GT(GlTestWindow::ReadPixel(150, 55).m_r, 100);
}

}  // namespace
