/*
 * Records what a prisoner draws over himself by pointing the global renderer at a recording
 * renderer for each test and setting it back to null at teardown. Draw clears the recorded shapes
 * and calls RenderEffects once. The tests turn world renderer options and world settings on and
 * off between draws.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/recording_renderer.h"
#include "render/world_renderer.h"
#include "world/people/prisoner.h"
#include "world/security/gang_system.h"
#include "world_fixture.h"

// What a prisoner draws over himself, taken down shape by shape rather than
// read back from a window.
namespace
{

class PrisonerOverlaysTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // The recorder must be in place before anything below draws, and TearDown clears it so no
        // later test draws into a renderer that is gone.
        g_renderer = &m_renderer;
        m_prisoner = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 5.5f, 5.5f));
        ASSERT_NE(m_prisoner, nullptr);
    }
    void TearDown() override
    {
        g_renderer = nullptr;
        WorldFixture::TearDown();
    }

    std::vector<Shape> Draw()
    {
        m_renderer.m_shapes.clear();
        m_prisoner->RenderEffects();
        return m_renderer.m_shapes;
    }

    RecordingRenderer m_renderer;
    Prisoner* m_prisoner = nullptr;
};

TEST_F(PrisonerOverlaysTest, GangRingOnlyWithGangsOnInTheGangsView)
{
    WorldRenderer& options = m_app.m_worldRenderer;
    EXPECT_TRUE(Draw().empty());
    options.m_gangs = true;
    EXPECT_TRUE(Draw().empty()) << "gangs are off in this world";

    // The ring needs both the view's gang option and gangs enabled in the world.
    m_world->m_enabledGangs = true;
    std::vector<Shape> shapes = Draw();
    ASSERT_EQ(shapes.size(), 1u);
    Colour ring = GangSystem::GetGangColour(m_prisoner->m_gang.m_gang);
    // The ring is the gang's colour lightened by 100 on each channel, clamped, at full alpha.
    ring.AddWithClamp(100, 100, 100, 255);
    EXPECT_EQ(shapes[0].kind, Shape::KindCircle);
    EXPECT_EQ(shapes[0].from, m_prisoner->m_pos);
    EXPECT_FLOAT_EQ(shapes[0].to.x, 0.8f);
    EXPECT_EQ(shapes[0].colour, ring);
    EXPECT_EQ(shapes[0].colour.m_a, 255);

    m_prisoner->m_gang.m_gang = GangSystem::NoGang;
    EXPECT_TRUE(Draw().empty());
}

TEST_F(PrisonerOverlaysTest, DebugViewShowsHisTargetAndScriptedMove)
{
    WorldObject* target = Place(WorldObject::TypeBox, 9.5f, 7.5f);
    m_prisoner->m_targetObject = target->m_id;
    m_prisoner->m_aiSetTarget = true;
    m_prisoner->m_dest.Set(2.5f, 3.5f);
    EXPECT_TRUE(Draw().empty()) << "only in the debug view";

    m_app.m_worldRenderer.m_debug = true;
    std::vector<Shape> shapes = Draw();
    // Entity overlays come first: keep the prisoner's own, in order.
    ASSERT_GE(shapes.size(), 3u);
    // Entity overlays are recorded first, so the prisoner's own three shapes are the last three.
    const Shape* mine = &shapes[shapes.size() - 3];
    EXPECT_EQ(mine[0].kind, Shape::KindLine);
    EXPECT_EQ(mine[0].to, target->m_pos);
    EXPECT_EQ(mine[0].colour, Colour(255, 0, 0, 200));
    EXPECT_EQ(mine[1].kind, Shape::KindCircle);
    EXPECT_EQ(mine[1].from, target->m_pos);
    EXPECT_EQ(mine[2].kind, Shape::KindLine);
    EXPECT_EQ(mine[2].to, Vector2(2.5f, 3.5f));
    EXPECT_EQ(mine[2].colour, Colour(255, 255, 255, 255));

    // A target gone from the world is not drawn.
    m_world->RemoveObject(target->m_id);
    // With the target removed and the scripted flag cleared, no shape at all is expected from the
    // same call.
    m_prisoner->m_aiSetTarget = false;
    EXPECT_TRUE(Draw().empty());
}

}  // namespace
