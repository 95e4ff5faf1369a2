// The escape tunnels in the ground, and the tunnels' cost field ("DigMap"):
// declared by the tunnel manager, drawn here so that the simulation needs no
// drawing header.

#include <GL/glew.h>

#include <cfloat>
#include <cmath>

#include "app.h"
#include "debug/hi_res_time.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "profiler/profiler.h"
#include "render/cell_arrow.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "text/lstring.h"
#include "world/material_library.h"
#include "world/security/escape_map.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/world.h"
#include "world/world_cell.h"

namespace
{
// A discovered tunnel is drawn in white; an undiscovered one is drawn in red, and only in the
// all-contraband view.
const Colour kFoundColour(255, 255, 255, 180);
const Colour kHiddenColour(255, 10, 10, 180);
// The tunnel's connected pieces lie this many rows below the walls' shapes.
constexpr int kTunnelTileRows = 20;
constexpr int kEntranceTileX = 9;
constexpr int kEntranceTileY = 3;

const Colour kRouteColour(255, 0, 0, 255);
// Route lines are moved into the cell by 0.3, plus up to 0.4 more per digger, so they stay between
// 0.3 and 0.7 of a cell.
constexpr float kRouteInset = 0.3f;
// Diggers' routes are drawn apart from each other by up to this much.
constexpr float kRouteSpread = 0.4f;
constexpr float kHeadSide = 0.3f;
constexpr int kHeadAlpha = 150;
constexpr int kHeadBlinkAlpha = 50;
// For 30% of each blink cycle the head square is drawn at the dimmer alpha.
constexpr float kHeadBlinkShare = 0.3f;
constexpr float kTextSize = 0.3f;

const Colour kCostColour(0, 255, 0, 200);
const Colour kDugCostColour(155, 255, 50, 200);
const Colour kOutsideCostColour(255, 0, 0, 50);
constexpr float kArrowReach = 0.4f;
constexpr float kArrowHalfWidth = 0.25f;

// For negative values floor still gives a part in [0, 1): −0.25 becomes 0.75.
float Fraction(double value)
{
    return static_cast<float>(value - std::floor(value));
}

// The tileset tile over the cell; the blit's rows run up the screen, so the
// tile lies flipped in the world.
void BlitTile(const SpriteBank& tileset, int tileX, int tileY, int x, int y, const Colour& colour)
{
    float u, v, uw, vh;
    // The texture coordinates of a single tile at that column and row of the tileset.
    tileset.GetTexCoords(tileX, tileY, 1, 1, u, v, uw, vh);
    g_renderer->Blit(tileset.GetImage(), static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f, colour, 0.0f, u,
                     v, uw, vh, false, false);
}
}  // namespace

void EscapeTunnelManager::RenderDebug()
{
    ProfileObject profile("EscapeTunnels");
    if (!g_app || !g_renderer || !g_app->m_world)
        return;
    World* world = g_app->m_world;
    const WorldRenderer& renderer = g_app->m_worldRenderer;
    const bool showAll = renderer.m_allContraband;
    const SpriteBank& tileset = renderer.GetTileset();
    int x0, x1, y0, y1;
    renderer.GetViewBounds(x0, x1, y0, y1);
    // A neighbour counts as a connected piece of tunnel as soon as any of it is dug.
    auto dug = [this](int x, int y) { return GetCell(x, y)->m_dug > 0.0f; };
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const EscapeTunnelCell* cell = GetCell(x, y);
            // Cells not yet dug are skipped, and so are undiscovered ones unless every contraband
            // item is being shown.
            if (cell->m_dug <= 0.0f || (!cell->m_discovered && !showAll))
                continue;
            const Colour colour = cell->m_discovered ? kFoundColour : kHiddenColour;
            const bool up = dug(x, y - 1), right = dug(x + 1, y), down = dug(x, y + 1), left = dug(x - 1, y);
            // A dug cell with no dug neighbour gets no tunnel piece; only its entrance tile is
            // drawn, if it has one.
            if (up || right || down || left)
            {
                // The four neighbour flags pick the link type, and the link type picks the piece's
                // place among the connected sprites; the tunnel's own pieces are kTunnelTileRows
                // rows further down.
                const SpriteCoord piece = SpriteTemplate::GetConnectedSpriteOffset(
                    MaterialLibrary::DetermineSpriteLinkType(up, right, down, left));
                Colour shown = colour;
                // A tunnel under a wall shows only faintly through it.
                if (MaterialLibrary::IsWall(world->GetCell(x, y)->m_material))
                    shown.m_a /= 2;
                BlitTile(tileset, piece.x, piece.y + kTunnelTileRows, x, y, shown);
            }
            if (cell->m_entrance)
                BlitTile(tileset, kEntranceTileX, kEntranceTileY, x, y, colour);
        }
    }
    // Diggers' routes and return times show only in the all-contraband view.
    if (!showAll)
        return;

    const double now = GetHighResTime();
    for (const auto& digger : m_diggers)
    {
        const std::vector<WorldPosition>& route = digger->m_route;
        if (route.empty())
            continue;
        const ObjectId& id = digger->m_prisoner;
        // The offset comes from the digger's ids, so each digger keeps the same place: a unique id
        // of 37 gives 3.7, fraction 0.7, and an offset of 0.3 + 0.4 × 0.7 = 0.58.
        const Vector2 offset(kRouteInset + kRouteSpread * Fraction(0.1 * id.m_uniqueId),
                             kRouteInset + kRouteSpread * Fraction(0.1 * id.m_index));
        // Segments join consecutive points, so a route of a single point draws no line, only its
        // head.
        for (size_t i = 1; i < route.size(); ++i)
            g_renderer->Line(route[i - 1].x + offset.x, route[i - 1].y + offset.y, route[i].x + offset.x,
                             route[i].y + offset.y, kRouteColour, 1.0f);
        const WorldPosition& head = route.back();
        Colour square = kRouteColour;
        // Each digger blinks in its own phase, set by its unique id, with one cycle per unit of
        // the high-res time.
        square.m_a = Fraction(0.1 * id.m_uniqueId + now) < kHeadBlinkShare ? kHeadBlinkAlpha : kHeadAlpha;
        g_renderer->RectFill(head.x + offset.x, head.y + offset.y, kHeadSide, kHeadSide, square);
        // The return time is cast down to whole minutes.
        g_renderer->Text(head.x + offset.x, head.y + offset.y, White, kTextSize,
                         ToLString("%d mins", static_cast<int>(CalculateReturnTime(id))));
    }
}

void EscapeTunnelManager::RenderEscapeMap()
{
    ProfileObject profile("EscapeTunnelDigMap");
    if (!g_app || !g_app->m_world)
        return;
    EscapeMap& escapeMap = *g_app->m_world->m_escapeMap;
    int x0, x1, y0, y1;
    g_app->m_worldRenderer.GetViewBounds(x0, x1, y0, y1);
    // Texturing is switched off and a single GL_TRIANGLES batch is opened around every cell's
    // arrow; it is closed after the loops.
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_TRIANGLES);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const EscapeTunnelCell* cell = GetCell(x, y);
            const WorldPosition direction = DetermineBestDirection(x, y);
            // Cells with no cost, with the unreachable FLT_MAX cost, or with no best direction get
            // no arrow.
            if (cell->m_cost <= 0.0f || cell->m_cost >= FLT_MAX || direction == WorldPosition(0, 0))
                continue;
            Colour colour = cell->m_dug >= 1.0f ? kDugCostColour : kCostColour;
            // A cell outside the secure area is drawn in faint red, whatever its dug state.
            if (!escapeMap.IsSecure(x, y))
                colour = kOutsideCostColour;
            CellArrow(Vector2(x + 0.5f, y + 0.5f),
                      Vector2(static_cast<float>(direction.x), static_cast<float>(direction.y)), kArrowReach,
                      kArrowHalfWidth, colour);
        }
    }
    glEnd();
}
