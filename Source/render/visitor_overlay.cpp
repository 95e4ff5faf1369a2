// A visitor's debug line to the prisoner he came to see. Declared by the
// visitor, drawn here so that the simulation needs no drawing header.

#include "app.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/people/visitation_system.h"
#include "world/people/visitor.h"
#include "world/world.h"
#include "world/world_access.h"

void Visitor::RenderEffects()
{
    Entity::RenderEffects();
    World* world = TheWorld();
    if (!g_renderer || !world || !g_app || !g_app->m_worldRenderer.m_debug)
        return;
    const WorldObject* prisoner = world->GetObject(world->m_visitationSystem->GetArrangement(m_id).m_prisoner);
    if (prisoner)
        g_renderer->Line(m_pos.x, m_pos.y, prisoner->m_pos.x, prisoner->m_pos.y, White, 1.0f);
}
