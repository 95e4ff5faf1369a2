#pragma once

#include "data_registry.h"
#include "render/sprite_bank.h"

class WorldObject;

// The renderer's cached drawing of one object, kept per object slot index.
class WorldRendererObject
{
public:
    // The change key of an object's drawable state: the drawing is rebuilt
    // when it moves.
    static float GenerateCrc(WorldObject* object);

    // The drawn rectangle, in cells.
    float m_left = 0.0f;
    float m_right = 0.0f;
    float m_top = 0.0f;
    float m_bottom = 0.0f;
    float m_crc = 0.0f;
    Sprite m_sprite;
};

// Draws the world. The simulation reads three things of it: the object
// sprite bank (footprint rotation and load-slot markers), the per-object
// drawing caches and the render options. Nothing is drawn yet, so no object
// has a cache.
class WorldRenderer
{
public:
    WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Reads the "Objects" sprite bank; until then every sprite is the bank's
    // default.
    void LoadSpriteBanks();

    // The cache of the object in that slot; null when the object has none.
    WorldRendererObject* GetRenderCache(int objectIndex);
    const SpriteBank& GetObjectSprites() const { return m_objectSprites; }

    // Render options, all off by default.
    DataRegistry m_registry;
    bool m_obstructionGrid = false;
    bool m_navigation = false;
    bool m_debug = false;

private:
    SpriteBank m_objectSprites;
};
