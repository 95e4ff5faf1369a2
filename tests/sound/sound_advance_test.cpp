/*
 * Checks two things: how the sound system moves triggered sounds onto channels at each Step, and
 * how the mixing callback fills one channel's buffer. The fixture registers three samples in the
 * bank: beep, tune, and nothing, which has no length. Playing counts channels whose instance still
 * resolves. Pull calls SoundLibraryMainCallback as the mixer would and keeps its result. Fill
 * overwrites a sample's decoded cache so output values are known. Each test triggers events, then
 * steps or pulls. It compares channel counts, priorities, envelope states and exact samples
 * against set values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound/sound_instance.h"
#include "sound/sound_sample_bank.h"
#include "sound_fixture.h"

namespace
{

class SoundAdvanceTest : public SoundSystemTest
{
protected:
    void SetUp() override
    {
        SoundSystemTest::SetUp();
        // The last argument is the sample length. Positions near 10000 in the tests below reach
        // the end of beep.
        m_samples->AddSample("beep", 1, 1000, 10000);
        m_samples->AddSample("tune", 2, 1000, 10000);
        m_samples->AddSample("nothing", 1, 1000, 0);
    }
    // A channel counts only while the instance id it holds still maps to a live sound.
    int Playing()
    {
        int count = 0;
        for (int c = 0; c < g_soundSystem->GetNumChannels(); ++c)
            count += g_soundSystem->GetSoundInstance(g_soundSystem->GetChannelInstance(c)) != nullptr;
        return count;
    }
    // The buffer starts filled with 999, so any sample the callback leaves unwritten shows up. The
    // countdown defaults to -1 and is passed by address. m_pulled keeps the callback's bool
    // result.
    std::vector<short> Pull(int channel, unsigned int n, int countdown = -1)
    {
        std::vector<short> buffer(n, short(999));
        m_pulled = SoundSystem::SoundLibraryMainCallback(static_cast<unsigned int>(channel), buffer.data(), n,
                                                         &countdown);
        return buffer;
    }
    // Writes the value over all m_numSamples cached samples, so every sample read back equals it.
    static void Fill(SoundInstance* sound, short value)
    {
        SoundSampleDecoder* decoder = sound->m_soundSampleHandle->m_decoder;
        std::fill_n(decoder->m_cache, decoder->m_numSamples, value);
    }

    bool m_pulled = false;
};

// A hundred identical one-shots are queued. Steps one to three each start one more while all 100
// instances stay alive. The fourth step starts nothing new and drops the 97 still waiting.
TEST_F(SoundAdvanceTest, OneShotsStartOneAStepAndThoseLeftWaitingAreDroppedOnTheFourth)
{
    Design(OneEvent("_T", "Shot", " SOUNDNAME beep\n"));
    for (int i = 0; i < 100; ++i)
        g_soundSystem->TriggerEvent("_T", "Shot");
    for (int step = 1; step <= 3; ++step)
    {
        Step();
        EXPECT_EQ(Playing(), step);
        EXPECT_EQ(g_soundSystem->NumSoundInstances(), 100);
    }
    Step();
    EXPECT_EQ(Playing(), 3);
    EXPECT_EQ(g_soundSystem->NumSoundInstances(), 3);
}

TEST_F(SoundAdvanceTest, RepeatsOfAnEventCountForLessAndMusicStartsBesideAnEffect)
{
    // Step has a fixed volume of 8. Tune uses position type 4, and both Tunes are triggered next
    // to the Step sounds.
    Design("OBJECT _T\n"
           " EVENT Step\n  SOUNDNAME beep\n  VOLUME PARAMETER TypeFixedValue 8 UpdateOncePerLoop\n END\n"
           " EVENT Tune\n  SOUNDNAME tune\n  POSITIONTYPE 4\n END\n"
           "END\n");
    const int near = g_soundSystem->TriggerEvent("_T", "Step", Vector3(0, 0, 10));
    const int middle = g_soundSystem->TriggerEvent("_T", "Step", Vector3(0, 0, 40.0f / 3.0f));
    const int far = g_soundSystem->TriggerEvent("_T", "Step", Vector3(0, 0, 20));
    g_soundSystem->TriggerEvent("_T", "Tune");
    g_soundSystem->TriggerEvent("_T", "Tune");
    Step();
    // The priorities 8, 4.5 and 2.25 fall as the same event is triggered farther away and again.
    // Only the nearest Step starts, three channels are busy after one step, and the Step's channel
    // is not a music channel.
    EXPECT_NEAR(Only(near)->m_priority, 8.0f, 1e-4f);
    EXPECT_NEAR(Only(middle)->m_priority, 4.5f, 1e-4f);
    EXPECT_NEAR(Only(far)->m_priority, 2.25f, 1e-4f);
    EXPECT_TRUE(Only(near)->IsPlaying());
    EXPECT_FALSE(Only(middle)->IsPlaying());
    EXPECT_EQ(Playing(), 3);
    EXPECT_TRUE(g_soundSystem->IsMusicChannel(Only(near)->m_channelIndex) == false);
}

TEST_F(SoundAdvanceTest, WhenEveryChannelIsBusyTheLeastImportantSoundGivesWay)
{
    Design("OBJECT _T\n EVENT Hum\n  SOUNDNAME beep\n  LOOPTYPE 1\n END\n"
           " EVENT Shot\n  SOUNDNAME beep\n END\nEND\n");
    // The effect channels are all channels except the music ones. Each gets a looping Hum, so no
    // channel is free when the shot arrives.
    const int effectChannels = SoundSystem::kNumChannels - SoundSystem::kNumMusicChannels;
    for (int c = 0; c < effectChannels; ++c)
        ASSERT_NE(PlayOnChannel("_T", "Hum", c), nullptr);
    Step();
    const int shot = g_soundSystem->TriggerEvent("_T", "Shot");
    Step();
    // The shot takes a channel from a loop, so the count of busy channels is unchanged.
    EXPECT_TRUE(Only(shot)->IsPlaying());
    EXPECT_EQ(Playing(), effectChannels);
    // The loop that lost its channel waits for another.
    EXPECT_EQ(g_soundSystem->NumSoundInstances(), effectChannels + 1);
}

TEST_F(SoundAdvanceTest, VolumesThatAreNotNumbersNeitherStartNorUpsetTheRanking)
{
    Design("OBJECT _T\n"
           " EVENT Odd\n  SOUNDNAME beep\n  POSITIONTYPE 5\n"
           "  VOLUME PARAMETER TypeLinked 0 1 0 10 0 Loudness UpdateConstantly\n END\n"
           " EVENT Shot\n  SOUNDNAME beep\n END\nEND\n");
    // Loudness is NaN, so the volume linked to it in every Odd event is NaN too.
    m_game.m_loudness = std::nanf("");
    for (int i = 0; i < 40; ++i)
        g_soundSystem->TriggerEvent("_T", i % 4 ? "Odd" : "Shot");
    for (int step = 0; step < 3; ++step)
        Step();
    // After three steps three sounds play, and every one of them is a Shot. No NaN-volume sound
    // got a channel.
    EXPECT_EQ(Playing(), 3);
    for (int c = 0; c < g_soundSystem->GetNumChannels(); ++c)
    {
        SoundInstance* sound = g_soundSystem->GetSoundInstance(g_soundSystem->GetChannelInstance(c));
        if (sound)
        {
            EXPECT_EQ(sound->GetEventName(), "_T Shot");
        }
    }
}

TEST_F(SoundAdvanceTest, AOneShotEndingInsideABufferIsFollowedBySilenceThenItsRelease)
{
    Design(OneEvent("_T", "Shot", " SOUNDNAME beep\n RELEASE PARAMETER TypeFixedValue 1 UpdateOncePerLoop\n"));
    SoundInstance* shot = PlayOnChannel("_T", "Shot", 0);
    ASSERT_NE(shot, nullptr);
    Fill(shot, 700);
    // Five samples remain before the end of the 10000-sample beep. An 8-sample pull therefore
    // holds five 700s followed by three zeros, and the callback still reports true.
    shot->m_soundSampleHandle->m_position = 10000 - 5;
    const std::vector<short> tail = Pull(0, 8);
    EXPECT_TRUE(m_pulled);
    EXPECT_EQ(tail, (std::vector<short>{700, 700, 700, 700, 700, 0, 0, 0}));
    // Running out of sample inside the buffer leaves the envelope in sustain. Only the next pull,
    // all silence, moves it to release.
    EXPECT_EQ(shot->m_envelopeState, SoundInstance::StateSustain);
    EXPECT_EQ(Pull(0, 8), std::vector<short>(8, 0));
    EXPECT_EQ(shot->m_envelopeState, SoundInstance::StateRelease);
}

TEST_F(SoundAdvanceTest, ChannelsWithoutSamplesAndLoopsThatYieldNothingWriteSilence)
{
    Design("OBJECT _T\n EVENT Hum\n  SOUNDNAME beep\n  LOOPTYPE 1\n END\n"
           " EVENT Void\n  SOUNDNAME nothing\n  LOOPTYPE 1\n END\nEND\n");
    // Channel 5 has no sound. The callback writes zeros over the 999s and reports false.
    EXPECT_EQ(Pull(5, 4), std::vector<short>(4, 0));
    EXPECT_FALSE(m_pulled);

    SoundInstance* hum = PlayOnChannel("_T", "Hum", 0);
    ASSERT_NE(hum, nullptr);
    // Deleting the handle leaves an instance with nothing to read. The callback still zeroes the
    // buffer and reports false.
    delete hum->m_soundSampleHandle;
    hum->m_soundSampleHandle = nullptr;
    EXPECT_EQ(Pull(0, 4), std::vector<short>(4, 0));
    EXPECT_FALSE(m_pulled);

    // A loop over a sample of no length must not spin the mixing thread.
    SoundInstance* empty = PlayOnChannel("_T", "Void", 1);
    ASSERT_NE(empty, nullptr);
    // The zero-length loop yields silence, and the callback returns true.
    EXPECT_EQ(Pull(1, 4), std::vector<short>(4, 0));
    EXPECT_TRUE(m_pulled);
}

TEST_F(SoundAdvanceTest, ALoopRestartsItsSampleInsideTheBuffer)
{
    Design(OneEvent("_T", "Hum", " SOUNDNAME beep\n LOOPTYPE 1\n"));
    SoundInstance* hum = PlayOnChannel("_T", "Hum", 0);
    ASSERT_NE(hum, nullptr);
    Fill(hum, 300);
    // Two samples remain. A 6-sample pull plays those two, wraps to the start, and plays four
    // more, leaving the position at 4.
    hum->m_soundSampleHandle->m_position = 10000 - 2;
    EXPECT_EQ(Pull(0, 6), std::vector<short>(6, 300));
    EXPECT_EQ(hum->m_soundSampleHandle->m_position, 4);
}

}
