// The "Danger" view: declared by the danger map, drawn here so that the
// simulation needs no drawing header.

#include "math/colour.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "world/security/danger_map.h"

namespace
{
// A cell at full danger is filled at this alpha: the ground stays readable.
constexpr float kFullDangerAlpha = 155.0f;
const Colour kDangerColour(255, 0, 0, 255);
constexpr float kMarkRadius = 0.1f;
constexpr int kMarkSegments = 10;
// The way away from danger, as a share of a cell.
constexpr float kArrowReach = 0.4f;
}  // namespace

void DangerMap::RenderDebug() const
{
    ProfileObject profile("RenderDangerMap");
    if (!g_renderer)
        return;
    // The whole map rather than the view: few cells are dangerous at a time.
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            float danger = GetCell(x, y);
            if (danger < DangerousLevel)
                continue;
            float fx = static_cast<float>(x);
            float fy = static_cast<float>(y);
            Colour fill = kDangerColour;
            fill.m_a = static_cast<unsigned char>(danger * kFullDangerAlpha);
            g_renderer->RectFill(fx, fy, 1.0f, 1.0f, fill);

            float cx = fx + 0.5f;
            float cy = fy + 0.5f;
            g_renderer->CircleFill(cx, cy, kMarkRadius, kMarkSegments, White);
            int dx = 0, dy = 0;
            if (GetEscapeDirection(x, y, dx, dy))
                g_renderer->Line(cx, cy, cx + kArrowReach * dx, cy + kArrowReach * dy, White, 1.0f);
        }
    }
}
