// The camera's head on its mount with its debug rays, the monitor's viewer
// zone and the alert blink of a device that is not doing its job. Declared
// by the camera and the monitor, drawn here so that the simulation needs no
// drawing header.

#include <cmath>
#include <numbers>

#include "app.h"
#include "debug/hi_res_time.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "resource/resource.h"
#include "text/lstring.h"
#include "world/facilities/cctv.h"
#include "world/facilities/cctv_monitor.h"

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// The head is drawn a little smaller than its cell and pushed out from the
// mount along the view.
constexpr float kHeadScale = 0.9f;
constexpr float kHeadReach = 0.15f;

// The debug view: the eight compass rays with their numbers and the sector
// the view falls in, with the offset inside it below.
constexpr int kCompassRays = 8;
constexpr float kRayLabelSize = 0.2f;
constexpr float kSectorTextSize = 0.3f;
constexpr float kOffsetTextDrop = 0.3f;
const Colour kRed(255, 0, 0, 255);

// The zone's stripes repeat this often across it.
constexpr float kStripeRepeats = 6.0f;
const Colour kMannedTint(0, 255, 0, 40);
const Colour kUnmannedTint(255, 200, 0, 70);
const Colour kZoneOutline(0, 0, 0, 50);

// The alert shows for the first part of every cycle: 0.3 s on, 0.3 s off.
constexpr double kAlertCycle = 0.6;
constexpr double kAlertShown = 0.3;

void BlinkAlert(const Vector2& pos)
{
    if (!g_renderer || !g_app || std::fmod(GetHighResTime(), kAlertCycle) >= kAlertShown)
        return;
    static const int s_alert = WorldRenderer::ObjectSpriteId("Alert");
    // Given from its bottom edge up, so that the icon stands upright.
    g_app->m_worldRenderer.BlitObjectSprite(s_alert, pos.x - 0.5f, pos.y + 0.5f, 1.0f, -1.0f, White, 0.0f, true,
                                            true);
}

// Where the head sits: the mount sprite's marker 0 within the rectangle the
// mount was last drawn into; false before the object pass has drawn it.
bool FindMountPoint(Cctv& camera, Vector2& mount)
{
    float left, right, top, bottom;
    if (!g_app->m_worldRenderer.GetDrawnBounds(camera, left, right, top, bottom))
        return false;
    const SpriteBank& sprites = g_app->m_worldRenderer.GetObjectSprites();
    static const int s_mount = WorldRenderer::ObjectSpriteId("CctvMount");
    Sprite sprite = sprites.GetSprite(s_mount);
    int w = 1;
    int h = 1;
    sprites.ApplyRotation(sprite, camera.m_or, w, h);
    float mx = 0.5f;
    float my = 0.5f;
    sprites.GetMarkerOffset(sprite, 0, mx, my);
    mount.Set(left + (right - left) * mx, top + (bottom - top) * my);
    return true;
}

void DrawHead(const Vector2& mount, const Vector2& view)
{
    const SpriteBank& sprites = g_app->m_worldRenderer.GetObjectSprites();
    static const int s_head = WorldRenderer::ObjectSpriteId("Cctv");
    Sprite sprite = sprites.GetSprite(s_head);
    int w = 1;
    int h = 1;
    sprites.ApplyRotation(sprite, view, w, h);
    float u, v, uw, vh;
    if (!sprites.GetImage() || !sprites.GetTexCoords(sprite, u, v, uw, vh))
        return;
    Vector2 offset;
    Vector2 right(1.0f, 0.0f);
    Vector2 up(0.0f, 1.0f);
    sprites.GetSpritePosition(sprite, view, w, h, offset, right, up);
    right *= kHeadScale;
    up *= kHeadScale;
    const Vector2 centre = mount + view * kHeadReach;
    const Vector2 a = up * 0.5f;
    const Vector2 b = right * 0.5f;
    Vector2 corners[4] = {centre - a - b, centre - a + b, centre + a + b, centre + a - b};
    Vector2 texCoords[4] = {Vector2(u, v), Vector2(u + uw, v), Vector2(u + uw, v + vh), Vector2(u, v + vh)};
    g_renderer->Blit(sprites.GetImage(), corners, texCoords, White, true, false);
}

void DrawDebugRays(const Vector2& mount, const Vector2& view)
{
    g_renderer->Line(mount.x, mount.y, mount.x + view.x, mount.y + view.y, kRed, 1.0f);
    for (int i = 0; i < kCompassRays; ++i)
    {
        Vector2 ray(-1.0f, -1.0f);
        ray.Rotate(static_cast<float>(i) * kPi / 4.0f);
        const Vector2 end = mount + ray;
        g_renderer->Line(mount.x, mount.y, end.x, end.y, White, 1.0f);
        g_renderer->Text(end.x, end.y, White, kRayLabelSize, ToLString("%d", i));
    }
    const float theta = SpriteBank::AngleFromUpLeft(view);
    const Vector2 end = mount + view;
    g_renderer->Text(end.x, end.y, kRed, kSectorTextSize, ToLString("%d", SpriteBank::DirectionSector(theta)));
    g_renderer->Text(end.x, end.y + kOffsetTextDrop, kRed, kSectorTextSize,
                     ToLString("%2.2f", SpriteBank::DirectionSectorOffset(theta)));
}
}  // namespace

void Cctv::RenderEffects()
{
    Electrical::RenderEffects();
    if (!g_renderer || !g_app)
        return;
    Vector2 mount;
    if (FindMountPoint(*this, mount))
    {
        DrawHead(mount, m_viewDir);
        if (g_app->m_worldRenderer.m_debug)
            DrawDebugRays(mount, m_viewDir);
    }
    if (m_on && !m_active)
        BlinkAlert(m_pos);
}

void CctvMonitor::RenderPreEffects()
{
    Image* stripes = g_renderer && g_resource ? g_resource->GetImage("stripes.png") : nullptr;
    if (!m_on || !stripes)
        return;
    float x, y, w, h;
    DetermineViewerZone(x, y, w, h);
    g_renderer->Blit(stripes, x, y, w, h, m_guardFound ? kMannedTint : kUnmannedTint, 0.0f, 0.0f, 0.0f,
                     kStripeRepeats, kStripeRepeats, true, true);
    g_renderer->Rect(x, y, w, h, kZoneOutline, 1.0f);
}

void CctvMonitor::RenderEffects()
{
    Electrical::RenderEffects();
    if (m_on && !m_guardFound)
        BlinkAlert(m_pos);
}
