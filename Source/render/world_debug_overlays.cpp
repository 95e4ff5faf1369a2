// Markers drawn over the world besides the main passes: job markers and
// ghosts, search icons, room warnings, and objects' own effects with their
// load slots.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "app.h"
#include "debug/slice_clock.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/build_modes.h"
#include "world/material_library.h"
#include "render/vertex_array.h"
#include "world/facilities/water_system.h"
#include "world/grid_navigation_system.h"
#include "world/room.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"

namespace
{

const Colour kJobOutline(255, 255, 255, 130);
const Colour kJobProgress(0, 255, 0, 100);
const Colour kJobFailedFill(255, 0, 0, 100);
const Colour kJobFailedCross(150, 0, 0, 255);
const Colour kJobBlockingFill(100, 100, 255, 43);
const Colour kJobWorkerLine(0, 0, 255, 150);
const Colour kSpriteOutline(255, 255, 255, 150);
const Colour kRoomWarning(255, 255, 255, 200);
// The inset on each side plus the side make 0.05 + 0.9 + 0.05 = 1, so the outline sits evenly
// within its cell.
constexpr float kJobOutlineInset = 0.05f;
constexpr float kJobOutlineSide = 0.9f;
// The alpha of a job's flash at the moment it is created, fading to 0 over one game minute.
constexpr float kFlashAlpha = 128.0f;
const Colour kWallGhost(255, 255, 255, 190);
// An object's ghost pulses between these alphas.
const Colour kObjectGhost(155, 155, 155, 255);
// The alpha is |sin(4t)| * 50 + 70, so it swings between 70 and 120.
constexpr float kGhostPulseRate = 4.0f;
constexpr float kGhostPulseLow = 70.0f;
constexpr float kGhostPulseSwing = 50.0f;
constexpr float kNoTurn = 1e-6f;
// Search icons blink off for the first part of every half second.
constexpr double kSearchBlinkRate = 2.0;
// Fraction(2t) < 0.3 hides the icons for the first 0.15 s of every half second.
constexpr double kSearchBlinkOff = 0.3;
const Colour kSearchIcon(255, 255, 255, 240);
constexpr float kSearchIconSide = 0.6f;
const Colour kSlotMarker(255, 0, 0, 255);
const Colour kSlotFilled(255, 0, 0, 200);
const Colour kSpriteMarker(0, 255, 0, 255);
constexpr float kSlotRadius = 0.2f;
constexpr int kSlotSegments = 10;
constexpr int kSpriteMarkerSegments = 20;
constexpr float kNameSize = 0.25f;

// Modes in which every job shows; elsewhere only object installations do,
// and Planning and Designation show none.
bool ShowsAllJobs(int mode)
{
    return mode == BuildModes::ModeFoundations || mode == BuildModes::ModeConstruction ||
           mode == BuildModes::ModeObjects || mode == BuildModes::ModeUtilities || mode == BuildModes::ModeClone;
}

// Moves, loads, storage, equipment use, escorts and demolitions get no marker of any kind, not
// even in the modes that show all jobs.
bool GetsNoMarker(const WorkQueueItem& job)
{
    switch (job.m_type)
    {
    case WorkQueueItem::TypeMoveObject:
    case WorkQueueItem::TypeLoadObjectInto:
    case WorkQueueItem::TypeStoreObject:
    case WorkQueueItem::TypeOperateEquipment:
    case WorkQueueItem::TypeEscortPrisoner:
        return true;
    default:
        return job.m_type == WorkQueueItem::TypeConstruct && job.m_matType == MaterialLibrary::MaterialDemolish;
    }
}

// floor keeps the result in 0..1 for negative values too. For example, -0.25 gives 0.75.
double Fraction(double value)
{
    return value - std::floor(value);
}

// The cells of one material's wall jobs, to link each ghost to its
// neighbours without searching the queue four times a job.
class WallJobCells
{
public:
    // Gathers every wall construction in one pass over the queue. RenderWorkQueueDebug builds it
    // only on meeting its first wall job.
    explicit WallJobCells(const WorkQueue& queue, int width) : m_width(width)
    {
        for (int i = 0; i < queue.Size(); ++i)
        {
            const WorkQueueItem* job = queue.GetJob(i);
            if (job && IsWallJob(*job))
                m_cells.insert(Key(job->m_matType, job->m_cellX, job->m_cellY));
        }
    }
    static bool IsWallJob(const WorkQueueItem& job)
    {
        return job.m_type == WorkQueueItem::TypeConstruct && (job.m_matType == MaterialLibrary::MaterialConcreteWall ||
                                                              job.m_matType == MaterialLibrary::MaterialBrickWall);
    }
    // The link shape of a wall job among its neighbours of that material.
    int LinkShape(int material, int x, int y) const
    {
        // Asks about the neighbours in the order up, right, down, left.
        return MaterialLibrary::DetermineSpriteLinkType(Has(material, x, y - 1), Has(material, x + 1, y),
                                                        Has(material, x, y + 1), Has(material, x - 1, y));
    }

private:
    bool Has(int material, int x, int y) const
    {
        // The x test is needed because keys run row after row. Without it, (m_width, y) would
        // alias (0, y + 1).
        return x >= 0 && x < m_width && y >= 0 && m_cells.count(Key(material, x, y)) > 0;
    }
    long long Key(int material, int x, int y) const
    {
        // The key packs the cell index and the material. For example, with width 100, the cell (3,
        // 2) and material 5 give (2 * 100 + 3) * NumMaterials + 5. The long long keeps the product
        // from overflowing an int on large grids.
        return (static_cast<long long>(y) * m_width + x) * MaterialLibrary::NumMaterials + material;
    }
    int m_width;
    std::unordered_set<long long> m_cells;
};

}  // namespace

float WorldRenderer::JobFlashAlpha(double timeIndex, float created)
{
    // A job loaded with a creation time ahead of the clock is not new.
    double age = std::max(0.0, timeIndex - created);
    return age < 1.0 ? static_cast<float>((1.0 - age) * kFlashAlpha) : 0.0f;
}

void WorldRenderer::BlitWallGhost(int x, int y, int linkShape, const Colour& colour) const
{
    Image* image = m_tileset.GetImage();
    if (!g_renderer || !image)
        return;
    // The ghost tiles stand beside the concrete wall's tiles in the tileset.
    constexpr int kGhostColumns = 13;
    // Brick jobs also take their ghost from the concrete wall's tiles, chosen by link shape alone.
    const SpriteCoord& wall = MaterialLibrary::GetMaterial(MaterialLibrary::MaterialConcreteWall).m_sprites[linkShape];
    float u, v, uw, vh;
    m_tileset.GetTexCoords(wall.x + kGhostColumns, wall.y, 1, 1, u, v, uw, vh);
    // Given from the cell's bottom edge up, so the ghost stands as the wall would.
    g_renderer->Blit(image, static_cast<float>(x), static_cast<float>(y + 1), 1.0f, -1.0f, colour, 0.0f, u, v, uw,
                     vh, true, false);
}

// Returns false when the object type or sprite id is out of range or the sprite is empty. On
// success, pos holds the centre and right and up hold the sprite's axes.
bool WorldRenderer::LayOutObjectGhost(const WorkQueueItem& job, Sprite& sprite, Vector2& pos, Vector2& right,
                                      Vector2& up) const
{
    int type = job.m_objType;
    if (type <= 0 || type >= WorldObject::NumObjects)
        return false;
    Vector2 facing = job.m_orientation;
    // This form also catches a NaN orientation, which a zero-length test would miss. Both fall
    // back to facing (0, 1).
    if (!(facing.Mag() > 0.0f))
        facing.Set(0.0f, 1.0f);
    int cellX, cellY, w, h;
    MaterialLibrary::GetObjectSpawnRange(type, static_cast<float>(job.m_cellX), static_cast<float>(job.m_cellY), facing,
                                         cellX, cellY, w, h);
    const ObjectTemplate& object = MaterialLibrary::GetObject(type);
    int spriteId = object.m_sprite;
    float angle = 0.0f;
    WaterSystem& water = *g_app->m_world->m_waterSystem;
    // Pipes take their sprite and turn from their links, planned links included, so a ghost shows
    // the shape the pipe will have.
    if (type == WorldObject::TypePipeSmall)
        water.DetermineSmallPipeSprite(job.m_cellX, job.m_cellY, spriteId, angle, true);
    else if (type == WorldObject::TypePipeLarge)
        water.DetermineLargePipeSprite(job.m_cellX, job.m_cellY, spriteId, angle, true);
    if (spriteId < 0 || spriteId >= MaterialLibrary::NumSpriteNames)
        return false;
    sprite = m_objectSprites.GetSprite(spriteId);
    if (sprite.m_w <= 0 || sprite.m_h <= 0)
        return false;
    int spriteW = object.m_width;
    int spriteH = object.m_height;
    m_objectSprites.ApplyRotation(sprite, facing, spriteW, spriteH);
    // The centre of the spawn range. For example, cellX 4 with width 2 gives 5.0.
    pos.Set(static_cast<float>(cellX) + 0.5f * static_cast<float>(w), static_cast<float>(cellY) + 0.5f * static_cast<float>(h));
    m_objectSprites.GetSpritePosition(sprite, facing, spriteW, spriteH, pos, right, up);
    if (std::fabs(angle) >= kNoTurn)
    {
        right.Rotate(angle);
        up.Rotate(angle);
    }
    return true;
}

void WorldRenderer::RenderObjectGhost(const WorkQueueItem& job)
{
    Sprite sprite;
    Vector2 pos, right, up;
    if (!m_objectSprites.GetImage() || !LayOutObjectGhost(job, sprite, pos, right, up))
        return;
    float u, v, uw, vh;
    m_objectSprites.GetTexCoords(sprite, u, v, uw, vh);
    Colour colour = kObjectGhost;
    // |sin(4t)| repeats every quarter pi seconds, so the ghost pulses at about 1.3 beats a second.
    float pulse = std::fabs(std::sin(kGhostPulseRate * static_cast<float>(m_blinkClock->Now())));
    colour.m_a = static_cast<unsigned char>(pulse * kGhostPulseSwing + kGhostPulseLow);

    // A vertex array is made for each ghost and destroyed after drawing. Texturing is switched on
    // only around the draw.
    std::unique_ptr<VertexArray> array(VertexArray::New(false));
    array->SetRenderOptions(VertexArray::kTriangles, false, true, true);
    array->AddSprite(Vector3(pos.x, pos.y, 0.0f), Vector3(right.x, right.y, 0.0f), Vector3(up.x, up.y, 0.0f), 1.0f, u,
                     v, uw, vh, colour);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_objectSprites.GetTextureId()));
    array->Commit();
    array->RenderAll();
    glDisable(GL_TEXTURE_2D);
    array->Destroy();
}

void WorldRenderer::RenderWorkQueueDebug()
{
    ProfileObject profile("RenderWorkQueueDebug");
    World* world = g_app->m_world;
    int mode = g_app->m_interface.m_mode;
    bool allJobs = ShowsAllJobs(mode);
    bool noJobs = mode == BuildModes::ModePlanning || mode == BuildModes::ModeDesignation;
    WorkQueue& queue = *world->m_workQueue;
    std::unique_ptr<WallJobCells> wallJobs;
    for (int i = 0; i < queue.Size(); ++i)
    {
        WorkQueueItem* job = queue.GetJob(i);
        if (!job)
            continue;
        // Every job's flag is cleared before any skip, so a job that gets no marker this frame
        // reads as not rendered.
        job->m_rendered = false;
        bool install = job->m_type == WorkQueueItem::TypeInstallObject;
        // A null renderer skips the drawing only after the flag has been cleared.
        if (noJobs || (!allJobs && !install) || GetsNoMarker(*job) || !g_renderer)
            continue;
        if (WallJobCells::IsWallJob(*job))
        {
            if (!wallJobs)
                wallJobs = std::make_unique<WallJobCells>(queue, world->m_numCellsX);
            BlitWallGhost(job->m_cellX, job->m_cellY, wallJobs->LinkShape(job->m_matType, job->m_cellX, job->m_cellY),
                          kWallGhost);
            job->m_rendered = true;
        }
        if (install)
        {
            RenderObjectGhost(*job);
            job->m_rendered = true;
        }
        float x = static_cast<float>(job->m_cellX);
        float y = static_cast<float>(job->m_cellY);
        float flash = JobFlashAlpha(world->m_timeIndex, job->m_created);
        if (flash > 0.0f)
            g_renderer->RectFill(x, y, 1.0f, 1.0f, Colour(255, 255, 255, static_cast<int>(flash)));
        if (!install)
        {
            g_renderer->Rect(x + kJobOutlineInset, y + kJobOutlineInset, kJobOutlineSide, kJobOutlineSide, kJobOutline,
                             1.0f);
            job->m_rendered = true;
        }
        if (job->m_workTotal > 0.0f && (job->m_inProgress || job->m_workDone > 0.0f))
        {
            // The bar fills from the cell's bottom. For example, 3 of 4 units done gives a bar
            // starting at y + 0.25 and 0.75 high.
            float done = std::clamp(job->m_workDone / job->m_workTotal, 0.0f, 1.0f);
            g_renderer->RectFill(x, y + 1.0f - done, 1.0f, done, kJobProgress);
        }
        // Jobs blocked only for want of materials get no red cross.
        if (job->FailureBlocked() && job->m_failureReason != NoMaterials)
        {
            g_renderer->RectFill(x, y, 1.0f, 1.0f, kJobFailedFill);
            g_renderer->Line(x, y, x + 1.0f, y + 1.0f, kJobFailedCross, 2.0f);
            g_renderer->Line(x + 1.0f, y, x, y + 1.0f, kJobFailedCross, 2.0f);
        }
        // The material is range-checked before IsWall is asked about it.
        if (job->m_type == WorkQueueItem::TypeConstruct && job->m_matType > 0 &&
            job->m_matType < MaterialLibrary::NumMaterials && MaterialLibrary::IsWall(job->m_matType))
            g_renderer->RectFill(x, y, 1.0f, 1.0f, kJobBlockingFill);
        // Links only the markers drawn this frame to their workers, in debug mode.
        if (m_debug && job->m_inProgress && job->m_rendered)
        {
            WorldObject* worker = world->GetObject(queue.LookupWorker(job->m_id));
            if (worker)
                g_renderer->Line(x + 0.5f, y + 0.5f, worker->m_pos.x, worker->m_pos.y, kJobWorkerLine, 1.0f);
        }
    }
}

void WorldRenderer::RenderSearchJobsDebug()
{
    ProfileObject profile("RenderSearchJobsDebug");
    World* world = g_app->m_world;
    const SpriteBank& bank = g_app->m_interface.m_spriteBank;
    const Sprite* icon = bank.LookupSprite("Search");
    // Blinking is checked first, so while the icons are hidden the queue is not walked at all.
    if (!g_renderer || !bank.GetImage() || !icon || Fraction(kSearchBlinkRate * m_blinkClock->Now()) < kSearchBlinkOff)
        return;
    float u, v, uw, vh;
    bank.GetTexCoords(*icon, u, v, uw, vh);
    const WorkQueue& queue = *world->m_workQueue;
    for (int i = 0; i < queue.Size(); ++i)
    {
        const WorkQueueItem* job = queue.GetJob(i);
        const WorldObject* target =
            job && job->m_type == WorkQueueItem::TypeSearchObject ? world->GetObject(job->AssignedObject()) : nullptr;
        if (!target)
            continue;
        // Given from the bottom edge up, so the icon stands upright.
        g_renderer->Blit(bank.GetImage(), target->m_pos.x - 0.2f, target->m_pos.y - 0.1f + kSearchIconSide,
                         kSearchIconSide, -kSearchIconSide, kSearchIcon, 0.0f, u, v, uw, vh, true, false);
    }
}

void WorldRenderer::RenderObjectsPreDebug()
{
    // Runs each valid object's pre-effects, for the pass that draws under the objects.
    ProfileObject profile("RenderObjectsPreDebug");
    World* world = g_app->m_world;
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        if (world->m_objects.ValidIndex(i))
            world->m_objects[i]->RenderPreEffects();
    }
}

void WorldRenderer::RenderSlotMarkers(WorldObject* object)
{
    World* world = g_app->m_world;
    if (!object->m_name.empty())
        g_renderer->TextSimple(object->m_pos.x, object->m_pos.y + 0.5f, White, kNameSize, MakeLString(object->m_name));
    const WorldRendererObject* cache = GetRenderCache(object->m_id.m_index);
    // The cache is indexed by slot index. Matching the whole id keeps a reused index from taking
    // another object's sprite rectangle.
    bool drawn = cache && cache->m_drawn && cache->m_objectId == object->m_id;
    // Capped at MaxLoadSlots, so m_slots is never read past its end.
    int slots = std::min(MaterialLibrary::GetObject(object->m_type).m_numSlots, WorldObject::MaxLoadSlots);
    for (int slot = 0; slot < slots; ++slot)
    {
        Vector2 pos, facing;
        object->GetSlotPosition(slot, pos, facing);
        g_renderer->Circle(pos.x, pos.y, kSlotRadius, kSlotSegments, kSlotMarker, 1.0f);
        Vector2 tip = pos + facing * kSlotRadius;
        g_renderer->Line(pos.x, pos.y, tip.x, tip.y, kSlotMarker, 1.0f);
        if (world->GetObject(object->m_slots[slot]))
            g_renderer->CircleFill(pos.x, pos.y, kSlotRadius, kSlotSegments, kSlotFilled);
        float fx, fy;
        // The marker offsets are fractions of the cached sprite rectangle. For example, fx = 0.5
        // lands midway between left and right.
        if (drawn && m_objectSprites.GetMarkerOffset(cache->m_sprite, slot, fx, fy))
            g_renderer->Circle(cache->m_left + fx * (cache->m_right - cache->m_left),
                               cache->m_top + fy * (cache->m_bottom - cache->m_top), kSlotRadius,
                               kSpriteMarkerSegments, kSpriteMarker, 2.0f);
    }
}

void WorldRenderer::RenderObjectsDebug()
{
    ProfileObject profile("RenderObjectsDebug");
    World* world = g_app->m_world;
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        if (!world->m_objects.ValidIndex(i))
            continue;
        WorldObject* object = world->m_objects[i];
        // Slot markers go down before each object's own effects, so those effects draw over them.
        if (m_debug && g_renderer)
            RenderSlotMarkers(object);
        ProfileObject objectProfile(MaterialLibrary::GetObject(object->m_type).m_name.c_str());
        object->RenderEffects();
    }
    // Over the people's own route lines, the searches under way.
    if (m_navigation)
        world->m_navigationSystem->RenderDebug();
}

void WorldRenderer::RenderSpritePositionsDebug()
{
    if (!g_renderer)
        return;
    for (int i = 0; i < m_objects.Size(); ++i)
    {
        // Skips both invalid indices and empty cache entries.
        if (!m_objects.ValidIndex(i) || !m_objects[i])
            continue;
        const WorldRendererObject* cache = m_objects[i];
        g_renderer->Rect(cache->m_left, cache->m_top, cache->m_right - cache->m_left, cache->m_bottom - cache->m_top,
                         kSpriteOutline, 1.0f);
    }
}

// Each room that fails its requirements gets its warning at the mean of its cells. For example,
// cells (2, 3) and (3, 3) average to (2.5, 3), and the half-cell shift gives (3.0, 3).
std::vector<Vector2> WorldRenderer::RoomWarningCentres()
{
    World* world = g_app->m_world;
    std::vector<Vector2> centres;
    for (int r = 0; r < world->m_rooms.Size(); ++r)
    {
        if (!world->m_rooms.ValidIndex(r))
            continue;
        const Room* room = world->m_rooms[r];
        // A room with no cells has no place to warn at.
        if (!room->m_requirementsFailed || room->m_cells.Size() == 0)
            continue;
        Vector2 sum(0.0f, 0.0f);
        for (int c = 0; c < room->m_cells.Size(); ++c)
            sum += Vector2(static_cast<float>(room->m_cells[c].x), static_cast<float>(room->m_cells[c].y));
        sum *= 1.0f / static_cast<float>(room->m_cells.Size());
        centres.push_back(Vector2(sum.x + 0.5f, sum.y));
    }
    return centres;
}

void WorldRenderer::RenderRoomReqsDebug()
{
    ProfileObject profile("RoomReqsDebug");
    static const int alert = ObjectSpriteId("Alert");
    double now = m_blinkClock->Now();
    Colour colour = kRoomWarning;
    // The warnings show at half alpha for the first half of each second.
    if (Fraction(now) < 0.5)
        colour.m_a /= 2;
    for (const Vector2& centre : RoomWarningCentres())
        BlitObjectSprite(alert, centre.x - 0.5f, centre.y + 0.5f, 1.0f, -1.0f, colour, 0.0f, false, false);
}
