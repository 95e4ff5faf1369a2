#include <gtest/gtest.h>

#include "world/security/squad_system.h"
#include "world_fixture.h"

namespace
{

class SquadSystemTest : public WorldFixture
{
};

TEST_F(SquadSystemTest, SquadsCountTheirCalloutsAndTakeEachMemberOnce)
{
    SquadSystem& squads = *m_world->m_squadSystem;
    ObjectId first = squads.NewSquad(2);
    squads.NewSquad(2);
    squads.NewSquad(5);
    EXPECT_EQ(squads.CountSquads(2), 2);
    EXPECT_EQ(squads.CountSquads(5), 1);
    EXPECT_EQ(squads.CountSquads(0), 0);

    ProbeObject* member = AddProbe(3.5f, 3.5f, WorldObject::TypeEntityGuard);
    EXPECT_TRUE(squads.AddSquadMember(first, member->m_id));
    EXPECT_TRUE(squads.AddSquadMember(first, member->m_id));
    EXPECT_EQ(squads.GetSquad(first)->m_members.Size(), 1);
    EXPECT_FALSE(squads.AddSquadMember(ObjectId(), member->m_id));
    EXPECT_FALSE(squads.AddSquadMember(ObjectId(first.m_index, first.m_uniqueId + 100), member->m_id));
}

}  // namespace
