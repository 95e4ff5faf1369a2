#include "security_roads_fixture.h"

class SectorRoadsTest : public SecurityRoadsFixture
{
};

TEST_F(SectorRoadsTest, TheBlockSplitsIntoHallCorridorAndKitchen)
{
    Sector* hall = HallSector();
    Sector* corridor = CorridorSector();
    Sector* kitchen = KitchenSector();
    ASSERT_TRUE(hall && corridor && kitchen);
    EXPECT_NE(hall->m_id, 0);
    EXPECT_NE(hall->m_id, corridor->m_id);
    EXPECT_NE(hall->m_id, kitchen->m_id);
    EXPECT_NE(corridor->m_id, kitchen->m_id);
    for (int i = 0; i < kNumCells; ++i)
    {
        const Vector2 centre = CellCentre(i);
        EXPECT_EQ(Sectors()->GetSector(static_cast<int>(centre.x), static_cast<int>(centre.y)), corridor)
            << "cell " << i << " lies behind a jail door";
    }
    EXPECT_EQ(kitchen->GetRoom(), m_kitchen);
    EXPECT_EQ(m_kitchen->m_cells.Size(), 25);
    for (Guard* guard : m_guards)
        EXPECT_EQ(Sectors()->GetSector(static_cast<int>(guard->m_pos.x), static_cast<int>(guard->m_pos.y)), hall);
}
