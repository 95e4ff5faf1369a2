// Views laid over the whole ground: the tilted walls, the deployment view's
// base, and the developer's grid dots and lake ripples.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app.h"
#include "math/noise.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/security/patrol_system.h"
#include "world/security/sector_system.h"
#include "world/world.h"
#include "world/world_cell.h"

namespace
{

// An opaque light grey fill. RenderDeploymentDebug lays it over the map's full extent, beneath the
// shadows and sector plans.
const Colour kDeploymentGround(200, 200, 200, 255);
// Faint shadows, so the plan reads as a plan at any hour.
constexpr float kDeploymentSunStrength = 0.3f;
// The tilted wall's top face slides up to this far across its cell.
constexpr float kWallTilt = 0.6f;
// The width of the top face in cells, measured from its slid corner. At the view's far edge the
// corner slides a full 0.6, so the face runs from x + 0.6 to x + 1.0. At the near edge it runs
// from x to x + 0.4.
constexpr float kWallTop = 0.4f;
// Ripples drift with the clock and pick one of six tiles on this row.
constexpr float kRippleDrift = 3.0f;
// The tile is picked as 6 * n + 6, so n = 0.5 gives tile 9.
constexpr int kRippleTiles = 6;
constexpr int kRippleFirstTile = 6;
constexpr int kRippleRow = 26;
// The ripple's alpha is n times this value, so n = 0.5 gives an alpha of 25, which adds only
// faintly in additive blending.
constexpr float kRippleAlpha = 50.0f;

}  // namespace

// Each wall cell is drawn as a 3 by 3 grid of textured quads. The outer edges stay on the cell's
// bounds, while the two inner lines slide toward the view's far side in proportion to the cell's
// place across the view. For example, with the view spanning 0 to 20, x = 10 gives xa = 10 + 0.6 *
// 10 / 20 = 10.3, so the top face spans 10.3 to 10.7.
void WorldRenderer::RenderWalls3dDebug()
{
    World* world = g_app->m_world;
    int vx0, vx1, vy0, vy1;
    GetViewBounds(vx0, vx1, vy0, vy1);
    // An empty view has no place in it to tilt towards.
    if (vx1 <= vx0 || vy1 <= vy0 || !m_tileset.Loaded())
        return;
    // Pure white leaves the tile's own colours untouched.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    BindTileset(GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST);
    glBegin(GL_QUADS);
    // The whole map is walked, not just the view. The view bounds only set how far each wall
    // tilts.
    for (int y = 0; y < world->m_numCellsY; ++y)
    {
        for (int x = 0; x < world->m_numCellsX; ++x)
        {
            WorldCell* cell = world->GetCell(x, y);
            if (!MaterialLibrary::IsWall(cell->m_material))
                continue;
            float fx = static_cast<float>(x);
            float fy = static_cast<float>(y);
            // The divisor is never zero, because an empty view returned early.
            float xa = fx + kWallTilt * static_cast<float>(x - vx0) / static_cast<float>(vx1 - vx0);
            float ya = fy + kWallTilt * static_cast<float>(y - vy0) / static_cast<float>(vy1 - vy0);
            const float xs[4] = {fx, xa, xa + kWallTop, fx + 1.0f};
            const float ys[4] = {fy, ya, ya + kWallTop, fy + 1.0f};
            float u, v, uw, vh;
            m_tileset.GetTexCoords(cell->m_spriteVariantX, cell->m_spriteVariantY, 1, 1, u, v, uw, vh);
            // The tile is cut at roughly thirds, so its middle square maps onto the slid top face
            // and the outer bands stretch over the sides.
            const float us[4] = {u, u + 0.333f * uw, u + 0.66f * uw, u + uw};
            const float vs[4] = {v, v + 0.333f * vh, v + 0.66f * vh, v + vh};
            for (int row = 0; row < 3; ++row)
            {
                for (int column = 0; column < 3; ++column)
                {
                    // Corners are listed around the quad, which is the order GL_QUADS needs.
                    const int corners[4][2] = {{column, row}, {column + 1, row}, {column + 1, row + 1}, {column, row + 1}};
                    for (const auto& corner : corners)
                    {
                        glTexCoord2f(us[corner[0]], vs[corner[1]]);
                        glVertex2f(xs[corner[0]], ys[corner[1]]);
                    }
                }
            }
        }
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// Lays down the plan base first, then faint shadows, the sector plans, their controllers, isolated
// regions and room captions. Patrol routes are drawn on top only while a patrol tool is selected.
void WorldRenderer::RenderDeploymentDebug()
{
    World* world = g_app->m_world;
    if (g_renderer)
        g_renderer->RectFill(0.0f, 0.0f, static_cast<float>(world->m_numCellsX),
                             static_cast<float>(world->m_numCellsY), kDeploymentGround);
    if (m_sunShadows)
        RenderSunShadowsDebug(kDeploymentSunStrength);
    world->m_sectorSystem->RenderDeploymentDebug();
    world->m_sectorSystem->RenderControllersDebug();
    world->m_sectorSystem->RenderIsolatedRegionsDebug();
    RenderRoomCaptions();
    int tool = g_app->m_interface.m_tool;
    if (tool == BuildModes::DeploymentPatrols || tool == BuildModes::DeploymentDogPatrols)
        world->m_patrolSystem->RenderDebug(1.0f);
}

// Draws one point per cell corner, so a map w by h cells gets (w + 1) * (h + 1) dots. A 2 by 2 map
// gets 9.
void WorldRenderer::RenderWorldGridAsDots(const Colour& colour)
{
    ProfileObject profile("RenderGridDots");
    World* world = g_app->m_world;
    glColor4ub(colour.m_r, colour.m_g, colour.m_b, colour.m_a);
    glBegin(GL_POINTS);
    for (int y = 0; y <= world->m_numCellsY; ++y)
    {
        for (int x = 0; x <= world->m_numCellsX; ++x)
            glVertex2f(static_cast<float>(x), static_cast<float>(y));
    }
    glEnd();
}

// Adds a faint, time-drifting ripple tile over each water cell inside the clamped view.
void WorldRenderer::RenderLakesDebug()
{
    ProfileObject profile("RenderLakes");
    World* world = g_app->m_world;
    Image* image = m_tileset.GetImage();
    if (!g_renderer || !image)
        return;
    int x0, x1, y0, y1;
    GetViewBounds(x0, x1, y0, y1);
    // The same drift goes on both axes, so the noise pattern slides diagonally as time advances.
    float drift = kRippleDrift * static_cast<float>(world->m_timeIndex);
    g_renderer->SetBlendMode(BlendModeAdditive);
    // The far bounds count too, but never past the map's last cell.
    for (int y = y0; y <= std::min(y1, world->m_numCellsY - 1); ++y)
    {
        for (int x = x0; x <= std::min(x1, world->m_numCellsX - 1); ++x)
        {
            if (world->GetCell(x, y)->m_material != MaterialLibrary::MaterialWater)
                continue;
            float n = std::fabs(InterpolatedNoise2D(static_cast<float>(x) + drift, static_cast<float>(y) + drift));
            int tile = static_cast<int>(kRippleTiles * n) + kRippleFirstTile;
            float u, v, uw, vh;
            m_tileset.GetTexCoords(tile, kRippleRow, 1, 1, u, v, uw, vh);
            Colour colour(255, 255, 255, static_cast<int>(n * kRippleAlpha));
            // The blit starts at y + 1 with a height of -1, so the tile is given from its bottom
            // edge up and stands upright like the other icons.
            g_renderer->Blit(image, static_cast<float>(x), static_cast<float>(y + 1), 1.0f, -1.0f, colour, 0.0f, u,
                             v, uw, vh, false, false);
        }
    }
    // Puts the blend mode back so later passes do not add their colour.
    g_renderer->SetBlendMode(BlendModeNormal);
}
