#include <climits>

#include <gtest/gtest.h>

#include "world/security/escape_map.h"
#include "world_fixture.h"

namespace
{

class EscapeMapTest : public WorldFixture
{
};

TEST_F(EscapeMapTest, TheEscapeMapHasNoWayOutBeforeItsFirstSweep)
{
    EscapeMap& map = *m_world->m_escapeMap;
    EXPECT_TRUE(map.IsSecure(3, 3));
    EXPECT_TRUE(map.IsSecure(kWidth - 1, kHeight - 1));

    // Off the grid is the map edge itself, whatever a caller wrote into it.
    EscapeMapCell* edge = map.GetValue(-1, 4);
    edge->m_distance = 50.0f;
    edge->m_doors = 3;
    EscapeMapCell* again = map.GetValue(kWidth, 0);
    EXPECT_EQ(again->m_distance, 0.0f);
    EXPECT_EQ(again->m_doors, 0);
    EXPECT_FALSE(map.IsSecure(INT_MIN, INT_MAX));
}

}  // namespace
