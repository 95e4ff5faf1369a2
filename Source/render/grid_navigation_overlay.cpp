// Routes and searches of the route finder drawn over the map. Declared by
// the route finder, drawn here so that the simulation needs no drawing
// header.

#include "debug/debug_utils.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "render/marching_dashes.h"
#include "render/renderer.h"
#include "world/grid_navigation_route.h"
#include "world/grid_navigation_system.h"
#include "world/world_access.h"

namespace
{
constexpr int kLineStrip = 1;
constexpr float kRouteWidth = 1.5f;
const Colour kRouteColour(200, 200, 200, 255);
constexpr int kEndRingSegments = 20;
// Two rings, one inside the other, mark the route's destination.
constexpr float kOuterEndRing = 0.3f;
constexpr float kOuterEndRingWidth = 2.0f;
constexpr float kInnerEndRing = 0.2f;
constexpr float kInnerEndRingWidth = 1.0f;
constexpr float kDashStepsPerSecond = 10.0f;

const Colour kSearchColour(0, 255, 0, 255);
const Colour kOpenListColour(0, 255, 0, 127);
const Colour kNodeColour(0, 255, 0, 191);
constexpr float kSearchRingWidth = 5.0f;
constexpr float kSearchRings[] = {1.0f, 4.0f};
constexpr float kLinkHalfWidth = 0.2f;

// Only a found route has waypoints worth drawing.
const GridNavigationRoute* FoundRoute(const GridNavigationSystem& system, const ObjectId& id)
{
    // A missing renderer counts as no route, so callers need no check of their own before drawing.
    const GridNavigationRoute* route = g_renderer ? system.GetRoute(id) : nullptr;
    if (!route || route->m_state != GridNavigationRoute::StateDone ||
        route->m_result != GridNavigationRoute::ResultFound)
        return nullptr;
    return route;
}

void WaypointStrip(const GridNavigationRoute& route, const Colour& colour)
{
    // Its only callers get the route from FoundRoute, which has already checked that g_renderer is
    // set.
    g_renderer->BeginLines(colour, kRouteWidth, kLineStrip);
    for (int i = 0; i < route.m_path.Size(); ++i)
        g_renderer->Line(route.m_path[i].m_pos.x, route.m_path[i].m_pos.y);
    g_renderer->EndLines();
}

Vector2 CellCentre(int x, int y)
{
    return Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
}

// A bar of the link's width, not of a line's pixels, so that it scales with
// the view.
void LinkBar(const Vector2& from, const Vector2& to)
{
    // A vector at right angles to the link, shortened to 0.2, so the bar is 0.4 cells wide.
    Vector2 side(from.y - to.y, to.x - from.x);
    side.SetLength(kLinkHalfWidth);
    const Vector2 a = from + side;
    const Vector2 b = from - side;
    const Vector2 c = to - side;
    const Vector2 d = to + side;
    // The two triangles a-b-c and a-c-d together fill the rectangle around the link.
    g_renderer->Triangle(a.x, a.y, b.x, b.y, c.x, c.y, kNodeColour);
    g_renderer->Triangle(a.x, a.y, c.x, c.y, d.x, d.y, kNodeColour);
}
}  // namespace

void GridNavigationSystem::RenderRoute(const ObjectId& id) const
{
    const GridNavigationRoute* route = FoundRoute(*this, id);
    if (!route)
        return;
    WaypointStrip(*route, kRouteColour);
    g_renderer->Circle(route->m_to.x, route->m_to.y, kOuterEndRing, kEndRingSegments, kRouteColour,
                       kOuterEndRingWidth);
    g_renderer->Circle(route->m_to.x, route->m_to.y, kInnerEndRing, kEndRingSegments, kRouteColour,
                       kInnerEndRingWidth);
}

void GridNavigationSystem::RenderRouteNice(const ObjectId& id, const Colour& colour) const
{
    const GridNavigationRoute* route = FoundRoute(*this, id);
    if (!route)
        return;
    // The dashes follow the route finder's clock, and EndMarchingDashes must follow the strip to
    // close them.
    BeginMarchingDashes(m_clock->Now(), kDashStepsPerSecond);
    WaypointStrip(*route, colour);
    EndMarchingDashes();
}

void GridNavigationSystem::RenderRouteDebug(const ObjectId& id) const
{
    const GridNavigationRoute* route = g_renderer ? GetRoute(id) : nullptr;
    // Only the route being searched holds the nodes.
    if (!route || !route->m_nodes || !route->m_openList)
        return;
    World* world = TheWorld();
    // Rings of 1 and 4 cells mark the search's goal.
    for (float radius : kSearchRings)
        g_renderer->Circle(route->m_to.x, route->m_to.y, radius, kEndRingSegments, kSearchColour, kSearchRingWidth);

    const GridNavigationOpenList& open = *route->m_openList;
    for (int i = 0; i < open.Size(); ++i)
    {
        const WorldPosition cell = open.Cell(i);
        // A cell outside the world stops the program, with the message text as given.
        AppReleaseAssert(world && world->ValidCell(cell.x, cell.y),
                         "g_app->m_world->ValidCell( worldPos.m_cellX, worldPos.m_cellY )");
        g_renderer->RectFill(static_cast<float>(cell.x), static_cast<float>(cell.y), 1.0f, 1.0f, kOpenListColour);
    }

    // The whole search grid is scanned, not just the view.
    for (int y = 0; y < m_wipHeight; ++y)
    {
        for (int x = 0; x < m_wipWidth; ++x)
        {
            if (!route->IsVisited(x, y))
                continue;
            const GridNavigationNode& node = route->Node(x, y);
            if (node.m_state == GridNavigationNode::Open)
                g_renderer->RectFill(static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f, kNodeColour);
            else if (node.m_state == GridNavigationNode::Closed && node.m_prevCellX >= 0 && node.m_prevCellY >= 0)
                LinkBar(CellCentre(x, y), CellCentre(node.m_prevCellX, node.m_prevCellY));
        }
    }
}

void GridNavigationSystem::RenderDebug() const
{
    for (int i = 0; i < m_routes.Size(); ++i)
    {
        // Indices that ValidIndex rejects are skipped.
        if (m_routes.ValidIndex(i))
            RenderRouteDebug(m_routes[i]->m_id);
    }
}
