/*
 * Keeps tile layers that lie over the map cells and draws them: wall outlines for the fog-of-war
 * blueprint, building roofs, and a lantern's light pool. The blueprint and roof layers are made on
 * first use by BuildCellLayer, hold kVertexesPerCell vertices per cell in row order, and get their
 * texture coordinates set by TextureCell or zeroed; the blueprint is rewritten only when new or
 * when cells and walls changed, the roofs on every call. The lantern layer is rebuilt each call
 * from LanternFill's flood fill as coloured triangles drawn with additive blending.
 */
#include "render/world_renderer.h"

#include <GL/glew.h>

#include <cmath>
#include <deque>
#include <set>
#include <utility>

#include "app.h"
#include "debug/debug_utils.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/vertex_array.h"
#include "world/material_library.h"
#include "world/world.h"
#include "world/world_cell.h"

namespace
{

// Vertex slots per cell in a cell layer; cell (x, y) starts at slot 6 * (x + y * width), so on a
// 100-wide map cell (3, 2) uses slots 1218 to 1223.
constexpr int kVertexesPerCell = 6;
// The blueprint drawing of a wall lies this many tileset columns right of
// the concrete wall tile.
constexpr int kBlueprintColumnOffset = 13;
// Inside a building the roof repeats a 2 x 4 block of tiles from here.
constexpr int kRoofInteriorColumn = 20;
constexpr int kRoofInteriorRow = 12;
// The alpha is replaced per vertex by the lantern's light.
const Colour kLanternColour(255, 255, 180, 255);

void ClearCellTexCoords(VertexArray* layer, int x, int y, int width)
{
    const int first = kVertexesPerCell * (x + y * width);
    for (int i = 0; i < kVertexesPerCell; ++i)
        layer->SetTexCoords(first + i, 0.0f, 0.0f);
}

void LogPendingError(const char* pass)
{
    // Logs one pending GL error under the pass name and carries on.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        AppDebugOut("(WorldRenderer::%s GL ERROR 0x%x)\n", pass, error);
}

bool BlocksSight(World& world, int x, int y)
{
    // Reads the cell's material unchecked, so the cell must be on the map and have a material.
    return world.GetCell(x, y)->GetMaterial()->m_blockVisibility;
}

}  // namespace

void WorldRenderer::UpdateFowBlueprint()
{
    World* world = g_app->m_world;
    bool built = false;
    if (!m_vexFowBlueprint)
    {
        m_vexFowBlueprint = BuildCellLayer("vexFowBlueprint", false);
        if (!m_vexFowBlueprint)
            return;
        built = true;
    }
    // A new layer is filled whatever the flags say: after a display reset
    // the walls-changed flag is down and the walls would be missing.
    if (built || (world->m_cellsChanged && world->m_wallsChanged))
    {
        ProfileObject profile("UpdateScratchedCells");
        const SpriteCoord* wallTiles = MaterialLibrary::GetMaterial(MaterialLibrary::MaterialConcreteWall).m_sprites;
        auto isWall = [world](int x, int y) { return MaterialLibrary::IsWall(world->GetCell(x, y)->m_material); };
        for (int y = 0; y < world->m_numCellsY; ++y)
        {
            for (int x = 0; x < world->m_numCellsX; ++x)
            {
                if (!isWall(x, y))
                {
                    // Non-wall cells are cleared so a removed wall disappears from the layer.
                    ClearCellTexCoords(m_vexFowBlueprint, x, y, world->m_numCellsX);
                    continue;
                }
                // Neighbours are passed as y - 1, x + 1, y + 1, x - 1; the link type picks one of
                // the concrete wall's tiles.
                int link = MaterialLibrary::DetermineSpriteLinkType(isWall(x, y - 1), isWall(x + 1, y),
                                                                    isWall(x, y + 1), isWall(x - 1, y));
                TextureCell(m_vexFowBlueprint, x, y, wallTiles[link].x + kBlueprintColumnOffset, wallTiles[link].y);
            }
        }
    }
    m_vexFowBlueprint->Commit();
}

void WorldRenderer::UpdateRoofs()
{
    World* world = g_app->m_world;
    if (!m_vexRoofs)
    {
        m_vexRoofs = BuildCellLayer("vexRoofs", false);
        if (!m_vexRoofs)
            return;
    }
    ProfileObject profile("UpdateScratchedCells");
    const SpriteCoord roofTile = MaterialLibrary::GetMaterial(MaterialLibrary::MaterialRoof).m_sprites[0];
    auto edge = [world](int x, int y) { return world->IsBuildingEdge(x, y, false); };
    auto indoor = [world](int x, int y) { return world->GetCell(x, y)->m_indoor; };
    for (int y = 0; y < world->m_numCellsY; ++y)
    {
        for (int x = 0; x < world->m_numCellsX; ++x)
        {
            // Outdoor cells are cleared too, so a demolished building loses its roof.
            if (!indoor(x, y))
            {
                ClearCellTexCoords(m_vexRoofs, x, y, world->m_numCellsX);
                continue;
            }
            if (!edge(x, y))
            {
                // Cell (5, 6) takes column 21, row 14: x % 2 and y % 4 step through the 2 x 4
                // block.
                TextureCell(m_vexRoofs, x, y, kRoofInteriorColumn + x % 2, kRoofInteriorRow + y % 4);
                continue;
            }
            // An edge cell counts as a corner when the cell to its right, below it, or below-right
            // is not indoor.
            bool corner = !(indoor(x + 1, y + 1) && indoor(x, y + 1)) || !indoor(x + 1, y);
            int shape = MaterialLibrary::DetermineSpriteRoofType(edge(x, y - 1), edge(x + 1, y), edge(x, y + 1),
                                                                 edge(x - 1, y), corner);
            SpriteCoord offset = SpriteTemplate::GetRoofSpriteOffset(shape);
            TextureCell(m_vexRoofs, x, y, roofTile.x + offset.x, roofTile.y + offset.y);
        }
    }
    m_vexRoofs->Commit();
}

// Draws the visible rows of a cell layer with the roof shader and the tileset, tinted by colour,
// and turns texturing off after; GL errors left pending before the draw are logged with the pass
// name.
void WorldRenderer::DrawFogLayer(VertexArray* layer, const Colour& colour, const char* pass)
{
    ActivateShader_Roofs();
    glColor4ub(colour.m_r, colour.m_g, colour.m_b, colour.m_a);
    BindTileset(GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST);
    LogPendingError(pass);
    DrawRowsInView(layer, false);
    glDisable(GL_TEXTURE_2D);
    DeActivateShader_Roofs();
}

void WorldRenderer::RenderFowBlueprint()
{
    ProfileObject profile("RenderFogofwarBlueprint");
    // Updating first means the drawn layer is current; if the layer could not be built nothing is
    // drawn.
    UpdateFowBlueprint();
    if (m_vexFowBlueprint)
        DrawFogLayer(m_vexFowBlueprint, Colour(0, 0, 0, 255), "RenderFowBlueprint");
}

void WorldRenderer::RenderRoofs()
{
    ProfileObject profile("RenderRoofs");
    UpdateRoofs();
    if (m_vexRoofs)
        DrawFogLayer(m_vexRoofs, White, "RenderRoofs");
}

// Breadth-first fill from the cell holding (x, y) that returns each reached cell with the light at
// its four corners: intensity times 1 - distance / radius, zero at or beyond the radius. With
// radius 4 and intensity 1, a corner 2 cells away gets 0.5.
std::vector<WorldRenderer::LanternCell> WorldRenderer::LanternFill(World& world, float x, float y, float radius,
                                                                   float intensity)
{
    std::vector<LanternCell> lit;
    const int startX = static_cast<int>(x);
    const int startY = static_cast<int>(y);
    std::deque<std::pair<int, int>> open{{startX, startY}};
    // Cells go into closed when queued, so none is queued or lit twice.
    std::set<std::pair<int, int>> closed{{startX, startY}};
    auto lightAt = [&](float cx, float cy) {
        float d = std::hypot(cx - x, cy - y) / radius;
        return d < 1.0f ? (1.0f - d) * intensity : 0.0f;
    };
    while (!open.empty())
    {
        auto [h, l] = open.front();
        open.pop_front();
        const float fh = static_cast<float>(h);
        const float fl = static_cast<float>(l);
        // Corners in the order (h, l), (h + 1, l), (h + 1, l + 1), (h, l + 1), which
        // RenderLanternEffect relies on.
        LanternCell cell{h, l, {lightAt(fh, fl), lightAt(fh + 1, fl), lightAt(fh + 1, fl + 1), lightAt(fh, fl + 1)}};
        const bool blocks = BlocksSight(world, h, l);
        // A sight-blocking cell is lit at half strength and the fill does not spread past it.
        if (blocks)
        {
            for (float& light : cell.m_light)
                light *= 0.5f;
        }
        lit.push_back(cell);
        if (blocks)
            continue;
        for (int i = -1; i <= 1; ++i)
        {
            // Never back toward the start column or row.
            if ((h > startX && i == -1) || (h < startX && i == 1))
                continue;
            for (int j = -1; j <= 1; ++j)
            {
                if ((i == 0 && j == 0) || (l > startY && j == -1) || (l < startY && j == 1))
                    continue;
                const float mx = fh + i + 0.5f;
                const float my = fl + j + 0.5f;
                // A neighbour is taken only if its centre lies within radius + 0.5 of the light.
                if (std::hypot(mx - x, my - y) < radius + 0.5f && closed.insert({h + i, l + j}).second)
                    open.emplace_back(h + i, l + j);
            }
        }
    }
    return lit;
}

void WorldRenderer::RenderLanternEffect(float x, float y, float radius, float intensity)
{
    ProfileObject profile("Lantern");
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world || !g_renderer)
        return;
    if (!m_vexLantern)
    {
        m_vexLantern = VertexArray::New(false);
        if (!m_vexLantern)
            return;
        m_vexLantern->SetRenderOptions(VertexArray::kTriangles, false, false, true);
        m_vexLantern->Commit();
    }
    VertexArray* lantern = m_vexLantern;
    // Rebuilt from scratch on every call.
    lantern->Clear();
    for (const LanternCell& cell : LanternFill(*world, x, y, radius, intensity))
    {
        const float fh = static_cast<float>(cell.m_x);
        const float fl = static_cast<float>(cell.m_y);
        const Vector3 corners[4] = {Vector3(fh, fl, 0.0f), Vector3(fh + 1, fl, 0.0f), Vector3(fh + 1, fl + 1, 0.0f),
                                    Vector3(fh, fl + 1, 0.0f)};
        // Two triangles per cell, corners 0-1-2 and 0-2-3; a corner light of 0.5 becomes alpha
        // 127.
        for (int corner : {0, 1, 2, 0, 2, 3})
        {
            Colour colour = kLanternColour;
            colour.m_a = static_cast<unsigned char>(255.0f * cell.m_light[corner]);
            lantern->AddVertex(corners[corner], g_upVector, 0.0f, 0.0f, colour);
        }
    }
    lantern->Commit();
    g_renderer->ClearScreen(false, true);
    glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    // Additive blending makes overlapping light brighten; standard alpha blending and the disabled
    // depth test are put back after the draw.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    lantern->RenderAll();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
}
