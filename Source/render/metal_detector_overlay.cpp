// The metal detector's glows: red while its alarm sounds, a white flash as it
// scans. Declared by the detector, drawn here so that the simulation needs no
// drawing header.

#include "math/colour.h"
#include "render/renderer.h"
#include "resource/resource.h"
#include "world/security/metal_detector.h"

namespace
{
// The alarm's glow fades out of sight before its timer quite runs out, and
// the scan's flash shows only in its first tenth.
constexpr float kAlarmGlowUntil = 0.1f;
constexpr float kScanGlowUntil = 0.9f;
constexpr float kAlarmGlowSize = 2.0f;
constexpr float kScanGlowSize = 1.0f;
const Colour kAlarmColour(255, 50, 50, 255);

void GlowAround(Image* glow, const Vector2& centre, float size, const Colour& colour)
{
    g_renderer->Blit(glow, centre.x - size / 2.0f, centre.y - size / 2.0f, size, size, colour);
}
}  // namespace

void MetalDetector::RenderEffects()
{
    WorldObject::RenderEffects();
    Image* glow = g_renderer && g_resource ? g_resource->GetImage("glow.bmp") : nullptr;
    if (!glow)
        return;
    g_renderer->SetBlendMode(BlendModeAdditive);
    if (m_alarmTimer >= kAlarmGlowUntil)
        GlowAround(glow, m_pos, kAlarmGlowSize, kAlarmColour);
    if (m_scanGlowTimer >= kScanGlowUntil)
        GlowAround(glow, m_pos, kScanGlowSize, White);
    g_renderer->SetBlendMode(BlendModeNormal);
}
