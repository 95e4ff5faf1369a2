/*
 * Draws the world each frame as a fixed sequence of passes. Render first calls BeginFrame, which
 * clears the frame statistics and drops all cached geometry when the map or its size has changed.
 * It then snapshots the interface and world flags into a RenderFrameState, which ChoosePasses
 * combines with the renderer's own toggles into a RenderPassSet. RenderPasses walks every pass in
 * enum order and calls either this class's drawing methods or the world's systems. Each object has
 * a WorldRendererObject cache that records what it last drew, so an unchanged object can keep its
 * geometry. SetupSpriteBanks needs a live GL context to build the tileset, object atlas and
 * complaint banks, and Reset and ReleaseObjectAtlas free them again.
 */
#include "render/world_renderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app.h"
#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "debug/slice_clock.h"
#include "filesys/binary_reader.h"
#include "filesys/file_system.h"
#include "interface/interface.h"
#include "interface/reports_window.h"
#include "preferences.h"
#include "profiler/profiler.h"
#include "render/effects_system.h"
#include "render/object_atlas.h"
#include "render/renderer.h"
#include "render/vertex_array.h"
#include "resource/bitmap.h"
#include "resource/image.h"
#include "resource/resource.h"
#include "world/facilities/door.h"
#include "world/facilities/electrical.h"
#include "world/facilities/growth_system.h"
#include "world/facilities/power_system.h"
#include "world/facilities/water_system.h"
#include "world/material_library.h"
#include "world/objective_system.h"
#include "world/people/entity.h"
#include "world/people/entity_needs_library.h"
#include "world/people/prisoner.h"
#include "world/security/danger_map.h"
#include "world/security/escape_map.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/security/gang_system.h"
#include "world/security/influence_system.h"
#include "world/security/contraband_system.h"
#include "world/security/misconduct_system.h"
#include "world/security/sector_system.h"
#include "world/stack.h"
#include "world/work/construction_system.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{

// Drains what OpenGL has queued up, one log line per error.
void LogGLErrors(const char* label)
{
    // glGetError hands back one error flag per call, so the loop keeps asking until it reports
    // GL_NO_ERROR, which empties the queue before the next label is logged.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        AppDebugOut("OpenGL ERROR : %s : 0x%x\n", label, error);
}

// The cached picture of the resource cache, given a texture the way every
// tile and icon bank wants it: mipmapped, magenta cleared.
Image* CachedBankImage(const char* name)
{
    // Without a resource cache, or when the name is not found, the result is null, and each bank
    // that receives it is left empty.
    Image* image = g_resource ? g_resource->GetImage(name) : nullptr;
    if (image)
        image->MakeTexture(true, true);
    return image;
}

// Returns a Bitmap the caller owns and must delete. It returns null when there is no file system
// or the file cannot be opened. The reader is released on return, after the Bitmap has been
// decoded from it.
Bitmap* ReadSource(const char* file)
{
    std::unique_ptr<BinaryReader> reader(g_fileSystem ? g_fileSystem->GetBinaryReader(file) : nullptr);
    if (!reader)
        return nullptr;
    return new Bitmap(reader.get(), "png");
}

}  // namespace

// Indexed by the RenderPass enum and used as profiler labels. The static_assert below catches a
// wrong count but not a wrong order, so a new pass needs its name at the same position as its enum
// value.
const char* const s_renderPassNames[] = {
    "RenderCellTypes", "RenderCellTypesDebug", "RenderWalls3dDebug", "RenderCellEdges", "RenderCellSecondLayer",
    "RenderUtilityCellTypesDebug", "RenderDeploymentDebug", "RenderRoomColours", "RenderCellDetails",
    "EffectsGround", "RenderSunShadowsDebug", "DangerMap", "Sectors", "SectorControl", "Influence",
    "RenderWorkQueueDebug", "PowerSystem", "WaterPipes", "RenderWallShadows", "ConstructionBlueprints",
    "Objectives", "WaterLeaks", "EscapeTunnels", "RenderFowBlueprint", "BuildVisibleObjectList",
    "RenderNameplatesDebug", "RenderObjectsPreDebug", "RenderObjectsQuicker", "RenderObjectsDebug",
    "RenderPrisonerComplaintsDebug", "RenderSpritePositionsDebug", "PowerDemand", "WaterDemand", "EffectsAir",
    "RenderEntityStatsDebug", "RenderSearchJobsDebug", "Misconduct", "NeedProviders", "ConstructionDebug",
    "RenderRoomReqsDebug", "DigMap", "EscapeMap", "RenderOverlays", "Contraband", "AllContraband",
    "RenderThreatsDebug", "RenderRoofs",
};
static_assert(sizeof(s_renderPassNames) / sizeof(s_renderPassNames[0]) == NumRenderPasses);

// Shown by the registry as the choices of "Sprite Filter", in the order of the sprite filter enum.
const char* const WorldRenderer::s_spriteFilterNames[] = {"Smoothed", "Pixelised", "Hybrid"};
static_assert(sizeof(WorldRenderer::s_spriteFilterNames) / sizeof(WorldRenderer::s_spriteFilterNames[0]) ==
              WorldRenderer::NumSpriteFilters);

// A cache built without an array has a null m_vertexArray, which the destructor handles.
WorldRendererObject::WorldRendererObject(bool withArray)
{
    if (!withArray)
        return;
    m_vertexArray = VertexArray::New(false);
    if (m_vertexArray)
        m_vertexArray->SetRenderOptions(VertexArray::kTriangles, false, true, true);
}

// The array is first told to destroy its contents and only then freed. Deleting a null pointer
// does nothing.
WorldRendererObject::~WorldRendererObject()
{
    if (m_vertexArray)
        m_vertexArray->Destroy();
    delete m_vertexArray;
}

// Not a true CRC: it sums every value that changes the object's picture. Two changes can cancel in
// the sum, but IsStale also compares position and facing directly. Adding 1 in deployment mode
// shifts the sum whenever that mode is entered or left, which forces a redraw. For example, a
// stack going from 5 to 6 items raises the sum by 1.
float WorldRendererObject::GenerateCrc(WorldObject* object)
{
    float crc = object->m_pos.x + object->m_pos.y + object->m_or.x + object->m_or.y + object->m_walls.x +
                object->m_walls.y + object->m_damage;
    if (auto* person = dynamic_cast<Entity*>(object))
        crc += static_cast<float>(person->m_equipment) + (person->IsEquipmentVisible() ? 1.0f : 0.0f);
    if (auto* door = WorldObject::IsDoor(object->m_type) ? dynamic_cast<Door*>(object) : nullptr)
        crc += door->m_open;
    if (object->m_type == WorldObject::TypeStack)
        crc += static_cast<float>(static_cast<Stack*>(object)->m_quantity);
    if (object->m_type == WorldObject::TypeEntityPrisoner && static_cast<Prisoner*>(object)->m_shackled)
        crc += 1.0f;
    if (g_app && g_app->m_interface.m_mode == Interface::ModeDeployment)
        crc += 1.0f;
    return crc;
}

// The cache is stale if it was never drawn, if its sum moved by 1e-6 or more, if the object asked
// for a redraw, or if its position, facing or look differs from what was drawn.
bool WorldRendererObject::IsStale(WorldObject* object, float crc) const
{
    constexpr float kCrcEpsilon = 1e-6f;
    return !m_drawn || std::fabs(crc - m_crc) >= kCrcEpsilon || object->m_redraw || object->m_pos != m_drawnPos ||
           object->m_or != m_drawnOr || GenerateLook(object) != m_drawnLook;
}

// Packs the state that changes how an electrical or utility object looks into bit flags. Every
// other object scores 0. For example, a powered, switched-on light seen in utilities mode scores 1
// | 4 | 8 = 13.
int WorldRendererObject::GenerateLook(WorldObject* object)
{
    enum
    {
        LookUtilitiesMode = 1,
        LookSwitch = 2,
        LookPowered = 4,
        LookOn = 8
    };
    const int shownByMode = MaterialLibrary::PropertyElectrical | MaterialLibrary::PropertyUtility;
    if (!(MaterialLibrary::GetObject(object->m_type).m_properties & shownByMode))
        return 0;
    int look = g_app && g_app->m_interface.m_mode == Interface::ModeUtilities ? LookUtilitiesMode : 0;
    if (auto* electrical = dynamic_cast<Electrical*>(object))
    {
        look |= electrical->m_switch ? LookSwitch : 0;
        look |= electrical->m_powered ? LookPowered : 0;
        look |= electrical->m_on ? LookOn : 0;
    }
    return look;
}

// Call this after drawing an object with the same crc that IsStale was given. IsStale then stays
// false until something changes.
void WorldRendererObject::MarkCurrent(WorldObject* object, float crc)
{
    m_crc = crc;
    m_drawn = true;
    m_drawnPos = object->m_pos;
    m_drawnOr = object->m_or;
    m_drawnLook = GenerateLook(object);
}

// Blinking runs on the real-time clock, so it keeps its pace when the game is paused or sped up.
WorldRenderer::WorldRenderer() : m_blinkClock(&SliceClock::Real())
{
    // Each toggle is exposed by name through the registry, which reads and writes the member
    // directly. The names are the keys the outside world uses.
    m_registry.RegisterData("Lighting", &m_lighting);
    m_registry.RegisterData("Depth Shadows", &m_depthShadows);
    m_registry.RegisterData("Soft Edges", &m_softEdges);
    m_registry.RegisterData("Terrain Detail", &m_terrainDetail);
    m_registry.RegisterData("Terrain 2nd Layer", &m_terrainSecondLayer);
    m_registry.RegisterData("Sun Shadows", &m_sunShadows);
    m_registry.RegisterData("Room Colours", &m_roomColours);
    m_registry.RegisterData("Sound Events", &m_soundEvents);
    m_registry.RegisterData("Navigation", &m_navigation);
    m_registry.RegisterData("DigMap", &m_digMap);
    m_registry.RegisterData("EscapeMap", &m_escapeMap);
    m_registry.RegisterData("Obstruction Grid", &m_obstructionGrid);
    m_registry.RegisterData("All Contraband", &m_allContraband);
    m_registry.RegisterData("BlackAndWhite", &m_blackAndWhite);
    m_registry.RegisterData("Stats", &m_stats);
    m_registry.RegisterData("NeedProviders", &m_needProviders);
    m_registry.RegisterData("Influence", &m_influence);
    m_registry.RegisterData("Gangs", &m_gangs);
    m_registry.RegisterData("Danger", &m_danger);
    m_registry.RegisterData("Sectors", &m_sectors);
    m_registry.RegisterData("Debug", &m_debug);
    m_registry.RegisterData("Jobs", &m_jobs);
    m_registry.RegisterData("Psuedo3d", &m_pseudo3d);
    m_registry.RegisterData("Roofs", &m_roofs);
    m_registry.RegisterData("Names", &m_names);
    m_registry.RegisterData("Thermometer", &m_thermometer);
    m_registry.RegisterData("AttachReports", &ReportsWindow::s_attached);
    m_registry.RegisterData("Sprite Filter", &m_spriteFilter);
    m_registry.ProvideEnum("Sprite Filter", NumSpriteFilters, s_spriteFilterNames);
}

WorldRenderer::~WorldRenderer()
{
    Reset();
    ReleaseObjectAtlas();
}

namespace
{
// Takes the pointer by reference and sets it to null, so a second Reset finds nothing to free and
// simply returns.
void ReleaseLayer(VertexArray*& layer)
{
    if (!layer)
        return;
    layer->Destroy();
    delete layer;
    layer = nullptr;
}
}  // namespace

// The banks are reset before the atlas image is freed, because m_objectSprites holds a raw pointer
// to it. The LoadImage(nullptr, -1, -1) call detaches that pointer.
void WorldRenderer::ReleaseObjectAtlas()
{
    m_tileset.Reset();
    m_objectSprites.Reset();
    m_complaints.Reset();
    m_objectSprites.LoadImage(nullptr, -1, -1);
    m_objectAtlas.reset();
}

// Loads the named sprite layout for the "objects" atlas. It expects the atlas image to be attached
// already, as SetupSpriteBanks does before calling it.
void WorldRenderer::LoadSpriteBanks()
{
    m_objectSprites.Reset();
    m_objectSprites.Load("objects");
    // Code and data name pictures by id: a file out of step with the table
    // would swap them silently. A missing file has been reported already.
    if (m_objectSprites.NumSpriteSlots() > 0)
        m_objectSprites.CheckNames(MaterialLibrary::s_spriteNames, MaterialLibrary::NumSpriteNames, "objects");
}

// Needs a current GL context. It frees any earlier banks first, so calling it again rebuilds
// everything rather than leaking it.
void WorldRenderer::SetupSpriteBanks()
{
    ReleaseObjectAtlas();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);

    m_tileset.LoadImage(CachedBankImage("tileset.png"), kTilesetCells, kTilesetCells);
    LogGLErrors("Setup SpritesCells");

    double start = GetHighResTime();
    // Each source bitmap is owned by a unique_ptr and freed when the function returns, after
    // Compose has copied from it. A file that cannot be read leaves a null entry for Compose.
    std::unique_ptr<Bitmap> sources[ObjectAtlas::NumSources];
    const Bitmap* sourcePointers[ObjectAtlas::NumSources];
    for (int i = 0; i < ObjectAtlas::NumSources; ++i)
    {
        sources[i].reset(ReadSource(ObjectAtlas::s_sourceFiles[i]));
        sourcePointers[i] = sources[i].get();
    }
    // Halving applies when the reported maximum texture size is too small for the full atlas, or
    // when safe mode is set. The warning below names the 4096 size.
    bool halve = ObjectAtlas::NeedsHalving(m_maxTextureSize, g_preferences.m_safeMode);
    Bitmap* atlas = ObjectAtlas::Compose(sourcePointers, halve);
    if (halve)
    {
        AppDebugOut("WARNING: Gfx chip does not support 4096x4096 textures (max size %d) (or safe mode set). "
                    "Scaling graphics down.\n",
                    m_maxTextureSize);
    }
    // The Image takes ownership of the composed bitmap through m_ownsBitmap, and m_objectAtlas
    // keeps that Image alive until ReleaseObjectAtlas.
    m_objectAtlas = std::make_unique<Image>(atlas);
    m_objectAtlas->m_ownsBitmap = true;
    m_objectAtlas->MakeTexture(true, false);
    m_objectSprites.LoadImage(m_objectAtlas.get(), ObjectAtlas::kGridCells, ObjectAtlas::kGridCells);
    LoadSpriteBanks();
    LogGLErrors("Setup SpritesObjects");
    AppDebugOut("Object spritebank composite took %dms\n", static_cast<int>((GetHighResTime() - start) * 1000.0));

    // One row of kComplaintCellsX cells. BlitComplaintCell always reads row 0.
    m_complaints.LoadImage(CachedBankImage("complaints.png"), kComplaintCellsX, 1);
    LogGLErrors("MainLoop");
}

// Frees every cached vertex layer, both shaders and all per-object caches. Clearing m_cachedWorld
// and the cached size makes the next BeginFrame treat any world as new. Black-and-white is
// switched off here too.
void WorldRenderer::Reset()
{
    ReleaseLayer(m_vexCells);
    ReleaseLayer(m_vexCellEdges);
    ReleaseLayer(m_vexCellSecondLayer);
    ReleaseLayer(m_vexCellDetails);
    ReleaseLayer(m_vexRoomColours);
    ReleaseLayer(m_vexRoomCaptions);
    ReleaseLayer(m_vexObjects);
    ReleaseLayer(m_vexFowBlueprint);
    ReleaseLayer(m_vexRoofs);
    ReleaseLayer(m_vexWallShadows);
    ReleaseLayer(m_vexLantern);
    // Made again from the shader files at their next use.
    m_shaderLightMap.reset();
    m_shaderRoofs.reset();
    m_blackAndWhite = false;
    m_objects.EmptyAndDelete();
    m_sortedObjects.clear();
    m_cachedWorld = nullptr;
    m_cachedWidth = m_cachedHeight = 0;
    // Lets the warning about too many objects fire again after the next rebuild.
    m_warnedTooManyObjects = false;
}

// Statistics are cleared on every frame. Geometry is rebuilt only when the world pointer or its
// cell counts differ from the cached ones.
void WorldRenderer::BeginFrame()
{
    m_frameStats = WorldRendererFrameStats();
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world || (world == m_cachedWorld && world->m_numCellsX == m_cachedWidth && world->m_numCellsY == m_cachedHeight))
        return;
    // Layers of another map would index past this one's cells, and its
    // object caches would draw the old map's objects in reused slots.
    bool blackAndWhite = m_blackAndWhite;
    Reset();
    m_blackAndWhite = blackAndWhite;
    m_cachedWorld = world;
    m_cachedWidth = world->m_numCellsX;
    m_cachedHeight = world->m_numCellsY;
}

// Returns null for an index outside the cache list or for an empty slot.
WorldRendererObject* WorldRenderer::GetRenderCache(int objectIndex)
{
    return m_objects.ValidIndex(objectIndex) ? m_objects[objectIndex] : nullptr;
}

void WorldRenderer::BlitObjectSprite(int spriteId, float x, float y, float w, float h, const Colour& colour,
                                     float angle, bool filter, bool repeat) const
{
    Image* atlas = m_objectSprites.GetImage();
    float u, v, uw, vh;
    if (g_renderer && atlas && m_objectSprites.GetTexCoords(m_objectSprites.GetSprite(spriteId), u, v, uw, vh))
        g_renderer->Blit(atlas, x, y, w, h, colour, angle, u, v, uw, vh, filter, repeat);
}

// Centres a square icon in cell (x, y). For example, side 0.5 at cell (3, 4) gives left 3.25 and
// bottom 4.75, with a height of -0.5.
void WorldRenderer::BlitCellIcon(int spriteId, int x, int y, float side) const
{
    // A blit puts the texture's top edge at the box's far side: the box is
    // given from its bottom edge up, so the icon stands upright.
    float left = static_cast<float>(x) + 0.5f - side * 0.5f;
    float bottom = static_cast<float>(y) + 0.5f + side * 0.5f;
    BlitObjectSprite(spriteId, left, bottom, side, -side, White, 0.0f, true, true);
}

// Reports false unless the slot's cache has been drawn and still belongs to this object. The id
// check catches a slot that has been reused by another object.
bool WorldRenderer::GetDrawnBounds(const WorldObject& object, float& x0, float& x1, float& y0, float& y1)
{
    const WorldRendererObject* cache = GetRenderCache(object.m_id.m_index);
    if (!cache || !cache->m_drawn || cache->m_objectId != object.m_id)
        return false;
    x0 = cache->m_left;
    x1 = cache->m_right;
    y0 = cache->m_top;
    y1 = cache->m_bottom;
    return true;
}

// Truncation goes toward zero before the margin is applied. For example, left 3.7, right 10.2 and
// width 8 give x0 = 2 and x1 = clamp(11) = 8. A left of -0.5 truncates to 0, becomes -1 and clamps
// to 0.
void WorldRenderer::ClampViewBounds(float left, float right, float top, float bottom, int width, int height,
                                    int& x0, int& x1, int& y0, int& y1)
{
    // One cell of margin on every side, so that what stands just outside
    // the view but reaches into it is still drawn.
    x0 = std::clamp(static_cast<int>(left) - 1, 0, width);
    x1 = std::clamp(static_cast<int>(right) + 1, 0, width);
    y0 = std::clamp(static_cast<int>(top) - 1, 0, height);
    y1 = std::clamp(static_cast<int>(bottom) + 1, 0, height);
}

// Hidden objects never count. The bounds count as touching the view even when they only share an
// edge with it.
bool WorldRenderer::MeetsViewBounds(WorldObject* object, int x0, int x1, int y0, int y1)
{
    float x, y, w, h;
    object->GetBounds(x, y, w, h);
    return !object->m_hidden && x + w >= static_cast<float>(x0) && y + h >= static_cast<float>(y0) &&
           x <= static_cast<float>(x1) && y <= static_cast<float>(y1);
}

// With no world, all four bounds stay 0, so callers get an empty range.
void WorldRenderer::GetViewBounds(int& x0, int& x1, int& y0, int& y1) const
{
    x0 = x1 = y0 = y1 = 0;
    if (!g_app || !g_app->m_world)
        return;
    float left, right, top, bottom;
    g_app->m_interface.GetViewBounds(left, right, top, bottom);
    ClampViewBounds(left, right, top, bottom, g_app->m_world->m_numCellsX, g_app->m_world->m_numCellsY, x0, x1, y0,
                    y1);
}

// "Ordinary" means neither deployment nor utilities, so the overlays and contraband modes count as
// ordinary too. The fog blueprint and the roofs both need visibility and ordinary mode, and
// m_roofs picks exactly one of them.
RenderPassSet WorldRenderer::ChoosePasses(const RenderFrameState& state) const
{
    bool deployment = state.m_mode == Interface::ModeDeployment;
    bool utilities = state.m_mode == Interface::ModeUtilities;
    bool ordinary = !deployment && !utilities;
    bool overlays = state.m_mode == Interface::ModeOverlays;

    RenderPassSet passes;
    passes[PassCellTypes] = true;
    passes[PassCellTypesDebug] = true;
    passes[PassWalls3d] = m_pseudo3d;
    passes[PassCellEdges] = m_softEdges;
    passes[PassSecondLayer] = m_terrainSecondLayer;
    passes[PassUtilityCellTypes] = utilities;
    passes[PassDeploymentBase] = deployment;
    passes[PassRoomColours] = ordinary;
    passes[PassCellDetails] = ordinary && m_terrainDetail;
    passes[PassGroundEffects] = ordinary;
    passes[PassSunShadows] = ordinary && m_sunShadows;
    passes[PassDangerMap] = ordinary && m_danger;
    passes[PassSectors] = ordinary && m_sectors;
    passes[PassSectorControl] = ordinary;
    passes[PassInfluence] = ordinary && m_influence && state.m_enabledMisconduct;
    passes[PassWorkQueue] = true;
    passes[PassElectricity] = m_electricityOverlay;
    passes[PassWaterPipes] = m_waterOverlay && !deployment;
    passes[PassWallShadows] = m_depthShadows && !deployment;
    passes[PassBlueprintsFirst] = true;
    passes[PassObjectives] = true;
    passes[PassWaterLeaks] = !deployment;
    passes[PassEscapeTunnels] = state.m_enabledEscapeTunnels;
    passes[PassFowBlueprint] = state.m_enabledVisibility && ordinary && !m_roofs;
    passes[PassVisibleObjects] = true;
    passes[PassNameplates] = true;
    passes[PassObjectsPreDebug] = true;
    passes[PassObjects] = true;
    passes[PassObjectsDebug] = true;
    passes[PassComplaints] = ordinary && !state.m_campaignRunning;
    passes[PassSpritePositions] = m_debug;
    passes[PassPowerDemand] = true;
    passes[PassWaterDemand] = state.m_enabledWater;
    passes[PassAirEffects] = !utilities;
    passes[PassEntityStats] = true;
    passes[PassSearchJobs] = ordinary;
    passes[PassMisconduct] = m_stats;
    passes[PassNeedProviders] = m_needProviders && state.m_enabledNeeds;
    passes[PassBlueprintsSecond] = true;
    passes[PassRoomRequirements] = ordinary;
    passes[PassDigMap] = m_digMap;
    passes[PassEscapeMap] = m_escapeMap;
    passes[PassOverlays] = overlays;
    passes[PassContraband] = state.m_mode == Interface::ModeContraband;
    passes[PassAllContraband] = m_allContraband;
    passes[PassThreats] = overlays && state.m_overlay == Interface::OverlaySecurity;
    passes[PassRoofs] = state.m_enabledVisibility && ordinary && m_roofs;
    return passes;
}

// With no world, the state keeps its default values.
RenderFrameState WorldRenderer::CurrentFrameState() const
{
    RenderFrameState state;
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world)
        return state;
    state.m_mode = g_app->m_interface.m_mode;
    state.m_overlay = g_app->m_interface.GetOverlay();
    state.m_enabledMisconduct = world->m_enabledMisconduct;
    state.m_enabledEscapeTunnels = world->m_enabledEscapeTunnels;
    state.m_enabledVisibility = world->m_enabledVisibility;
    state.m_enabledWater = world->m_enabledWater;
    state.m_enabledNeeds = world->m_enabledNeeds;
    state.m_campaignRunning = g_app->m_campaign != nullptr;
    return state;
}

// Alpha blending is turned on before any pass runs. Passes that change the blend mode, as
// RenderLakesDebug does, set it back afterwards.
void WorldRenderer::Render()
{
    ProfileObject profile("WorldRenderer");
    if (!g_app || !g_app->m_world)
        return;
    BeginFrame();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    RenderPasses(ChoosePasses(CurrentFrameState()));
}

// Enum order is drawing order: the ground first, then the objects, then the overlays, with the
// roofs last.
void WorldRenderer::RenderPasses(const RenderPassSet& passes)
{
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world)
        return;
    for (int pass = 0; pass < NumRenderPasses; ++pass)
    {
        // The roofs rebuild their geometry while both flags are up, which
        // keeps them current every frame they are drawn.
        if (pass == PassRoofs)
        {
            world->m_cellsChanged = true;
            world->m_wallsChanged = true;
        }
        // Kept true while its pass is skipped, so it never shows stale walls.
        if (pass == PassFowBlueprint && !passes[pass] && world->m_enabledVisibility)
            UpdateFowBlueprint();
        if (!passes[pass])
        {
            // Decals keep up with cells changed while their pass is off.
            if (pass == PassCellDetails)
                UpdateCellDetails();
            continue;
        }
        // The profiler label comes from s_renderPassNames, so that table must follow the enum's
        // order.
        ProfileObject passProfile(s_renderPassNames[pass]);
        switch (pass)
        {
            case PassCellTypes:
                RenderCellTypes();
                break;
            case PassCellTypesDebug:
                RenderCellTypesDebug();
                break;
            case PassCellEdges:
                RenderCellEdges();
                break;
            case PassSecondLayer:
                RenderCellSecondLayer();
                break;
            case PassUtilityCellTypes:
                RenderUtilityCellTypesDebug();
                break;
            case PassVisibleObjects:
                BuildVisibleObjectList();
                break;
            case PassNameplates:
                RenderNameplatesDebug();
                break;
            case PassObjects:
                RenderObjectsQuicker();
                break;
            case PassGroundEffects:
                world->m_effectsSystem->RenderGround();
                break;
            case PassDangerMap:
                world->m_dangerMap->RenderDebug();
                break;
            case PassSectors:
                world->m_sectorSystem->RenderDebug();
                break;
            case PassSectorControl:
                world->m_sectorSystem->RenderControllersDebug();
                break;
            case PassInfluence:
                world->m_influenceSystem->RenderDebug();
                break;
            case PassAirEffects:
                world->m_effectsSystem->RenderAir();
                break;
            case PassEntityStats:
                RenderEntityStatsDebug();
                break;
            case PassMisconduct:
                world->m_misconductSystem->RenderDebug();
                break;
            case PassNeedProviders:
                world->m_entityNeedsLibrary->RenderDebug();
                break;
            case PassContraband:
                world->m_contrabandSystem->RenderDebug();
                break;
            case PassAllContraband:
                world->m_contrabandSystem->RenderAllContrabandDebug();
                break;
            case PassElectricity:
                world->m_powerSystem->RenderDebug();
                break;
            case PassPowerDemand:
                world->m_powerSystem->RenderDemandDebug();
                break;
            case PassWaterPipes:
                world->m_waterSystem->RenderPipesDebug();
                world->m_waterSystem->RenderPipePressuresDebug();
                break;
            case PassObjectives:
                world->m_objectiveSystem->RenderDebug();
                break;
            case PassWaterLeaks:
                world->m_waterSystem->RenderLeaksDebug();
                break;
            case PassWaterDemand:
                world->m_waterSystem->RenderDemandDebug();
                break;
            case PassEscapeTunnels:
                world->m_escapeTunnelManager->RenderDebug();
                break;
            case PassDigMap:
                world->m_escapeTunnelManager->RenderEscapeMap();
                break;
            case PassEscapeMap:
                world->m_escapeMap->RenderDebug();
                break;
            case PassOverlays:
                RenderOverlays();
                break;
            case PassFowBlueprint:
                RenderFowBlueprint();
                break;
            case PassRoofs:
                RenderRoofs();
                break;
            case PassWalls3d:
                RenderWalls3dDebug();
                break;
            case PassDeploymentBase:
                RenderDeploymentDebug();
                break;
            case PassRoomColours:
                RenderRoomColours();
                RenderRoomCaptions();
                break;
            case PassCellDetails:
                RenderCellDetails();
                break;
            case PassSunShadows:
                RenderSunShadowsDebug(1.0f);
                break;
            case PassWallShadows:
                RenderWallShadows();
                RenderWallShadowsDebug2();
                break;
            case PassWorkQueue:
                RenderWorkQueueDebug();
                break;
            case PassObjectsPreDebug:
                RenderObjectsPreDebug();
                break;
            case PassObjectsDebug:
                RenderObjectsDebug();
                break;
            case PassSpritePositions:
                RenderSpritePositionsDebug();
                break;
            case PassRoomRequirements:
                RenderRoomReqsDebug();
                break;
            case PassComplaints:
                RenderPrisonerComplaintsDebug();
                break;
            case PassSearchJobs:
                RenderSearchJobsDebug();
                break;
            case PassThreats:
                RenderThreatsDebug();
                break;
            case PassBlueprintsFirst:
                // The construction system draws twice with different flags: once before the
                // objects and once after them.
                world->m_constructionSystem->DebugRender(true, false);
                break;
            case PassBlueprintsSecond:
                world->m_constructionSystem->DebugRender(false, true);
                break;
            default:
                // Drawn once its own pass exists.
                break;
        }
    }
}

// Draws the layer for the interface's current overlay. The Security overlay's threat labels come
// from their own pass, RenderThreatsDebug.
void WorldRenderer::RenderOverlays()
{
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world)
        return;
    int overlay = g_app->m_interface.GetOverlay();
    if (overlay == Interface::OverlaySecurity)
        world->m_escapeMap->RenderDebug();
    else if (overlay == Interface::OverlayDecay)
        world->m_growthSystem->RenderDebug();
    else if (overlay == Interface::OverlayTerritory)
        world->m_gangSystem->RenderDebug();
    else if (overlay == Interface::OverlayContraband)
        world->m_contrabandSystem->RenderDebug();
}
