// The electricity overlay of the Utilities mode, the power-demand icons over
// the world and the station's load bar. Declared by the power network and
// its objects, drawn here so that the simulation needs no drawing header.

#include <cmath>

#include "app.h"
#include "debug/hi_res_time.h"
#include "debug/slice_clock.h"
#include "math/colour.h"
#include "math/random.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/facilities/light.h"
#include "world/facilities/power_source.h"
#include "world/facilities/power_system.h"
#include "world/material_library.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"

namespace
{

constexpr float kPi = 3.14159265f;
const Colour kBlack(0, 0, 0, 255);

// The floor a branch crossed is tinted more deeply the stronger it still is.
constexpr int kFloorTintBase = 20;
constexpr int kFloorTintPerStrength = 3;
constexpr int kBarAlpha = 200;
// Weaker cable than this shows no bars: power is fading along it.
constexpr int kBarStrength = 14;
constexpr float kBarHalfWidth = 0.2f;
constexpr float kBarLength = 0.5f;
constexpr float kJunctionHalfSide = 0.36f;

constexpr int kStationAlpha = 200;
constexpr float kStationOutline = 3.0f;

constexpr float kRouteWidth = 2.0f;
constexpr float kRouteOffset = 0.35f;
constexpr float kRouteOffsetStep = 0.1f;
constexpr int kRouteLanes = 4;
constexpr float kTargetRadius = 0.15f;
constexpr int kTargetSegments = 30;

// A lamp's icon is small, an appliance's large.
constexpr float kLampIconSize = 0.8f;
constexpr float kApplianceIconSize = 1.3f;
constexpr int kLargestLampDemand = 2;
// An appliance's demand is met only above this strength: on cable, or a
// step from it.
constexpr int kApplianceStrength = 13;

// The station's load bar, left of its centre, growing upward.
constexpr float kLoadBarLeft = -1.4f;
constexpr float kLoadBarBase = 1.3f;
constexpr float kLoadBarWidth = 0.2f;
constexpr float kLoadBarHeight = -2.6f;
constexpr float kLoadFlicker = 0.02f;
constexpr float kLoadBlinkFill = 0.95f;
constexpr float kLoadBlinkAlphaShare = 0.3f;
const Colour kLoadBarColour(255, 0, 0, 200);
const Colour kLoadBarBackground(0, 40, 0, 240);
constexpr float kLoadTickWidth = 3.0f;

float Fraction(double value)
{
    return static_cast<float>(value - std::floor(value));
}

Colour WithAlpha(Colour colour, int alpha)
{
    colour.m_a = static_cast<unsigned char>(alpha);
    return colour;
}

WorldRenderer& TheRenderer()
{
    return g_app->m_worldRenderer;
}

bool InUtilitiesMode()
{
    return g_app->m_interface.m_mode == Interface::ModeUtilities;
}

// A floor cell a branch crossed, in its station's colour.
void RenderFloorTint(PowerSystem& power, int x, int y)
{
    const PowerSystemCell& cell = power.GetCell(x, y);
    if (cell.m_powered <= 0 || cell.m_source < 0)
        return;
    const WorldCell* worldCell = TheWorld()->GetCell(x, y);
    if (!worldCell->m_indoor || worldCell->GetMaterial()->m_blockMovement)
        return;
    int alpha = kFloorTintPerStrength * cell.m_strength + kFloorTintBase;
    g_renderer->RectFill(static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f,
                         WithAlpha(PowerSystem::GetSourceColour(cell.m_source), alpha));
}

// A cable cell: the cable picture along its neighbours, and at full strength
// bars in its station's colour joining them.
void RenderCable(PowerSystem& power, int x, int y)
{
    const PowerSystemCell& cell = power.GetCell(x, y);
    if (!cell.m_cable)
        return;
    bool left = power.GetCell(x - 1, y).m_cable;
    bool right = power.GetCell(x + 1, y).m_cable;
    bool up = power.GetCell(x, y - 1).m_cable;
    bool down = power.GetCell(x, y + 1).m_cable;
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);

    static const int s_cableSprite = WorldRenderer::ObjectSpriteId("ElectricalCable");
    bool across = left || right;
    bool along = up || down;
    // A lone cable still shows where it lies.
    if (across || !along)
        TheRenderer().BlitObjectSprite(s_cableSprite, fx, fy, 1.0f, 1.0f, White, 0.0f, false, false);
    if (along)
        TheRenderer().BlitObjectSprite(s_cableSprite, fx, fy, 1.0f, 1.0f, White, kPi / 2.0f, false, false);

    if (cell.m_strength < kBarStrength)
        return;
    Colour bar = WithAlpha(PowerSystem::GetSourceColour(cell.m_source), kBarAlpha);
    float cx = fx + 0.5f;
    float cy = fy + 0.5f;
    // Each bar runs from the shared edge to the centre.
    if (left)
        g_renderer->RectFill(fx, cy - kBarHalfWidth, kBarLength, 2.0f * kBarHalfWidth, bar);
    if (right)
        g_renderer->RectFill(fx + 1.0f, cy - kBarHalfWidth, -kBarLength, 2.0f * kBarHalfWidth, bar);
    if (up)
        g_renderer->RectFill(cx - kBarHalfWidth, fy, 2.0f * kBarHalfWidth, kBarLength, bar);
    if (down)
        g_renderer->RectFill(cx - kBarHalfWidth, fy + 1.0f, 2.0f * kBarHalfWidth, -kBarLength, bar);
    int neighbours = static_cast<int>(left) + static_cast<int>(right) + static_cast<int>(up) + static_cast<int>(down);
    // Ends, corners' neighbours and junctions get a square; a run of two does not.
    if (neighbours != 2)
    {
        g_renderer->RectFill(cx - kJunctionHalfSide, cy - kJunctionHalfSide, 2.0f * kJunctionHalfSide,
                             2.0f * kJunctionHalfSide, bar);
    }
}

}  // namespace

void PowerSystem::RenderDebug()
{
    World* world = TheWorld();
    if (!g_renderer || !g_app || !world || !world->m_enabledElectricity)
        return;
    ProfileObject profile("PowerSystemDebug");
    g_renderer->SetBlendMode(BlendModeNormal);

    int storedRoutes = 0;
    for (int i = 0; i < m_routes.Size(); ++i)
    {
        if (!m_routes.ValidIndex(i))
            continue;
        RenderBroadcast(m_routes[i]);
        ++storedRoutes;
    }
    // While the first broadcast runs, the branches that already arrived.
    if (storedRoutes == 0)
    {
        for (int i = 0; i < m_finished.Size(); ++i)
            RenderBroadcast(m_finished[i]);
    }

    int x0, x1, y0, y1;
    g_app->m_worldRenderer.GetViewBounds(x0, x1, y0, y1);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            RenderFloorTint(*this, x, y);
            RenderCable(*this, x, y);
        }
    }

    for (int i = 0; i < m_sources.Size(); ++i)
    {
        WorldObject* station = world->GetObject(m_sources[i]);
        if (!station)
            continue;
        float x, y, w, h;
        station->GetBounds(x, y, w, h);
        g_renderer->RectFill(x, y, w, h, WithAlpha(GetSourceColour(i), kStationAlpha));
        g_renderer->Rect(x, y, w, h, kBlack, kStationOutline);
        station->RenderEffects();
    }

    // The stations' effects may have left another blend mode.
    g_renderer->SetBlendMode(BlendModeNormal);
    if (g_app->m_worldRenderer.m_soundEvents)
        m_hum.DebugRender();
}

void PowerSystem::RenderBroadcast(PowerBroadcast* branch)
{
    World* world = TheWorld();
    if (!g_renderer || !branch || !world)
        return;
    // Routes to neighbouring targets run side by side rather than on top of
    // one another.
    float offset = static_cast<float>(branch->m_target.m_index % kRouteLanes) * kRouteOffsetStep + kRouteOffset;
    for (int i = 0; i + 1 < branch->m_route.Size(); ++i)
    {
        const WorldPosition& from = branch->m_route[i];
        const WorldPosition& to = branch->m_route[i + 1];
        g_renderer->Line(static_cast<float>(from.x) + offset, static_cast<float>(from.y) + offset,
                         static_cast<float>(to.x) + offset, static_cast<float>(to.y) + offset, kBlack, kRouteWidth);
    }
    WorldObject* target = world->GetObject(branch->m_target);
    if (!target)
        return;
    float x = target->m_pos.x - 0.5f + offset;
    float y = target->m_pos.y - 0.5f + offset;
    g_renderer->CircleFill(x, y, kTargetRadius, kTargetSegments, GetSourceColour(GetSourceIndex(branch->m_source)));
    g_renderer->Circle(x, y, kTargetRadius, kTargetSegments, kBlack, kRouteWidth);
}

void PowerSystem::RenderDemandDebug()
{
    ProfileObject profile("PowerDemand");
    if (!g_renderer || !g_app || !TheWorld())
        return;
    static const int s_poweredIcon = WorldRenderer::ObjectSpriteId("PoweredIcon");
    static const int s_offIcon = WorldRenderer::ObjectSpriteId("PoweredOffIcon");
    // The unmet icons blink once a second, on the clock that times the flood.
    bool offIconShown = Fraction(m_clock->Now()) < 0.5f;
    bool utilities = InUtilitiesMode();

    int x0, x1, y0, y1;
    g_app->m_worldRenderer.GetViewBounds(x0, x1, y0, y1);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const PowerSystemCell& cell = GetCell(x, y);
            int demand = cell.m_demand;
            if (demand <= 0)
                continue;
            bool lamp = demand <= kLargestLampDemand;
            bool met = cell.m_powered > 0 && (demand == 1 || cell.m_strength > kApplianceStrength);
            if (!met)
            {
                if (offIconShown)
                    TheRenderer().BlitCellIcon(s_offIcon, x, y, lamp ? kLampIconSize : kApplianceIconSize);
            }
            else if (!lamp && utilities)
            {
                TheRenderer().BlitCellIcon(s_poweredIcon, x, y, kApplianceIconSize);
            }
        }
    }
}

void PowerSource::RenderEffects()
{
    Electrical::RenderEffects();
    World* world = TheWorld();
    if (!g_renderer || !world || !world->m_enabledElectricity)
        return;
    float left = m_pos.x + kLoadBarLeft;
    float base = m_pos.y + kLoadBarBase;

    float fill = m_capacity < 1 ? 0.0f : m_load / static_cast<float>(m_capacity);
    // A running station's bar trembles a little, as a needle would, drawn
    // from a generator of its own so that drawing leaves the game's alone.
    static FastRandom s_flicker;
    if (m_switch)
        fill += s_flicker.frand(kLoadFlicker);
    Colour bar = kLoadBarColour;
    fill = std::fmin(std::fmax(fill, 0.0f), 1.0f);
    if (fill > kLoadBlinkFill && Fraction(2.0 * GetHighResTime()) < 0.5f)
        bar.m_a = static_cast<unsigned char>(kLoadBarColour.m_a * kLoadBlinkAlphaShare);

    g_renderer->RectFill(left, base, kLoadBarWidth, kLoadBarHeight, kLoadBarBackground);
    g_renderer->RectFill(left, base, kLoadBarWidth, kLoadBarHeight * fill, kBlack, bar, true);
    // A mark for every capacitor's worth of capacity.
    for (int units = 0; m_capacity > 0 && units <= m_capacity; units += CapacitorCapacity)
    {
        float y = base + kLoadBarHeight * static_cast<float>(units) / static_cast<float>(m_capacity);
        g_renderer->Line(left, y, left + kLoadBarWidth, y, kBlack, kLoadTickWidth);
    }
    g_renderer->Rect(left, base, kLoadBarWidth, kLoadBarHeight, kBlack, 1.0f);
}

void Light::RenderEffects()
{
    // A lamp's light is the light map's: nothing of its own to draw.
}
