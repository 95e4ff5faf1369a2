#include "world/render_queries.h"

#include <cmath>

#include "app.h"
#include "math/vector2.h"
#include "render/effects_system.h"
#include "render/world_renderer.h"
#include "world/world_object.h"

namespace
{
// A render cache built for the object as it stands has the same check sum.
constexpr float kCrcTolerance = 1.0f;

WorldRenderer* TheWorldRenderer()
{
    return g_app ? &g_app->m_worldRenderer : nullptr;
}
}  // namespace

int ObjectSpriteRotateType(int sprite)
{
    WorldRenderer* renderer = TheWorldRenderer();
    return renderer ? renderer->GetObjectSprites().GetSprite(sprite).m_rotateType : 0;
}

bool RenderedSlotPosition(WorldObject& object, int slot, Vector2& pos)
{
    WorldRenderer* renderer = TheWorldRenderer();
    WorldRendererObject* cache = renderer && object.m_id.IsValid() ? renderer->GetRenderCache(object.m_id.m_index) : nullptr;
    if (!cache || std::fabs(WorldRendererObject::GenerateCrc(&object) - cache->m_crc) >= kCrcTolerance)
        return false;
    float fx, fy;
    if (!renderer->GetObjectSprites().GetMarkerOffset(cache->m_sprite, slot, fx, fy))
        return false;
    pos.Set(cache->m_left + (cache->m_right - cache->m_left) * fx, cache->m_top + (cache->m_bottom - cache->m_top) * fy);
    return true;
}

bool NavigationOverlayShown()
{
    WorldRenderer* renderer = TheWorldRenderer();
    return renderer && renderer->m_navigation;
}

void EffectsSystemDeleter::operator()(EffectsSystem* effects) const
{
    delete effects;
}

EffectsSystem* NewEffectsSystem()
{
    return new EffectsSystem();
}

void UpdateEffectsSystem(EffectsSystem& effects, float elapsed)
{
    effects.Update(elapsed);
}

void CreateBloodPool(EffectsSystem& /*effects*/, const Vector2& /*pos*/, float /*size*/)
{
    // The effects system keeps no visual effects yet: the pool is not drawn.
}

void CreateBloodSplat(EffectsSystem& /*effects*/, const Vector2& /*pos*/, const Vector2& /*direction*/, float /*size*/)
{
    // As with pools: nothing to draw the splash with yet.
}
