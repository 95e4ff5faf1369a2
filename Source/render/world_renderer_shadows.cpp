#include "render/world_renderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "app.h"
#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "interface/interface.h"
#include "profiler/profiler.h"
#include "render/offscreen_buffer.h"
#include "render/renderer.h"
#include "render/vertex_array.h"
#include "resource/image.h"
#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"

namespace
{

constexpr int kShadowVertexesPerCell = 12;
// Four triangles a cell falling below and right of it, in cells from its
// top left corner: below, below-right, right, below-right again.
const std::array<Vector2, kShadowVertexesPerCell> kShadowCorners = {
    Vector2(0, 1), Vector2(1, 1), Vector2(1, 2), Vector2(1, 1), Vector2(2, 2), Vector2(1, 2),
    Vector2(1, 0), Vector2(2, 1), Vector2(1, 1), Vector2(1, 1), Vector2(2, 1), Vector2(2, 2)};
const Colour kLayerShadow(0, 0, 0, 200);
const Colour kLayerClear(0, 0, 0, 0);
const Colour kDiagonalShadow(0, 0, 0, 150);

// The halo of the depth shadows: dark at the wall, clear at its far edge.
const Colour kHaloDark(10, 5, 5, 150);
const Colour kHaloClear(10, 5, 5, 0);
// Above a wall only its top edge shows, so the halo barely reaches there.
constexpr float kHaloAbove = 0.4f;

// Sun shadows' opacity at the caster and at the far end, at full strength.
constexpr float kSunNearAlpha = 200.0f;
constexpr float kSunFarAlpha = 150.0f;
constexpr float kSunShadowLineWidth = 4.0f;
constexpr float kObjectShadowHalfWidth = 0.25f;
constexpr float kEntityShadowWidening = 1.3f;
constexpr float kEntityShadowDrop = 0.2f;

// The shader-based sun shadows' picture reaches this far past the view, so
// that casters just outside it still shade what is in view.
constexpr float kShadowPictureMargin = 3.0f;
constexpr float kIndoorCasterAlpha = 0.66f;
const Colour kSilhouette(0, 0, 0, 150);
const Colour kShaderShadowTint(255, 255, 255, 150);

bool BlocksSight(World& world, int x, int y)
{
    return world.GetCell(x, y)->GetMaterial()->m_blockVisibility;
}

// Casts sun shadows: what blocks sight, and buildings.
bool CastsSunShadow(World& world, int x, int y)
{
    return BlocksSight(world, x, y) || world.GetCell(x, y)->m_indoor;
}

// Open ground under the sky.
bool ReceivesSunShadow(World& world, int x, int y)
{
    const WorldCell* cell = world.GetCell(x, y);
    return !cell->m_indoor && !cell->GetMaterial()->m_blockMovement;
}

// Which of a wall cell's twelve shadow corners are dark, given which of the
// cells below, right and below-right take a shadow.
std::array<bool, kShadowVertexesPerCell> DarkShadowCorners(bool below, bool right, bool diagonal)
{
    std::array<bool, kShadowVertexesPerCell> dark{};
    dark[0] = dark[1] = below;
    dark[3] = below && diagonal;
    dark[6] = dark[8] = right;
    dark[9] = right && diagonal;
    return dark;
}

// The cell's square, into a quad list begun by the caller.
void CellSquare(int x, int y)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    glVertex2f(fx, fy);
    glVertex2f(fx + 1.0f, fy);
    glVertex2f(fx + 1.0f, fy + 1.0f);
    glVertex2f(fx, fy + 1.0f);
}

void ShadowVertex(float x, float y, const Colour& colour)
{
    glColor4ub(colour.m_r, colour.m_g, colour.m_b, colour.m_a);
    glVertex2f(x, y);
}

void ShadowVertex(const Vector2& at, const Colour& colour)
{
    ShadowVertex(at.x, at.y, colour);
}

// One piece of the depth-shadow halo: drawn when the wall is open on every
// side it names.
struct HaloQuad
{
    int m_open;
    Vector2 m_corners[4];
    bool m_dark[4];
};
enum HaloSide
{
    OpenRight = 1,
    OpenLeft = 2,
    OpenUp = 4,
    OpenDown = 8
};
const HaloQuad kHaloQuads[] = {
    {OpenRight, {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, {true, false, false, true}},
    {OpenLeft, {{0, 0}, {0, 1}, {-1, 1}, {-1, 0}}, {true, true, false, false}},
    {OpenUp, {{0, 0}, {0, -kHaloAbove}, {1, -kHaloAbove}, {1, 0}}, {true, false, false, true}},
    {OpenDown, {{1, 1}, {1, 2}, {0, 2}, {0, 1}}, {true, false, false, true}},
    // The outer corners, as triangles with a doubled first corner.
    {OpenRight | OpenUp, {{1, 0}, {1, 0}, {1, -kHaloAbove}, {2, 0}}, {true, true, false, false}},
    {OpenLeft | OpenUp, {{0, 0}, {0, 0}, {-1, 0}, {0, -kHaloAbove}}, {true, true, false, false}},
    {OpenDown | OpenLeft, {{0, 1}, {0, 1}, {0, 2}, {-1, 1}}, {true, true, false, false}},
    {OpenDown | OpenRight, {{1, 1}, {1, 1}, {2, 1}, {1, 2}}, {true, true, false, false}},
};

// The view bounds with one more cell on every side, reaching past the map's
// edge, where the world answers its outside cell.
void WidenedViewBounds(const WorldRenderer& renderer, int& x0, int& x1, int& y0, int& y1)
{
    renderer.GetViewBounds(x0, x1, y0, y1);
    --x0;
    ++x1;
    --y0;
    ++y1;
}

// An opacity made a byte, then scaled, truncating both times.
int ScaledAlpha(float alpha, float scale)
{
    return static_cast<int>(static_cast<float>(std::clamp(static_cast<int>(alpha), 0, 255)) * scale);
}

// How far along the sun a shadow reaches and how wide across it, for an
// object of that type, in units of the halved sun vector and of half a cell.
void ObjectShadowSize(int type, float& along, float& across)
{
    along = across = 1.0f;
    switch (type)
    {
        case WorldObject::TypeTree:
            along = across = 3.0f;
            break;
        case WorldObject::TypeBox:
        case WorldObject::TypeStack:
        case WorldObject::TypeGarbage:
            along = 0.5f;
            across = 1.5f;
            break;
        case WorldObject::TypeSupplyTruck:
            along = 2.0f;
            across = 12.0f;
            break;
        case WorldObject::TypeLight:
            along = 1.0f;
            across = 0.7f;
            break;
        default:
            break;
    }
    if (WorldObject::IsEntity(type))
        across *= kEntityShadowWidening;
}

}  // namespace

// ---- wall-shadow layer ---------------------------------------------------------------

void WorldRenderer::UpdateWallShadowCell(int x, int y)
{
    World& world = *g_app->m_world;
    const int first = kShadowVertexesPerCell * (x + y * world.m_numCellsX);
    std::array<bool, kShadowVertexesPerCell> dark{};
    if (BlocksSight(world, x, y))
        dark = DarkShadowCorners(!BlocksSight(world, x, y + 1), !BlocksSight(world, x + 1, y),
                                 !BlocksSight(world, x + 1, y + 1));
    for (int i = 0; i < kShadowVertexesPerCell; ++i)
        m_vexWallShadows->SetColour(first + i, dark[i] ? kLayerShadow : kLayerClear);
}

void WorldRenderer::UpdateWallShadows()
{
    World& world = *g_app->m_world;
    if (!m_vexWallShadows)
    {
        const double start = GetHighResTime();
        VertexArray* layer = VertexArray::New(false);
        if (!layer)
            return;
        layer->SetRenderOptions(VertexArray::kTriangles, false, false, true);
        const int numVex = world.m_numCellsX * world.m_numCellsY * kShadowVertexesPerCell;
        layer->EnsureSpace(numVex);
        for (int y = 0; y < world.m_numCellsY; ++y)
        {
            for (int x = 0; x < world.m_numCellsX; ++x)
            {
                for (const Vector2& corner : kShadowCorners)
                    layer->AddVertex(Vector3(static_cast<float>(x) + corner.x, static_cast<float>(y) + corner.y, 0.0f),
                                     g_upVector, 0.0f, 0.0f, kLayerClear);
            }
        }
        AppReleaseAssert(layer->GetNumVertexes() == numVex, "vexShadow->GetNumVertexes() == numVex");
        m_vexWallShadows = layer;
        // A new layer takes every wall now: the flags may be down already.
        for (int y = 0; y < world.m_numCellsY; ++y)
        {
            for (int x = 0; x < world.m_numCellsX; ++x)
                UpdateWallShadowCell(x, y);
        }
        layer->Commit();
        AppDebugOut("WorldRenderer: vexShadow initialised in %dms : %s\n",
                    static_cast<int>((GetHighResTime() - start) * 1000.0), layer->GetDetails().c_str());
        return;
    }
    UpdateCellLayer(m_vexWallShadows, "vexShadow", world.m_cellsChanged,
                    [this](int x, int y) { UpdateWallShadowCell(x, y); });
}

void WorldRenderer::RenderWallShadows()
{
    ProfileObject profile("RenderWallShadows");
    UpdateWallShadows();
    if (!m_vexWallShadows || m_depthShadows)
        return;
    glDisable(GL_TEXTURE_2D);
    DrawRowsInView(m_vexWallShadows, false, kShadowVertexesPerCell);
}

// ---- depth shadows ---------------------------------------------------------------------

void WorldRenderer::RenderWallShadowsDebug2()
{
    ProfileObject profile("RenderWallShadowsDebug2");
    World& world = *g_app->m_world;
    int x0, x1, y0, y1;
    WidenedViewBounds(*this, x0, x1, y0, y1);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    for (int x = x0; x < x1; ++x)
    {
        for (int y = y0; y < y1; ++y)
        {
            if (!BlocksSight(world, x, y))
                continue;
            const int open = (BlocksSight(world, x + 1, y) ? 0 : OpenRight) |
                             (BlocksSight(world, x - 1, y) ? 0 : OpenLeft) |
                             (BlocksSight(world, x, y - 1) ? 0 : OpenUp) | (BlocksSight(world, x, y + 1) ? 0 : OpenDown);
            const Vector2 cell(static_cast<float>(x), static_cast<float>(y));
            for (const HaloQuad& quad : kHaloQuads)
            {
                if ((open & quad.m_open) != quad.m_open)
                    continue;
                for (int i = 0; i < 4; ++i)
                    ShadowVertex(cell + quad.m_corners[i], quad.m_dark[i] ? kHaloDark : kHaloClear);
            }
        }
    }
    glEnd();
}

void WorldRenderer::RenderWallShadowsDebug()
{
    ProfileObject profile("RenderWallShadowsDebug");
    World& world = *g_app->m_world;
    int x0, x1, y0, y1;
    GetViewBounds(x0, x1, y0, y1);
    auto takesShadow = [&world](int x, int y) { return !BlocksSight(world, x, y) && world.GetCell(x, y)->m_indoor; };
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_TRIANGLES);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            if (!BlocksSight(world, x, y))
                continue;
            const auto dark = DarkShadowCorners(takesShadow(x, y + 1), takesShadow(x + 1, y), takesShadow(x + 1, y + 1));
            const Vector2 cell(static_cast<float>(x), static_cast<float>(y));
            for (int i = 0; i < kShadowVertexesPerCell; i += 3)
            {
                if (!dark[i] && !dark[i + 1] && !dark[i + 2])
                    continue;
                for (int corner = i; corner < i + 3; ++corner)
                    ShadowVertex(cell + kShadowCorners[corner], dark[corner] ? kDiagonalShadow : kLayerClear);
            }
        }
    }
    glEnd();
}

// ---- sun shadows -----------------------------------------------------------------------

void WorldRenderer::RenderSunShadowsDebug(float strength)
{
    ProfileObject profile("RenderSunShadowsDebug");
    World& world = *g_app->m_world;
    const bool deployment = g_app->m_interface.m_mode == BuildModes::ModeDeployment;
    int x0, x1, y0, y1;
    WidenedViewBounds(*this, x0, x1, y0, y1);

    // Invisible quads over the casters fill the depth buffer there; the
    // shadows, tested against it, stay off walls and roofs, and each
    // shadowed pixel is darkened once however many shadows overlap on it.
    if (g_renderer)
        g_renderer->ClearScreen(false, true);
    glDisable(GL_TEXTURE_2D);
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    glColor4ub(0, 0, 0, 0);
    glBegin(GL_QUADS);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            if (!CastsSunShadow(world, x, y))
                continue;
            CellSquare(x, y);
        }
    }
    glEnd();
    glDisable(GL_DEPTH_TEST);
    glLineWidth(kSunShadowLineWidth);

    const SunState sun = GetSunState(world.m_timeIndex, deployment);
    if (!sun.m_up)
        return;
    Colour nearColour(0, 0, 0, ScaledAlpha(kSunNearAlpha * strength, sun.m_height));
    Colour farColour(0, 0, 0, ScaledAlpha(kSunFarAlpha * strength, sun.m_height));
    Vector2 s = sun.m_shadow;

    glEnable(GL_DEPTH_TEST);
    glBegin(GL_QUADS);
    for (int x = x0; x < x1; ++x)
    {
        for (int y = y0; y < y1; ++y)
        {
            if (!CastsSunShadow(world, x, y))
                continue;
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            // The faces that look away from the sun, each swept along it.
            auto face = [&](const Vector2& a, const Vector2& b) {
                ShadowVertex(a, nearColour);
                ShadowVertex(a + s, farColour);
                ShadowVertex(b + s, farColour);
                ShadowVertex(b, nearColour);
            };
            if (s.y > 0.0f && ReceivesSunShadow(world, x, y + 1))
                face(Vector2(fx, fy + 1.0f), Vector2(fx + 1.0f, fy + 1.0f));
            if (s.y < 0.0f && ReceivesSunShadow(world, x, y - 1))
                face(Vector2(fx, fy), Vector2(fx + 1.0f, fy));
            if (s.x > 0.0f && ReceivesSunShadow(world, x + 1, y))
                face(Vector2(fx + 1.0f, fy), Vector2(fx + 1.0f, fy + 1.0f));
            if (s.x < 0.0f && ReceivesSunShadow(world, x - 1, y))
                face(Vector2(fx, fy + 1.0f), Vector2(fx, fy));
        }
    }
    glEnd();

    if (!deployment)
    {
        s = s * 0.5f;
        Vector2 w = s;
        w.Rotate(static_cast<float>(M_PI) / 2.0f);
        w.SetLength(kObjectShadowHalfWidth);
        farColour.m_a = 0;
        glBegin(GL_QUADS);
        for (int i = 0; i < world.m_objects.Size(); ++i)
        {
            if (!world.m_objects.ValidIndex(i))
                continue;
            WorldObject* object = world.m_objects[i];
            if (WorldObject::IsUtility(object->m_type) || !MeetsViewBounds(object, x0, x1, y0, y1) ||
                world.GetCell(static_cast<int>(object->m_pos.x), static_cast<int>(object->m_pos.y))->m_indoor)
                continue;
            float along, across;
            ObjectShadowSize(object->m_type, along, across);
            Vector2 p = object->m_pos;
            if (WorldObject::IsEntity(object->m_type))
                p.y += kEntityShadowDrop;
            const Vector2 side = w * across;
            ShadowVertex(p - side, nearColour);
            ShadowVertex(p - side + s * along, farColour);
            ShadowVertex(p + side + s * along, farColour);
            ShadowVertex(p + side, nearColour);
        }
        glEnd();
    }
    glDisable(GL_DEPTH_TEST);
}

void WorldRenderer::RenderSunShadows()
{
    ProfileObject profile("RenderSunShadows");
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world || !g_renderer)
        return;
    const Interface& view = g_app->m_interface;
    // Made once, at the window's size of its first use, and kept.
    static OffscreenBuffer* s_shadowBuffer = nullptr;
    if (!s_shadowBuffer)
    {
        s_shadowBuffer = OffscreenBuffer::New(false);
        if (!s_shadowBuffer)
            return;
        s_shadowBuffer->Create(view.m_screenW, view.m_screenH);
    }
    if (!s_shadowBuffer->IsValid())
        return;

    float left, right, top, bottom;
    view.GetViewBounds(left, right, top, bottom);
    const float wideLeft = left - kShadowPictureMargin;
    const float wideRight = right + kShadowPictureMargin;
    const float wideTop = top - kShadowPictureMargin;
    const float wideBottom = bottom + kShadowPictureMargin;
    const float wideW = wideRight - wideLeft;
    const float wideH = wideBottom - wideTop;

    // The casters in black on white: buildings half dark, walls and
    // silhouettes of the objects as last drawn.
    s_shadowBuffer->PushRender();
    g_renderer->Set2DProjection(wideLeft, wideRight, wideBottom, wideTop);
    g_renderer->RectFill(wideLeft, wideTop, wideW, wideH, White);
    glBegin(GL_QUADS);
    for (int y = static_cast<int>(wideTop); static_cast<float>(y) < wideBottom; ++y)
    {
        for (int x = static_cast<int>(wideLeft); static_cast<float>(x) < wideRight; ++x)
        {
            const bool indoor = world->GetCell(x, y)->m_indoor;
            if (!indoor && !BlocksSight(*world, x, y))
                continue;
            glColor4f(0.0f, 0.0f, 0.0f, indoor ? kIndoorCasterAlpha : 1.0f);
            CellSquare(x, y);
        }
    }
    glEnd();
    Image* atlas = m_objectSprites.GetImage();
    for (int i = 0; atlas && i < world->m_objects.Size(); ++i)
    {
        if (!world->m_objects.ValidIndex(i))
            continue;
        const WorldObject& object = *world->m_objects[i];
        const WorldRendererObject* cache = GetRenderCache(object.m_id.m_index);
        float u, v, uw, vh;
        if (cache && cache->m_drawn && cache->m_objectId == object.m_id &&
            m_objectSprites.GetTexCoords(cache->m_sprite, u, v, uw, vh))
            g_renderer->Blit(atlas, cache->m_left, cache->m_top, cache->m_right - cache->m_left,
                             cache->m_bottom - cache->m_top, kSilhouette, 0.0f, u, v, uw, vh, true, false);
    }
    s_shadowBuffer->PopRender();

    g_renderer->Set2DProjection(left, right, bottom, top);
    ActivateShader_SunShadows(1.0f / static_cast<float>(view.m_screenW), 1.0f / static_cast<float>(view.m_screenH),
                              wideW, wideH, s_shadowBuffer->m_textureId);
    s_shadowBuffer->Blit(wideLeft, wideTop, wideW, wideH, kShaderShadowTint);
    DeActivateShader_SunShadows();
}
