#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "people/people_fixture.h"
#include "world/facilities/deliveries_unloading.h"
#include "world/facilities/supply_truck.h"

namespace
{
using Library = MaterialLibrary;
using Cell = std::pair<int, int>;

// A truck standing beside a Deliveries room (cells x 13..17, y 20..27) with
// a workman aboard at (20.5, 22.5). Only two cells of the room are free,
// both on his row and a few steps away: he walks to either in a straight
// line, holding no route.
class DeliveriesUnloadingTest : public PeopleFixture
{
protected:
    static constexpr float kTruckX = 20.5f;
    static constexpr float kTruckY = 22.5f;
    const std::set<Cell> m_free = {{16, 22}, {17, 22}};

    void SetUp() override
    {
        MakeWorld(40, 60);
        CreateZone(12, 19, 6, 9, Library::MaterialConcreteTiles, -1, Library::ZoneDeliveries);
        for (int x = 13; x <= 17; ++x)
        {
            for (int y = 20; y <= 27; ++y)
            {
                if (!m_free.count(Cell(x, y)))
                    AddProbe(x + 0.5f, y + 0.5f);
            }
        }
    }

    static Cell DestCell(const Entity& person)
    {
        return Cell(static_cast<int>(person.m_dest.x), static_cast<int>(person.m_dest.y));
    }
};

TEST_F(DeliveriesUnloadingTest, AManWalkingStraightToHisCellIsNotSentElsewhere)
{
    auto* truck = dynamic_cast<SupplyTruck*>(Place(WorldObject::TypeSupplyTruck, kTruckX, kTruckY));
    ASSERT_NE(truck, nullptr);
    truck->LoadItem(Library::SpawnObjectAsMaterial(kTruckX, kTruckY, WorldObject::TypeEntityWorkman));
    auto* workman = dynamic_cast<Entity*>(m_world->GetObject(truck->m_cargo[0]));
    ASSERT_NE(workman, nullptr);
    EXPECT_TRUE(DeliveriesUnloading::IsIdleLoad(*m_world, *workman));

    truck->Update(kFrame);
    ASSERT_TRUE(workman->m_aiSetTarget);
    ASSERT_FALSE(workman->HasRoute()) << "a straight walk";
    const Cell handed = DestCell(*workman);
    EXPECT_TRUE(m_free.count(handed));
    EXPECT_FALSE(DeliveriesUnloading::IsIdleLoad(*m_world, *workman));

    // Several rounds of unloading while he is still aboard: the other free
    // cell stays free, and his stays his.
    for (int frame = 0; frame < 35; ++frame)
    {
        truck->Update(kFrame);
        ASSERT_EQ(DestCell(*workman), handed) << "frame " << frame;
    }
    ASSERT_EQ(truck->m_cargo.Size(), 1) << "still aboard";

    for (int frame = 0; frame < 300 && workman->m_aiSetTarget; ++frame)
    {
        m_world->Update(kFrame);
        RunRoutes();
        if (workman->m_aiSetTarget)
        {
            ASSERT_EQ(DestCell(*workman), handed) << "frame " << frame;
        }
    }
    EXPECT_FALSE(workman->m_aiSetTarget);
    EXPECT_EQ(Cell(static_cast<int>(workman->m_pos.x), static_cast<int>(workman->m_pos.y)), handed);
}

}  // namespace
