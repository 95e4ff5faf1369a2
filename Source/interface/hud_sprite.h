#pragma once

#include "math/colour.h"

class SpriteBank;

// Draws a sprite of the interface bank upright into the box, turned by angle
// radians about the box's centre. Nothing without a loaded bank or renderer.
void BlitHudSprite(int sprite, float x, float y, float w, float h, const Colour& colour, float angle);

// The same for a sprite of any bank, such as the world renderer's objects.
void BlitUprightSprite(const SpriteBank& bank, int sprite, float x, float y, float w, float h, const Colour& colour,
                       float angle);
