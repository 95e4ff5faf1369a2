#include "render/world_renderer.h"

#include "world/world_object.h"

float WorldRendererObject::GenerateCrc(WorldObject* object)
{
    return object->m_pos.x + object->m_pos.y + object->m_or.x + object->m_or.y + object->m_walls.x +
           object->m_walls.y + object->m_damage;
}

WorldRenderer::WorldRenderer()
{
    m_registry.RegisterData("Obstruction Grid", &m_obstructionGrid);
    m_registry.RegisterData("Navigation", &m_navigation);
    m_registry.RegisterData("Debug", &m_debug);
}

void WorldRenderer::LoadSpriteBanks()
{
    m_objectSprites.Reset();
    m_objectSprites.Load("objects");
}

WorldRendererObject* WorldRenderer::GetRenderCache(int /*objectIndex*/)
{
    return nullptr;
}
