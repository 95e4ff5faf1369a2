// A door's mode icon: "no entry" while it is locked shut or the prison is
// locked down, "locked open" otherwise. It rides on the sliding panel.
// Declared by the door, drawn here so that the simulation needs no drawing
// header.

#include <algorithm>

#include "app.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/facilities/door.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// The icon's side as a share of the door's narrower side.
constexpr float kIconShare = 0.9f;
}  // namespace

void Door::RenderEffects()
{
    WorldObject::RenderEffects();
    World* world = TheWorld();
    if (!g_renderer || !g_app || !world || m_type == TypeDoor || IsForcedOpen())
        return;
    if (m_mode == ModeNormal && !world->m_doorsLockedDown && !m_openedBySector)
        return;

    static const int s_noEntry = WorldRenderer::ObjectSpriteId("NoEntry");
    static const int s_lockedOpen = WorldRenderer::ObjectSpriteId("DoorLockedOpen");
    const int spriteId = world->m_doorsLockedDown || m_mode == ModeLockedShut ? s_noEntry : s_lockedOpen;

    float x, y, w, h;
    GetBounds(x, y, w, h);
    x += static_cast<float>(m_openDirX) * m_open;
    y += static_cast<float>(m_openDirY) * m_open;
    const float side = kIconShare * std::min(w, h);
    const float left = x + (w - side) * 0.5f;
    const float top = y + (h - side) * 0.5f;

    const SpriteBank& sprites = g_app->m_worldRenderer.GetObjectSprites();
    Image* atlas = sprites.GetImage();
    float u, v, uw, vh;
    if (!atlas || !sprites.GetTexCoords(sprites.GetSprite(spriteId), u, v, uw, vh))
        return;
    g_renderer->Blit(atlas, left, top, side, side, White, 0.0f, u, v, uw, vh, true, true);
}
