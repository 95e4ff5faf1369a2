/*
 * Tests map generation: GenerateNewWorld lays a north–south road with markings near the east edge,
 * street lights beside it, delivery and garbage zones west of it, and ground of set condition
 * ranges, all decided by the seed. Generate makes the world, resets the object id counter and
 * returns the saved text, so two runs can be compared as strings. Other tests call
 * GenerateLandscape on part of the map, or try maps too small for the road or the zones, and check
 * that trees stay off the road.
 */
#include <cmath>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "math/random.h"
#include "save_text.h"
#include "world/facilities/electrical.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/work/construction_system.h"
#include "world_fixture.h"

namespace
{

constexpr uint64_t kSeed = 20240611;

class WorldGenerateTest : public WorldFixture
{
protected:
    // Material of the cell, as a MaterialLibrary value.
    int Material(int x, int y) { return m_world->GetCell(x, y)->m_material; }

    int RoomType(int x, int y)
    {
        Room* room = m_world->GetCell(x, y)->GetRoom();
        // A cell outside any room reads as ZoneNone, so the zone checks can compare every cell the
        // same way.
        return room ? room->m_roomType : MaterialLibrary::ZoneNone;
    }

    // Every object of the type, by the cell under its centre.
    std::set<std::pair<int, int>> CellsOf(int type)
    {
        std::set<std::pair<int, int>> cells;
        // ValidIndex skips empty slots of m_objects, and casting the centre to int gives the cell
        // under it, e.g. (38.5, 0.5) gives (38, 0).
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
        {
            if (m_world->m_objects.ValidIndex(i) && m_world->m_objects[i]->m_type == type)
            {
                const Vector2& pos = m_world->m_objects[i]->m_pos;
                cells.insert({static_cast<int>(pos.x), static_cast<int>(pos.y)});
            }
        }
        return cells;
    }

    int CountRoadCells()
    {
        int count = 0;
        for (int x = 0; x < m_world->m_numCellsX; ++x)
        {
            for (int y = 0; y < m_world->m_numCellsY; ++y)
            {
                int material = Material(x, y);
                // The road counts as any of its four materials, markings on either side included.
                bool road = material == MaterialLibrary::MaterialRoad ||
                            material == MaterialLibrary::MaterialRoadMarkings ||
                            material == MaterialLibrary::MaterialRoadMarkingsLeft ||
                            material == MaterialLibrary::MaterialRoadMarkingsRight;
                count += road ? 1 : 0;
            }
        }
        return count;
    }

    // A new map generated from the seed, with the id counter where it was
    // for every other map made this way.
    std::string Generate(int width, int height, uint64_t seed)
    {
        MakeWorld(width, height);
        // Generated objects take ids from this counter, so resetting it makes the saved text of
        // two runs of the same seed match.
        ObjectId::s_nextUniqueId = 0;
        m_world->GenerateNewWorld(seed);
        return SavedText(*m_world);
    }
};

TEST_F(WorldGenerateTest, NewMapHasItsRoadLightsAndAreasBesideTheEastEdge)
{
    Generate(50, 40, kSeed);

    // On a 50-wide map, columns 39 to 43 are road with concrete at 38 and 44, and the centre line
    // at 41 is marked only on even rows.
    for (int y = 0; y < 40; ++y)
    {
        EXPECT_EQ(Material(38, y), MaterialLibrary::MaterialConcreteTiles) << y;
        EXPECT_EQ(Material(39, y), MaterialLibrary::MaterialRoadMarkingsLeft) << y;
        EXPECT_EQ(Material(40, y), MaterialLibrary::MaterialRoad) << y;
        EXPECT_EQ(Material(41, y), y % 2 == 0 ? MaterialLibrary::MaterialRoadMarkings : MaterialLibrary::MaterialRoad)
            << y;
        EXPECT_EQ(Material(42, y), MaterialLibrary::MaterialRoad) << y;
        EXPECT_EQ(Material(43, y), MaterialLibrary::MaterialRoadMarkingsRight) << y;
        EXPECT_EQ(Material(44, y), MaterialLibrary::MaterialConcreteTiles) << y;
    }

    // Lights stand every 10 rows, on the west concrete for rows 0 and 20 and on the east concrete
    // for rows 10 and 30.
    std::set<std::pair<int, int>> lights = {{38, 0}, {44, 10}, {38, 20}, {44, 30}};
    EXPECT_EQ(CellsOf(WorldObject::TypeLight), lights);
    for (int i = 0; i < m_world->m_objects.Size(); ++i)
    {
        WorldObject* object = m_world->m_objects.ValidIndex(i) ? m_world->m_objects[i] : nullptr;
        if (object && object->m_type == WorldObject::TypeLight)
        {
            EXPECT_TRUE(dynamic_cast<Electrical*>(object)->m_externalPower);
        }
    }

    for (int x = 32; x <= 38; ++x)
    {
        for (int y = 17; y <= 39; ++y)
        {
            int expected = MaterialLibrary::ZoneNone;
            // Deliveries fill columns 33–37 on rows 19–26 and garbage the same columns on rows
            // 30–37; the other cells checked belong to no room.
            if (x >= 33 && x <= 37 && y >= 19 && y <= 26)
                expected = MaterialLibrary::ZoneDeliveries;
            if (x >= 33 && x <= 37 && y >= 30 && y <= 37)
                expected = MaterialLibrary::ZoneGarbage;
            EXPECT_EQ(RoomType(x, y), expected) << x << " " << y;
        }
    }

    EXPECT_EQ(m_world->m_originW, 50);
    EXPECT_EQ(m_world->m_originH, 40);
    EXPECT_TRUE(m_world->m_enabledElectricity && m_world->m_enabledWater && m_world->m_enabledVisibility &&
                m_world->m_objectsCentreAligned);
    EXPECT_FALSE(m_world->m_enabledIntake || m_world->m_enabledGangs);
    FastRandom expected;
    expected.Seed(kSeed);
    // The world's stored seed is the first number a FastRandom seeded with kSeed returns, not the
    // seed itself.
    EXPECT_EQ(m_world->m_randomSeed, static_cast<int>(expected.rand()));
}

TEST_F(WorldGenerateTest, NothingCanBeBuiltOnTheNewMapsRoad)
{
    Generate(50, 40, kSeed);
    const ConstructionSystem& construction = *m_world->m_constructionSystem;
    for (int x = 37; x <= 45; ++x)
    {
        // Only the five road columns are blocked; the concrete at 38 and 44 is still buildable.
        const bool road = x >= 39 && x <= 43;
        EXPECT_EQ(construction.IsBlockedArea(x, 20), road) << x;
    }
}

TEST_F(WorldGenerateTest, GroundIsPavedAtTheEdgeAndLooseInside)
{
    Generate(50, 40, kSeed);

    for (int x = 0; x < 50; ++x)
    {
        for (int y = 0; y < 40; ++y)
        {
            float condition = m_world->GetCell(x, y)->m_condition;
            if (Material(x, y) == MaterialLibrary::MaterialDirt)
            {
                // Dirt is left between 50 and 100 and paving between 0 and 40, so the two never
                // share a value.
                EXPECT_TRUE(condition >= 50.0f && condition < 100.0f) << x << " " << y;
            }
            if (Material(x, y) == MaterialLibrary::MaterialPavingStone)
            {
                EXPECT_TRUE(condition >= 0.0f && condition < 40.0f) << x << " " << y;
            }
        }
    }
    // The row test comes last, and at distance 0 it always paves, unless
    // grass grew over the paving.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{20, 0}})
    {
        EXPECT_TRUE(Material(x, y) == MaterialLibrary::MaterialPavingStone ||
                    Material(x, y) == MaterialLibrary::MaterialGrass)
            << x << " " << y;
    }
}

TEST_F(WorldGenerateTest, EachSeedGivesItsOwnMapAndTheSameMapAgain)
{
    std::string first = Generate(50, 40, kSeed);
    EXPECT_EQ(Generate(50, 40, kSeed), first);
    EXPECT_NE(Generate(50, 40, kSeed + 1), first);
}

TEST_F(WorldGenerateTest, LandscapeLaysTheRoadOnlyWhereTheRectangleReachesIt)
{
    MakeWorld(50, 40);
    m_world->m_originW = 50;
    m_world->m_originH = 40;

    // This rectangle ends at column 20, short of the road at 39, so neither road nor lights are
    // made.
    m_world->GenerateLandscape(0, 0, 20, 40);
    EXPECT_EQ(CountRoadCells(), 0);
    EXPECT_TRUE(CellsOf(WorldObject::TypeLight).empty());

    WorldObject* onRoad = Place(WorldObject::TypeBox, 40.5f, 5.5f);
    WorldObject* offRoad = Place(WorldObject::TypeBox, 30.5f, 5.5f);
    ObjectId onRoadId = onRoad->m_id;
    ObjectId offRoadId = offRoad->m_id;
    // A strip past the edges of the grid, as land purchase may ask for.
    m_world->GenerateLandscape(35, -5, 60, 45);

    // The rectangle reaches past the grid on three sides but is clipped to it: 5 road columns by
    // 40 rows.
    EXPECT_EQ(CountRoadCells(), 5 * 40);
    // The box standing on the road at column 40 is removed; the one at column 30 is kept.
    EXPECT_EQ(m_world->GetObject(onRoadId), nullptr);
    EXPECT_NE(m_world->GetObject(offRoadId), nullptr);
    EXPECT_EQ(CellsOf(WorldObject::TypeLight).size(), 4u);
}

TEST_F(WorldGenerateTest, MapsTooSmallForTheRoadOrAreasGoWithout)
{
    struct Case
    {
        int width;
        int height;
        bool road;
        bool deliveries;
        bool garbage;
    };
    const Case cases[] = {
        {1, 1, false, false, false},   {10, 40, false, false, false}, {15, 40, true, false, false},
        {50, 20, true, true, false},   {50, 40, true, true, true},
    };
    for (const Case& c : cases)
    {
        Generate(c.width, c.height, kSeed);
        std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);

        EXPECT_EQ(CountRoadCells() > 0, c.road) << what;
        EXPECT_EQ(!CellsOf(WorldObject::TypeLight).empty(), c.road) << what;
        EXPECT_EQ(m_world->GetRoom(MaterialLibrary::ZoneDeliveries) != nullptr, c.deliveries) << what;
        EXPECT_EQ(m_world->GetRoom(MaterialLibrary::ZoneGarbage) != nullptr, c.garbage) << what;
        for (auto [x, y] : CellsOf(WorldObject::TypeTree))
            EXPECT_TRUE(m_world->ValidCell(x, y)) << what;
    }
}

TEST_F(WorldGenerateTest, TreesNeverStandOnTheRoad)
{
    // The size-1 map, over enough seeds that edge trees fall at every column.
    constexpr int kWidth = 100;
    // On a 100-wide map this is columns 88 to 94: the road with its concrete border on each side.
    constexpr int kRoadLeft = kWidth - 12;
    constexpr int kRoadRight = kWidth - 6;
    int trees = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed)
    {
        Generate(kWidth, 80, seed);
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
        {
            WorldObject* object = m_world->m_objects.ValidIndex(i) ? m_world->m_objects[i] : nullptr;
            if (!object || object->m_type != WorldObject::TypeTree)
                continue;
            ++trees;
            float left, top, w, h;
            object->GetBounds(left, top, w, h);
            // The tree's footprint covers columns floor(left) to ceil(left + w) − 1; e.g. left
            // 94.5 and w 1 cover 94 and 95, and so reach column 94.
            bool onRoad = std::floor(left) <= kRoadRight && std::ceil(left + w) - 1.0f >= kRoadLeft;
            EXPECT_FALSE(onRoad) << "seed " << seed << " tree at " << object->m_pos.x << ", " << object->m_pos.y;
        }
    }
    // Over 100 trees across the twelve seeds, so the check is not passed by maps that have no
    // trees.
    EXPECT_GT(trees, 100);
}

}  // namespace
