#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "overlay_views_gl_fixture.h"
#include "render/world_renderer.h"
#include "world/grid_navigation_route.h"
#include "world/people/entity.h"

// The navigation view's red steering line runs from a person to the point
// his route steers him to, and only when there is one: never for a failed
// route, even one that kept its waypoints; and to the destination itself
// when the path is empty.
namespace
{

class EntityNavigationOverlayGlTest : public OverlayViewsGlFixture
{
protected:
    void SetUp() override
    {
        OverlayViewsGlFixture::SetUp();
        m_app.m_worldRenderer.m_navigation = true;
    }
    void TearDown() override
    {
        m_app.m_worldRenderer.m_navigation = false;
        OverlayViewsGlFixture::TearDown();
    }

    Entity* PersonWithRoute(const Vector2& from, const Vector2& to)
    {
        auto* person = static_cast<Entity*>(Put(WorldObject::TypeEntityPrisoner, from.x, from.y));
        person->m_routeId = SearchedRoute(from, to, person->m_id);
        return person;
    }

    // How far from the person the red reaches, in cells, leaving out his own
    // ring and view arrow; zero when nothing red lies beyond them.
    static float RedReach(const std::vector<Colour>& frame, const Vector2& pos)
    {
        float reach = 0.0f;
        for (int py = 0; py < GlTestWindow::kHeight; ++py)
        {
            for (int px = 0; px < GlTestWindow::kWidth; ++px)
            {
                const Colour c = Pixel(frame, px, py);
                if (c.m_r < 150 || c.m_g > 60 || c.m_b > 60)
                    continue;
                const float dx = (static_cast<float>(px) + 0.5f) / kPixelsPerCell - pos.x;
                const float dy = (static_cast<float>(py) + 0.5f) / kPixelsPerCell - pos.y;
                const float distance = std::sqrt(dx * dx + dy * dy);
                if (distance > kBeyondRing)
                    reach = std::max(reach, distance);
            }
        }
        return reach;
    }

    static constexpr float kBeyondRing = 0.4f;
    // Two pixels of line width and smoothing, in cells.
    static constexpr float kSlack = 0.1f;
};

TEST_F(EntityNavigationOverlayGlTest, TheLineEndsAtTheSteeringPointAlongAFoundPath)
{
    Entity* person = PersonWithRoute(Vector2(1.75f, 1.75f), Vector2(6.5f, 1.5f));
    GridNavigationRoute* route = Nav().GetRoute(person->m_routeId);
    ASSERT_EQ(route->m_result, GridNavigationRoute::ResultFound);
    ASSERT_GT(route->m_path.Size(), 1);
    const Vector2 steer = route->SteeringPoint(person->m_pos);
    const int waypoints = route->m_path.Size();

    std::vector<Colour> shown = Draw([person] { person->Entity::RenderEffects(); });
    EXPECT_NEAR(RedReach(shown, person->m_pos), (steer - person->m_pos).Mag(), kSlack);
    EXPECT_EQ(route->m_path.Size(), waypoints) << "drawing walks nothing of the path";
}

TEST_F(EntityNavigationOverlayGlTest, ARouteWithinOneCellSteersStraightForItsDestination)
{
    Entity* person = PersonWithRoute(Vector2(2.1f, 1.1f), Vector2(2.9f, 1.9f));
    GridNavigationRoute* route = Nav().GetRoute(person->m_routeId);
    ASSERT_EQ(route->m_result, GridNavigationRoute::ResultFound);
    ASSERT_EQ(route->m_path.Size(), 0);

    std::vector<Colour> shown = Draw([person] { person->Entity::RenderEffects(); });
    EXPECT_NEAR(RedReach(shown, person->m_pos), (route->m_to - person->m_pos).Mag(), kSlack);
}

TEST_F(EntityNavigationOverlayGlTest, AFailedRouteDrawsNoSteeringLineThoughItKeptItsWaypoints)
{
    Entity* person = PersonWithRoute(Vector2(1.75f, 1.75f), Vector2(6.5f, 1.5f));
    GridNavigationRoute* route = Nav().GetRoute(person->m_routeId);
    ASSERT_GT(route->m_path.Size(), 0);
    // As an exhausted search leaves it: the way to the nearest cell reached.
    route->m_result = GridNavigationRoute::ResultFailed;

    std::vector<Colour> shown = Draw([person] { person->Entity::RenderEffects(); });
    EXPECT_EQ(RedReach(shown, person->m_pos), 0.0f);
}

}  // namespace
