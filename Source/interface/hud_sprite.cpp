#include "interface/hud_sprite.h"

#include "app.h"
#include "interface/interface.h"
#include "render/renderer.h"

void BlitHudSprite(int sprite, float x, float y, float w, float h, const Colour& colour, float angle)
{
    if (g_app)
        BlitUprightSprite(g_app->m_interface.m_spriteBank, sprite, x, y, w, h, colour, angle);
}

void BlitUprightSprite(const SpriteBank& bank, int sprite, float x, float y, float w, float h, const Colour& colour,
                       float angle)
{
    if (!g_renderer || !bank.Loaded() || !bank.GetImage())
        return;
    float u = 0.0f, v = 0.0f, uw = 0.0f, vh = 0.0f;
    if (!bank.GetTexCoords(bank.GetSprite(sprite), u, v, uw, vh))
        return;
    // The bank's rectangles run down from the sprite's top edge; the blit
    // puts v at the box's bottom, so the sprite is turned upright.
    g_renderer->Blit(bank.GetImage(), x, y, w, h, colour, angle, u, v + vh, uw, -vh, true, false);
}
