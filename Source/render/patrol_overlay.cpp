// The patrol routes and stations of the deployment mode, and a patrolling
// guard's line to the cell he walks to. Declared by the patrol system and
// its controller, drawn here so that the simulation needs no drawing header.

#include <algorithm>
#include <cmath>

#include "app.h"
#include "math/colour.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/sprite_bank.h"
#include "render/sprite_names.h"
#include "world/people/entity.h"
#include "world/security/patrol_controller.h"
#include "world/security/patrol_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// The route square is 0.7 cell, centred in its cell with a 0.15 inset on each side.
constexpr float kRouteSquareSide = 0.7f;
// These alphas are scaled by the caller's fade before use.
constexpr float kRouteFillAlpha = 120.0f;
constexpr float kRouteOutlineAlpha = 255.0f;
constexpr float kRouteOutlineWidth = 1.0f;
const Colour kGuardRouteColour(0, 0, 150, 255);
const Colour kDogRouteColour(0, 100, 0, 255);
const Colour kSharedRouteColour(150, 150, 0, 255);
const Colour kRouteOutlineColour(50, 50, 150, 255);

constexpr int kStationSprite = 19;  // "GuardStation"
constexpr float kStationIconSide = 2.5f;
// A station nobody renews shows the icon one cell to the right on the sheet.
constexpr float kVacantIconShift = 0.125f;

const Colour kTargetLineColour(0, 0, 255, 150);
constexpr float kTargetLineWidth = 1.0f;

// Clamping keeps a scaled alpha inside 0–255, so a fade above 1 or below 0 cannot wrap around the
// byte.
Colour Faded(Colour colour, float alpha)
{
    colour.m_a = static_cast<unsigned char>(std::clamp(alpha, 0.0f, 255.0f));
    return colour;
}

// A cell set for both guards and dogs gets the shared colour. Otherwise m_set means a guard route
// and anything else a dog route, since the caller skips cells with neither flag.
const Colour& RouteColour(const PatrolSystemCell& cell)
{
    if (cell.m_set && cell.m_dog)
        return kSharedRouteColour;
    return cell.m_set ? kGuardRouteColour : kDogRouteColour;
}

// No station is drawn while the sprite bank is unloaded or the station sprite has no texture
// coordinates.
void RenderStations(const PatrolSystem& patrols)
{
    const SpriteBank& bank = g_app->m_interface.m_spriteBank;
    Image* atlas = bank.Loaded() ? bank.GetImage() : nullptr;
    float u, v, uw, vh;
    if (!atlas || !bank.GetTexCoords(bank.GetSprite(kStationSprite), u, v, uw, vh))
        return;
    const float now = static_cast<float>(TheWorld()->m_timeIndex);
    const FastList<PatrolSystemStation>& stations = patrols.GetStations();
    for (int i = 0; i < stations.Size(); ++i)
    {
        const PatrolSystemStation& station = stations[i];
        // A station counts as renewed if it was occupied within StationVacantMinutes of the
        // world's current time index. A vacant station shifts the sheet column by
        // kVacantIconShift.
        const bool renewed = now - station.m_lastOccupied < PatrolSystem::StationVacantMinutes;
        // The 2.5-cell icon is centred on the cell centre: left is x + 0.5 - 1.25.
        const float left = station.m_x + 0.5f - kStationIconSide * 0.5f;
        const float top = station.m_y + 0.5f - kStationIconSide * 0.5f;
        g_renderer->Blit(atlas, left, top, kStationIconSide, kStationIconSide, White, 0.0f,
                         renewed ? u : u + kVacantIconShift, v, uw, vh, true, false);
    }
}
}  // namespace

void PatrolSystem::RenderDebug(float fade)
{
    ProfileObject profile("RenderPatrolSystem");
    if (!g_renderer || !g_app || !TheWorld())
        return;
    float left, right, top, bottom;
    g_app->m_interface.GetViewBounds(left, right, top, bottom);
    // The visible range is floored and ceiled outward, then clamped to the grid, so GetCell below
    // only sees valid cells. The end bounds are exclusive.
    const int x0 = std::max(static_cast<int>(std::floor(left)), 0);
    const int y0 = std::max(static_cast<int>(std::floor(top)), 0);
    const int x1 = std::min(static_cast<int>(std::ceil(right)), m_width);
    const int y1 = std::min(static_cast<int>(std::ceil(bottom)), m_height);
    const float inset = (1.0f - kRouteSquareSide) * 0.5f;
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const PatrolSystemCell& cell = *GetCell(x, y);
            if (!cell.m_set && !cell.m_dog)
                continue;
            const float sx = x + inset;
            const float sy = y + inset;
            g_renderer->RectFill(sx, sy, kRouteSquareSide, kRouteSquareSide,
                                 Faded(RouteColour(cell), kRouteFillAlpha * fade));
            g_renderer->Rect(sx, sy, kRouteSquareSide, kRouteSquareSide,
                             Faded(kRouteOutlineColour, kRouteOutlineAlpha * fade), kRouteOutlineWidth);
        }
    }
    // Stations are drawn after the route squares, so they sit on top. They are not limited to the
    // view.
    RenderStations(*this);
}

void PatrolController::RenderDebug()
{
    if (!g_renderer || !m_active)
        return;
    // A line runs from the guard's own position to the centre of the cell he is heading for.
    g_renderer->Line(m_parent->m_pos.x, m_parent->m_pos.y, m_thisPos.x + 0.5f, m_thisPos.y + 0.5f, kTargetLineColour,
                     kTargetLineWidth);
}
