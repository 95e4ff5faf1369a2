// A guard's own overlays: the spot and route the player sent him along, and
// in the debug view the prisoner he deals with. Drawn beside the renderer, as
// the other entity overlays are.

#include "app.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/build_modes.h"
#include "world/grid_navigation_system.h"
#include "world/people/guard.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
const Colour kOrderColour(0, 255, 0, 255);
constexpr float kOrderRingRadius = 0.25f;
constexpr float kOrderLineWidth = 2.0f;
constexpr int kOrderRingSegments = 20;

const Colour kTargetColour(0, 0, 255, 100);
}  // namespace

void Guard::RenderPreEffects()
{
    Entity::RenderPreEffects();
    World* world = TheWorld();
    if (!g_renderer || !world || m_playerOrderPos == Vector2())
        return;
    g_renderer->Circle(m_playerOrderPos.x, m_playerOrderPos.y, kOrderRingRadius, kOrderRingSegments, kOrderColour,
                       kOrderLineWidth);
    if (HasRoute())
        world->m_navigationSystem->RenderRouteNice(m_routeId, kOrderColour);
}

void Guard::RenderEffects()
{
    Entity::RenderEffects();
    if (g_app && g_app->m_worldRenderer.m_debug)
        RenderTargetMark(m_targetObject, kTargetColour);
    // The patrol tool shows where each patrolling guard heads.
    if (g_app && g_app->m_interface.m_mode == Interface::ModeDeployment &&
        g_app->m_interface.m_tool == BuildModes::DeploymentPatrols)
        m_patrol.RenderDebug();
}
