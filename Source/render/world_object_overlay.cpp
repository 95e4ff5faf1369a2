// What every object draws over its sprite in the effects pass: its place,
// facing and covered cells in the "Obstruction Grid" view, and a serving
// table's lid. Declared by the object, drawn here so that the simulation
// needs no drawing header.

#include "app.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "render/renderer.h"
#include "render/sprite_bank.h"
#include "render/world_renderer.h"
#include "world/obstruction.h"
#include "world/world_object.h"

namespace
{
const Colour kMarkerColour(255, 0, 0, 255);
constexpr float kMarkerRadius = 0.1f;
constexpr int kMarkerSegments = 10;
constexpr float kMarkerLineWidth = 1.0f;

// The lid is drawn at half its sprite's size, shifted from the table's
// drawn top left corner to sit over the table's counter as it faces.
constexpr float kLidScale = 0.5f;
const Vector2 kLidOffsetFacingLeft(0.45f, 0.45f);
const Vector2 kLidOffsetFacingRight(0.0f, 0.5f);
const Vector2 kLidOffsetOtherwise(1.0f, 0.0f);

void RenderObstructionMarker(const WorldObject& object)
{
    const Vector2& pos = object.m_pos;
    const Vector2 tip = pos + object.m_or;
    g_renderer->Circle(pos.x, pos.y, kMarkerRadius, kMarkerSegments, kMarkerColour, kMarkerLineWidth);
    g_renderer->Line(pos.x, pos.y, tip.x, tip.y, kMarkerColour, kMarkerLineWidth);
    object.m_obstruction.RenderDebug();
}

Vector2 LidOffset(const Vector2& facing)
{
    if (facing == Vector2(-1.0f, 0.0f))
        return kLidOffsetFacingLeft;
    if (facing == Vector2(1.0f, 0.0f))
        return kLidOffsetFacingRight;
    return kLidOffsetOtherwise;
}

void RenderServingTableLid(const WorldObject& table, WorldRenderer& renderer)
{
    float x0, x1, y0, y1;
    const SpriteBank& sprites = renderer.GetObjectSprites();
    if (!sprites.GetImage() || !renderer.GetDrawnBounds(table, x0, x1, y0, y1))
        return;
    // A table the frame leaves out (a plan view, fog) keeps its cache; its
    // lid must not float there on its own.
    const WorldRendererObject* cache = renderer.GetRenderCache(table.m_id.m_index);
    if (!cache || !cache->m_visible)
        return;
    static const int s_lid = WorldRenderer::ObjectSpriteId("ServingTableLid");
    Sprite lid = sprites.GetSprite(s_lid);
    int w = 1;
    int h = 1;
    sprites.ApplyRotation(lid, table.m_or, w, h);
    float u, v, uw, vh;
    if (!sprites.GetTexCoords(lid, u, v, uw, vh))
        return;
    const Vector2 corner = Vector2(x0, y0) + LidOffset(table.m_or);
    g_renderer->Blit(sprites.GetImage(), corner.x, corner.y, static_cast<float>(lid.m_w) * kLidScale,
                     static_cast<float>(lid.m_h) * kLidScale, White, 0.0f, u, v, uw, vh, true, false);
}
}  // namespace

void WorldObject::RenderEffects()
{
    if (!g_renderer || !g_app)
        return;
    WorldRenderer& renderer = g_app->m_worldRenderer;
    if (renderer.m_obstructionGrid)
        RenderObstructionMarker(*this);
    if (m_type == TypeServingTable)
        RenderServingTableLid(*this, renderer);
}
