/*
 * Tests how the game sound interface turns prisoners near the listener into crowd ambience, and
 * how interface modes swap or hold the world's ambience. Each test places prisoners through the
 * fixture, runs frames, and then reads the game's crowd counts, crowd positions and crowd sound
 * groups, or counts the sounds that are playing. Shout and Misbehave set the prisoner and world
 * state that the anger count reads. The last test runs a thread that holds the sound lock and
 * reads every instance's position, while the main thread keeps moving a world ambience through its
 * tracker.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "game_sound_fixture.h"
#include "world/material_library.h"
#include "world/people/entity_needs_library.h"
#include "world/people/thermometer.h"
#include "world/room.h"

namespace
{

// The listener over (30, 30) at height 20: prisoners nearer than 18 pull
// the crowds, those within 40 are counted.
class CrowdAmbienceTest : public GameSoundTest
{
protected:
    // The counts are floats and the tests compare them exactly, so every count expected here is a
    // whole number.
    float Count(int category) const { return m_game.m_crowdCounts[category]; }
    const Vector2& Where(int category) const { return m_game.m_crowdPositions[category]; }

    // A complaint urgent enough, in a prison hot enough, to shout about.
    void Shout(Prisoner& prisoner)
    {
        EntityNeed* need = prisoner.m_needs.GetNeed(EntityNeedsLibrary::NeedFood);
        // An ASSERT inside a void helper only returns from Shout, so the calling test carries on
        // with a prisoner that was never changed.
        ASSERT_NE(need, nullptr);
        need->m_charge = need->UrgentPoint() + 1.0f;
        prisoner.m_needs.m_complaintNeed = need->m_id;
        prisoner.m_needs.m_complaintTimer = 1;
        prisoner.m_boilingPoint = 0.0f;
        m_world->m_thermometer->m_temperature = Thermometer::MaxTemperature;
    }
    void Misbehave(Prisoner& prisoner)
    {
        // The world switch is set as well as the prisoner's own state; with this alone the test
        // below expects an angry count of 2.
        m_world->m_enabledMisconduct = true;
        prisoner.m_misbehavior = Prisoner::MisbehaviorMisbehaving;
    }
};

TEST_F(CrowdAmbienceTest, OutdoorCrowdGrowsLouderWithItsPrisoners)
{
    // At x 40.5 each prisoner is 10.5 from the listener, which is within both the pull and the
    // count distance.
    for (int i = 0; i < 10; ++i)
        Inmate(40.5f, 30.5f);
    Frame(3);
    EXPECT_EQ(Count(AppSoundInterface::CrowdOutdoors), 10.0f);
    const SoundObjectId outdoors = AppSoundInterface::GetCrowdObjectId(AppSoundInterface::CrowdOutdoors);
    // Ten prisoners give a CrowdSize of 30, three times the count.
    EXPECT_EQ(m_game.GetPropertyValue("CrowdSize", outdoors, Vector3()), 30.0f);
    const RecordedChannel* channel = ChannelOf(m_game.m_crowdSoundGroups[AppSoundInterface::CrowdOutdoors]);
    ASSERT_NE(channel, nullptr);
    const float fewVolume = channel->m_volume;

    for (int i = 0; i < 30; ++i)
        Inmate(40.5f, 30.5f);
    Frame(3);
    // Forty prisoners would make 120, but the property tops out at 100.
    EXPECT_EQ(m_game.GetPropertyValue("CrowdSize", outdoors, Vector3()), 100.0f);
    EXPECT_GT(channel->m_volume, fewVolume);
}

TEST_F(CrowdAmbienceTest, CrowdEasesTowardItsNearPrisonersOnly)
{
    Inmate(40.5f, 30.5f);
    Frame();
    // A fifth of a second's frame moves it a sixth of the way.
    const float follow = static_cast<float>(kFrame) * 5.0f;
    // The expected value assumes the outdoor crowd starts at x 0 and moves by the fraction
    // `follow` of the 40.5 gap in one frame.
    EXPECT_NEAR(Where(AppSoundInterface::CrowdOutdoors).x, 40.5f * follow, 1e-3f);
    // Each frame closes the same share of the remaining gap, so after 200 frames the crowd is
    // within 0.01 of the prisoner.
    Frame(200);
    EXPECT_NEAR(Where(AppSoundInterface::CrowdOutdoors).x, 40.5f, 1e-2f);

    // 39 away: counted, but too far to pull the crowd.
    Prisoner* far = Inmate(69.0f, 30.5f);
    ASSERT_NE(far, nullptr);
    const Vector2 before = Where(AppSoundInterface::CrowdCorridors);
    // The cell is made indoor after the prisoner is placed, so the next frames count him as a
    // corridor crowd and not an outdoor one.
    m_world->GetCell(69, 30)->m_indoor = true;
    Frame(5);
    EXPECT_EQ(Count(AppSoundInterface::CrowdCorridors), 1.0f);
    // The position must be exactly unchanged: a prisoner beyond the pull distance moves the crowd
    // by nothing at all.
    EXPECT_EQ(Where(AppSoundInterface::CrowdCorridors), before);
}

TEST_F(CrowdAmbienceTest, AngerCountsShoutingOnceAndMisbehavingTwice)
{
    struct Case
    {
        const char* m_name;
        bool m_shouts;
        bool m_misbehaves;
        float m_angry;
    };
    // Shouting alone counts 1 and misbehaving alone counts 2, but both together also give 2 and
    // not 3.
    for (const Case& c : {Case{"shouts", true, false, 1.0f}, Case{"misbehaves", false, true, 2.0f},
                          Case{"both", true, true, 2.0f}, Case{"neither", false, false, 0.0f}})
    {
        SCOPED_TRACE(c.m_name);
        // Each case gets a fresh world, so neither the misconduct switch nor the heat from an
        // earlier case carries over.
        MakeWorld(kWorldCells, kWorldCells);
        Prisoner* prisoner = Inmate(35.5f, 30.5f);
        if (c.m_shouts)
            Shout(*prisoner);
        if (c.m_misbehaves)
            Misbehave(*prisoner);
        Frame();
        EXPECT_EQ(Count(AppSoundInterface::CrowdAngry), c.m_angry);
    }
}

TEST_F(CrowdAmbienceTest, AngryLoopLastsWhileAnyoneIsAngry)
{
    Prisoner* prisoner = Inmate(35.5f, 30.5f);
    Frame();
    // A sound group of -1 means that no angry loop is running.
    EXPECT_EQ(m_game.m_crowdSoundGroups[AppSoundInterface::CrowdAngry], -1);
    Misbehave(*prisoner);
    Frame();
    const int angry = m_game.m_crowdSoundGroups[AppSoundInterface::CrowdAngry];
    EXPECT_TRUE(g_soundSystem->IsSoundPlaying(angry));

    prisoner->m_misbehavior = Prisoner::MisbehaviorNone;
    Frame();
    // Once no prisoner is angry, the group goes back to -1 and no instance of the angry loop is
    // left sounding.
    EXPECT_EQ(m_game.m_crowdSoundGroups[AppSoundInterface::CrowdAngry], -1);
    EXPECT_EQ(Sounding("_World Crowd_Angry"), 0);
    // The place loops play on with nobody near.
    m_world->RemoveObject(prisoner->m_id);
    Frame(3);
    for (int category : {AppSoundInterface::CrowdOutdoors, AppSoundInterface::CrowdCorridors,
                         AppSoundInterface::CrowdSmallRooms, AppSoundInterface::CrowdLargeRoom})
        EXPECT_TRUE(g_soundSystem->IsSoundPlaying(m_game.m_crowdSoundGroups[category])) << category;
}

TEST_F(CrowdAmbienceTest, SleepingDeadAndVisitingPrisonersCountForNoPlace)
{
    MaterialLibrary::SetZone(20, 20, 5, 5, MaterialLibrary::ZoneVisitation);
    // The visitation zone cell is made indoor, so only his being a visitor keeps him out of the
    // place counts.
    m_world->GetCell(22, 22)->m_indoor = true;
    Prisoner* visiting = Inmate(22.5f, 22.5f);
    Misbehave(*visiting);
    // A sleep value of 1 makes this prisoner one who sleeps, and the next line's prisoner is dead;
    // neither may count toward any place.
    Inmate(36.5f, 30.5f)->m_needs.m_sleep = 1.0f;
    Inmate(37.5f, 30.5f)->m_damage = Entity::DeadDamage;
    Frame();
    for (int category : {AppSoundInterface::CrowdOutdoors, AppSoundInterface::CrowdCorridors,
                         AppSoundInterface::CrowdSmallRooms, AppSoundInterface::CrowdLargeRoom})
        EXPECT_EQ(Count(category), 0.0f) << category;
    // The visitor's company does not calm him.
    EXPECT_EQ(Count(AppSoundInterface::CrowdAngry), 2.0f);
}

using WorldAmbienceTest = GameSoundTest;

TEST_F(WorldAmbienceTest, QuietModesSwapTheAmbience)
{
    Frame();
    EXPECT_EQ(Sounding("_World AmbienceDay"), 1);
    // Switching to the utilities mode stops the day loop and starts the utilities loop; switching
    // back reverses this.
    m_app.m_interface.m_mode = BuildModes::ModeUtilities;
    Frame();
    EXPECT_EQ(Sounding("_World AmbienceDay"), 0);
    EXPECT_EQ(Sounding("_World AmbienceUtilities"), 1);
    m_app.m_interface.m_mode = BuildModes::ModeTopLevel;
    Frame();
    EXPECT_EQ(Sounding("_World AmbienceUtilities"), 0);
    EXPECT_EQ(Sounding("_World AmbienceDay"), 1);
}

TEST_F(WorldAmbienceTest, ResearchHoldsWorldSoundsAtOneUntilItIsLeft)
{
    Prisoner* prisoner = Inmate(31.5f, 30.5f);
    WorldObject* workman = Place(WorldObject::TypeEntityWorkman, 29.5f, 30.5f);
    // Turns a group id returned by TriggerEvent into its live instance, which is null if nothing
    // started.
    const auto start = [](int group) { return g_soundSystem->GetSoundInstance(group); };
    SoundInstance* heckle = start(g_soundSystem->TriggerEvent(prisoner->GetSoundObjectId(), "Heckle"));
    SoundInstance* pickup = start(g_soundSystem->TriggerEvent(workman->GetSoundObjectId(), "PickupItem"));
    SoundInstance* screen = start(g_soundSystem->TriggerEvent("_Bureaucracy", "EnterScreen"));
    SoundInstance* cable = start(g_soundSystem->TriggerEvent("_Utilities", "CableOn"));
    ASSERT_TRUE(heckle && pickup && screen && cable);
    // Eight frames let every volume settle at its normal output of 3 before the mode changes.
    Frame(8);

    // In research mode the bureaucracy ambience plays and the prisoner's heckle is held at 1,
    // while the workman's, screen and utilities sounds stay at 3.
    m_app.m_interface.m_mode = BuildModes::ModeResearch;
    Frame(4);
    EXPECT_EQ(Sounding("_World AmbienceBureaucracy"), 1);
    EXPECT_EQ(heckle->m_volume.GetOutput(), 1.0f);
    EXPECT_EQ(pickup->m_volume.GetOutput(), 3.0f);
    EXPECT_EQ(screen->m_volume.GetOutput(), 3.0f);
    EXPECT_EQ(cable->m_volume.GetOutput(), 3.0f);

    m_app.m_interface.m_mode = BuildModes::ModeTopLevel;
    // Four sound steps make 0.2 s.
    Frame(4);
    // Once top level is back, the heckle returns to 3 within those four frames.
    EXPECT_EQ(heckle->m_volume.GetOutput(), 3.0f);
}

// Run under ThreadSanitizer, which reports a move made outside the sound
// mutex while the mix reads the sound.
TEST_F(WorldAmbienceTest, AnAmbienceMovesItsSoundOnlyUnderTheSoundMutex)
{
    constexpr int kDay = 0;
    AmbienceTracker& ambience = m_game.m_worldAmbience;
    ambience.EnsurePlaying(kDay, Vector3(10.0f, 10.0f, 0.0f));
    std::atomic<bool> done{false};
    float heard = 0.0f;
    // Stands in for the mix: it takes the sound lock and reads each live instance's position over
    // and over until told to stop.
    std::thread mixer([&done, &heard] {
        while (!done)
        {
            SoundSystem::Lock lock(g_soundSystem);
            for (int slot = 0; slot < g_soundSystem->NumInstanceSlots(); ++slot)
                if (const SoundInstance* instance = g_soundSystem->GetInstanceInSlot(slot))
                    heard = instance->m_pos.x;
        }
    });
    // Two hundred moves, each to a new x from 20 upward, race the reading thread.
    for (int i = 0; i < 200; ++i)
        ambience.EnsurePlaying(kDay, Vector3(20.0f + static_cast<float>(i), 10.0f, 0.0f));
    done = true;
    mixer.join();
    // After the race the day ambience has left its starting x of 10.
    EXPECT_GT(FindSound("_World AmbienceDay")->m_pos.x, 10.0f);
}

}  // namespace
