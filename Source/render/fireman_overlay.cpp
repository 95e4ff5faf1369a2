// A fireman's hose, where he is sent and, in the debug view, his aim:
// declared by the fireman, drawn here so that the simulation needs no
// drawing header.

#include <vector>

#include "app.h"
#include "math/colour.h"
#include "math/curve_generator.h"
#include "math/vector3.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/grid_navigation_system.h"
#include "world/people/fireman.h"
#include "world/world.h"

namespace
{
// The hose is a smooth curve sampled this many times per point.
constexpr int kHoseSamplesPerPoint = 10;
constexpr float kHoseWidth = 6.0f;
const Colour kHoseColour(0, 0, 0, 255);
const Colour kHoseShadowColour(0, 0, 0, 55);
const Vector2 kHoseShadowOffset(0.1f, 0.15f);
constexpr int kLineStrip = 1;

const Colour kDestColour(0, 255, 0, 255);
constexpr float kDestRadius = 0.25f;
constexpr int kDestSegments = 20;
constexpr float kDestLineWidth = 2.0f;

constexpr float kAimRadius = 1.0f;
constexpr int kAimSegments = 30;

void HoseStrip(const std::vector<Vector2>& points, const Vector2& offset, const Colour& colour)
{
    // The whole point list is sent between BeginLines and EndLines, each point shifted by the
    // offset, so the shadow is the same curve moved by kHoseShadowOffset.
    g_renderer->BeginLines(colour, kHoseWidth, kLineStrip);
    for (const Vector2& point : points)
        g_renderer->Line(point.x + offset.x, point.y + offset.y);
    g_renderer->EndLines();
}
}  // namespace

void Fireman::RenderPreEffects()
{
    Entity::RenderPreEffects();
    World* world = g_app ? g_app->m_world : nullptr;
    if (!g_renderer || !world)
        return;
    // A hose is drawn only while the fireman is alive and his fire engine still exists.
    if (!IsDead() && world->GetObject(m_fireEngine))
        RenderHose();
    // A destination of exactly (0, 0) is taken as none.
    if (m_dest.x != 0.0f || m_dest.y != 0.0f)
        g_renderer->Circle(m_dest.x, m_dest.y, kDestRadius, kDestSegments, kDestColour, kDestLineWidth);
    if (HasRoute())
        world->m_navigationSystem->RenderRouteNice(m_routeId, kDestColour);
}

void Fireman::RenderHose()
{
    if (!g_renderer)
        return;
    JoinedCurveGenerator curve;
    // The stored hose points come first and the fireman's own position is added last, so the curve
    // ends at him.
    for (const Vector2& point : m_hose)
        curve.AddControlPoint(Vector3(point.x, point.y, 0.0f));
    curve.AddControlPoint(Vector3(m_pos.x, m_pos.y, 0.0f));
    curve.Commit();
    // Ten samples are taken per control point: three hose points plus the fireman give 40. t runs
    // from 0 to 39/40, so the curve's last point at t = 1 is not sampled.
    const int samples = kHoseSamplesPerPoint * static_cast<int>(m_hose.size() + 1);
    std::vector<Vector2> points;
    points.reserve(samples);
    for (int i = 0; i < samples; ++i)
    {
        const Vector3 point = curve.CalculatePoint(static_cast<float>(i) / samples);
        points.emplace_back(point.x, point.y);
    }
    // The shadow is drawn first so that the hose lies over it.
    HoseStrip(points, kHoseShadowOffset, kHoseShadowColour);
    HoseStrip(points, Vector2(), kHoseColour);
}

void Fireman::RenderEffects()
{
    Entity::RenderEffects();
    if (!g_renderer || !g_app || !g_app->m_worldRenderer.m_debug)
        return;
    // The aim is drawn as an offset from the fireman, with a one-cell ring at its end.
    const Vector2 aim = m_pos + m_hoseOffset;
    g_renderer->Line(m_pos.x, m_pos.y, aim.x, aim.y, White, 1.0f);
    g_renderer->Circle(aim.x, aim.y, kAimRadius, kAimSegments, White, 1.0f);
}
