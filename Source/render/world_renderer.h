#pragma once

#include <memory>

#include "data_registry.h"
#include "render/render_pass.h"
#include "render/sprite_bank.h"

class Image;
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

// Draws the world once a frame in a fixed order of passes, from three
// sprite banks: the ground tileset, the "Objects" atlas of people and
// objects, and the complaint bubbles.
class WorldRenderer
{
public:
    enum SpriteFilter
    {
        SpriteFilterSmoothed,
        SpriteFilterPixelised,
        SpriteFilterHybrid,
        NumSpriteFilters
    };
    static const char* const s_spriteFilterNames[NumSpriteFilters];

    static constexpr int kTilesetCells = 32;
    static constexpr int kComplaintCellsX = 15;

    // Sets the options to their defaults; touches no graphics, so a world
    // can be stepped without a window. Start-up calls SetupSpriteBanks once
    // the window is open.
    WorldRenderer();
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // (Re)builds the three banks, composing and uploading the object atlas;
    // needs the OpenGL context. Releases the previous atlas and sprites.
    void SetupSpriteBanks();
    // Reads only the "Objects" sprite file, for a game without graphics:
    // the simulation reads footprints and load-slot markers from it.
    void LoadSpriteBanks();
    // Releases the per-map caches; the options (but "BlackAndWhite"), banks
    // and atlas stay.
    void Reset();

    // One frame, in pass order; needs a world.
    void Render();
    // The passes a frame with that state and the current options draws.
    RenderPassSet ChoosePasses(const RenderFrameState& state) const;

    // The cells in view with one cell of margin, within the map.
    void GetViewBounds(int& x0, int& x1, int& y0, int& y1) const;
    static void ClampViewBounds(float left, float right, float top, float bottom, int width, int height, int& x0,
                                int& x1, int& y0, int& y1);

    // The cache of the object in that slot; null when the object has none.
    WorldRendererObject* GetRenderCache(int objectIndex);
    const SpriteBank& GetObjectSprites() const { return m_objectSprites; }
    const SpriteBank& GetTileset() const { return m_tileset; }
    const SpriteBank& GetComplaints() const { return m_complaints; }

    // Render options, registered by key in this order.
    DataRegistry m_registry;
    bool m_lighting = true;
    bool m_depthShadows = true;
    bool m_softEdges = true;
    bool m_terrainDetail = true;
    bool m_terrainSecondLayer = true;
    bool m_sunShadows = true;
    bool m_roomColours = true;
    bool m_soundEvents = false;
    bool m_navigation = false;
    bool m_digMap = false;
    bool m_escapeMap = false;
    bool m_obstructionGrid = false;
    bool m_allContraband = false;
    bool m_blackAndWhite = false;
    bool m_stats = false;
    bool m_needProviders = false;
    bool m_influence = false;
    bool m_gangs = false;
    bool m_danger = false;
    bool m_sectors = false;
    bool m_debug = false;
    int m_jobs = 1;
    bool m_pseudo3d = false;
    bool m_roofs = false;
    bool m_names = true;
    bool m_thermometer = false;
    // The report windows' docked flag lives here until they exist.
    bool m_attachReports = false;
    int m_spriteFilter = SpriteFilterSmoothed;

    // Set by the interface and the campaign, read by the passes and the
    // application.
    bool m_electricityOverlay = false;
    bool m_waterOverlay = false;
    bool m_gameLogo = false;
    bool m_makerLogo = false;
    double m_logoStartTime = 0.0;
    // The largest texture the driver takes; 0 until SetupSpriteBanks asks.
    int m_maxTextureSize = 0;

private:
    void ReleaseObjectAtlas();

    SpriteBank m_tileset;
    SpriteBank m_objectSprites;
    SpriteBank m_complaints;
    std::unique_ptr<Image> m_objectAtlas;
};
