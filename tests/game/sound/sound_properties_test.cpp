/*
 * Tests the named numeric properties that the game gives the sound system through
 * GetPropertyValue: crowd size, visitor population, velocity, selection change, camera altitude
 * and shakedown progress. Each test sets game or world state directly and reads one property
 * through Value.
 */
#include <gtest/gtest.h>

#include "game_sound_fixture.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/security/contraband_system.h"

namespace
{

class SoundPropertiesTest : public GameSoundTest
{
protected:
    // With no id given, a default SoundObjectId is passed, which suits properties that belong to
    // no object.
    float Value(const std::string& name, const SoundObjectId& id = SoundObjectId())
    {
        return m_game.GetPropertyValue(name, id, Vector3());
    }
};

TEST_F(SoundPropertiesTest, CrowdSizeIsThreeTimesTheCountUpToTheTop)
{
    const SoundObjectId outdoors = AppSoundInterface::GetCrowdObjectId(AppSoundInterface::CrowdOutdoors);
    const SoundObjectId angry = AppSoundInterface::GetCrowdObjectId(AppSoundInterface::CrowdAngry);
    // 40 × 3 = 120 is capped at 100, 10 × 3 = 30 stays as it is, and a bed is not a crowd, so it
    // gives 0.
    m_game.m_crowdCounts[AppSoundInterface::CrowdOutdoors] = 40.0f;
    m_game.m_crowdCounts[AppSoundInterface::CrowdAngry] = 10.0f;
    EXPECT_EQ(Value("CrowdSize", outdoors), 100.0f);
    EXPECT_EQ(Value("CrowdSize", angry), 30.0f);
    EXPECT_EQ(Value("CrowdSize", Place(WorldObject::TypeBed, 3.5f, 3.5f)->GetSoundObjectId()), 0.0f);
}

TEST_F(SoundPropertiesTest, VisitorPopulationCountsTheRoomsVisitors)
{
    // A bed takes the first id: a room's id of 0 would read as an object's.
    Place(WorldObject::TypeBed, 2.5f, 2.5f);
    MaterialLibrary::SetZone(10, 10, 6, 6, MaterialLibrary::ZoneVisitation);
    Room* room = m_world->GetCell(10, 10)->GetRoom();
    ASSERT_NE(room, nullptr);
    // Twelve visitors on a 6 by 2 grid of cells, all inside the visitation room.
    for (int i = 0; i < 12; ++i)
        Place(WorldObject::TypeEntityVisitor, 10.5f + static_cast<float>(i % 6), 11.5f + static_cast<float>(i / 6));
    EXPECT_EQ(Value("VisitorPopulation", SoundObjectId(room->m_id.m_index, -room->m_id.m_uniqueId)), 100.0f);
    // A unique id that matches no room gives a population of 0 rather than a failure.
    EXPECT_EQ(Value("VisitorPopulation", SoundObjectId(room->m_id.m_index, -room->m_id.m_uniqueId - 7)), 0.0f);
}

TEST_F(SoundPropertiesTest, DoorHasNoVelocity)
{
    EXPECT_EQ(Value("Velocity", Place(WorldObject::TypeDoor, 5.5f, 5.5f)->GetSoundObjectId()), 0.0f);
}

TEST_F(SoundPropertiesTest, SelectionChangeMeasuresGrowthSinceThePreviousReading)
{
    Interface& view = m_app.m_interface;
    view.m_anchor.Set(0.0f, 0.0f);
    // The first reading, with the anchor at the origin and the mouse where it was, gives 0.
    EXPECT_EQ(Value("SelectionChange"), 0.0f);
    view.m_anchor.Set(10.0f, 10.0f);
    view.m_mousePos.Set(12.0f, 11.0f);
    // A 2 by 1 selection first read after the change gives 0; growing it to 3 by 1.5 gives 75 at
    // the next reading.
    EXPECT_EQ(Value("SelectionChange"), 0.0f);
    view.m_mousePos.Set(13.0f, 11.5f);
    EXPECT_EQ(Value("SelectionChange"), 75.0f);
}

TEST_F(SoundPropertiesTest, UnknownAndMiscasedNamesGiveNothing)
{
    EXPECT_EQ(Value("Nothing"), 0.0f);
    // Names are matched exactly, so the lower-case spelling reads as unknown.
    EXPECT_EQ(Value("cameraaltitude"), 0.0f);
    EXPECT_EQ(Value("CameraAltitude"), 20.0f);
}

TEST_F(SoundPropertiesTest, ShakedownPercentageIsTheShareDone)
{
    ContrabandSystem& contraband = *m_world->m_contrabandSystem;
    // With no shakedown running, the share is 0.
    EXPECT_EQ(Value("ShakedownPercentage"), 0.0f);
    contraband.m_shakedown = true;
    contraband.m_searchJobsMax = 10;
    contraband.m_searchJobsLeft = 5;
    // Five of ten search jobs left means 50 percent done.
    EXPECT_FLOAT_EQ(Value("ShakedownPercentage"), 50.0f);
}

}  // namespace
