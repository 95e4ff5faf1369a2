// Markers drawn over the world besides the main passes: job markers, room
// warnings, objects' own effects, the deployment view and the tilted walls.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app.h"
#include "debug/slice_clock.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/security/patrol_system.h"
#include "world/security/sector_system.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"

namespace
{

const Colour kDeploymentGround(200, 200, 200, 255);
const Colour kJobOutline(255, 255, 255, 130);
const Colour kJobProgress(0, 255, 0, 100);
const Colour kJobFailedFill(255, 0, 0, 100);
const Colour kJobFailedCross(150, 0, 0, 255);
const Colour kJobBlockingFill(100, 100, 255, 43);
const Colour kJobWorkerLine(0, 0, 255, 150);
const Colour kSpriteOutline(255, 255, 255, 150);
const Colour kRoomWarning(255, 255, 255, 200);
constexpr float kJobOutlineInset = 0.05f;
constexpr float kJobOutlineSide = 0.9f;
constexpr float kFlashAlpha = 128.0f;
// The tilted wall's top face slides up to this far across its cell.
constexpr float kWallTilt = 0.6f;
constexpr float kWallTop = 0.4f;

// Modes in which every job shows; elsewhere only object installations do,
// and Planning and Designation show none.
bool ShowsAllJobs(int mode)
{
    return mode == BuildModes::ModeFoundations || mode == BuildModes::ModeConstruction ||
           mode == BuildModes::ModeObjects || mode == BuildModes::ModeUtilities || mode == BuildModes::ModeClone;
}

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

}  // namespace

float WorldRenderer::JobFlashAlpha(double timeIndex, float created)
{
    // A job loaded with a creation time ahead of the clock is not new.
    double age = std::max(0.0, timeIndex - created);
    return age < 1.0 ? static_cast<float>((1.0 - age) * kFlashAlpha) : 0.0f;
}

void WorldRenderer::RenderWalls3dDebug()
{
    World* world = g_app->m_world;
    int vx0, vx1, vy0, vy1;
    GetViewBounds(vx0, vx1, vy0, vy1);
    // An empty view has no place in it to tilt towards.
    if (vx1 <= vx0 || vy1 <= vy0 || !m_tileset.Loaded())
        return;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    BindTileset(GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST);
    glBegin(GL_QUADS);
    for (int y = 0; y < world->m_numCellsY; ++y)
    {
        for (int x = 0; x < world->m_numCellsX; ++x)
        {
            WorldCell* cell = world->GetCell(x, y);
            if (!MaterialLibrary::IsWall(cell->m_material))
                continue;
            float fx = static_cast<float>(x);
            float fy = static_cast<float>(y);
            float xa = fx + kWallTilt * static_cast<float>(x - vx0) / static_cast<float>(vx1 - vx0);
            float ya = fy + kWallTilt * static_cast<float>(y - vy0) / static_cast<float>(vy1 - vy0);
            const float xs[4] = {fx, xa, xa + kWallTop, fx + 1.0f};
            const float ys[4] = {fy, ya, ya + kWallTop, fy + 1.0f};
            float u, v, uw, vh;
            m_tileset.GetTexCoords(cell->m_spriteVariantX, cell->m_spriteVariantY, 1, 1, u, v, uw, vh);
            const float us[4] = {u, u + 0.333f * uw, u + 0.66f * uw, u + uw};
            const float vs[4] = {v, v + 0.333f * vh, v + 0.66f * vh, v + vh};
            for (int row = 0; row < 3; ++row)
            {
                for (int column = 0; column < 3; ++column)
                {
                    const int corners[4][2] = {{column, row}, {column + 1, row}, {column + 1, row + 1}, {column, row + 1}};
                    for (const auto& corner : corners)
                    {
                        glTexCoord2f(us[corner[0]], vs[corner[1]]);
                        glVertex2f(xs[corner[0]], ys[corner[1]]);
                    }
                }
            }
        }
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void WorldRenderer::RenderDeploymentDebug()
{
    World* world = g_app->m_world;
    if (g_renderer)
        g_renderer->RectFill(0.0f, 0.0f, static_cast<float>(world->m_numCellsX),
                             static_cast<float>(world->m_numCellsY), kDeploymentGround);
    world->m_sectorSystem->RenderDeploymentDebug();
    world->m_sectorSystem->RenderControllersDebug();
    world->m_sectorSystem->RenderIsolatedRegionsDebug();
    RenderRoomCaptions();
    int tool = g_app->m_interface.m_tool;
    if (tool == BuildModes::DeploymentPatrols || tool == BuildModes::DeploymentDogPatrols)
        world->m_patrolSystem->RenderDebug(1.0f);
}

void WorldRenderer::RenderWorkQueueDebug()
{
    ProfileObject profile("RenderWorkQueueDebug");
    World* world = g_app->m_world;
    int mode = g_app->m_interface.m_mode;
    bool allJobs = ShowsAllJobs(mode);
    bool noJobs = mode == BuildModes::ModePlanning || mode == BuildModes::ModeDesignation;
    WorkQueue& queue = *world->m_workQueue;
    for (int i = 0; i < queue.Size(); ++i)
    {
        WorkQueueItem* job = queue.GetJob(i);
        if (!job)
            continue;
        job->m_rendered = false;
        bool install = job->m_type == WorkQueueItem::TypeInstallObject;
        if (noJobs || (!allJobs && !install) || GetsNoMarker(*job) || !g_renderer)
            continue;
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
        else
        {
            // The pulsing ghost of the object comes with the object pictures.
            job->m_rendered = true;
        }
        if (job->m_workTotal > 0.0f && (job->m_inProgress || job->m_workDone > 0.0f))
        {
            float done = std::clamp(job->m_workDone / job->m_workTotal, 0.0f, 1.0f);
            g_renderer->RectFill(x, y + 1.0f - done, 1.0f, done, kJobProgress);
        }
        if (job->FailureBlocked() && job->m_failureReason != NoMaterials)
        {
            g_renderer->RectFill(x, y, 1.0f, 1.0f, kJobFailedFill);
            g_renderer->Line(x, y, x + 1.0f, y + 1.0f, kJobFailedCross, 2.0f);
            g_renderer->Line(x + 1.0f, y, x, y + 1.0f, kJobFailedCross, 2.0f);
        }
        if (job->m_type == WorkQueueItem::TypeConstruct && job->m_matType > 0 &&
            job->m_matType < MaterialLibrary::NumMaterials && MaterialLibrary::IsWall(job->m_matType))
            g_renderer->RectFill(x, y, 1.0f, 1.0f, kJobBlockingFill);
        if (m_debug && job->m_inProgress && job->m_rendered)
        {
            WorldObject* worker = world->GetObject(queue.LookupWorker(job->m_id));
            if (worker)
                g_renderer->Line(x + 0.5f, y + 0.5f, worker->m_pos.x, worker->m_pos.y, kJobWorkerLine, 1.0f);
        }
    }
}

void WorldRenderer::RenderObjectsPreDebug()
{
    ProfileObject profile("RenderObjectsPreDebug");
    World* world = g_app->m_world;
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        if (world->m_objects.ValidIndex(i))
            world->m_objects[i]->RenderPreEffects();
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
        if (m_debug && g_renderer && !object->m_name.empty())
            g_renderer->TextSimple(object->m_pos.x, object->m_pos.y + 0.5f, White, 0.25f, MakeLString(object->m_name));
        ProfileObject objectProfile(MaterialLibrary::GetObject(object->m_type).m_name.c_str());
        object->RenderEffects();
    }
}

void WorldRenderer::RenderSpritePositionsDebug()
{
    if (!g_renderer)
        return;
    for (int i = 0; i < m_objects.Size(); ++i)
    {
        if (!m_objects.ValidIndex(i) || !m_objects[i])
            continue;
        const WorldRendererObject* cache = m_objects[i];
        g_renderer->Rect(cache->m_left, cache->m_top, cache->m_right - cache->m_left, cache->m_bottom - cache->m_top,
                         kSpriteOutline, 1.0f);
    }
}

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
    if (now - std::floor(now) < 0.5)
        colour.m_a /= 2;
    for (const Vector2& centre : RoomWarningCentres())
        BlitObjectSprite(alert, centre.x - 0.5f, centre.y - 0.5f, 1.0f, 1.0f, colour, 0.0f, false, false);
}
