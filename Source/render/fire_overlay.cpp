// A fire's flickering glow and, in the debug view, its fuel and the fires
// counted around it: declared by the fire, drawn here so that the simulation
// needs no drawing header.

#include <algorithm>
#include <cmath>

#include "app.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "resource/resource.h"
#include "text/lstring.h"
#include "world/facilities/fire.h"
#include "world/world.h"

namespace
{
// Five diamonds of growing size, each flickering in its own phase.
constexpr float kGlowSizes[] = {1.0f, 2.0f, 4.0f, 8.0f, 16.0f};
// Larger diamonds are fainter: their alpha falls towards zero at this size.
constexpr float kGlowFadeSize = 18.0f;
constexpr float kGlowAlpha = 0.15f * 4.0f;
// The glow sways a little about the fire, further up and down than sideways.
constexpr float kSwayX = 0.1f;
constexpr float kSwayY = 0.2f;
constexpr float kSwayYRate = 1.8f;
constexpr float kGlowRed = 1.0f, kGlowGreen = 0.6f, kGlowBlue = 0.35f;

constexpr float kFuelRingPerSecond = 0.01f;
constexpr int kFuelRingSegments = 30;
constexpr float kCountTextSize = 0.5f;

Colour GlowColour(float alpha)
{
    auto channel = [](float value) { return static_cast<int>(std::clamp(value, 0.0f, 1.0f) * 255.0f); };
    return Colour(channel(kGlowRed), channel(kGlowGreen), channel(kGlowBlue), channel(alpha));
}
}  // namespace

void Fire::RenderEffects()
{
    WorldObject::RenderEffects();
    World* world = g_app ? g_app->m_world : nullptr;
    Image* glow = g_renderer && g_resource ? g_resource->GetImage("glow.bmp") : nullptr;
    if (!world || !glow)
        return;
    g_renderer->SetBlendMode(BlendModeAdditive);
    Vector2 texCoords[4] = {Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f), Vector2(1.0f, 1.0f), Vector2(0.0f, 1.0f)};
    for (float size : kGlowSizes)
    {
        const float phase = static_cast<float>(m_id.m_index + m_id.m_uniqueId + world->m_timeIndex + size);
        const float sway = std::sin(phase);
        const float alpha = (1.0f - size / kGlowFadeSize) * kGlowAlpha * sway * m_intensity;
        if (alpha <= 0.0f)
            continue;
        const Vector2 centre(m_pos.x + kSwayX * sway, m_pos.y + kSwayY * sway * std::cos(kSwayYRate * phase));
        const float half = size / 2.0f;
        Vector2 corners[4] = {centre + Vector2(0.0f, -half), centre + Vector2(half, 0.0f),
                              centre + Vector2(0.0f, half), centre + Vector2(-half, 0.0f)};
        g_renderer->Blit(glow, corners, texCoords, GlowColour(alpha), true, false);
    }
    g_renderer->SetBlendMode(BlendModeNormal);

    if (!g_app->m_worldRenderer.m_debug)
        return;
    g_renderer->Circle(m_pos.x, m_pos.y, kFuelRingPerSecond * m_fuel, kFuelRingSegments, White, 1.0f);
    g_renderer->TextCentre(m_pos.x, m_pos.y, Colour(0, 0, 0, 255), kCountTextSize, ToLString("%d", m_nearbyFires));
}
