// The escape-map view ("EscapeMap" and the "Security" overlay): declared by
// the escape map, drawn here so that the simulation needs no drawing header.

#include <GL/glew.h>

#include <algorithm>

#include "app.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "profiler/profiler.h"
#include "render/world_renderer.h"
#include "world/security/escape_map.h"

namespace
{
// From red (no closed door on the way out) to green at this many doors.
constexpr float kDoorsForGreen = 5.0f;
constexpr int kCellBlue = 30;
constexpr int kCellAlpha = 180;
// The arrow along the way out, in shares of a cell.
constexpr float kArrowReach = 0.4f;
constexpr float kArrowHalfWidth = 0.25f;

Colour WayOutColour(int doors)
{
    float a = std::clamp(static_cast<float>(doors) / kDoorsForGreen, 0.0f, 1.0f);
    return Colour(static_cast<int>((1.0f - a) * 255.0f), static_cast<int>(a * 255.0f), kCellBlue, kCellAlpha);
}

void Vertex(const Colour& colour, float x, float y)
{
    glColor4ub(colour.m_r, colour.m_g, colour.m_b, colour.m_a);
    glVertex2f(x, y);
}
}  // namespace

void EscapeMap::RenderDebug()
{
    ProfileObject profile("RenderEscapeMap");
    if (!g_app)
        return;
    int x0, x1, y0, y1;
    g_app->m_worldRenderer.GetViewBounds(x0, x1, y0, y1);

    glDisable(GL_TEXTURE_2D);
    glBegin(GL_TRIANGLES);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const EscapeMapCell* cell = GetValue(x, y);
            int dx = 0, dy = 0;
            if (!cell->HasWayOut() || !GetEscapeDirection(x, y, dx, dy))
                continue;
            Colour colour = WayOutColour(cell->m_doors);
            float left = static_cast<float>(x);
            float top = static_cast<float>(y);
            float right = left + 1.0f;
            float bottom = top + 1.0f;
            Vertex(colour, left, top);
            Vertex(colour, right, top);
            Vertex(colour, right, bottom);
            Vertex(colour, left, top);
            Vertex(colour, right, bottom);
            Vertex(colour, left, bottom);

            // The arrow's base lies across the way out, its point along it.
            Vector2 centre(left + 0.5f, top + 0.5f);
            Vector2 along(static_cast<float>(dx), static_cast<float>(dy));
            Vector2 across = Vector2(along.y, -along.x).SetLength(kArrowHalfWidth);
            Vector2 back = centre - along * kArrowReach;
            Vector2 tip = centre + along * kArrowReach;
            Colour arrow = colour * 0.5f;
            Vertex(arrow, back.x - across.x, back.y - across.y);
            Vertex(arrow, back.x + across.x, back.y + across.y);
            Vertex(arrow, tip.x, tip.y);
        }
    }
    glEnd();
}
