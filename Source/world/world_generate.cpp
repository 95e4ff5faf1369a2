// Making the land of a new map: terrain, the road, the deliveries and garbage
// areas and the trees.

#include <cmath>

#include "debug/debug_utils.h"
#include "math/noise.h"
#include "math/random.h"
#include "math/vector2.h"
#include "world/facilities/electrical.h"
#include "world/material_library.h"
#include "world/work/construction_system.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{
// Paving spreads this far in from the map's edge.
constexpr float kEdgeSpread = 3.0f;
constexpr float kEdgeConditionRange = 40.0f;
constexpr float kGroundConditionBase = 50.0f;
constexpr float kGroundConditionRange = 50.0f;
constexpr float kGrassNoiseThreshold = 0.6f;

// The road runs north-south this far left of the prison's east edge, seven
// columns wide: sidewalk, lanes and markings, sidewalk.
constexpr int kRoadLeftOffset = 12;
constexpr int kRoadWidth = 7;
constexpr int kRoadMaterials[kRoadWidth] = {
    MaterialLibrary::MaterialConcreteTiles, MaterialLibrary::MaterialRoadMarkingsLeft,
    MaterialLibrary::MaterialRoad,          MaterialLibrary::MaterialRoadMarkings,
    MaterialLibrary::MaterialRoad,          MaterialLibrary::MaterialRoadMarkingsRight,
    MaterialLibrary::MaterialConcreteTiles,
};
// The centre line is broken: markings on even rows only.
constexpr int kRoadCentreColumn = 3;
// Street lights every ten rows, alternating between the west and east
// sidewalks.
constexpr int kLightSpacing = 10;
constexpr int kLightWestSpacing = 20;

// The deliveries and garbage areas lie west of the road, five columns wide,
// in rows relative to the middle of the map.
constexpr int kZoneEastOffset = 13;
constexpr int kZoneWestOffset = 17;
constexpr int kDeliveriesFirstRow = -1;
constexpr int kDeliveriesLastRow = 6;
constexpr int kGarbageFirstRow = 10;
constexpr int kGarbageLastRow = 17;

constexpr float kTreeChance = 0.06f;
constexpr float kTreeSpread = 6.0f;
// Trees along the west and east edges start and stop this far from the
// north and south edges, which have trees of their own.
constexpr int kTreeEdgeMargin = 6;
// Trees of the far edges stand this far in from the last column or row.
constexpr int kTreeFarEdgeInset = 2;

// The first column of the road of a world, and whether the whole road fits
// on its grid.
long long RoadLeft(const World& world)
{
    // 64-bit: the origin of a loaded map may hold any numbers.
    return static_cast<long long>(world.m_originX) + world.m_originW - kRoadLeftOffset;
}

bool RoadFits(const World& world)
{
    long long left = RoadLeft(world);
    return left >= 0 && left + kRoadWidth <= world.m_numCellsX;
}

int Clip(int v, int limit)
{
    return v < 0 ? 0 : (v > limit ? limit : v);
}

// A tree at the position, unless it would stand off the grid (a tiny map)
// or its footprint would reach the road.
void PlantTree(World& world, float x, float y)
{
    if (!world.ValidCell(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))))
        return;
    if (RoadFits(world))
    {
        // A new tree faces south, so its footprint is its template's.
        float halfWidth = MaterialLibrary::GetObject(WorldObject::TypeTree).m_width * 0.5f;
        long long roadLeft = RoadLeft(world);
        long long roadRight = roadLeft + kRoadWidth - 1;
        if (std::floor(x - halfWidth) <= roadRight && std::ceil(x + halfWidth) - 1.0f >= roadLeft)
            return;
    }
    WorldObject* tree = WorldObject::Create(WorldObject::TypeTree);
    if (!tree)
        return;
    tree->m_pos.Set(x, y);
    world.AddObject(tree);
}

float EdgeDraw()
{
    return std::fabs(g_random.nrand(0.0f, kEdgeSpread));
}

float TreeDraw()
{
    return std::fabs(g_random.nrand(0.0f, kTreeSpread));
}
}  // namespace

void World::GenerateLandscape(int x0, int y0, int x1, int y1)
{
    // Cells off the grid all share the outside cell; none gets terrain.
    int left = Clip(x0, m_numCellsX);
    int right = Clip(x1, m_numCellsX);
    int top = Clip(y0, m_numCellsY);
    int bottom = Clip(y1, m_numCellsY);

    for (int x = left; x < right; ++x)
    {
        for (int y = top; y < bottom; ++y)
        {
            float fx = static_cast<float>(x);
            float fy = static_cast<float>(y);
            bool edge = false;
            if (fx < kEdgeSpread)
                edge = EdgeDraw() >= fx;
            if (fy < kEdgeSpread)
                edge = EdgeDraw() >= fy;
            if (fx > m_numCellsX - kEdgeSpread)
                edge = EdgeDraw() >= static_cast<float>(m_numCellsX - x - 1);
            if (fy > m_numCellsY - kEdgeSpread)
                edge = EdgeDraw() >= static_cast<float>(m_numCellsY - y - 1);

            if (edge)
            {
                MaterialLibrary::ApplyMaterial(x, y, MaterialLibrary::MaterialPavingStone, false);
                GetCell(x, y)->m_condition = g_random.frand(kEdgeConditionRange);
            }
            else
            {
                MaterialLibrary::ApplyMaterial(x, y, MaterialLibrary::MaterialDirt, false);
                GetCell(x, y)->m_condition = kGroundConditionBase + g_random.frand(kGroundConditionRange);
            }
            if (InterpolatedNoise2D(fx + m_randomSeed, fy + m_randomSeed) > kGrassNoiseThreshold)
                MaterialLibrary::ApplyMaterial(x, y, MaterialLibrary::MaterialGrass, false);
        }
    }

    long long roadMarkings = RoadLeft(*this) + 1;
    if (x0 > roadMarkings || roadMarkings > x1)
        return;
    if (!RoadFits(*this))
    {
        AppDebugOut("World WARNING : a map %d cells wide has no room for the road at column %lld; none laid\n",
                    m_numCellsX, roadMarkings - 1);
        return;
    }
    int roadLeft = static_cast<int>(RoadLeft(*this));
    for (int y = top; y < bottom; ++y)
    {
        for (int k = 0; k < kRoadWidth; ++k)
        {
            int c = roadLeft + k;
            int material = kRoadMaterials[k];
            if (k == kRoadCentreColumn && y % 2 != 0)
                material = MaterialLibrary::MaterialRoad;
            MaterialLibrary::ApplyMaterial(c, y, material, false);
            for (ObjectId id = LookupObject(c, y, -1); id.IsValid(); id = LookupObject(c, y, -1))
                RemoveObject(id);
        }
        if (y % kLightSpacing != 0)
            continue;
        int column = y % kLightWestSpacing == 0 ? roadLeft : roadLeft + kRoadWidth - 1;
        ObjectId id =
            MaterialLibrary::ApplyObject(column, y, Vector2(0.0f, 1.0f), WorldObject::TypeLight, true);
        WorldObject* light = GetObject(id);
        if (light && light->m_type == WorldObject::TypeLight)
        {
            // Street lights are fed from outside: they need no cable.
            if (auto* electrical = dynamic_cast<Electrical*>(light))
                electrical->m_externalPower = true;
        }
    }
}

void World::GenerateNewWorld()
{
    GenerateNewWorld(Random::MakeRandomSeed());
}

void World::GenerateNewWorld(uint64_t seed)
{
    AppDebugOut("Generating new world...\n");

    m_objectsCentreAligned = true;
    m_enabledElectricity = true;
    m_enabledWater = true;
    m_enabledFood = true;
    m_enabledMisconduct = true;
    m_enabledDecay = true;
    m_enabledEscapeTunnels = true;
    m_enabledVisibility = true;
    m_onlyGuardsOpenDoors = true;
    m_enabledIntake = false;
    m_enabledGangs = false;

    g_random.Seed(seed);
    m_randomSeed = static_cast<int>(g_random.rand());

    m_originX = 0;
    m_originY = 0;
    m_originW = m_numCellsX;
    m_originH = m_numCellsY;
    // The grid was sized before the origin was known.
    m_constructionSystem->BlockBorderAndRoad();

    GenerateLandscape(0, 0, m_numCellsX, m_numCellsY);

    int zoneEast = m_originX + m_originW - kZoneEastOffset;
    int zoneWest = m_originX + m_originW - kZoneWestOffset;
    int half = m_numCellsY / 2;
    bool columnsFit = zoneWest >= 0 && zoneEast < m_numCellsX;
    bool deliveriesFit = columnsFit && half + kDeliveriesFirstRow >= 0 && half + kDeliveriesLastRow < m_numCellsY;
    bool garbageFit = columnsFit && half + kGarbageLastRow < m_numCellsY;
    if (!deliveriesFit || !garbageFit)
        AppDebugOut("World WARNING : a map of %d x %d cells has no room for the %s area\n", m_numCellsX,
                    m_numCellsY, deliveriesFit ? "garbage" : "deliveries and garbage");
    for (int y = 0; y < m_numCellsY; ++y)
    {
        int row = y - half;
        int zone = MaterialLibrary::ZoneNone;
        if (deliveriesFit && row >= kDeliveriesFirstRow && row <= kDeliveriesLastRow)
            zone = MaterialLibrary::ZoneDeliveries;
        else if (garbageFit && row >= kGarbageFirstRow && row <= kGarbageLastRow)
            zone = MaterialLibrary::ZoneGarbage;
        if (zone == MaterialLibrary::ZoneNone)
            continue;
        for (int x = zoneEast; x >= zoneWest; --x)
            MaterialLibrary::ApplyZone(x, y, zone, true);
    }

    for (int x = 0; x < m_numCellsX; ++x)
    {
        float fx = static_cast<float>(x);
        if (g_random.frand(1.0f) < kTreeChance)
            PlantTree(*this, fx, TreeDraw());
        if (g_random.frand(1.0f) < kTreeChance)
            PlantTree(*this, fx, static_cast<float>(m_numCellsY - kTreeFarEdgeInset) - TreeDraw());
    }
    for (int y = kTreeEdgeMargin; y < m_numCellsY - kTreeEdgeMargin; ++y)
    {
        float fy = static_cast<float>(y);
        if (g_random.frand(1.0f) < kTreeChance)
            PlantTree(*this, TreeDraw(), fy);
        if (g_random.frand(1.0f) < kTreeChance)
            PlantTree(*this, static_cast<float>(m_numCellsX - kTreeFarEdgeInset) - TreeDraw(), fy);
    }

    m_supplyChain->DeliverStartingOrder();
    AppDebugOut("Create starting world done...\n");
}
