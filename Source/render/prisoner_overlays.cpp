// A prisoner's own overlays: his gang's ring, in the debug view what he is
// after, and his needs panel in the "Stats" view. Drawn beside the renderer,
// as the other entity overlays are.

#include "app.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/people/prisoner.h"
#include "world/security/gang_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
constexpr float kGangRingRadius = 0.8f;
constexpr float kGangRingWidth = 3.0f;
constexpr int kCircleSegments = 30;
const Colour kGangRingBrightening(100, 100, 100, 255);

const Colour kTargetColour(255, 0, 0, 200);
const Colour kScriptedMoveColour(255, 255, 255, 255);
constexpr float kScriptedMoveWidth = 1.0f;
}  // namespace

void Prisoner::RenderEffects()
{
    Entity::RenderEffects();
    World* world = TheWorld();
    if (!g_renderer || !world || !g_app)
        return;
    const WorldRenderer& options = g_app->m_worldRenderer;

    if (world->m_enabledGangs && options.m_gangs && m_gang.m_gang != GangSystem::NoGang)
    {
        Colour ring = GangSystem::GetGangColour(m_gang.m_gang);
        ring.AddWithClamp(kGangRingBrightening);
        g_renderer->Circle(m_pos.x, m_pos.y, kGangRingRadius, kCircleSegments, ring, kGangRingWidth);
    }

    if (!options.m_debug)
        return;
    RenderTargetMark(m_targetObject, kTargetColour);
    if (m_aiSetTarget)
        g_renderer->Line(m_pos.x, m_pos.y, m_dest.x, m_dest.y, kScriptedMoveColour, kScriptedMoveWidth);
}

void Prisoner::RenderStats()
{
    World* world = TheWorld();
    if (world && world->m_enabledNeeds && g_app && g_app->m_worldRenderer.m_stats)
        m_needs.RenderDebug();
}
