// The alert markers' icons at the edge of the view, drawn by the interface
// after the world. Declared by the marker system, drawn here so that the
// simulation needs no drawing header.

#include <cmath>

#include "app.h"
#include "debug/slice_clock.h"
#include "math/colour.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "resource/image.h"
#include "resource/resource.h"
#include "world/security/marker_system.h"
#include "world/world_access.h"

namespace
{
constexpr int kDiscSegments = 30;
// Shares of the icon's side.
constexpr float kDiscRadius = 0.5f;
constexpr float kHaloRadius = 0.65f;
constexpr float kSpriteSide = 0.7f;
// The glow band streaks sideways behind the disc.
constexpr float kGlowWidth = 2.4f;
constexpr float kGlowHeight = 1.0f;

Colour Faded(Colour colour, float alpha)
{
    colour.m_a = static_cast<unsigned char>(static_cast<float>(colour.m_a) * alpha);
    return colour;
}

Image* MarkerImage(const char* name)
{
    return g_resource ? g_resource->GetImage(name) : nullptr;
}
}  // namespace

void MarkerSystem::RenderDebug()
{
    if (!g_renderer)
        return;
    ProfileObject profile("RenderDebug MarkerSystem");
    for (const auto& marker : m_markers)
        marker->RenderDebug();
    g_renderer->SetBlendMode(BlendModeNormal);
}

void MarkerIcon::RenderDebug()
{
    InterfaceScreen screen;
    if (!g_renderer || !GetInterfaceScreen(screen))
        return;
    MarkerIconPlacement placement;
    // A target on screen needs no pointer; a vanished one sets no size.
    if (CalculateIconPosition(screen, placement) || placement.m_size <= 0.0f)
        return;
    RenderOffScreenSelection(placement);
}

void MarkerIcon::RenderOffScreenSelection(const MarkerIconPlacement& placement)
{
    const float alpha = GetIconAlpha(false);
    if (alpha <= 0.0f)
        return;
    // A new alert blinks white for its first seconds, the brief blink of a
    // cell's alert sharper than an object's.
    const double age = m_clock.Now() - m_creationTime;
    const bool lit = m_flash && age < m_flashDuration && std::fmod(age, m_flashPeriod) < m_flashPhase * m_flashPeriod;
    const float side = placement.m_size;
    const float cx = placement.m_corner.x + side / 2.0f;
    const float cy = placement.m_corner.y + side / 2.0f;

    g_renderer->SetBlendMode(BlendModeAdditive);
    if (Image* glow = MarkerImage("glow.bmp"))
        g_renderer->Blit(glow, cx - kGlowWidth * side / 2.0f, cy - kGlowHeight * side / 2.0f, kGlowWidth * side,
                         kGlowHeight * side, Faded(m_colour3, alpha));
    g_renderer->SetBlendMode(BlendModeNormal);
    g_renderer->CircleFill(cx, cy, kHaloRadius * side, kDiscSegments, Faded(m_colour3, alpha));
    g_renderer->CircleFill(cx, cy, kDiscRadius * side, kDiscSegments, Faded(lit ? White : m_colour1, alpha));

    g_renderer->SetBlendMode(BlendModeAdditive);
    if (Image* outline = MarkerImage("glow_outline.bmp"))
        g_renderer->Blit(outline, placement.m_corner.x, placement.m_corner.y, side, side, Faded(m_colour2, alpha));
    g_renderer->SetBlendMode(BlendModeNormal);

    const float sprite = kSpriteSide * side;
    g_app->m_worldRenderer.BlitObjectSprite(m_sprite, cx - sprite / 2.0f, cy - sprite / 2.0f, sprite, sprite,
                                            Faded(White, alpha), m_angle, true, false);
}
