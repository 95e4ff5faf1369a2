/*
 * Tests the finance, escape map and squad systems of a WorldFixture world where their empty-state
 * answers carry logic: balance checks and clamped costs, the map edge off the grid, and squad
 * counts and membership.
 */
#include <climits>

#include <gtest/gtest.h>

#include "world/escape_map.h"
#include "world/finance_system.h"
#include "world/squad_system.h"
#include "world_fixture.h"

namespace
{

// The member systems that later work fills in already answer the world's
// calls for their empty state; these are the answers that carry logic.
class StandInsTest : public WorldFixture
{
};

TEST_F(StandInsTest, TheBalancePaysOnlyWhatItHoldsAndNeverWraps)
{
    FinanceSystem& finance = *m_world->m_financeSystem;
    const struct
    {
        int balance;
        int amount;
        bool affordable;
    } cases[] = {
        {0, 0, true},           {0, -1, false},     {100, -100, true},      {100, -101, false},
        {0, 50, true},          {INT_MIN, 0, true}, {INT_MIN, -1, false},   {INT_MAX, INT_MIN, false},
        {INT_MAX, INT_MAX, true},
    };
    // A zero or positive amount is always affordable. A negative one is affordable only if balance
    // plus amount stays at or above zero, worked out without wrapping: INT_MAX plus INT_MIN is -1,
    // so false.
    for (const auto& c : cases)
    {
        finance.m_balance = c.balance;
        EXPECT_EQ(finance.CanAfford(c.amount), c.affordable) << c.balance << " " << c.amount;
    }

    finance.m_balance = INT_MAX - 5;
    // IncurCost saturates: INT_MAX - 5 + 100 stops at INT_MAX, and INT_MIN + 5 - 100 stops at
    // INT_MIN. 10 - 30 = -20 shows that a cost beyond the balance is still taken.
    finance.IncurCost(100, "Grant");
    EXPECT_EQ(finance.m_balance, INT_MAX);
    finance.m_balance = INT_MIN + 5;
    finance.IncurCost(-100, "Wild price");
    EXPECT_EQ(finance.m_balance, INT_MIN);
    finance.m_balance = 10;
    finance.IncurCost(-30, "Bed");
    EXPECT_EQ(finance.m_balance, -20);
}

TEST_F(StandInsTest, TheEscapeMapHasNoWayOutBeforeItsFirstSweep)
{
    EscapeMap& map = *m_world->m_escapeMap;
    // Every cell on the grid, the far corner included, reads as secure.
    EXPECT_TRUE(map.IsSecure(3, 3));
    EXPECT_TRUE(map.IsSecure(kWidth - 1, kHeight - 1));

    // Off the grid is the map edge itself, whatever a caller wrote into it.
    EscapeMapCell* edge = map.GetValue(-1, 4);
    edge->m_distance = 50.0f;
    edge->m_doors = 3;
    // x = kWidth is off the grid too, and it reads zeros although the edge was written to.
    EscapeMapCell* again = map.GetValue(kWidth, 0);
    EXPECT_EQ(again->m_distance, 0.0f);
    EXPECT_EQ(again->m_doors, 0);
    // The edge is never secure, even at extreme coordinates.
    EXPECT_FALSE(map.IsSecure(INT_MIN, INT_MAX));
}

TEST_F(StandInsTest, SquadsCountTheirCalloutsAndTakeEachMemberOnce)
{
    SquadSystem& squads = *m_world->m_squadSystem;
    ObjectId first = squads.NewSquad(2);
    squads.NewSquad(2);
    squads.NewSquad(5);
    // Squads are counted by the number passed to NewSquad, and 0 matches none.
    EXPECT_EQ(squads.CountSquads(2), 2);
    EXPECT_EQ(squads.CountSquads(5), 1);
    EXPECT_EQ(squads.CountSquads(0), 0);

    ProbeObject* member = AddProbe(3.5f, 3.5f, WorldObject::TypeEntityGuard);
    EXPECT_TRUE(squads.AddSquadMember(first, member->m_id));
    // Adding the same member again still returns true, but the member count stays 1.
    EXPECT_TRUE(squads.AddSquadMember(first, member->m_id));
    EXPECT_EQ(squads.GetSquad(first)->m_members.Size(), 1);
    EXPECT_FALSE(squads.AddSquadMember(ObjectId(), member->m_id));
    // A default id, or one whose unique id does not match, is refused.
    EXPECT_FALSE(squads.AddSquadMember(ObjectId(first.m_index, first.m_uniqueId + 100), member->m_id));
}

}  // namespace
