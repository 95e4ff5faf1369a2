#include <gtest/gtest.h>

#include <GL/glew.h>

#include <functional>
#include <vector>

#include "overlay_views_gl_fixture.h"
#include "render/world_renderer.h"
#include "still_clock.h"
#include "world/grid_navigation_route.h"
#include "world/people/guard.h"

// Routes and searches of the route finder drawn over a black window.
namespace
{

using NavRoute = GridNavigationRoute;

// Waypoints lie at the centres of the cells only from a start a quarter
// way into a cell.
const Vector2 kFrom(1.75f, 1.75f);
const Vector2 kTo(6.5f, 1.5f);
const Colour kGreen(0, 255, 0, 255);

class GridNavigationOverlayGlTest : public OverlayViewsGlFixture
{
protected:
    NavRoute* Route(const ObjectId& id) { return Nav().GetRoute(id); }

    // The cells a search closed that lead back to another.
    static int Links(const NavRoute& route, int width, int height)
    {
        int links = 0;
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const GridNavigationNode& node = route.Node(x, y);
                links += route.IsVisited(x, y) && node.m_state == GridNavigationNode::Closed && node.m_prevCellX >= 0;
            }
        }
        return links;
    }

    // A search stopped part-way for want of time, holding the node buffer,
    // once it has closed a few cells: a clock that runs out the frame's
    // budget at every reading lets it expand a cell a frame.
    NavRoute* SuspendedSearch(const Vector2& to, const Vector2& from = kFrom)
    {
        SteppedClock slow(1.0);
        Nav().SetClock(slow);
        ObjectId id = Nav().NewRoute(from, to, ObjectId(), 0, 0.5f);
        auto searching = [&] { return Route(id)->m_state == NavRoute::StateRouting && Route(id)->m_nodes; };
        for (int frame = 0; frame < 100 && !(searching() && Links(*Route(id), kMapW, kMapH) >= 3); ++frame)
            Nav().Update();
        Nav().SetClock(m_routeClock);
        return Route(id);
    }
};

TEST_F(GridNavigationOverlayGlTest, OnlyAFoundRouteIsDrawnAlongItsWaypoints)
{
    struct Drawing
    {
        const char* name;
        std::function<void(GridNavigationSystem&, const ObjectId&)> draw;
        std::function<bool(const Colour&)> looks;
    };
    const Drawing drawings[] = {
        {"plain", [](GridNavigationSystem& nav, const ObjectId& id) { nav.RenderRoute(id); },
         [](const Colour& c) { return c.m_r > 150 && c.m_r == c.m_g && c.m_g == c.m_b; }},
        {"nice", [](GridNavigationSystem& nav, const ObjectId& id) { nav.RenderRouteNice(id, kGreen); },
         [](const Colour& c) { return c.m_g > 150 && c.m_r == 0 && c.m_b == 0; }},
    };
    for (const Drawing& d : drawings)
    {
        SCOPED_TRACE(d.name);
        ObjectId waiting = Nav().NewRoute(kFrom, kTo, ObjectId(), 0, 0.5f);
        EXPECT_EQ(CountLit(Draw([&] { d.draw(Nav(), waiting); })), 0) << "not searched yet";
        ObjectId failed = SearchedRoute(kFrom, Vector2(-3.0f, 1.5f));
        ASSERT_EQ(Route(failed)->m_result, NavRoute::ResultFailed);
        EXPECT_EQ(CountLit(Draw([&] { d.draw(Nav(), failed); })), 0);
        ASSERT_EQ(Route(waiting)->m_result, NavRoute::ResultFound);

        std::vector<Colour> shown = Draw([&] { d.draw(Nav(), waiting); });
        int inside, outside;
        // From the first waypoint to the rings round the end.
        CountLit(shown, CellArea{kFrom.x, kTo.y - 0.4f, kTo.x + 0.4f, kTo.y + 0.4f}, inside, outside);
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0);
        int matching = 0;
        for (float x = 2.5f; x < 6.4f; x += 1.0f / kPixelsPerCell)
            matching += LooksNear(shown, x, kTo.y, d.looks) ? 1 : 0;
        EXPECT_GT(matching, static_cast<int>(kPixelsPerCell));
        Nav().ReleaseRoute(waiting);
        Nav().ReleaseRoute(failed);
    }
}

// A found route rings its end twice, and a search under way rings its aim
// at one and four cells: each ring lit at its radius, dark between them.
TEST_F(GridNavigationOverlayGlTest, RingsShowRoundTheEndAtTheirRadii)
{
    struct Rings
    {
        const char* name;
        std::function<ObjectId()> route;
        std::function<void(const ObjectId&)> draw;
        Vector2 to;
        // From the end across the rings, clear of the route's line and cells.
        Vector2 outward;
        std::vector<float> radii;
        // Pixels a probe reaches: the end's rings lie three pixels apart.
        int reach;
        // A radius between the rings, which stays dark.
        float between;
        std::function<bool(const Colour&)> looks;
    };
    // The search starts out of view, so that its cells lie apart from the rings.
    const Vector2 aim(7.5f, 2.5f);
    const Rings rings[] = {
        {"a found route", [this] { return SearchedRoute(kFrom, kTo); },
         [this](const ObjectId& id) { Nav().RenderRoute(id); }, kTo, Vector2(0.0f, -1.0f), {0.3f, 0.2f}, 1, 0.25f,
         [](const Colour& c) { return c.m_r > 150 && c.m_r == c.m_g && c.m_g == c.m_b; }},
        {"a search under way", [&] { return SuspendedSearch(aim, Vector2(14.75f, 6.75f))->m_id; },
         [this](const ObjectId& id) { Nav().RenderRouteDebug(id); }, aim, Vector2(-1.0f, 0.0f), {1.0f, 4.0f}, 2, 2.5f,
         [](const Colour& c) { return c.m_g == 255 && c.m_r == 0 && c.m_b == 0; }},
    };
    for (const Rings& r : rings)
    {
        SCOPED_TRACE(r.name);
        const ObjectId id = r.route();
        std::vector<Colour> shown = Draw([&] { r.draw(id); });
        for (float radius : r.radii)
        {
            const Vector2 on = r.to + r.outward * radius;
            EXPECT_TRUE(LooksNear(shown, on.x, on.y, r.looks, r.reach)) << "radius " << radius;
        }
        const Vector2 off = r.to + r.outward * r.between;
        EXPECT_TRUE(IsBlack(PixelAt(shown, off.x, off.y)));
        EXPECT_TRUE(IsBlack(PixelAt(shown, r.to.x + r.outward.x * 0.05f, r.to.y + r.outward.y * 0.05f)));
        Nav().ReleaseRoute(id);
    }
}

// The nice route's dashes march a step every tenth of a second, and leave
// the lines drawn after it whole.
TEST_F(GridNavigationOverlayGlTest, TheNiceRoutesDashesMarchWithTheClock)
{
    ObjectId id = SearchedRoute(kFrom, kTo);
    StillClock clock(100.05);
    Nav().SetClock(clock);
    auto row = [&] {
        std::vector<Colour> shown = Draw([&] { Nav().RenderRouteNice(id, kGreen); });
        // Which columns of the line's rows are lit.
        std::vector<bool> lit;
        for (float x = 3.0f; x < 6.0f; x += 1.0f / kPixelsPerCell)
            lit.push_back(LooksNear(shown, x, kTo.y, [](const Colour& c) { return !IsBlack(c); }));
        return lit;
    };
    std::vector<bool> before = row();
    EXPECT_EQ(glIsEnabled(GL_LINE_STIPPLE), GL_FALSE);
    EXPECT_EQ(row(), before) << "the same time draws the same dashes";
    int lit = 0;
    for (bool on : before)
        lit += on ? 1 : 0;
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, static_cast<int>(before.size())) << "dashed, not whole";

    clock.m_now = 100.15;
    EXPECT_NE(row(), before);
    Nav().SetClock(m_routeClock);
}

// A guard sent by the player and a fireman sent to a fire show the way
// they take in green dashes, as far as the ring where they are sent.
TEST_F(GridNavigationOverlayGlTest, OrderedGuardsAndFiremenShowTheirRoutesInGreenDashes)
{
    struct Walker
    {
        int type;
        std::function<void(Entity&)> send;
    };
    const Walker walkers[] = {
        {WorldObject::TypeEntityGuard, [](Entity& e) { static_cast<Guard&>(e).m_playerOrderPos = kTo; }},
        {WorldObject::TypeEntityFireman, [](Entity& e) { e.m_dest = kTo; }},
    };
    auto green = [](const Colour& c) { return c.m_g > 150 && c.m_r == 0 && c.m_b == 0; };
    for (const Walker& w : walkers)
    {
        SCOPED_TRACE(w.type);
        auto* walker = static_cast<Entity*>(Put(w.type, kFrom.x, kFrom.y));
        w.send(*walker);
        EXPECT_FALSE(LooksNear(Draw([&] { walker->RenderPreEffects(); }), 4.0f, kTo.y, green)) << "no route yet";
        walker->m_routeId = SearchedRoute(kFrom, kTo, walker->m_id);
        std::vector<Colour> shown = Draw([&] { walker->RenderPreEffects(); });
        int lit = 0;
        int columns = 0;
        for (float x = 3.0f; x < 6.0f; x += 1.0f / kPixelsPerCell, ++columns)
            lit += LooksNear(shown, x, kTo.y, green) ? 1 : 0;
        EXPECT_GT(lit, 0);
        EXPECT_LT(lit, columns) << "dashed";
        int inside, outside;
        CountLit(shown, CellArea{kFrom.x, kTo.y - 0.4f, kTo.x + 0.4f, kTo.y + 0.4f}, inside, outside);
        EXPECT_EQ(outside, 0);
        TheMap().RemoveObject(walker->m_id);
    }
}

// A search under way shows its aim's rings, its open cells and the links
// of the cells it closed back towards the start; a finished one shows
// nothing. The object debug pass draws every search while "Navigation" is on.
TEST_F(GridNavigationOverlayGlTest, ASearchUnderWayShowsItsCellsUntilItEnds)
{
    NavRoute* route = SuspendedSearch(Vector2(14.5f, 6.5f));
    ASSERT_EQ(route->m_state, NavRoute::StateRouting);
    ASSERT_NE(route->m_nodes, nullptr);
    const ObjectId id = route->m_id;

    std::vector<Colour> shown = Draw([&] { Nav().RenderRouteDebug(id); });
    ASSERT_GT(route->m_openList->Size(), 0);
    for (int i = 0; i < route->m_openList->Size(); ++i)
    {
        const WorldPosition cell = route->m_openList->Cell(i);
        if (!InView(cell.x + 0.5f, cell.y + 0.5f))
            continue;
        const Colour c = PixelAt(shown, cell.x + 0.5f, cell.y + 0.5f);
        EXPECT_TRUE(c.m_g > 100 && c.m_r == 0 && c.m_b == 0) << cell.x << "," << cell.y;
    }
    ASSERT_GE(Links(*route, kMapW, kMapH), 3);
    for (int y = 0; y < kMapH; ++y)
    {
        for (int x = 0; x < kMapW; ++x)
        {
            const GridNavigationNode& node = route->Node(x, y);
            if (!route->IsVisited(x, y) || node.m_state != GridNavigationNode::Closed || node.m_prevCellX < 0)
                continue;
            const Vector2 middle((x + node.m_prevCellX + 1) * 0.5f, (y + node.m_prevCellY + 1) * 0.5f);
            if (InView(middle.x, middle.y))
            {
                EXPECT_GT(PixelAt(shown, middle.x, middle.y).m_g, 100) << x << "," << y;
            }
        }
    }

    WorldRenderer& passes = m_app.m_worldRenderer;
    RenderPassSet objectsDebug;
    objectsDebug[PassObjectsDebug] = true;
    auto pass = [&] { passes.RenderPasses(passes.ChoosePasses(passes.CurrentFrameState()) & objectsDebug); };
    EXPECT_EQ(CountLit(Draw(pass)), 0) << "\"Navigation\" is off";
    passes.m_navigation = true;
    EXPECT_EQ(Draw(pass), shown);
    EXPECT_EQ(Draw([&] { Nav().RenderDebug(); }), shown);

    while (Nav().QueueSize() > 0)
        Nav().Update();
    EXPECT_EQ(CountLit(Draw([&] { Nav().RenderRouteDebug(id); })), 0);
    EXPECT_EQ(CountLit(Draw(pass)), 0);
}

}  // namespace
