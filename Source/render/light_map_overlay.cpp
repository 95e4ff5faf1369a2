// Where the light map's sweep stands: declared by the light map, drawn here
// so that the simulation needs no drawing header.

#include "math/colour.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "world/facilities/light_map.h"

namespace
{
const Colour kSweepColour(255, 0, 0, 255);
}  // namespace

void LightMap::RenderDebug() const
{
    ProfileObject profile("RenderLightMap");
    if (!g_renderer || m_width <= 0 || m_height <= 0)
        return;
    long long x = m_sweepPosition % m_width;
    long long y = (m_sweepPosition / m_width) % m_height;
    g_renderer->RectFill(static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f, kSweepColour);
}
