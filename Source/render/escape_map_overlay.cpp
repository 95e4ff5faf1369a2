// The escape-map view ("EscapeMap" and the "Security" overlay): declared by
// the escape map, drawn here so that the simulation needs no drawing header.

#include <GL/glew.h>

#include <algorithm>

#include "app.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "profiler/profiler.h"
#include "render/cell_arrow.h"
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
            ColouredVertex(colour, left, top);
            ColouredVertex(colour, right, top);
            ColouredVertex(colour, right, bottom);
            ColouredVertex(colour, left, top);
            ColouredVertex(colour, right, bottom);
            ColouredVertex(colour, left, bottom);

            CellArrow(Vector2(left + 0.5f, top + 0.5f), Vector2(static_cast<float>(dx), static_cast<float>(dy)),
                      kArrowReach, kArrowHalfWidth, colour * 0.5f);
        }
    }
    glEnd();
}
