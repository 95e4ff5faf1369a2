// The ground passes: the tile of every cell, the soft edges that smear
// natural ground over its neighbours, and the large second layer over some
// materials. Each keeps its geometry between frames and changes only the
// cells the world reports changed.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app.h"
#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/vertex_array.h"
#include "render/world_renderer.h"
#include "world/facilities/light_map.h"
#include "world/material_library.h"
#include "world/world.h"
#include "world/world_cell.h"

namespace
{

// Two triangles per cell in row-major order: cell (x, y) starts at vertex 6 * (x + y * width) in
// every per-cell layer here and in the detail layer.
constexpr int kVertexesPerCell = 6;
// Both soft materials meet: each smears half over the other.
constexpr unsigned char kSoftOnSoftAlpha = 127;
// A strip over a neighbour that casts no soft edge of its own is fully opaque at the border.
constexpr unsigned char kSoftOnHardAlpha = 255;
// Applied through glColor in RenderCellSecondLayer, so the second layer blends at 30 percent over
// the ground.
constexpr float kSecondLayerAlpha = 0.3f;
// An edge strip shows at most its own tile, or it would show the next tile
// of the tileset.
constexpr float kMaxEdgeReach = 1.0f;

// Colours for RenderUtilityCellTypesDebug, where the ground colour fills the whole world and the
// other colours override it cell by cell.
const Colour kUtilityGround(55, 55, 55, 255);
const Colour kUtilityWater(0, 0, 20, 255);
const Colour kUtilityPerimeter(40, 40, 40, 255);
const Colour kUtilityBlocking(80, 80, 80, 255);
const Colour kUtilityIndoor(40, 40, 40, 255);
const Colour kUtilityOutline(0, 0, 0, 20);
const Colour kObstructionOutline(255, 50, 50, 200);
// Outlines start at the cell's corner and are 0.9 wide, so the outlines of neighbouring cells do
// not touch.
constexpr float kObstructionSide = 0.9f;

void LogPendingGLError(const char* pass)
{
    // glGetError returns and clears one recorded error, so each call logs at most one error per
    // pass.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        AppDebugOut("(WorldRenderer::%s GL ERROR 0x%x\n", pass, error);
}

void SetVertex(VertexArray* layer, int i, float x, float y, float u, float v, const Colour& colour)
{
    layer->SetVertex(i, Vector3(x, y, 0.0f), g_upVector, u, v, colour);
}

// A strip's alpha at the border: half when both sides are soft.
unsigned char EdgeAlpha(int neighbourSoftEdged)
{
    // SoftEdged values: 1 or more casts and accepts soft edges, 0 only accepts them, and below 0
    // refuses them. ForEachEdgeStrip and the corner check skip refusing cells, so only values of 0
    // or more arrive here.
    return neighbourSoftEdged >= 1 ? kSoftOnSoftAlpha : kSoftOnHardAlpha;
}

struct TileRect
{
    float u, v, uw, vh;
};

enum EdgeSide
{
    EdgeLeft,
    EdgeRight,
    EdgeAbove,
    EdgeBelow,
    NumEdgeSides
};
// Offsets are indexed by EdgeSide, so the enumerators and these arrays must stay in the same
// order. Above means y - 1.
constexpr int kSideDx[NumEdgeSides] = {-1, 1, 0, 0};
constexpr int kSideDy[NumEdgeSides] = {0, 0, -1, 1};

// A soft edge from one border of a cell a reach into its neighbour: opaque
// along the border, clear at the far side. The texture continues as if the
// tile repeated, so a left strip shows the tile's right-hand part.
struct EdgeStrip
{
    Vector2 Far(int i) const { return m_border[i] + m_reach; }
    Vector2 FarTex(int i) const { return m_borderTex[i] + m_texReach; }

    Vector2 m_border[2];
    Vector2 m_borderTex[2];
    Vector2 m_reach;
    Vector2 m_texReach;
};

// Example, the left strip of cell (5, 2) with reach 0.4: the border points are (5, 3) and (5, 2)
// and the far points lie at x 4.6. The border takes the tile's right edge u + uw and the far side
// u + 0.6 * uw. Border point 0 is at y + 1 for side strips and at x for top and bottom strips.
EdgeStrip MakeEdgeStrip(EdgeSide side, float x, float y, const TileRect& tile, float reach)
{
    EdgeStrip strip;
    if (side == EdgeLeft || side == EdgeRight)
    {
        bool left = side == EdgeLeft;
        float xb = left ? x : x + 1.0f;
        float uB = left ? tile.u + tile.uw : tile.u;
        float d = left ? -reach : reach;
        strip.m_border[0].Set(xb, y + 1.0f);
        strip.m_borderTex[0].Set(uB, tile.v + tile.vh);
        strip.m_border[1].Set(xb, y);
        strip.m_borderTex[1].Set(uB, tile.v);
        strip.m_reach.Set(d, 0.0f);
        strip.m_texReach.Set(d * tile.uw, 0.0f);
    }
    else
    {
        bool above = side == EdgeAbove;
        float yb = above ? y : y + 1.0f;
        float vB = above ? tile.v + tile.vh : tile.v;
        float d = above ? -reach : reach;
        strip.m_border[0].Set(x, yb);
        strip.m_borderTex[0].Set(tile.u, vB);
        strip.m_border[1].Set(x + 1.0f, yb);
        strip.m_borderTex[1].Set(tile.u + tile.uw, vB);
        strip.m_reach.Set(0.0f, d);
        strip.m_texReach.Set(0.0f, d * tile.vh);
    }
    return strip;
}

// The soft-edged cell's tile and the strips its neighbours take from it:
// emit(side, strip, neighbour's SoftEdged) for each, left, right, above,
// below. Returns false, emitting nothing, for a cell that is not soft.
template <class Emit>
bool ForEachEdgeStrip(World& world, const SpriteBank& tileset, int x, int y, float reach, TileRect& tile, Emit emit)
{
    // The tile is left unset when false is returned; callers use it only after true.
    WorldCell* cell = world.GetCell(x, y);
    if (cell->GetMaterial()->m_softEdged <= 0)
        return false;
    tileset.GetTexCoords(cell->m_spriteVariantX, cell->m_spriteVariantY, 1, 1, tile.u, tile.v, tile.uw, tile.vh);
    for (int side = 0; side < NumEdgeSides; ++side)
    {
        int nx = x + kSideDx[side];
        int ny = y + kSideDy[side];
        if (!world.ValidCell(nx, ny))
            continue;
        WorldCell* other = world.GetCell(nx, ny);
        int otherSoftEdged = other->GetMaterial()->m_softEdged;
        // No strip is drawn between cells of the same material, nor onto a neighbour that refuses
        // edges. Two soft cells of different materials each emit a strip onto the other.
        if (other->m_material == cell->m_material || otherSoftEdged < 0)
            continue;
        emit(static_cast<EdgeSide>(side),
             MakeEdgeStrip(static_cast<EdgeSide>(side), static_cast<float>(x), static_cast<float>(y), tile, reach),
             otherSoftEdged);
    }
    return true;
}

}  // namespace

// Enables texturing as a side effect, so each pass here disables GL_TEXTURE_2D again after
// drawing. Clamping stops sampling at the tileset's border from wrapping round to the opposite
// side.
void WorldRenderer::BindTileset(int minFilter, int magFilter) const
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_tileset.GetTextureId()));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}

VertexArray* WorldRenderer::BuildCellLayer(const char* name, bool blank)
{
    // Called by UpdateCellLayer when a layer does not exist yet. A blank layer gets six
    // transparent vertexes at the origin per cell, to be overwritten cell by cell. Otherwise each
    // cell gets a white unit quad whose texture coordinates TextureCell fills in later. Returns
    // null if the array cannot be created.
    World* world = g_app->m_world;
    double start = GetHighResTime();
    VertexArray* layer = VertexArray::New(false);
    if (!layer)
        return nullptr;
    // A blank layer is filled with decals that carry their own colours.
    layer->SetRenderOptions(VertexArray::kTriangles, true, true, blank);
    int width = world->m_numCellsX;
    int height = world->m_numCellsY;
    // A 100 by 100 world needs 60,000 vertexes. The assert below checks that every cell added
    // exactly six.
    int numVex = width * height * kVertexesPerCell;
    layer->EnsureSpace(numVex);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            if (blank)
            {
                for (int i = 0; i < kVertexesPerCell; ++i)
                    layer->AddVertex(Vector3(0.0f, 0.0f, 0.0f), g_upVector, 0.0f, 0.0f, Colour(0, 0, 0, 0));
                continue;
            }
            float fx = static_cast<float>(x);
            float fy = static_cast<float>(y);
            // The vertex order is (x, y), (x+1, y), (x, y+1), then (x+1, y), (x+1, y+1), (x, y+1);
            // TextureCell assumes exactly this order.
            layer->AddVertex(Vector3(fx, fy, 0.0f), g_upVector, 0.0f, 0.0f, White);
            layer->AddVertex(Vector3(fx + 1.0f, fy, 0.0f), g_upVector, 0.0f, 0.0f, White);
            layer->AddVertex(Vector3(fx, fy + 1.0f, 0.0f), g_upVector, 0.0f, 0.0f, White);
            layer->AddVertex(Vector3(fx + 1.0f, fy, 0.0f), g_upVector, 0.0f, 0.0f, White);
            layer->AddVertex(Vector3(fx + 1.0f, fy + 1.0f, 0.0f), g_upVector, 0.0f, 0.0f, White);
            layer->AddVertex(Vector3(fx, fy + 1.0f, 0.0f), g_upVector, 0.0f, 0.0f, White);
        }
    }
    AppReleaseAssert(layer->GetNumVertexes() == numVex, "%s->GetNumVertexes() == numVex", name);
    layer->Commit();
    AppDebugOut("WorldRenderer: %s initialised in %dms : %s\n", name,
                static_cast<int>((GetHighResTime() - start) * 1000.0), layer->GetDetails().c_str());
    return layer;
}

void WorldRenderer::TextureCell(VertexArray* layer, int x, int y, int tileX, int tileY)
{
    float u, v, uw, vh;
    // Only texture coordinates change; positions and colours stay as BuildCellLayer set them.
    // Vertex k here therefore gets the coordinates of corner k of that layout.
    m_tileset.GetTexCoords(tileX, tileY, 1, 1, u, v, uw, vh);
    int first = kVertexesPerCell * (x + y * g_app->m_world->m_numCellsX);
    layer->SetTexCoords(first + 0, u, v);
    layer->SetTexCoords(first + 1, u + uw, v);
    layer->SetTexCoords(first + 2, u, v + vh);
    layer->SetTexCoords(first + 3, u + uw, v);
    layer->SetTexCoords(first + 4, u + uw, v + vh);
    layer->SetTexCoords(first + 5, u, v + vh);
}

void WorldRenderer::DrawRowsInView(VertexArray* layer, bool allRows, int vertexesPerCell)
{
    // Each row's cells are contiguous, so each visible row is one range. Example: with view
    // columns 10 to 29 in a world 200 cells wide, row 5 starts at 6 * (10 + 1000) = 6060 and
    // covers 120 vertexes. allRows widens the rows to the whole world but keeps the view's
    // columns.
    World* world = g_app->m_world;
    int x0, x1, y0, y1;
    GetViewBounds(x0, x1, y0, y1);
    if (allRows)
    {
        y0 = 0;
        y1 = world->m_numCellsY;
    }
    if (x1 <= x0)
        return;
    layer->BeginRender();
    for (int y = y0; y < y1; ++y)
        layer->RenderRange(vertexesPerCell * (x0 + y * world->m_numCellsX), vertexesPerCell * (x1 - x0));
    layer->EndRender();
}

// ---- cell types ----------------------------------------------------------------------

void WorldRenderer::UpdateCellLayer(VertexArray*& layer, const char* name, bool worldChanged,
                                    const std::function<void(int, int)>& updateCell, bool blank)
{
    // Builds the layer on first use. If creation fails the pointer stays null and the next call
    // tries again. After that, only when worldChanged is set, it updates the cells IsScratched
    // reports and commits the whole array once.
    World* world = g_app->m_world;
    bool built = false;
    if (!layer)
    {
        layer = BuildCellLayer(name, blank);
        if (!layer)
            return;
        built = true;
    }
    // A new layer holds nothing yet: every cell is set now, whether or not
    // the world still reports it changed.
    if (!built && !worldChanged)
        return;
    ProfileObject profile("UpdateScratchedCells");
    for (int y = 0; y < world->m_numCellsY; ++y)
    {
        for (int x = 0; x < world->m_numCellsX; ++x)
        {
            if (built || world->IsScratched(x, y))
                updateCell(x, y);
        }
    }
    layer->Commit();
}

void WorldRenderer::UpdateCellTypes()
{
    // For each changed cell, ChooseMaterialSprite runs first with the renderer's m_tileRandom. The
    // cell is then textured from the sprite variant it holds afterwards, the same variant the edge
    // strips read.
    UpdateCellLayer(m_vexCells, "vexCellTypes", g_app->m_world->m_materialsChanged, [this](int x, int y) {
        MaterialLibrary::ChooseMaterialSprite(x, y, m_tileRandom);
        WorldCell* cell = g_app->m_world->GetCell(x, y);
        TextureCell(m_vexCells, x, y, cell->m_spriteVariantX, cell->m_spriteVariantY);
        ++m_frameStats.m_cellsRetextured;
    });
}

void WorldRenderer::RenderCellTypes()
{
    ProfileObject profile("RenderCellTypes");
    UpdateCellTypes();
    if (!m_vexCells)
        return;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    BindTileset(GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST);
    LogPendingGLError("RenderCellTypes");
    ActivateShader_Lightmap(false, 1.0f);
    // With m_pseudo3d set, every row is drawn, still limited to the view's columns.
    DrawRowsInView(m_vexCells, m_pseudo3d);
    glDisable(GL_TEXTURE_2D);
    DeActivateShader_Lightmap();
}

void WorldRenderer::RenderCellTypesDebug()
{
    ProfileObject profile("RenderCellTypesDebug");
    // Draws only when m_obstructionGrid is set and a renderer exists. Each valid object slot draws
    // the same outline again, so a cell with three objects is outlined three times.
    if (!m_obstructionGrid || !g_renderer)
        return;
    World* world = g_app->m_world;
    int x0, x1, y0, y1;
    GetViewBounds(x0, x1, y0, y1);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const DArray<ObjectId>& objects = world->GetCell(x, y)->m_objects;
            for (int i = 0; i < objects.Size(); ++i)
            {
                if (objects.ValidIndex(i))
                    g_renderer->Rect(static_cast<float>(x), static_cast<float>(y), kObstructionSide,
                                     kObstructionSide, kObstructionOutline, 1.0f);
            }
        }
    }
}

void WorldRenderer::RenderUtilityCellTypesDebug()
{
    ProfileObject profile("RenderUtilityCellTypesDebug");
    if (!g_renderer)
        return;
    World* world = g_app->m_world;
    // The whole world is first filled with the ground colour. Cells in view then take the first
    // matching fill in the order water, perimeter wall, movement blocking, indoor, so a blocking
    // water cell shows as water. Every cell in view also gets a faint outline.
    g_renderer->RectFill(0.0f, 0.0f, static_cast<float>(world->m_numCellsX), static_cast<float>(world->m_numCellsY),
                         kUtilityGround);
    int x0, x1, y0, y1;
    GetViewBounds(x0, x1, y0, y1);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            WorldCell* cell = world->GetCell(x, y);
            const Colour* fill = nullptr;
            if (cell->m_material == MaterialLibrary::MaterialWater)
                fill = &kUtilityWater;
            else if (cell->m_material == MaterialLibrary::MaterialPerimeterWall)
                fill = &kUtilityPerimeter;
            else if (cell->GetMaterial()->m_blockMovement)
                fill = &kUtilityBlocking;
            else if (cell->m_indoor)
                fill = &kUtilityIndoor;
            float fx = static_cast<float>(x);
            float fy = static_cast<float>(y);
            if (fill)
                g_renderer->RectFill(fx, fy, 1.0f, 1.0f, *fill);
            g_renderer->Rect(fx, fy, 1.0f, 1.0f, kUtilityOutline, 1.0f);
        }
    }
}

// ---- second layer ----------------------------------------------------------------------

void WorldRenderer::UpdateSecondLayerCell(int x, int y)
{
    World* world = g_app->m_world;
    const MaterialTemplate* material = world->GetCell(x, y)->GetMaterial();
    int first = kVertexesPerCell * (x + y * world->m_numCellsX);
    // Only materials with an overlay scale, the RandomArea sprite type and at least two sprite
    // entries get a second layer. Entry 0 is the area's first tile and entry 1 its size in tiles.
    // Any other cell is cleared, which also removes an overlay left by a previous material.
    if (material->m_spriteOverlayScale == 0 || material->m_spriteType != SpriteTemplate::RandomArea ||
        material->m_numSprites < 2)
    {
        for (int i = 0; i < kVertexesPerCell; ++i)
            m_vexCellSecondLayer->ClearVertex(first + i);
        return;
    }
    // The whole area magnified s times; each cell shows its own window of
    // it. Data that asks for less than one cell of area or a scale below 1
    // would shrink the window to nothing and divide by zero.
    int areaW = std::max(1, material->m_sprites[1].x);
    int areaH = std::max(1, material->m_sprites[1].y);
    float scale = static_cast<float>(std::max(1, material->m_spriteOverlayScale));
    float u, v, uw, vh;
    m_tileset.GetTexCoords(material->m_sprites[0].x, material->m_sprites[0].y, areaW, areaH, u, v, uw, vh);
    // c is one cell's window in texture units: an area 4 tiles wide at scale 2 gives c = uw / 8,
    // half a tile. The window slides by c per cell and fmod wraps it before it leaves the area.
    // With uw = 8c the span is 7c, so cell x = 7 starts back at u.
    float c = uw / static_cast<float>(areaW) / scale;
    float spanX = uw - c;
    // The magnitude of vh is used because the window steps downward from v as y grows. The window
    // is c tall, the same as its width in texture units.
    float spanY = std::fabs(vh) - c;
    float a = u + (spanX > 0.0f ? std::fmod(c * static_cast<float>(x), spanX) : 0.0f);
    float b = v - (spanY > 0.0f ? std::fmod(c * static_cast<float>(y), spanY) : 0.0f);
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    // Positions are rewritten along with the texture coordinates, so this layer does not rely on
    // BuildCellLayer's corner order.
    SetVertex(m_vexCellSecondLayer, first + 0, fx, fy, a, b, White);
    SetVertex(m_vexCellSecondLayer, first + 1, fx + 1.0f, fy, a + c, b, White);
    SetVertex(m_vexCellSecondLayer, first + 2, fx + 1.0f, fy + 1.0f, a + c, b - c, White);
    SetVertex(m_vexCellSecondLayer, first + 3, fx + 1.0f, fy + 1.0f, a + c, b - c, White);
    SetVertex(m_vexCellSecondLayer, first + 4, fx, fy + 1.0f, a, b - c, White);
    SetVertex(m_vexCellSecondLayer, first + 5, fx, fy, a, b, White);
}

void WorldRenderer::UpdateCellSecondLayer()
{
    UpdateCellLayer(m_vexCellSecondLayer, "vexCell2ndLayer", g_app->m_world->m_materialsChanged,
                    [this](int x, int y) { UpdateSecondLayerCell(x, y); });
}

void WorldRenderer::RenderCellSecondLayer()
{
    ProfileObject profile("RenderCell2ndLayer");
    UpdateCellSecondLayer();
    if (!m_vexCellSecondLayer)
        return;
    glColor4f(1.0f, 1.0f, 1.0f, kSecondLayerAlpha);
    // Plain nearest filtering: unlike the other ground passes, this layer samples no mipmap level.
    BindTileset(GL_NEAREST, GL_NEAREST);
    ActivateShader_Lightmap(false, 1.0f);
    DrawRowsInView(m_vexCellSecondLayer, false);
    glDisable(GL_TEXTURE_2D);
    DeActivateShader_Lightmap();
}

// ---- soft edges --------------------------------------------------------------------------

void WorldRenderer::AddCellEdges(int x, int y)
{
    World* world = g_app->m_world;
    WorldCell* cell = world->GetCell(x, y);
    float noise = world->m_lightMap->GetValue(x, y).m_noise;
    float wear = 1.0f - cell->m_condition / 100.0f;
    // Reach grows with noise and wear. Noise 0.5 at condition 50 gives (0.2 + 0.4) * 1.5 = 0.9,
    // noise -1 gives 0, and the clamp stops it at one cell. Wear is not clamped here, unlike in
    // the detail layer.
    float e = std::clamp((noise * 0.4f + 0.4f) * (1.0f + wear), 0.0f, kMaxEdgeReach);

    auto add = [&](float px, float py, float tu, float tv, unsigned char alpha) {
        m_vexCellEdges->AddVertex(Vector3(px, py, 0.0f), g_upVector, tu, tv, Colour(255, 255, 255, alpha));
    };
    auto addAt = [&](const Vector2& p, const Vector2& t, unsigned char alpha) { add(p.x, p.y, t.x, t.y, alpha); };
    bool added[NumEdgeSides] = {};
    // Six vertexes form the triangles border0-border1-far1 and far1-far0-border0, opaque at the
    // border and clear at the far side. The side is recorded so that corners are filled only
    // between two strips.
    auto addStrip = [&](EdgeSide side, const EdgeStrip& strip, int neighbourSoftEdged) {
        unsigned char alpha = EdgeAlpha(neighbourSoftEdged);
        addAt(strip.m_border[0], strip.m_borderTex[0], alpha);
        addAt(strip.m_border[1], strip.m_borderTex[1], alpha);
        addAt(strip.Far(1), strip.FarTex(1), 0);
        addAt(strip.Far(1), strip.FarTex(1), 0);
        addAt(strip.Far(0), strip.FarTex(0), 0);
        addAt(strip.m_border[0], strip.m_borderTex[0], alpha);
        added[side] = true;
    };
    TileRect tile{};
    if (!ForEachEdgeStrip(*world, m_tileset, x, y, e, tile, addStrip))
        return;

    // Corners fill the gap between two strips; the diagonal cell only has to
    // accept edges at all.
    unsigned char alpha = 0;
    // Sets alpha as a side effect. It is only called when both strips beside the corner exist, so
    // both neighbours, and therefore the diagonal cell, are inside the world.
    auto corner = [&](int dx, int dy) {
        const MaterialTemplate* diagonal = world->GetCell(x + dx, y + dy)->GetMaterial();
        if (diagonal->m_softEdged < 0)
            return false;
        alpha = EdgeAlpha(diagonal->m_softEdged);
        return true;
    };
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    float u = tile.u, v = tile.v, uw = tile.uw, vh = tile.vh;
    // Each corner is one triangle from the shared cell corner out e along both sides. It is opaque
    // at the corner and clear at the two outer points, and fills the gap between the two strips. A
    // cell adds at most 4 * 6 + 4 * 3 = 36 vertexes.
    if (added[EdgeRight])
    {
        if (added[EdgeAbove] && corner(1, -1))
        {
            add(fx + 1, fy, u + uw, v + vh, alpha);
            add(fx + 1, fy - e, u + uw, v + vh - e * vh, 0);
            add(fx + 1 + e, fy, u + uw - e * uw, v + vh, 0);
        }
        if (added[EdgeBelow] && corner(1, 1))
        {
            add(fx + 1, fy + 1, u + uw, v, alpha);
            add(fx + 1 + e, fy + 1, u + uw - e * uw, v, 0);
            add(fx + 1, fy + 1 + e, u + uw, v + e * vh, 0);
        }
    }
    if (added[EdgeLeft])
    {
        if (added[EdgeBelow] && corner(-1, 1))
        {
            add(fx, fy + 1, u, v, alpha);
            add(fx, fy + 1 + e, u, v + e * vh, 0);
            add(fx - e, fy + 1, u + e * uw, v, 0);
        }
        if (added[EdgeAbove] && corner(-1, -1))
        {
            add(fx, fy, u, v + vh, alpha);
            add(fx - e, fy, u + e * uw, v + vh, 0);
            add(fx, fy - e, u, v + vh - e * vh, 0);
        }
    }
}

void WorldRenderer::UpdateCellEdges()
{
    // The edge array has no fixed slot per cell, 0 to 36 vertexes each, so it cannot be patched
    // cell by cell. It is rebuilt from scratch on first use and whenever materials change.
    World* world = g_app->m_world;
    bool built = false;
    if (!m_vexCellEdges)
    {
        m_vexCellEdges = VertexArray::New(false);
        if (!m_vexCellEdges)
            return;
        m_vexCellEdges->SetRenderOptions(VertexArray::kTriangles, true, true, true);
        built = true;
    }
    if (!built && !world->m_materialsChanged)
        return;
    m_vexCellEdges->Clear();
    for (int y = 0; y < world->m_numCellsY; ++y)
    {
        for (int x = 0; x < world->m_numCellsX; ++x)
            AddCellEdges(x, y);
    }
    m_vexCellEdges->Commit();
    ++m_frameStats.m_edgeLayerBuilds;
}

void WorldRenderer::RenderCellEdges()
{
    ProfileObject profile("RenderCellEdges");
    UpdateCellEdges();
    // Drawn whole with RenderAll, because without a per-cell layout DrawRowsInView cannot select
    // the view. An empty array skips the GL state changes.
    if (!m_vexCellEdges || m_vexCellEdges->GetNumVertexes() == 0)
        return;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    BindTileset(GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST);
    LogPendingGLError("RenderCellEdges");
    ActivateShader_Lightmap(false, 1.0f);
    m_vexCellEdges->RenderAll();
    glDisable(GL_TEXTURE_2D);
    DeActivateShader_Lightmap();
}

void WorldRenderer::RenderCellEdgesDebug()
{
    ProfileObject profile("RenderCellEdgesDebug");
    // Draws the strips in immediate mode as quads within the view. The reach here ignores wear,
    // and the alphas 0.5 and 1.0 correspond to EdgeAlpha's 127 and 255.
    World* world = g_app->m_world;
    int x0, x1, y0, y1;
    GetViewBounds(x0, x1, y0, y1);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    BindTileset(GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST);
    auto vertex = [](const Vector2& p, const Vector2& t, float alpha) {
        glColor4f(1.0f, 1.0f, 1.0f, alpha);
        glTexCoord2f(t.x, t.y);
        glVertex2f(p.x, p.y);
    };
    auto alphaFor = [](int neighbourSoftEdged) { return neighbourSoftEdged >= 1 ? 0.5f : 1.0f; };
    auto addQuad = [&](EdgeSide, const EdgeStrip& strip, int neighbourSoftEdged) {
        float alpha = alphaFor(neighbourSoftEdged);
        vertex(strip.m_border[0], strip.m_borderTex[0], alpha);
        vertex(strip.m_border[1], strip.m_borderTex[1], alpha);
        vertex(strip.Far(1), strip.FarTex(1), 0.0f);
        vertex(strip.Far(0), strip.FarTex(0), 0.0f);
    };
    ActivateShader_Lightmap(false, 1.0f);
    glBegin(GL_QUADS);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            float e = std::clamp(0.4f + 0.4f * world->m_lightMap->GetValue(x, y).m_noise, 0.0f, kMaxEdgeReach);
            TileRect tile{};
            if (!ForEachEdgeStrip(*world, m_tileset, x, y, e, tile, addQuad))
                continue;
            // Only the top-right corner, where the diagonal cell differs from
            // the cell and from both cells beside that corner.
            int material = world->GetCell(x, y)->m_material;
            const WorldCell* diagonal = world->GetCell(x + 1, y - 1);
            if (diagonal->m_material == material || diagonal->m_material == world->GetCell(x + 1, y)->m_material ||
                diagonal->m_material == world->GetCell(x, y - 1)->m_material)
                continue;
            float alpha = alphaFor(diagonal->GetMaterial()->m_softEdged);
            float fx = static_cast<float>(x);
            float fy = static_cast<float>(y);
            Vector2 cornerTex(tile.u + tile.uw, tile.v + tile.vh);
            Vector2 aboveTex(cornerTex.x, cornerTex.y - e * tile.vh);
            // The corner triangle is sent as a quad with its second point repeated, which GL draws
            // as a triangle.
            vertex(Vector2(fx + 1.0f, fy), cornerTex, alpha);
            vertex(Vector2(fx + 1.0f, fy - e), aboveTex, 0.0f);
            vertex(Vector2(fx + 1.0f, fy - e), aboveTex, 0.0f);
            vertex(Vector2(fx + 1.0f + e, fy), Vector2(cornerTex.x - e * tile.uw, cornerTex.y), 0.0f);
        }
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    DeActivateShader_Lightmap();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
