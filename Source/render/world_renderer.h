#pragma once

#include <functional>
#include <memory>
#include <string>

#include <vector>

#include "data_registry.h"
#include "math/colour.h"
#include "math/random.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "render/render_pass.h"
#include "render/sprite_bank.h"
#include "text/lstring.h"
#include "tosser/darray.h"
#include "world/object_id.h"

class Bitmap;
class Entity;
class Image;
class OffscreenBuffer;
class Prisoner;
class ShaderOpenGL;
class SliceClock;
class VertexArray;
class World;
class WorkQueueItem;
class WorldObject;

// Releases an offscreen buffer's graphics objects, then the buffer.
struct OffscreenBufferDeleter
{
    void operator()(OffscreenBuffer* buffer) const;
};

// Releases a shader's program on the card, then the shader.
struct ShaderDeleter
{
    void operator()(ShaderOpenGL* shader) const;
};

// The renderer's cached drawing of one object, kept per object slot index.
class WorldRendererObject
{
public:
    // Copies made only to clip against carry no vertex array.
    explicit WorldRendererObject(bool withArray);
    ~WorldRendererObject();
    WorldRendererObject(const WorldRendererObject&) = delete;
    WorldRendererObject& operator=(const WorldRendererObject&) = delete;

    // The change key of an object's drawable state: the drawing is rebuilt
    // when it moves.
    static float GenerateCrc(WorldObject* object);
    // Whether the drawing no longer shows the object as it stands: its key
    // moved, or it stands or faces elsewhere (a diagonal step leaves the key
    // where it was).
    bool IsStale(WorldObject* object, float crc) const;
    // What the drawing shows besides the change key: the Utilities mode's
    // look of utilities, and an electrical object's switch and power.
    static int GenerateLook(WorldObject* object);
    void MarkCurrent(WorldObject* object, float crc);

    // The drawn rectangle, in cells.
    float m_left = 0.0f;
    float m_right = 0.0f;
    float m_top = 0.0f;
    float m_bottom = 0.0f;
    float m_crc = 0.0f;
    bool m_visible = false;
    Sprite m_sprite;
    // The object the cache was made for, set when it is made: a slot reused
    // by another object gets a new cache.
    ObjectId m_objectId;
    // False until the first drawing: a new cache's zero key and position
    // could match an object standing at the origin.
    bool m_drawn = false;
    Vector2 m_drawnPos;
    Vector2 m_drawnOr;
    int m_drawnLook = 0;
    // Null for a clipping copy; owned.
    VertexArray* m_vertexArray = nullptr;
};

// A room's name laid out across it: from pos along right, up pointing to the
// top of the letters.
struct RoomCaption
{
    LString m_text;
    Vector3 m_pos;
    Vector3 m_up;
    Vector3 m_right;
    float m_size = 0.0f;
};

// Colour bands along the inside of a wall, into a quad list the caller has
// begun: a solid quad fading inward, then a thin black line at the wall.
void RenderInsideWallColour(const Vector2& base, const Vector2& along, const Vector2& inward, const Colour& colour);
void RenderCornerWallColour(const Vector2& corner, const Vector2& a, const Vector2& b, const Colour& colour);

// What the last frame rebuilt, for the profiler and tests.
struct WorldRendererFrameStats
{
    int m_cellsRetextured = 0;
    int m_edgeLayerBuilds = 0;
    int m_objectCachesRebuilt = 0;
    int m_objectCachesMade = 0;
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
    // The most objects one frame draws.
    static constexpr int kMaxVisibleObjects = 10240;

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
    // Lets go of the three banks and the object atlas, before a change of
    // display mode; SetupSpriteBanks makes them again.
    void ReleaseObjectAtlas();

    // Pictures of the world. The save-game picture: the whole map centred at
    // the window's size, read back from the card; null, logged, when none
    // could be made. The caller writes it, off the drawing thread.
    std::unique_ptr<Bitmap> SaveScreenshotToBitmap();
    // The zoom (cells per pixel) at which a map fills a picture, cut on the
    // axis on which it is longer than the picture's proportions.
    static float ThumbnailZoom(int numCellsX, int numCellsY, int width, int height);
    // Advances the minimap image by a band of rows; the texture is uploaded
    // once per sweep. A map of another size makes the image again.
    void UpdateMinimap();
    Image* GetMinimap() const { return m_minimap.get(); }
    static int GetMinimapRow() { return s_minimapRow; }
    // Developer exports of the whole map, as BMP files.
    void SaveMinimapToBitmap(const std::string& path);
    void SaveBlueprintToBitmap(const std::string& path);
    // A mugshot in the box (x, y, w, h): body, head, name board and hands
    // from the Objects bank over the mugshot background.
    void RenderPrisonerPolaroid(int bodySprite, float bodyScale, int headSprite, const Colour& headTint,
                                const Colour& skinColour, const Colour& uniformColour, const LString& name,
                                const LString& number, float x, float y, float w, float h, float zoom);
    // His mugshot: his body in his category's uniform, his head and skin,
    // his name and number on the board.
    void RenderPrisonerPolaroid(const Prisoner& prisoner, float x, float y, float w, float h, float zoom);
    // Full-window logos the campaign switches on.
    void RenderGameLogo();
    void RenderCompanyLogo();
    // The minimap colour of a cell: ground, room checker and the last person
    // standing on it.
    static Colour MinimapColour(World& world, int x, int y);

    // One frame, in pass order; needs a world.
    void Render();
    // Those passes, in pass order, without starting a frame: the frame's
    // choice, or a part of it drawn over a picture already on screen.
    void RenderPasses(const RenderPassSet& passes);
    // What this frame's choice of passes depends on, read from the
    // application; the defaults without a world.
    RenderFrameState CurrentFrameState() const;
    // Render's first step: a new world, or one of another size, drops every
    // per-map cache; the frame's counts start at 0.
    void BeginFrame();
    // The passes a frame with that state and the current options draws.
    RenderPassSet ChoosePasses(const RenderFrameState& state) const;

    // The cells in view with one cell of margin, within the map.
    void GetViewBounds(int& x0, int& x1, int& y0, int& y1) const;
    static void ClampViewBounds(float left, float right, float top, float bottom, int width, int height, int& x0,
                                int& x1, int& y0, int& y1);
    // Whether a shown object's bounds reach into those view bounds.
    static bool MeetsViewBounds(WorldObject* object, int x0, int x1, int y0, int y1);

    // The cache of the object in that slot; null when the object has none.
    WorldRendererObject* GetRenderCache(int objectIndex);
    // The rectangle the object was last drawn in, in cells; false while it
    // has never been drawn (never in view, or no window to draw in).
    bool GetDrawnBounds(const WorldObject& object, float& x0, float& x1, float& y0, float& y1);

    // --- ground passes (world_renderer_ground.cpp) -----------------------------
    void RenderCellTypes();
    void RenderCellTypesDebug();
    void RenderCellEdges();
    void RenderCellSecondLayer();
    void RenderUtilityCellTypesDebug();
    // The soft edges of the cells in view drawn at once, without the cached
    // layer; the frame does not call it.
    void RenderCellEdgesDebug();
    // Brings the cached ground layers up to the world's changed cells
    // without drawing; the passes do this first.
    void UpdateCellTypes();
    void UpdateCellEdges();
    void UpdateCellSecondLayer();
    VertexArray* GetCellTypesLayer() const { return m_vexCells; }
    VertexArray* GetCellEdgesLayer() const { return m_vexCellEdges; }
    VertexArray* GetSecondLayer() const { return m_vexCellSecondLayer; }

    // --- cell details (world_renderer_details.cpp) -------------------------------
    enum DetailList
    {
        DetailNaturalGround,
        DetailGravel,
        DetailWalls,
        DetailFloors,
        DetailGrime,
        NumDetailLists
    };
    struct DetailTile
    {
        int x;
        int y;
    };
    // The tileset cells each kind of decal picks from.
    static const std::vector<DetailTile>& GetDetailTiles(DetailList list);
    // Brings the layer up to the world's changed cells; runs every frame,
    // also when the pass is not drawn, so decals never go stale.
    void UpdateCellDetails();
    void RenderCellDetails();
    VertexArray* GetCellDetailsLayer() const { return m_vexCellDetails; }
    // Only the tileset's grid and picture matter to the layers; tests hand
    // in a picture of their own.
    SpriteBank& GetTileset() { return m_tileset; }

    // --- objects and people (world_renderer_objects.cpp) -------------------------
    void BuildVisibleObjectList();
    static int DepthSortWorldObjects(const void* a, const void* b);
    // Rebuilds the stale caches of the listed objects and gathers them into
    // the frame's batch; RenderObjectsQuicker then draws it.
    void UpdateObjectBatch();
    void RenderObjectsQuicker();
    // The overlay the interface picked in its "Overlays" mode.
    void RenderOverlays();
    int GetNumVisibleObjects() const { return static_cast<int>(m_sortedObjects.size()); }
    WorldObject* GetVisibleObject(int i) const { return m_sortedObjects[i]; }
    VertexArray* GetObjectBatch() const { return m_vexObjects; }
    // The id of a name of the "Objects" table; "Nothing" for none.
    static int ObjectSpriteId(const char* name);
    // The opaque tint of a room type; transparent for types without one.
    static Colour GetRoomColour(int roomType);
    // One sprite of the "Objects" bank into the box (x, y, w, h) turned by
    // angle radians about its centre; nothing while the bank has no picture.
    void BlitObjectSprite(int spriteId, float x, float y, float w, float h, const Colour& colour, float angle,
                          bool filter, bool repeat) const;
    // A square icon of that side centred on the cell, standing upright.
    void BlitCellIcon(int spriteId, int x, int y, float side) const;
    static bool CalculateContainerBounds(WorldObject* container, WorldRendererObject& out);
    static void ClipSpriteToBox(Vector3& centre, Vector3& right, Vector3& up, float scale, float& u, float& v,
                                float& uw, float& vh, WorldRendererObject& box);

    // --- hands, tools and name plates (world_renderer_people.cpp) -----------------
    void RenderEntityHands(VertexArray* array, Entity* person, const Vector2& centre, const Colour& skin,
                           bool lying);
    static int DetermineToolType(Entity* person);
    void RenderNameplate(float x, float y, float w, float h, Entity* person, bool forced);
    void RenderNameplatesDebug();
    // What a plate would show, and at what strength (0 draws nothing).
    float NameplateStrength(Entity* person, bool forced) const;
    LString NameplateText(Entity* person) const;
    // The needs panels of the prisoners in view, behind the "Stats" option.
    void RenderEntityStatsDebug();

    // --- room colours and captions (world_renderer_rooms.cpp) --------------------
    // Rebuilds the tint and grid when rooms changed or the Designation mode
    // was entered or left; the pass does this first.
    void UpdateRoomColours();
    void RenderRoomColours();
    void RenderRoomCaptions();
    // Where each room's caption goes, measured by width(text, size); rooms
    // without cells, or whose caption measures nothing, get none.
    static std::vector<RoomCaption> LayOutRoomCaptions(const std::function<float(const LString&, float)>& width);
    VertexArray* GetRoomColoursLayer() const { return m_vexRoomColours; }

    // --- world debug overlays (world_debug_overlays.cpp) -------------------------
    void RenderWorkQueueDebug();
    void RenderObjectsPreDebug();
    // Objects' own effects; with "Debug", their names and load slots first.
    void RenderObjectsDebug();
    void RenderSpritePositionsDebug();
    void RenderSearchJobsDebug();
    void RenderRoomReqsDebug();
    // The ghost of a wall of that link shape over the cell; nothing while
    // the tileset has no picture.
    void BlitWallGhost(int x, int y, int linkShape, const Colour& colour) const;
    // Where an object installation's ghost goes: its sprite turned for the
    // job and the quad's centre and axes; false when it has no picture.
    bool LayOutObjectGhost(const WorkQueueItem& job, Sprite& sprite, Vector2& pos, Vector2& right, Vector2& up) const;
    // --- ground views (world_ground_overlays.cpp) ----------------------------------
    void RenderWalls3dDebug();
    void RenderDeploymentDebug();
    // Developer views no pass draws.
    void RenderWorldGridAsDots(const Colour& colour);
    void RenderLakesDebug();
    // --- people overlays (world_people_overlays.cpp) -------------------------------
    void RenderPrisonerComplaintsDebug();
    void RenderThreatsDebug();
    // The alpha of a new job's flash, 0 once it is a game minute old.
    static float JobFlashAlpha(double timeIndex, float created);
    // Where the warnings of rooms with unmet requirements stand.
    static std::vector<Vector2> RoomWarningCentres();

    // --- lighting shaders (world_renderer_lighting.cpp) --------------------------
    // Each makes its program on first use and feeds it; in safe mode, or
    // when the program failed to build, nothing is bound and the caller's
    // draw goes through the fixed pipeline. Unit 0 is left active.
    void ActivateShader_Lightmap(bool noTexture, float alpha);
    void ActivateShader_Roofs();
    void ActivateShader_SunShadows(float pixelWidth, float pixelHeight, float viewWidth, float viewHeight,
                                   int shadowTexture);
    void DeActivateShader_Lightmap();
    void DeActivateShader_Roofs();
    void DeActivateShader_SunShadows();
    // The sun's shadow direction and length in cells at that game time.
    static Vector2 SunShadowVector(double timeIndex);
    // How high the sun stands at that hour: below 0 at night, 1 at its height.
    static float SunElevation(float hour);
    // The hour of the day, 0 to 24, at that game time.
    static float GameHour(double timeIndex);
    // A shadow's direction and length at that hour with the sun that high.
    static Vector2 SunShadowAt(float hour, float elevation);
    struct SunState
    {
        // False at night: nothing casts a shadow.
        bool m_up = false;
        // How high the sun stands, 0 to 1, scaling the shadows' opacity.
        float m_height = 0.0f;
        // Direction and length of a wall's shadow, in cells.
        Vector2 m_shadow;
    };
    // The sun of the shadow passes; the Deployment mode keeps the sun up at any hour.
    static SunState GetSunState(double timeIndex, bool deployment);
    // Null until made (never in safe mode).
    const ShaderOpenGL* GetLightMapShader() const { return m_shaderLightMap.get(); }
    const ShaderOpenGL* GetRoofsShader() const { return m_shaderRoofs.get(); }
    const ShaderOpenGL* GetSunShadowsShader() const { return m_shaderSunShadows.get(); }

    // --- wall and sun shadows (world_renderer_shadows.cpp) ------------------------
    // The cached halo of each wall, kept up to date; drawn only while "Depth
    // Shadows" is off, as the frame then draws the halo itself.
    void UpdateWallShadows();
    void RenderWallShadows();
    // The halo round the walls in view, drawn afresh.
    void RenderWallShadowsDebug2();
    // Diagonal shadows of the walls in view onto indoor floor; the frame
    // does not call it.
    void RenderWallShadowsDebug();
    // Shadows cast away from the sun by walls, buildings and outdoor
    // objects in view, their opacity scaled by strength.
    void RenderSunShadowsDebug(float strength);
    // The sun shadows through the sun-shadow shader, from a picture of the
    // casters; the frame does not call it.
    void RenderSunShadows();
    VertexArray* GetWallShadowsLayer() const { return m_vexWallShadows; }

    // --- fog-of-war blueprint, roofs and lantern (world_renderer_roofs.cpp) --------
    void RenderFowBlueprint();
    void RenderRoofs();
    // Bring the layers up to the world without drawing. The frame updates
    // the blueprint even when its pass is skipped, so it never goes stale.
    void UpdateFowBlueprint();
    void UpdateRoofs();
    VertexArray* GetFowBlueprintLayer() const { return m_vexFowBlueprint; }
    VertexArray* GetRoofsLayer() const { return m_vexRoofs; }
    // A cell the lantern lights, with the light of its corners clockwise
    // from the top left.
    struct LanternCell
    {
        int m_x;
        int m_y;
        float m_light[4];
    };
    // The cells a lantern at (x, y) lights, spreading outward from its cell
    // and stopping at cells that block sight.
    static std::vector<LanternCell> LanternFill(World& world, float x, float y, float radius, float intensity);
    // Adds a warm pool of light over what is on screen, in world units.
    void RenderLanternEffect(float x, float y, float radius, float intensity);

    WorldRendererFrameStats m_frameStats;
    const SpriteBank& GetObjectSprites() const { return m_objectSprites; }
    const SpriteBank& GetTileset() const { return m_tileset; }
    const SpriteBank& GetComplaints() const { return m_complaints; }
    // Tests hand the complaint bubbles and the objects a picture of their own.
    SpriteBank& GetComplaints() { return m_complaints; }
    SpriteBank& GetObjectSprites() { return m_objectSprites; }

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
    int m_spriteFilter = SpriteFilterSmoothed;

    // Set by the interface and the campaign, read by the passes and the
    // application.
    bool m_electricityOverlay = false;
    bool m_waterOverlay = false;
    bool m_gameLogo = false;
    bool m_makerLogo = false;
    // The campaign's gang territory view and flashback look.
    bool m_territoryOverlay = false;
    bool m_flashback = false;
    double m_logoStartTime = 0.0;
    // What blinking icons time their blinks by; tests hand in a clock of
    // their own.
    SliceClock* m_blinkClock;
    // The largest texture the driver takes; 0 until SetupSpriteBanks asks.
    int m_maxTextureSize = 0;

private:
    using ShaderPointer = std::unique_ptr<ShaderOpenGL, ShaderDeleter>;
    // The shader made if needed and made current; null when it cannot be used.
    ShaderOpenGL* UsableShader(ShaderPointer& shader, const char* cacheName, const char* fragmentFile);
    void DeActivateShader(ShaderPointer& shader, int lastUnit);
    // A blueprint or roof layer drawn through the roof shader in that colour.
    void DrawFogLayer(VertexArray* layer, const Colour& colour, const char* pass);

    // A cell layer of the map's size with 6 vertices a cell, or null; a
    // blank one has every vertex at the origin and clear.
    VertexArray* BuildCellLayer(const char* name, bool blank);
    // Makes the layer when missing and calls updateCell(x, y) for the cells
    // it has to set: all of a new layer, else, while worldChanged, those the
    // world reports changed.
    void UpdateCellLayer(VertexArray*& layer, const char* name, bool worldChanged,
                         const std::function<void(int, int)>& updateCell, bool blank = false);
    // Texturing on with the tileset, clamped at its edges.
    void BindTileset(int minFilter, int magFilter) const;
    void TextureCell(VertexArray* layer, int x, int y, int tileX, int tileY);
    void UpdateSecondLayerCell(int x, int y);
    // What decal a cell shows, from its material, wear, fittings and noise.
    struct CellDetail
    {
        bool m_placed = false;
        float m_size = 0.0f;
        float m_alpha = 0.0f;
        float m_angle = 0.0f;
        DetailList m_list = DetailFloors;
        DetailTile m_tile{0, 0};
    };
    CellDetail ChooseCellDetail(int x, int y);
    void RebuildRoomColours(bool designating);
    void UpdateDetailCell(int x, int y);
    void UpdateWallShadowCell(int x, int y);
    void AddCellEdges(int x, int y);
    void DrawRowsInView(VertexArray* layer, bool allRows, int vertexesPerCell = 6);
    // The object's drawing rebuilt into its cache.
    void RebuildObjectCache(WorldObject* object, WorldRendererObject* cache);
    // The Utilities mode's switch icon of a switchable electrical object.
    void AddSwitchIcon(VertexArray* array, WorldObject* object, const Vector2& at, float side) const;
    // One sprite of the "Objects" bank, turned to face when given, as the
    // lying frame or mirrored when asked; an id outside the table adds nothing.
    void AddObjectSprite(VertexArray* array, int spriteId, const Vector2& pos, const Vector2& right,
                         const Vector2& up, float scale, const Colour& colour, const Vector2* facing, bool lyingFrame,
                         bool mirrored) const;
    // One cell of the complaints bank as a square centred there, upright.
    void BlitComplaintCell(int cell, float centreX, float centreY, float size, const Colour& colour,
                           bool mirrored) const;
    void RenderObjectGhost(const WorkQueueItem& job);
    void RenderSlotMarkers(WorldObject* object);

    ShaderPointer m_shaderLightMap;
    ShaderPointer m_shaderRoofs;
    // Lives as long as the renderer: Reset leaves it.
    ShaderPointer m_shaderSunShadows;

    VertexArray* m_vexFowBlueprint = nullptr;
    VertexArray* m_vexWallShadows = nullptr;
    VertexArray* m_vexRoofs = nullptr;
    // Refilled by every lantern; released with the other layers, since it
    // lives on the graphics card of the context that made it.
    VertexArray* m_vexLantern = nullptr;
    VertexArray* m_vexCells = nullptr;
    VertexArray* m_vexCellEdges = nullptr;
    VertexArray* m_vexCellSecondLayer = nullptr;
    VertexArray* m_vexCellDetails = nullptr;
    VertexArray* m_vexRoomColours = nullptr;
    VertexArray* m_vexRoomCaptions = nullptr;
    // Whether the last room-colour pass ran in the Designation mode.
    bool m_wasDesignating = false;
    VertexArray* m_vexObjects = nullptr;
    DArray<WorldRendererObject*> m_objects;
    std::vector<WorldObject*> m_sortedObjects;
    // The world the caches were built for, and its size.
    World* m_cachedWorld = nullptr;
    int m_cachedWidth = 0;
    int m_cachedHeight = 0;
    bool m_warnedTooManyObjects = false;
    // Tiles vary by this generator, never the simulation's, so that drawing
    // leaves a game's random sequence alone.
    FastRandom m_tileRandom;
    // A picture of that size over the dark blue ground, which the image owns.
    void MakeMinimap(int width, int height);

    SpriteBank m_tileset;
    SpriteBank m_objectSprites;
    SpriteBank m_complaints;
    std::unique_ptr<Image> m_objectAtlas;

    std::unique_ptr<Image> m_minimap;
    // The row the minimap drew last, shared by every map the program shows.
    static int s_minimapRow;
    // Made at the window's size on first use, and again when it changes.
    std::unique_ptr<OffscreenBuffer, OffscreenBufferDeleter> m_thumbnailBuffer;
};
