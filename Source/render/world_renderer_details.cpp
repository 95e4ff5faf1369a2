// The detail layer: small decals scattered over the ground by material,
// wear, fittings and the light map's fixed noise, so that the same cell
// always shows the same decal.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "app.h"
#include "profiler/profiler.h"
#include "render/vertex_array.h"
#include "render/world_renderer.h"
#include "world/facilities/light_map.h"
#include "world/facilities/power_system.h"
#include "world/facilities/water_system.h"
#include "world/material_library.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"

namespace
{

constexpr int kVertexesPerCell = 6;
constexpr float kHalfSide = 0.6f;
constexpr float kMaxScale = 1.4f;
constexpr float kMinAlpha = 0.2f;
constexpr float kMaxAlpha = 0.7f;
constexpr float kMaxGrimeSize = 0.8f;
// Ids from the first road marking to the last floor, which wear shows on.
constexpr int kFirstWornMaterial = MaterialLibrary::MaterialRoadMarkings;
constexpr int kLastWornMaterial = MaterialLibrary::MaterialFancyTiles;

using Tiles = std::vector<WorldRenderer::DetailTile>;

// Nine fixed tiles followed by columns 23 to 29 of rows 10 and 11, 23 tiles in all. Order matters,
// because ChooseCellDetail picks a tile by index.
Tiles NaturalGroundTiles()
{
    Tiles tiles = {{10, 0}, {24, 18}, {23, 18}, {29, 12}, {29, 13}, {30, 12}, {30, 13}, {31, 12}, {31, 13}};
    for (int column = 23; column <= 29; ++column)
    {
        tiles.push_back({column, 10});
        tiles.push_back({column, 11});
    }
    return tiles;
}

// Objects that leave grime on the floor under them.
bool IsFitting(int objectType)
{
    switch (objectType)
    {
    case WorldObject::TypeToilet:
    case WorldObject::TypeCooker:
    case WorldObject::TypeFridge:
    case WorldObject::TypeBin:
    case WorldObject::TypeSink:
    case WorldObject::TypeServingTable:
    case WorldObject::TypeShowerHead:
    case WorldObject::TypeGarbage:
    case WorldObject::TypeDrain:
        return true;
    default:
        return false;
    }
}

// Walks the cell's object slots and skips invalid slots and ids the world does not resolve to an
// object. It stops at the first fitting it finds.
bool HasFitting(World& world, const WorldCell& cell)
{
    for (int i = 0; i < cell.m_objects.Size(); ++i)
    {
        if (!cell.m_objects.ValidIndex(i))
            continue;
        WorldObject* object = world.GetObject(cell.m_objects[i]);
        if (object && IsFitting(object->m_type))
            return true;
    }
    return false;
}

}  // namespace

const std::vector<WorldRenderer::DetailTile>& WorldRenderer::GetDetailTiles(DetailList list)
{
    // Built once, on the first call. Each list sits at the index of its DetailList value.
    // ChooseCellDetail takes an index modulo the list's size, so no list here may be empty.
    static const Tiles lists[NumDetailLists] = {
        NaturalGroundTiles(),
        {{7, 3}, {8, 3}, {7, 0}, {8, 0}, {9, 0}},
        {{7, 0}, {8, 0}, {9, 0}, {10, 3}, {11, 3}, {12, 3}},
        {{7, 0},   {8, 0},   {9, 0},   {26, 15}, {27, 15}, {28, 15}, {29, 15}, {30, 15}, {31, 15},
         {29, 16}, {30, 16}, {31, 16}, {29, 17}, {30, 17}, {31, 17}, {24, 18}, {23, 18}},
        {{7, 1}, {8, 1}, {9, 1}, {26, 15}, {27, 15}, {28, 15}},
    };
    return lists[list];
}

// The result depends only on the cell's material, condition, neighbours, buried utilities, fixed
// light-map noise and position, so recomputing a cell gives the same decal. When no decal
// qualifies, the default-constructed detail is returned and UpdateDetailCell clears the cell by
// its m_placed.
WorldRenderer::CellDetail WorldRenderer::ChooseCellDetail(int x, int y)
{
    World* world = g_app->m_world;
    WorldCell* cell = world->GetCell(x, y);
    CellDetail detail;
    float noise = world->m_lightMap->GetValue(x, y).m_noise;
    // Condition 100 gives no wear and condition 25 gives 0.75. The clamp keeps conditions outside
    // 0 to 100 inside that range.
    float wear = std::clamp(1.0f - cell->m_condition / 100.0f, 0.0f, 1.0f);
    // Angle seed: cell (3, 4) gives 12, so natural ground there turns by 1.2 and walls by 12.
    // Every cell in row 0 or column 0 gets angle 0.
    float k = static_cast<float>(x * y);
    int material = cell->m_material;
    // Cables and pipes dug in show as disturbed ground.
    bool dugIn =
        world->m_powerSystem->GetCell(x, y).m_cable || std::as_const(*world->m_waterSystem).GetCell(x, y)->HasPipe();
    bool uniform = world->NeighboursHaveSameMaterial(x, y);

    if (material == MaterialLibrary::MaterialDirt || material == MaterialLibrary::MaterialPavingStone ||
        material == MaterialLibrary::MaterialGrass)
    {
        // Uniform, undisturbed ground shows a decal only for noise in (0, 0.5); mixed or dug-in
        // ground uses the band (-0.3, 0.2). Example: noise 0.2, t 0 and wear 0.5 give size 0.2 * 2
        // = 0.4 and alpha 0.32.
        float t = uniform && !dugIn ? 0.0f : -0.3f;
        if (noise <= t || noise >= t + 0.5f)
            return detail;
        detail.m_size = (noise - t) * (2.0f * wear + 1.0f);
        detail.m_alpha = 0.8f * detail.m_size;
        detail.m_angle = 0.1f * k;
        detail.m_list = DetailNaturalGround;
    }
    else if (material == MaterialLibrary::MaterialGravel)
    {
        // Buried cables or pipes decide first, then uniformity. Gravel has no upper bound, so
        // higher noise always gives a larger decal.
        float t = dugIn ? -0.3f : (uniform ? 0.0f : -0.6f);
        if (noise <= t)
            return detail;
        detail.m_size = noise - t;
        detail.m_alpha = 1.2f * detail.m_size;
        detail.m_angle = 0.1f * k;
        detail.m_list = DetailGravel;
    }
    else if (MaterialLibrary::IsWall(material))
    {
        // The threshold falls as wear grows: wear 0 needs noise above 0.5, wear 0.25 needs noise
        // above 0, and wear 1 lets noise above -1.5 through.
        float t = 0.5f - 2.0f * wear;
        if (noise <= t)
            return detail;
        detail.m_size = detail.m_alpha = noise - t;
        detail.m_angle = k;
        detail.m_list = DetailWalls;
    }
    else
    {
        if (material == MaterialLibrary::MaterialBurntFloor)
        {
            float t = 0.5f - 2.0f * wear;
            if (noise <= t)
                return detail;
            // From here on, a burnt floor's decal strength is how far the noise cleared the
            // threshold, not its wear.
            wear = noise - t;
        }
        else if (material < kFirstWornMaterial || material > kLastWornMaterial || noise <= -wear)
            return detail;
        // Grime under fittings takes precedence over floor wear. It keeps the default angle and
        // its size is capped at 0.8.
        if (HasFitting(*world, *cell))
        {
            detail.m_size = std::min(wear, kMaxGrimeSize);
            detail.m_alpha = 0.7f * wear;
            detail.m_list = DetailGrime;
        }
        else
        {
            detail.m_size = detail.m_alpha = wear;
            detail.m_angle = k;
            detail.m_list = DetailFloors;
        }
    }
    const Tiles& tiles = GetDetailTiles(detail.m_list);
    // The tile also comes from the noise: noise -0.37 gives 18, so in a list of 5 tiles it picks
    // entry 18 % 5 = 3.
    detail.m_tile = tiles[static_cast<size_t>(std::abs(noise) * 50.0f) % tiles.size()];
    detail.m_placed = true;
    return detail;
}

void WorldRenderer::UpdateDetailCell(int x, int y)
{
    World* world = g_app->m_world;
    // Water keeps whatever the cell showed before it was flooded.
    if (world->GetCell(x, y)->m_material == MaterialLibrary::MaterialWater)
        return;
    int first = kVertexesPerCell * (x + y * world->m_numCellsX);
    CellDetail detail = ChooseCellDetail(x, y);
    // With no decal, the six vertexes are cleared, so an earlier decal on this cell disappears.
    if (!detail.m_placed)
    {
        for (int i = 0; i < kVertexesPerCell; ++i)
            m_vexCellDetails->ClearVertex(first + i);
        return;
    }
    // Size 0.4 gives scale 0.6. Sizes from about 0.93 up hit the 1.4 cap, and negative sizes
    // collapse to 0.
    float scale = std::clamp(1.5f * detail.m_size, 0.0f, kMaxScale);
    float alpha = std::clamp(detail.m_alpha, kMinAlpha, kMaxAlpha);
    Colour colour(255, 255, 255, static_cast<unsigned char>(255.0f * alpha));
    float u, v, uw, vh;
    m_tileset.GetTexCoords(detail.m_tile.x, detail.m_tile.y, 1, 1, u, v, uw, vh);
    Vector2 centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    Vector2 right(kHalfSide, 0.0f);
    Vector2 up(0.0f, kHalfSide);
    right.Rotate(detail.m_angle);
    up.Rotate(detail.m_angle);
    right *= scale;
    up *= scale;
    Vector2 corners[4] = {centre - right - up, centre + right - up, centre + right + up, centre - right + up};
    const float us[4] = {u, u + uw, u + uw, u};
    const float vs[4] = {v, v, v + vh, v + vh};
    // Two triangles, corners 0-1-2 and 2-3-0, share the 0-2 diagonal. Corner 0 takes the tile's
    // (u, v) and corner 2 the opposite corner.
    const int order[kVertexesPerCell] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < kVertexesPerCell; ++i)
    {
        int c = order[i];
        m_vexCellDetails->SetVertex(first + i, Vector3(corners[c].x, corners[c].y, 0.0f), g_upVector, us[c], vs[c],
                                    colour);
    }
}

void WorldRenderer::UpdateCellDetails()
{
    // Texture coordinates come from the tileset, so nothing is built until it is loaded. The layer
    // is built blank and is refreshed on the world's m_cellsChanged flag.
    if (!m_tileset.Loaded())
        return;
    UpdateCellLayer(
        m_vexCellDetails, "vexDetails", g_app->m_world->m_cellsChanged,
        [this](int x, int y) { UpdateDetailCell(x, y); }, true);
}

void WorldRenderer::RenderCellDetails()
{
    ProfileObject profile("RenderCellDetails");
    UpdateCellDetails();
    if (!m_vexCellDetails)
        return;
    ActivateShader_Lightmap(false, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    BindTileset(GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST);
    // Only the columns and rows in view are drawn, so a decal overhanging into view from an
    // off-screen cell is not drawn.
    DrawRowsInView(m_vexCellDetails, false);
    glDisable(GL_TEXTURE_2D);
    DeActivateShader_Lightmap();
}
