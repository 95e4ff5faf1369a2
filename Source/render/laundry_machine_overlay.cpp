// The laundry machine's door over its drawing, and the drum behind it that
// turns while a dirty load is washed. Declared by the machine, drawn here so
// that the simulation needs no drawing header.

#include <cmath>

#include "app.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/facilities/laundry_machine.h"
#include "world/stack.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// The drum's swing speed relative to its sway.
constexpr float kDrumSwing = 1.3f;

// Looks up the sprite's texture rectangle in the bank and stretches it over the drawn bounds,
// tinted white; if the lookup fails, nothing is drawn.
void DrawOver(const SpriteBank& sprites, int spriteId, float x0, float x1, float y0, float y1)
{
    float u, v, uw, vh;
    if (sprites.GetTexCoords(sprites.GetSprite(spriteId), u, v, uw, vh))
        g_renderer->Blit(sprites.GetImage(), x0, y0, x1 - x0, y1 - y0, White, 0.0f, u, v, uw, vh, true, true);
}
}  // namespace

// Draw order matters: with an empty first slot only the open door appears, otherwise the drum
// contents go first and the closed door is drawn over them.
void LaundryMachine::RenderEffects()
{
    WorldObject::RenderEffects();
    World* world = TheWorld();
    float x0, x1, y0, y1;
    if (!g_renderer || !g_app || !world || !g_app->m_worldRenderer.GetDrawnBounds(*this, x0, x1, y0, y1))
        return;
    const SpriteBank& sprites = g_app->m_worldRenderer.GetObjectSprites();
    if (!sprites.GetImage())
        return;

    // Looked up once on the first call and kept for later frames.
    static const int s_doorOpen = WorldRenderer::ObjectSpriteId("LaundryMachineDoorOpen");
    static const int s_doorClosed = WorldRenderer::ObjectSpriteId("LaundryMachineDoorClosed");
    static const int s_contents = WorldRenderer::ObjectSpriteId("LaundryMachineContents");
    // The first slot holds the load, so with it empty the machine shows as open and no drum is
    // drawn.
    if (!m_slots[0].IsValid())
    {
        DrawOver(sprites, s_doorOpen, x0, x1, y0, y1);
        return;
    }

    const Sprite contents = sprites.GetSprite(s_contents);
    float u, v, uw, vh;
    if (sprites.GetTexCoords(contents, u, v, uw, vh))
    {
        // Corners and texture coordinates pair by index, so rotating only the corners turns the
        // picture with them.
        Vector2 corners[4] = {Vector2(x0, y0), Vector2(x1, y0), Vector2(x1, y1), Vector2(x0, y1)};
        Vector2 texCoords[4] = {Vector2(u, v), Vector2(u + uw, v), Vector2(u + uw, v + vh), Vector2(u, v + vh)};
        auto* load = dynamic_cast<Stack*>(world->GetObject(m_slots[0]));
        // The pivot defaults to the sprite's centre; a dirty-uniform load replaces it with the
        // sprite's first marker offset.
        float mx = 0.5f, my = 0.5f;
        if (load && load->m_contents == TypeDirtyPrisonerUniform)
        {
            sprites.GetMarkerOffset(contents, 0, mx, my);
            const Vector2 pivot(x0 + (x1 - x0) * mx, y0 + (y1 - y0) * my);
            // Seeding with the object's id puts machines out of step with each other. The angle
            // stays between -2 and 2: at s=0 and t=0 it is sin 0 + cos 0 = 1.
            const float s = static_cast<float>(m_id.m_index + m_id.m_uniqueId);
            const float t = static_cast<float>(world->m_timeIndex);
            const float angle = std::sin(s + t) + std::cos(kDrumSwing * t + s);
            for (Vector2& corner : corners)
            {
                Vector2 arm = corner - pivot;
                arm.Rotate(angle);
                corner = pivot + arm;
            }
        }
        // Drawn before the closed door so the door's sprite covers the drum.
        g_renderer->Blit(sprites.GetImage(), corners, texCoords, White, true, true);
    }
    DrawOver(sprites, s_doorClosed, x0, x1, y0, y1);
}
