#include <cfloat>
#include <climits>

#include <gtest/gtest.h>

#include "navigation_fixture.h"
#include "world/security/escape_map.h"

namespace
{

class EscapeMapTest : public NavigationFixture
{
protected:
    EscapeMap& Map() { return *m_world->m_escapeMap; }

    // Sweeps down or up every row that many times.
    void SweepPasses(int passes)
    {
        int updatesPerPass = (m_world->m_numCellsY + EscapeMap::RowsPerUpdate - 1) / EscapeMap::RowsPerUpdate;
        for (int i = 0; i < passes * updatesPerPass; ++i)
            Map().Update();
    }

    // Passes until the cell's security is as asked, or -1 after the limit.
    int PassesUntilSecure(int x, int y, bool secure, int limit)
    {
        for (int passes = 1; passes <= limit; ++passes)
        {
            SweepPasses(1);
            if (Map().IsSecure(x, y) == secure)
                return passes;
        }
        return -1;
    }

    WorldObject* PlaceDoor(int x, int y)
    {
        SetMaterial(x, y, MaterialLibrary::MaterialConcreteFloor);
        return Place(WorldObject::TypeDoor, x + 0.5f, y + 0.5f);
    }

    float Distance(int x, int y) { return Map().GetValue(x, y)->m_distance; }
};

TEST_F(EscapeMapTest, TheEscapeMapHasNoWayOutBeforeItsFirstSweep)
{
    EXPECT_TRUE(Map().IsSecure(3, 3));
    EXPECT_TRUE(Map().IsSecure(kWidth - 1, kHeight - 1));

    // Off the grid is the map edge itself, whatever a caller wrote into it.
    EscapeMapCell* edge = Map().GetValue(-1, 4);
    edge->m_distance = 50.0f;
    edge->m_doors = 3;
    EscapeMapCell* again = Map().GetValue(kWidth, 0);
    EXPECT_EQ(again->m_distance, 0.0f);
    EXPECT_EQ(again->m_doors, 0);
    EXPECT_FALSE(Map().IsSecure(INT_MIN, INT_MAX));

    // Until the sector map is done no cell is known to reach the outside.
    SweepPasses(4);
    EXPECT_TRUE(Map().IsSecure(0, 0));
    EXPECT_EQ(Distance(0, 0), FLT_MAX);
}

TEST_F(EscapeMapTest, OpenGroundLeadsOutAndObjectsCostThreeMore)
{
    Place(WorldObject::TypeTable, 0.5f, 8.5f);
    RebuildSectors();
    SweepPasses(4);

    EXPECT_FLOAT_EQ(Distance(0, 7), 1.4142135f) << "the first neighbour off the grid is a diagonal";
    EXPECT_FLOAT_EQ(Distance(0, 8), 1.4142135f + 3.0f);
    EXPECT_FALSE(Map().IsSecure(kWidth / 2, kHeight / 2));
    EXPECT_EQ(Map().GetValue(kWidth / 2, kHeight / 2)->m_doors, 0);

    int dx = 0;
    int dy = 0;
    ASSERT_TRUE(Map().GetEscapeDirection(1, 5, dx, dy));
    EXPECT_EQ(dx, -1);
}

TEST_F(EscapeMapTest, ImpassableCellsByTheirObjects)
{
    struct Case
    {
        int type;
        float damage;
        bool impassable;
        bool objectPresent;
        bool closedDoor;
    };
    const Case cases[] = {
        {WorldObject::TypeTable, 0.0f, false, true, false},
        {WorldObject::TypeJailDoor, 0.0f, false, true, true},
        // A door forced open is no door.
        {WorldObject::TypeJailDoor, 0.8f, false, false, false},
        {WorldObject::TypeTree, 0.0f, true, true, false},
        {WorldObject::TypeLight, 0.0f, false, false, false},
        {WorldObject::TypeEntityGuard, 0.0f, false, false, false},
    };
    for (const Case& c : cases)
    {
        MakeWorld(kWidth, kHeight);
        WorldObject* object = Place(c.type, 5.5f, 5.5f);
        ASSERT_NE(object, nullptr);
        object->m_damage = c.damage;
        bool objectPresent = true;
        bool closedDoor = true;
        EXPECT_EQ(EscapeMap::IsImpassable(m_world->GetCell(5, 5), objectPresent, closedDoor), c.impassable)
            << WorldObject::s_objectNames[c.type];
        EXPECT_EQ(objectPresent, c.objectPresent) << WorldObject::s_objectNames[c.type];
        EXPECT_EQ(closedDoor, c.closedDoor) << WorldObject::s_objectNames[c.type];
    }
}

TEST_F(EscapeMapTest, ABlockIsSecureBehindItsDoorUntilAWallOpens)
{
    WallBox(5, 4, 14, 11);
    PlaceDoor(5, 7);
    RebuildSectors();
    SweepPasses(6);

    EXPECT_EQ(Map().GetValue(5, 7)->m_doors, 1) << "the door's own cell carries it";
    EXPECT_TRUE(Map().IsSecure(9, 7));
    EXPECT_LT(Distance(9, 7), FLT_MAX) << "secure by its door, not walled in";
    EXPECT_FALSE(Map().IsSecure(2, 2));

    // A hole in the far wall: the block leads out within a few passes.
    SetMaterial(14, 7, MaterialLibrary::MaterialConcreteFloor);
    RebuildSectors();
    int opened = PassesUntilSecure(9, 7, false, 4);
    EXPECT_NE(opened, -1);

    // Walled up again: the cells that led out through the hole count
    // upwards on each other until the long-detour limit, so a bounded
    // number of passes brings the door back.
    Wall(14, 7);
    RebuildSectors();
    int sealed = PassesUntilSecure(9, 7, true, 12);
    EXPECT_NE(sealed, -1);
    SweepPasses(40);
    for (int x = 6; x <= 13; ++x)
        for (int y = 5; y <= 10; ++y)
            EXPECT_TRUE(Map().IsSecure(x, y)) << x << "," << y;
}

TEST_F(EscapeMapTest, ShutInAndLongWayRoundCellsHaveNoWayOut)
{
    // A walled corner with no door, and boxes on every other cell: a step
    // among boxes costs 4 or more, so from the middle of the map the way out
    // is longer than twice the map's size.
    MakeWorld(10, 10);
    WallBox(0, 0, 3, 3);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            if (x > 3 || y > 3)
                AddProbe(x + 0.5f, y + 0.5f);
    RebuildSectors();
    SweepPasses(10);

    EXPECT_EQ(Distance(1, 1), FLT_MAX) << "a region of its own";
    int dx = 0;
    int dy = 0;
    EXPECT_FALSE(Map().GetEscapeDirection(1, 1, dx, dy));
    EXPECT_LT(Distance(9, 5), FLT_MAX);
    EXPECT_EQ(Distance(5, 5), FLT_MAX);
    EXPECT_TRUE(Map().IsSecure(5, 5));
}

}  // namespace
