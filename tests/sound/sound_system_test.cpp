#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "sound_fixture.h"
#include "sound/sound_system.h"

namespace
{

constexpr const char* kThreeBangs =
    "OBJECT _T\n"
    " EVENT Bang\n  SOUNDNAME beep\n END\n"
    " EVENT Bang\n  SOUNDNAME beep\n  VOLUME PARAMETER TypeFixedValue 3 UpdateOncePerLoop\n END\n"
    " EVENT bang\n  SOUNDNAME beep\n END\n"
    " EVENT Hum\n  SOUNDNAME beep\n  LOOPTYPE 1\n END\n"
    "END\n"
    "OBJECT Radio\n EVENT Chatter\n  SOUNDNAME beep\n  POSITIONTYPE 2\n  INSTANCETYPE 1\n  LOOPTYPE 1\n END\nEND\n";

class SoundSystemTriggerTest : public SoundSystemTest
{
protected:
    void SetUp() override
    {
        SoundSystemTest::SetUp();
        m_samples->AddSample("beep", 1, 1000, 1000);
        Design(kThreeBangs);
    }
};

TEST(SoundSystemStartTest, NothingTriggersBeforeTheLibraryStarts)
{
    SoundSystem system;
    EXPECT_EQ(system.TriggerEvent("_Interface", "Select"), -1);
    EXPECT_EQ(system.TriggerEvent(SoundObjectId(1, 1), "Place"), -1);
    EXPECT_EQ(system.NumSoundInstances(), 0);
}

TEST_F(SoundSystemTriggerTest, StartsTheLibraryWithItsChannelsAndClampedVolume)
{
    EXPECT_EQ(g_soundSystem->GetNumChannels(), 64);
    EXPECT_FALSE(g_soundSystem->IsMusicChannel(55));
    EXPECT_TRUE(g_soundSystem->IsMusicChannel(56));

    SoundSettings settings;
    for (const auto& [asked, kept] : {std::pair{300, 255}, std::pair{-4, 0}, std::pair{128, 128}})
    {
        settings.m_volume = asked;
        g_soundSystem->SetSettings(settings);
        g_soundSystem->RestartSoundLibrary();
        EXPECT_EQ(g_soundSystem->GetSettings().m_volume, kept);
        EXPECT_EQ(g_soundLibrary3d->GetMasterVolume(), kept);
    }
    // Only the three mix rates the options offer are taken.
    for (const auto& [asked, kept] : {std::pair{44100, 44100}, std::pair{11025, 11025}, std::pair{48000, 22050},
                                      std::pair{0, 22050}})
    {
        settings.m_mixFrequency = asked;
        g_soundSystem->SetSettings(settings);
        g_soundSystem->RestartSoundLibrary();
        EXPECT_EQ(g_soundLibrary3d->GetSampleRate(), kept);
    }
}

TEST_F(SoundSystemTriggerTest, EventWithoutEntriesStartsNothing)
{
    EXPECT_EQ(g_soundSystem->TriggerEvent("_Interface", "Select"), -1);
    EXPECT_EQ(g_soundSystem->TriggerEvent("_T", "Whisper"), -1);
    EXPECT_EQ(g_soundSystem->NumSoundInstances(), 0);
    // The game's base interface knows no objects.
    g_soundSystem->Initialise(nullptr);
    EXPECT_EQ(g_soundSystem->TriggerEvent(SoundObjectId(1, 1), "Bang"), -1);
}

TEST_F(SoundSystemTriggerTest, EveryMatchingEntryJoinsOneGroup)
{
    const int group = g_soundSystem->TriggerEvent("_T", "BANG", Vector3(1, 2, 3));
    EXPECT_GT(group, 0);
    LList<SoundInstance*> bangs;
    g_soundSystem->GetSoundInstances(group, bangs);
    ASSERT_EQ(bangs.Size(), 3);
    EXPECT_FLOAT_EQ(bangs.GetData(1)->m_volume.GetOutput(), 3.0f);
    EXPECT_FLOAT_EQ(bangs.GetData(2)->m_pos.z, 3.0f);
    EXPECT_EQ(g_soundSystem->TriggerEvent("_T", "Bang"), group + 1);

    g_soundSystem->StopAllSounds(0, true);
    g_soundSystem->StopAllSounds(-1, false);
    EXPECT_EQ(g_soundSystem->NumSoundInstances(), 6);
    g_soundSystem->StopAllSounds(group, true);
    EXPECT_EQ(g_soundSystem->NumSoundInstances(), 3);
    EXPECT_FALSE(g_soundSystem->IsSoundPlaying(group));
}

TEST_F(SoundSystemTriggerTest, MonophonicEventsMergeTheirObjectsOnce)
{
    const SoundObjectId first(1, 10);
    const SoundObjectId second(2, 20);
    m_game.Place(first, "Radio", Vector3(5, 0, 0));
    m_game.Place(second, "Radio", Vector3(6, 0, 0));
    const int firstGroup = g_soundSystem->TriggerEvent(first, "Chatter");
    const int secondGroup = g_soundSystem->TriggerEvent(second, "chatter");
    for (int i = 0; i < 10; ++i)
        g_soundSystem->TriggerEvent(first, "Chatter");

    EXPECT_EQ(g_soundSystem->NumSoundInstances(), 1);
    EXPECT_GT(secondGroup, firstGroup);
    EXPECT_FALSE(g_soundSystem->IsSoundPlaying(secondGroup));
    SoundInstance* chatter = Only(firstGroup);
    ASSERT_NE(chatter, nullptr);
    EXPECT_EQ(chatter->m_objects.Size(), 2);
    EXPECT_FLOAT_EQ(chatter->m_pos.x, 5.0f);
}

TEST_F(SoundSystemTriggerTest, WaitingSoundsCountAsPlayingGroupsButHoldNoChannel)
{
    const SoundObjectId radio(3, 30);
    m_game.Place(radio, "Radio", Vector3());
    const int group = g_soundSystem->TriggerEvent(radio, "Chatter");
    EXPECT_TRUE(g_soundSystem->IsSoundPlaying(group));
    EXPECT_FALSE(g_soundSystem->IsSoundPlaying(radio, "Radio Chatter"));
    EXPECT_EQ(g_soundSystem->NumInstances(radio, "Radio Chatter"), 0);
    EXPECT_EQ(g_soundSystem->NumInstances(SoundObjectId(), "radio chatter"), 1);

    ASSERT_TRUE(g_soundSystem->StartInstanceOnChannel(Only(group), 5));
    EXPECT_TRUE(g_soundSystem->IsSoundPlaying(radio, "Radio Chatter"));
    EXPECT_EQ(g_soundSystem->IsSoundPlaying(Only(group)->m_id), 5);
    EXPECT_EQ(g_soundSystem->NumInstancesPlaying(radio, "Radio Chatter"), 1);
    EXPECT_EQ(g_soundSystem->NumInstancesPlaying("BEEP"), 1);
}

TEST_F(SoundSystemTriggerTest, StoppingReleasesPlayingSoundsAndDropsWaitingOnes)
{
    const int playing = g_soundSystem->TriggerEvent("_T", "Hum");
    const int waiting = g_soundSystem->TriggerEvent("_T", "Hum");
    ASSERT_TRUE(g_soundSystem->StartInstanceOnChannel(Only(playing), 0));

    g_soundSystem->StopAllSounds(SoundObjectId(), "_T HUM");
    EXPECT_FALSE(g_soundSystem->IsSoundPlaying(waiting));
    ASSERT_TRUE(g_soundSystem->IsSoundPlaying(playing));
    EXPECT_EQ(Only(playing)->m_envelopeState, SoundInstance::StateRelease);

    g_soundSystem->StopAllSounds(playing, false);
    EXPECT_TRUE(g_soundSystem->IsSoundPlaying(playing));
    g_soundSystem->StopAllSounds(playing, true);
    EXPECT_FALSE(g_soundSystem->IsSoundPlaying(playing));
    EXPECT_EQ(g_soundSystem->GetChannelInstance(0).m_index, -1);
}

TEST_F(SoundSystemTriggerTest, ADuplicateTakesOverTheGroup)
{
    const int group = g_soundSystem->TriggerEvent("_T", "Hum", Vector3(7, 0, 0));
    SoundInstance* original = Only(group);
    g_soundSystem->TriggerDuplicateSound(original);
    SoundInstance* copy = Only(group);
    ASSERT_NE(copy, original);
    EXPECT_EQ(original->m_groupId, -1);
    EXPECT_FLOAT_EQ(copy->m_pos.x, 7.0f);
    EXPECT_EQ(copy->m_blueprint, original->m_blueprint);
}

TEST_F(SoundSystemTriggerTest, TwentyRestartsWhileALoopPlaysKeepOneOutput)
{
    static std::atomic<int> s_outputs{0};
    static std::atomic<int> s_stops{0};
    struct CountedOutput : RecordingOutput
    {
        CountedOutput() { ++s_outputs; }
        ~CountedOutput() override { --s_outputs; }
        void Stop() override { ++s_stops; }
    };
    SoundSystem::SetLibraryFactory([](int) {
        g_soundLibrary2d = new CountedOutput();
        g_soundLibrary3d = new RecordingMixer();
    });
    g_soundSystem->RestartSoundLibrary();
    s_stops = 0;

    const int group = g_soundSystem->TriggerEvent("_T", "Hum");
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_TRUE(g_soundSystem->StartInstanceOnChannel(Only(group), 0));
        g_soundSystem->RestartSoundLibrary();
        // The loop lost its channel and waits for another.
        EXPECT_FALSE(Only(group)->IsPlaying());
    }
    EXPECT_EQ(s_outputs, 1);
    EXPECT_EQ(s_stops, 20);
    EXPECT_TRUE(g_soundSystem->IsSoundPlaying(group));

    delete g_soundSystem;
    g_soundSystem = nullptr;
    EXPECT_EQ(s_outputs, 0);
    EXPECT_EQ(s_stops, 21);
}

TEST_F(SoundSystemTriggerTest, MixingThreadAndMainThreadShareTheTablesSafely)
{
    std::atomic<bool> done{false};
    std::thread mixer([&done] {
        while (!done)
        {
            SoundSystem::Lock lock(g_soundSystem);
            for (int c = 0; c < g_soundSystem->GetNumChannels(); ++c)
                if (SoundInstance* sound = g_soundSystem->GetSoundInstance(g_soundSystem->GetChannelInstance(c)))
                    sound->BeginRelease(false);
        }
    });
    for (int i = 0; i < 300; ++i)
    {
        const int group = g_soundSystem->TriggerEvent("_T", "Bang");
        if (SoundInstance* bang = Only(group))
            g_soundSystem->StartInstanceOnChannel(bang, i % 8);
        if (i % 3 == 0)
            g_soundSystem->StopAllSounds(group, true);
        Step();
    }
    done = true;
    mixer.join();
    EXPECT_GT(g_soundSystem->NumSoundInstances(), 0);
}

}  // namespace
