#pragma once

#include "world/world_object.h"

// Scenery with a picture, size and scale of its own.
class Prop : public WorldObject
{
public:
    static constexpr int DefaultSprite = 21;  // "Box"

    Prop();

    int m_sprite = DefaultSprite;
    // The footprint in cells, in place of the template's.
    int m_width = 1;
    int m_height = 1;
    float m_scale = 1.0f;  // drawing scale
    bool m_blockMovement = true;
};
