#include <gtest/gtest.h>

#include "prisoner_fixture.h"
#include "world/security/sector_system.h"

namespace
{

using PrisonerReleaseRouteTest = PrisonerFixture;

// Steps of a tenth of a game minute keep every stride shorter than a wall.
constexpr float kStep = 0.1f;
constexpr int kMinutes = 600;
constexpr int kSteps = static_cast<int>(kMinutes / kStep);

// The sector map starts in the top right corner, so a walled yard there is a
// sector of its own; the short indoor hall out of it starts the next sector,
// which runs on over the rest of the map and down to the road. Closing that
// sector to prisoners closes every way from the yard to the road.
TEST_F(PrisonerReleaseRouteTest, OnlyTheReleasedPrisonerWalksThroughTheStaffOnlyHall)
{
    m_world->m_originW = kWidth;  // the road runs down inside the map
    m_world->m_enabledNeeds = false;  // nobody falls asleep on his way out
    constexpr int kYardWest = 11;
    constexpr int kYardSouth = 6;
    constexpr int kHallX = 15;
    constexpr int kHallSouth = 8;
    for (int y = 0; y <= kYardSouth; ++y)
        Wall(kYardWest, y);
    for (int x = kYardWest; x < kWidth; ++x)
        Wall(x, kYardSouth);
    for (int y = kYardSouth; y <= kHallSouth; ++y)
    {
        Wall(kHallX - 1, y);
        Wall(kHallX + 1, y);
        SetMaterial(kHallX, y, MaterialLibrary::MaterialConcreteFloor);
        m_world->GetCell(kHallX, y)->m_indoor = true;
    }
    RebuildSectors();

    int roadX = 0;
    int roadY = 0;
    m_world->GetRoadPosition(roadX, roadY);
    const int exitY = kHeight - 1;
    Sector* hall = Sectors()->GetSector(kHallX, kYardSouth + 1);
    ASSERT_NE(hall, nullptr);
    ASSERT_EQ(hall, Sectors()->GetSector(roadX - 1, exitY)) << "the hall leads on to the road";
    ASSERT_NE(hall, Sectors()->GetSector(17, 2)) << "the yard is a sector of its own";
    hall->m_zone = Sector::ZoneStaffOnly;

    Prisoner* released = Inmate(17.5f, 2.5f);
    released->m_bio.m_sentence = 2;
    released->m_bio.m_served = 2.0f;
    const ObjectId releasedId = released->m_id;
    Prisoner* serving = Inmate(13.5f, 3.5f);
    const ObjectId servingId = serving->m_id;

    int stepsToLeave = -1;
    for (int step = 0; step < kSteps; ++step)
    {
        m_world->Update(kStep);
        RunRoutes();
        if (stepsToLeave < 0 && !m_world->GetObject(releasedId))
            stepsToLeave = step;
        ASSERT_EQ(m_world->GetObject(servingId), serving) << "minute " << step * kStep;
        ASSERT_LT(serving->m_pos.y, static_cast<float>(kYardSouth)) << "minute " << step * kStep;
    }
    EXPECT_GE(stepsToLeave, 0) << "the released prisoner never left the map";
    EXPECT_FALSE(serving->IsReleased());
}

}  // namespace
