/*
 * Tests of where people are sent when they wander, dodge danger, seek a station or room, or leave
 * the map. The fixture walls a room from (8, 3) to (16, 12) with a door on its west side and adds
 * a stub of wall outside. It then rebuilds sectors and runs the escape map until every cell's door
 * count has settled. Doors reads that count, which tells inside cells (1) from outside cells (0).
 * Tests seed g_random so each wander is repeatable.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "math/random.h"
#include "people_fixture.h"
#include "world/security/danger_map.h"
#include "world/security/escape_map.h"

namespace
{

// A walled room with one closed door, people on both sides of it.
class EntityPositioningTest : public PeopleFixture
{
protected:
    void SetUp() override
    {
        PeopleFixture::SetUp();
        WallBox(8, 3, 16, 12);
        SetMaterial(8, 8, MaterialLibrary::MaterialConcreteFloor);
        Place(WorldObject::TypeDoor, 8.5f, 8.5f);
        // A stub of wall outside, to wander next to.
        for (int y = 2; y <= 6; ++y)
            Wall(4, y);
        RebuildSectors();
        // Ceiling division gives the updates per full pass over the rows; for example, 30 rows at
        // 8 per update need 4. Twenty passes let door counts spread across the map.
        int updatesPerPass = (m_world->m_numCellsY + EscapeMap::RowsPerUpdate - 1) / EscapeMap::RowsPerUpdate;
        for (int i = 0; i < 20 * updatesPerPass; ++i)
            m_world->m_escapeMap->Update();
        ASSERT_EQ(Doors(12, 8), 1);
        ASSERT_EQ(Doors(3, 8), 0);
    }

    int Doors(int x, int y) { return m_world->m_escapeMap->GetValue(x, y)->m_doors; }
};

TEST_F(EntityPositioningTest, WanderersStayOnTheirSideOfClosedDoorsAndOutOfWalls)
{
    const struct
    {
        int type;
        float x, y;
    } people[] = {
        {WorldObject::TypeEntityGuard, 12.5f, 8.5f},   // inside, next to nothing
        {WorldObject::TypeEntityGuard, 9.5f, 8.5f},    // inside, by the door
        {WorldObject::TypeEntityWorkman, 7.5f, 8.5f},  // outside, by the door
        {WorldObject::TypeEntityPrisoner, 5.5f, 4.5f}, // outside, by the stub
    };
    for (const auto& p : people)
    {
        Entity* person = Person(p.type, p.x, p.y);
        // The start cell's door count marks which side the person is on, and every wander
        // destination must share it.
        const int side = Doors(static_cast<int>(p.x), static_cast<int>(p.y));
        for (uint64_t seed = 1; seed <= 300; ++seed)
        {
            SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y << " seed " << seed);
            // Reseeding and resetting the position on each try make every seed a fresh, repeatable
            // draw from the same start.
            g_random.Seed(seed);
            person->m_pos.Set(p.x, p.y);
            EXPECT_TRUE(person->SearchForIdleWander());
            const int x = static_cast<int>(person->m_dest.x);
            const int y = static_cast<int>(person->m_dest.y);
            ASSERT_TRUE(m_world->ValidCell(x, y));
            EXPECT_EQ(Doors(x, y), side);
            EXPECT_FALSE(Blocks(x, y));
        }
        // A few of them walked out: they end where they were sent.
        for (uint64_t seed = 1; seed <= 5; ++seed)
        {
            // Multiplying by 7919 gives different seeds from the loop above; the end cell is
            // checked only when the walk arrives within 600 steps.
            g_random.Seed(seed * 7919);
            person->m_pos.Set(p.x, p.y);
            person->SearchForIdleWander();
            if (WalkThere(*person, 600))
            {
                EXPECT_EQ(Doors(static_cast<int>(person->m_pos.x), static_cast<int>(person->m_pos.y)), side);
            }
        }
        // Clears this person's route before the next person is tested.
        person->ClearRouting();
    }
}

TEST_F(EntityPositioningTest, AWandererWithNowhereToGoStaysPut)
{
    // A cell walled in on every side: every try lands in a wall or beyond it.
    MakeWorld(12, 12);
    // A 12 × 12 world with every cell walled except (6, 6).
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (x != 6 || y != 6)
                Wall(x, y);
    Entity* person = Person(WorldObject::TypeEntityGuard, 6.5f, 6.5f);
    for (uint64_t seed = 1; seed <= 20; ++seed)
    {
        g_random.Seed(seed);
        person->SearchForIdleWander();
        EXPECT_EQ(static_cast<int>(person->m_dest.x), 6);
        EXPECT_EQ(static_cast<int>(person->m_dest.y), 6);
        // With no open cell to try, the destination stays in the person's own cell and no route is
        // made.
        EXPECT_FALSE(person->HasRoute());
    }
}

TEST_F(EntityPositioningTest, DangerSendsPeopleOneStepAway)
{
    Entity* person = Person(WorldObject::TypeEntityWorkman, 5.5f, 10.5f);
    m_world->m_dangerMap->AddDanger(5, 10, 0.6f);
    // Danger of 0.6 is below the 0.7 threshold, so the person does not move and the destination
    // stays at the zero vector.
    EXPECT_FALSE(person->EvadeDanger(kFrame, 0.7f));
    EXPECT_EQ(person->m_dest, Vector2());

    // Danger is also added to the neighbouring cell (4, 10), so the chosen step must be a
    // different neighbour of (5, 10), one cell at most, whose danger is below 0.7.
    m_world->m_dangerMap->AddDanger(5, 10, 0.7f);
    m_world->m_dangerMap->AddDanger(4, 10, 0.7f);
    EXPECT_TRUE(person->EvadeDanger(kFrame, 0.7f));
    const int stepX = static_cast<int>(person->m_dest.x);
    const int stepY = static_cast<int>(person->m_dest.y);
    EXPECT_LE(std::abs(stepX - 5), 1);
    EXPECT_LE(std::abs(stepY - 10), 1);
    EXPECT_LT(m_world->m_dangerMap->GetCell(stepX, stepY), 0.7f);
}

TEST_F(EntityPositioningTest, PlacesThatAreGoneOrOutOfReachAreReportedQuietly)
{
    Entity* guard = Person(WorldObject::TypeEntityGuard, 3.5f, 10.5f);
    // A station id that resolves to nothing makes HangAroundAtStation fail and clear the station.
    guard->m_station = ObjectId(12345, 1);  // a sector that is not there
    EXPECT_FALSE(guard->HangAroundAtStation(kFrame));
    EXPECT_FALSE(guard->m_station.IsValid());

    EXPECT_FALSE(guard->HangOutInRoom(MaterialLibrary::ZoneYard, kFrame, 1.0f)) << "no yard anywhere";
}

TEST_F(EntityPositioningTest, LeaversWalkToTheRoadAtTheBottomEdge)
{
    // The road runs down the map's right-hand side.
    m_world->m_originW = m_world->m_numCellsX;
    Entity* visitor = Person(WorldObject::TypeEntityVisitor, 3.5f, 3.5f);
    int roadX = 0;
    int roadY = 0;
    m_world->GetRoadPosition(roadX, roadY);
    bool arrived = false;
    for (int frame = 0; frame < 1000 && !arrived; ++frame)
    {
        arrived = visitor->UpdateLeaving(kFrame);
        RunRoutes();
    }
    ASSERT_TRUE(arrived);
    // The visitor must end within 0.6 of the centre of the bottom row's cell one to the left of
    // the road x.
    EXPECT_LT((visitor->m_pos - Vector2(roadX - 0.5f, m_world->m_numCellsY - 0.5f)).Mag(), 0.6f);
}

}  // namespace
