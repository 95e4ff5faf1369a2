// The "Influence" view: declared by the influence system, drawn here so that
// the simulation needs no drawing header.

#include <algorithm>

#include "app.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/material_library.h"
#include "world/security/influence_system.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"

namespace
{
// One ring per type, the widest under the narrower ones; each source
// reaching the cell adds to the ring's alpha.
struct InfluenceRing
{
    int m_type;
    Colour m_colour;
    int m_alphaPerSource;
    float m_radius;
};

const InfluenceRing kRings[] = {
    {InfluenceCell::TypeGuards, Colour(0, 0, 255, 0), 50, 0.45f},
    {InfluenceCell::TypeRioting, Colour(255, 0, 0, 0), 80, 0.3f},
    {InfluenceCell::TypeFighting, Colour(255, 180, 30, 0), 80, 0.2f},
};

// Up to this many sources a ring is an outline; more fill it.
constexpr int kMostOutlinedSources = 6;
constexpr float kOutlineWidth = 3.0f;
constexpr int kRingSegments = 30;
}  // namespace

void InfluenceSystem::RenderDebug() const
{
    World* world = TheWorld();
    if (!g_renderer || !g_app || !world)
        return;
    int x0, x1, y0, y1;
    g_app->m_worldRenderer.GetViewBounds(x0, x1, y0, y1);
    // The last row and column of the bounds too, kept within the map.
    x1 = std::min(x1, world->m_numCellsX - 1);
    y1 = std::min(y1, world->m_numCellsY - 1);
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            if (world->GetCell(x, y)->GetMaterial()->m_blockMovement)
                continue;
            const InfluenceCell& cell = GetCell(x, y);
            float cx = static_cast<float>(x) + 0.5f;
            float cy = static_cast<float>(y) + 0.5f;
            for (const InfluenceRing& ring : kRings)
            {
                int sources = cell.m_influence[ring.m_type];
                if (sources <= 0)
                    continue;
                Colour colour = ring.m_colour;
                colour.m_a = static_cast<unsigned char>(std::min(ring.m_alphaPerSource * sources, 255));
                if (sources > kMostOutlinedSources)
                    g_renderer->CircleFill(cx, cy, ring.m_radius, kRingSegments, colour);
                else
                    g_renderer->Circle(cx, cy, ring.m_radius, kRingSegments, colour, kOutlineWidth);
            }
        }
    }
}
