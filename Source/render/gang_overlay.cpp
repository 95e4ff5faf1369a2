// The gang territory overlay: declared by the gang system, drawn here so that
// the simulation needs no drawing header.

#include "app.h"
#include "math/colour.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/security/gang_system.h"

namespace
{
// The ground shows through the tint.
constexpr int kFillAlpha = 150;
constexpr float kBorderWidth = 2.0f;

// A side of a cell: the neighbour across it and the edge's ends, as offsets
// from the cell's top left corner.
struct CellSide
{
    int m_dx, m_dy;
    float m_x0, m_y0, m_x1, m_y1;
};

const CellSide kSides[] = {
    {-1, 0, 0.0f, 0.0f, 0.0f, 1.0f},
    {1, 0, 1.0f, 0.0f, 1.0f, 1.0f},
    {0, -1, 0.0f, 0.0f, 1.0f, 0.0f},
    {0, 1, 0.0f, 1.0f, 1.0f, 1.0f},
};
}  // namespace

void GangSystem::RenderDebug() const
{
    ProfileObject profile("RenderGangSystem");
    if (!g_renderer || !g_app)
        return;
    int x0, x1, y0, y1;
    g_app->m_worldRenderer.GetViewBounds(x0, x1, y0, y1);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            int gang = GetGangControl(x, y);
            if (gang == NoGang)
                continue;
            Colour border = GetGangColour(gang);
            Colour fill = border;
            fill.m_a = kFillAlpha;
            float left = static_cast<float>(x);
            float top = static_cast<float>(y);
            g_renderer->RectFill(left, top, 1.0f, 1.0f, fill);
            for (const CellSide& side : kSides)
            {
                if (GetGangControl(x + side.m_dx, y + side.m_dy) != gang)
                    g_renderer->Line(left + side.m_x0, top + side.m_y0, left + side.m_x1, top + side.m_y1, border,
                                     kBorderWidth);
            }
        }
    }
}
