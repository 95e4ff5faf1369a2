/*
 * Answers the world code's questions that only the renderer can settle, such as sprite data, where
 * an object's slot was drawn, which overlays are on and room colours. It also builds, updates and
 * frees the effects system, light map and visibility textures through plain functions, so callers
 * need only the query header. Each query reaches the world renderer through g_app. Without one,
 * the overlay and sprite queries give a neutral answer (0, -1, false), while lighting and terrain
 * detail count as shown. Objects made here with new are released by the matching deleter types
 * with delete.
 */
#include "world/render_queries.h"

#include <cmath>

#include "app.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "preferences.h"
#include "resource/bitmap.h"
#include "resource/image.h"
#include "render/effects_system.h"
#include "render/light_map_texture.h"
#include "render/offscreen_buffer.h"
#include "render/renderer.h"
#include "render/visibility_textures.h"
#include "render/visual_effect.h"
#include "render/world_renderer.h"
#include "world/world_object.h"

namespace
{
// A render cache built for the object as it stands has the same check sum.
constexpr float kCrcTolerance = 1.0f;

WorldRenderer* TheWorldRenderer()
{
    // Null before the app exists, which is why every query below tests the result before use.
    return g_app ? &g_app->m_worldRenderer : nullptr;
}
}  // namespace

int ObjectSpriteRotateType(int sprite)
{
    WorldRenderer* renderer = TheWorldRenderer();
    // An unknown id still answers, because GetSprite falls back to a default-constructed sprite,
    // so its rotate type comes back.
    return renderer ? renderer->GetObjectSprites().GetSprite(sprite).m_rotateType : 0;
}

bool RenderedSlotPosition(WorldObject& object, int slot, Vector2& pos)
{
    WorldRenderer* renderer = TheWorldRenderer();
    // The cache is keyed by the id's index and is looked up only for a valid id.
    WorldRendererObject* cache = renderer && object.m_id.IsValid() ? renderer->GetRenderCache(object.m_id.m_index) : nullptr;
    // The cached bounds are trusted only while a check sum made from the object now stays within
    // kCrcTolerance of the one stored with the cache; a moved or changed object would otherwise
    // get a slot placed on its old picture.
    if (!cache || std::fabs(WorldRendererObject::GenerateCrc(&object) - cache->m_crc) >= kCrcTolerance)
        return false;
    float fx, fy;
    if (!renderer->GetObjectSprites().GetMarkerOffset(cache->m_sprite, slot, fx, fy))
        return false;
    // The marker fractions scale across the cached bounds: left 10, right 12 and fx 0.25 give x
    // 10.5; top 5, bottom 7 and fy 0.5 give y 6.
    pos.Set(cache->m_left + (cache->m_right - cache->m_left) * fx, cache->m_top + (cache->m_bottom - cache->m_top) * fy);
    return true;
}

bool NavigationOverlayShown()
{
    WorldRenderer* renderer = TheWorldRenderer();
    return renderer && renderer->m_navigation;
}

int ObjectSpriteId(const char* name)
{
    WorldRenderer* renderer = TheWorldRenderer();
    return renderer ? renderer->GetObjectSprites().LookupSpriteId(name) : -1;
}

bool ObjectSpriteTexCoords(int sprite, float& u, float& v, float& w, float& h)
{
    WorldRenderer* renderer = TheWorldRenderer();
    // No slots means no bank has been read, so there is nothing to look up.
    if (!renderer || renderer->GetObjectSprites().NumSpriteSlots() == 0)
        return false;
    const SpriteBank& bank = renderer->GetObjectSprites();
    // GetTexCoords always succeeds, so once the bank holds slots the answer is true; an unknown id
    // yields the default sprite's coordinates.
    return bank.GetTexCoords(bank.GetSprite(sprite), u, v, w, h);
}

bool ObjectAtlasPixel(float u, float v, Colour& colour)
{
    WorldRenderer* renderer = TheWorldRenderer();
    Image* atlas = renderer ? renderer->GetObjectSprites().GetImage() : nullptr;
    // Needs the atlas's pixels in memory as well as the image, since colours are read from the
    // bitmap.
    if (!atlas || !atlas->m_bitmap)
        return false;
    // Bitmap rows count from the bottom, as texture v does.
    colour = atlas->GetColour(static_cast<int>(u * static_cast<float>(atlas->Width())),
                              static_cast<int>(v * static_cast<float>(atlas->Height())));
    return true;
}

bool SoundEventsOverlayShown()
{
    WorldRenderer* renderer = TheWorldRenderer();
    return renderer && renderer->m_soundEvents;
}

Colour RoomColour(int roomType)
{
    // Needs no renderer, as the colour table is static.
    return WorldRenderer::GetRoomColour(roomType);
}

void EffectsSystemDeleter::operator()(EffectsSystem* effects) const
{
    // Pairs with NewEffectsSystem, which allocates with new.
    delete effects;
}

EffectsSystem* NewEffectsSystem(const double& clock)
{
    return new EffectsSystem(clock);
}

void UpdateEffectsSystem(EffectsSystem& effects, float elapsed)
{
    effects.Update(elapsed);
}

void CreateBloodPool(EffectsSystem& effects, const Vector2& pos, float size)
{
    // Each Create function below builds one effect through its VisualEffect factory and hands it
    // to the system with AddEffect.
    effects.AddEffect(VisualEffect::CreateBloodPool(pos, size));
}

void CreateBloodSplat(EffectsSystem& effects, const Vector2& pos, const Vector2& direction, float size)
{
    effects.AddEffect(VisualEffect::CreateBloodSplat(pos, direction, size));
}

void CreateSleepingEffect(EffectsSystem& effects, const Vector2& pos)
{
    effects.AddEffect(VisualEffect::CreateSleeping(pos));
}

void CreateSpark(EffectsSystem& effects, const Vector2& pos)
{
    effects.AddEffect(VisualEffect::CreateSpark(pos));
}

void CreateMetalSparks(EffectsSystem& effects, const Vector2& pos)
{
    effects.AddEffect(VisualEffect::CreateMetalSparks(pos));
}

void CreateHealing(EffectsSystem& effects, const Vector2& pos)
{
    effects.AddEffect(VisualEffect::CreateHealing(pos));
}

void CreateSteam(EffectsSystem& effects, const Vector2& pos)
{
    effects.AddEffect(VisualEffect::CreateSteam(pos));
}

void CreateShowerSpray(EffectsSystem& effects, const Vector2& pos, const Vector2& direction)
{
    effects.AddEffect(VisualEffect::CreateShowerSpray(pos, direction));
}

void CreateFireSmoke(EffectsSystem& effects, const Vector2& pos)
{
    effects.AddEffect(VisualEffect::CreateFireSmoke(pos));
}

void CreateHoseSpray(EffectsSystem& effects, const Vector2& pos, const Vector2& velocity)
{
    effects.AddEffect(VisualEffect::CreateHoseSpray(pos, velocity));
}

void CreateTunnelDust(EffectsSystem& effects, const Vector2& pos)
{
    effects.AddEffect(VisualEffect::CreateTunnelDust(pos));
}

void CreateIntimidation(EffectsSystem& effects, const Vector2& pos, const Vector2& direction, float scale)
{
    effects.AddEffect(VisualEffect::CreateIntimidation(pos, direction, scale));
}

bool LightingShown()
{
    WorldRenderer* renderer = TheWorldRenderer();
    // Unlike the overlay queries, this is true without a renderer, so lighting stays on when
    // nothing draws.
    return !renderer || renderer->m_lighting;
}

bool TerrainDetailShown()
{
    WorldRenderer* renderer = TheWorldRenderer();
    // Likewise true without a renderer.
    return !renderer || renderer->m_terrainDetail;
}

void LightMapTextureDeleter::operator()(LightMapTexture* texture) const
{
    delete texture;
}

LightMapTexture* NewLightMapTexture(int width, int height)
{
    // Without a renderer there is no graphics context to hold a texture.
    if (!g_renderer || width <= 0 || height <= 0)
        return nullptr;
    return new LightMapTexture(width, height);
}

void UploadLightMapTexture(LightMapTexture& texture, const Colour* pixels)
{
    texture.Upload(pixels);
}

void VisibilityTexturesDeleter::operator()(VisibilityTextures* textures) const
{
    delete textures;
}

VisibilityTextures* NewVisibilityTextures(int width, int height)
{
    // Without a renderer there is no graphics context to hold a texture.
    if (!g_renderer || width <= 0 || height <= 0)
        return nullptr;
    // The last argument is on unless the preferences ask for safe mode.
    return new VisibilityTextures(width, height, !g_preferences.m_safeMode);
}

void FlipVisibilityTextures(VisibilityTextures& textures, const Colour* pixels)
{
    textures.Flip(pixels);
}

void UploadVisibilityTexture(VisibilityTextures& textures, const Colour* pixels)
{
    textures.Upload(pixels);
}

void RenderViewCones(VisibilityTextures& textures, int width, int height, const VisibilityObserver* observers,
                     int count)
{
    textures.RenderCones(width, height, observers, count);
}

void GetVisibilityTextureIds(const VisibilityTextures& textures, int& front, int& back, int& cones)
{
    front = textures.GetFrontTextureId();
    back = textures.GetBackTextureId();
    // cones is written only when a cone buffer exists; otherwise it keeps the caller's value, so
    // callers should set it first.
    if (const OffscreenBuffer* buffer = textures.GetConeBuffer())
        cones = buffer->m_textureId;
}
