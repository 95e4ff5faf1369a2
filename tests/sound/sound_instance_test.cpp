/*
 * Drives SoundInstance through its envelope, loop, sample-group, release, positioning, effect and
 * blueprint paths on the SoundSystemTest fixture, and checks what reaches the recording mixer's
 * channels. Each test builds events from blueprint text with Design and OneEvent. It starts one on
 * a channel with PlayOnChannel, or with TriggerEvent followed by StartInstanceOnChannel. Then it
 * moves TestClock::s_now or the sample handle's m_position by hand before calling Advance or
 * AdvanceLoop, so every timing is exact and no real time passes. Results are read back from
 * Mixer().m_channels, from the instance's envelope state and from the sound system's instance
 * counts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "math/random.h"
#include "sound_fixture.h"
#include "sound/sound_instance.h"

namespace
{

// Gives every test the beep sample and a shortcut to the volume an instance last sent to a mixer
// channel.
class SoundInstanceTest : public SoundSystemTest
{
protected:
    void SetUp() override
    {
        SoundSystemTest::SetUp();
        // Ten seconds at 1000 Hz.
        m_samples->AddSample("beep", 1, 1000, 10000);
    }
    // Reads the volume stored on the mixer channel, which is what Advance last pushed for that
    // channel.
    float ChannelVolume(int channel) { return Mixer().m_channels[channel].m_volume; }
};

TEST_F(SoundInstanceTest, AttackRisesToTheVolumeThenSustains)
{
    Design(OneEvent("_T", "Rise", " SOUNDNAME beep\n POSITIONTYPE 0\n"
                                  " VOLUME PARAMETER TypeFixedValue 8 UpdateOncePerLoop\n"
                                  " ATTACK PARAMETER TypeFixedValue 0.5 UpdateOncePerLoop\n"));
    SoundInstance* sound = PlayOnChannel("_T", "Rise", 0);
    ASSERT_NE(sound, nullptr);
    // No time has passed in the attack, so the channel starts silent, at the sample's 1000 Hz rate
    // and in mode 1.
    EXPECT_FLOAT_EQ(ChannelVolume(0), 0.0f);
    EXPECT_EQ(Mixer().m_channels[0].m_frequency, 1000);
    EXPECT_EQ(Mixer().m_channels[0].m_mode, 1);

    // This is halfway through the 0.5 s attack: 8 * 0.25 / 0.5 = 4. Advance returns false because
    // the sound has not finished.
    TestClock::s_now += 0.25;
    EXPECT_FALSE(sound->Advance());
    EXPECT_NEAR(ChannelVolume(0), 4.0f, 1e-4f);
    EXPECT_EQ(sound->m_envelopeState, SoundInstance::StateAttack);
    // The total of 0.6 s passes the end of the attack, so the volume holds at the full 8 and the
    // state moves to sustain.
    TestClock::s_now += 0.35;
    sound->Advance();
    EXPECT_FLOAT_EQ(ChannelVolume(0), 8.0f);
    EXPECT_EQ(sound->m_envelopeState, SoundInstance::StateSustain);
}

TEST_F(SoundInstanceTest, NegativeSustainReleasesWhenThatMuchOfTheSampleRemains)
{
    Design(OneEvent("_T", "Tail", " SOUNDNAME beep\n SUSTAIN PARAMETER TypeFixedValue -2 UpdateOncePerLoop\n"
                                  " RELEASE PARAMETER TypeFixedValue 1 UpdateOncePerLoop\n"));
    SoundInstance* sound = PlayOnChannel("_T", "Tail", 0);
    ASSERT_NE(sound, nullptr);
    sound->Advance();
    // At frame 7000 of 10000, 3 s remain at 1000 Hz, which is more than the 2 s of SUSTAIN -2, so
    // the sound stays in sustain.
    sound->m_soundSampleHandle->m_position = 7000;
    sound->Advance();
    EXPECT_EQ(sound->m_envelopeState, SoundInstance::StateSustain);
    // At frame 8000 exactly 2 s remain, which starts the release.
    sound->m_soundSampleHandle->m_position = 8000;
    sound->Advance();
    EXPECT_EQ(sound->m_envelopeState, SoundInstance::StateRelease);
}

TEST_F(SoundInstanceTest, ZeroReleaseFinishesOnTheNextStepUnlessALoopDelayRuns)
{
    Design(OneEvent("_T", "Once", " SOUNDNAME beep\n") +
           OneEvent("_U", "Again", " SOUNDNAME beep\n LOOPTYPE 2\n"
                                   " LOOPDELAY PARAMETER TypeFixedValue 1 UpdateOncePerLoop\n"));
    SoundInstance* once = PlayOnChannel("_T", "Once", 0);
    ASSERT_NE(once, nullptr);
    // With no RELEASE parameter the release time is zero, so the next Advance reports the sound
    // finished by returning true.
    once->BeginRelease(false);
    EXPECT_TRUE(once->Advance());

    SoundInstance* again = PlayOnChannel("_U", "Again", 1);
    ASSERT_NE(again, nullptr);
    // With LOOPTYPE 2 and a 1 s loop delay, a release puts the sound into its delay instead, and
    // Advance keeps it alive.
    again->BeginRelease(false);
    EXPECT_TRUE(again->IsInLoopDelay());
    EXPECT_FALSE(again->Advance());
}

TEST_F(SoundInstanceTest, LoopDelayKeepsTheChannelSilentAndQuietensThePerceivedVolume)
{
    Design(OneEvent("_T", "Drip", " SOUNDNAME beep\n LOOPTYPE 1\n MINDISTANCE 100\n"
                                  " VOLUME PARAMETER TypeFixedValue 6 UpdateOncePerLoop\n"
                                  " LOOPDELAY PARAMETER TypeFixedValue 1.5 UpdateOncePerLoop\n"));
    SoundInstance* sound = PlayOnChannel("_T", "Drip", 0);
    ASSERT_NE(sound, nullptr);
    SoundSampleHandle* handle = sound->m_soundSampleHandle;
    // Puts the sample at its end, so the next AdvanceLoop must start the loop delay.
    handle->m_position = handle->NumSamplesTotal();
    sound->CalculatePerceivedVolume();
    EXPECT_FLOAT_EQ(sound->m_perceivedVolume, 6.0f);

    // The sample has run out and the 1.5 s delay begins, so AdvanceLoop returns false and the
    // perceived volume drops to a tenth, 0.6.
    EXPECT_FALSE(sound->AdvanceLoop());
    sound->CalculatePerceivedVolume();
    EXPECT_FLOAT_EQ(sound->m_perceivedVolume, 0.6f);
    // 1.4 s is still short of the 1.5 s delay, so the loop does not restart yet.
    TestClock::s_now += 1.4;
    EXPECT_FALSE(sound->AdvanceLoop());
    // A total of 1.6 s passes the delay, so AdvanceLoop restarts the loop and leaves the delay.
    TestClock::s_now += 0.2;
    EXPECT_TRUE(sound->AdvanceLoop());
    EXPECT_FALSE(sound->IsInLoopDelay());
    // A single sample rewinds the same handle.
    EXPECT_EQ(sound->m_soundSampleHandle, handle);
    EXPECT_EQ(handle->m_position, 0);
}

TEST_F(SoundInstanceTest, SampleGroupLoopsPickAgainEachTime)
{
    m_samples->AddSample("drop1", 1, 1000, 10);
    m_samples->AddSample("drop2", 1, 1000, 10);
    // The group lists drop1.wav and DROP2, yet the picked names are expected to be drop1 and
    // drop2, so each entry must resolve to its stored sample despite the extension and the case.
    Design(OneEvent("_T", "Rain", " SOUNDNAME drops\n SOURCETYPE 1\n LOOPTYPE 1\n") +
           "SAMPLEGROUP drops\n SAMPLE drop1.wav\n SAMPLE DROP2\nEND\n");
    SoundInstance* sound = PlayOnChannel("_T", "Rain", 0);
    ASSERT_NE(sound, nullptr);
    std::set<std::string> picked;
    // Each AdvanceLoop restarts the sample and picks again. Fifty picks between two samples make
    // it very unlikely that either is missed by chance.
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_TRUE(sound->AdvanceLoop());
        picked.insert(sound->GetSampleName());
    }
    EXPECT_EQ(picked, (std::set<std::string>{"drop1", "drop2"}));
}

TEST_F(SoundInstanceTest, SoundsRollTheirOwnDiceAndLeaveTheGamesAlone)
{
    // A sound's picks of sample, volume and place must not move g_random, or
    // the game's course would depend on whether it is heard.
    m_samples->AddSample("drop1", 1, 1000, 10);
    m_samples->AddSample("drop2", 1, 1000, 10);
    Design(OneEvent("_T", "Rain", " SOUNDNAME drops\n SOURCETYPE 1\n LOOPTYPE 1\n POSITIONTYPE 9\n"
                                  " VOLUME PARAMETER TypeRangedRandom 2 8 0 UpdateOncePerLoop\n") +
           "SAMPLEGROUP drops\n SAMPLE drop1\n SAMPLE drop2\nEND\n");
    // After seeding, expected holds the draw g_random should still give once the sound has done
    // all its own drawing.
    g_random.Seed(77);
    const uint64_t expected = FastRandom(g_random).Next();
    SoundInstance* sound = PlayOnChannel("_T", "Rain", 0);
    ASSERT_NE(sound, nullptr);
    std::set<float> volumes;
    // Twenty loops of a volume drawn from 2 to 8 must give more than one value, which shows the
    // sound really drew numbers.
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_TRUE(sound->AdvanceLoop());
        sound->Advance();
        volumes.insert(ChannelVolume(0));
    }
    EXPECT_GT(volumes.size(), 1u) << "the sound did draw";
    EXPECT_EQ(g_random.Next(), expected);
}

TEST_F(SoundInstanceTest, LoopAdsrReleaseStartsACopyThatTakesTheGroup)
{
    Design(OneEvent("_T", "Engine", " SOUNDNAME beep\n LOOPTYPE 2\n"
                                    " RELEASE PARAMETER TypeFixedValue 1 UpdateOncePerLoop\n"));
    const int group = g_soundSystem->TriggerEvent("_T", "Engine");
    SoundInstance* first = Only(group);
    ASSERT_TRUE(g_soundSystem->StartInstanceOnChannel(first, 0));
    // Releasing a LOOPTYPE 2 sound spawns a second instance to carry on the loop. The releasing
    // one sets its group id to -1, so looking up the group finds only the copy.
    first->BeginRelease(false);
    ASSERT_EQ(g_soundSystem->NumSoundInstances(), 2);
    SoundInstance* copy = Only(group);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, first);
    EXPECT_EQ(first->m_groupId, -1);

    // Stopping the group removes just the copy. The first, now outside the group, can still be
    // found by its own id.
    g_soundSystem->StopAllSounds(group, true);
    EXPECT_EQ(g_soundSystem->NumSoundInstances(), 1);
    EXPECT_EQ(g_soundSystem->GetSoundInstance(first->m_id), first);
}

// A fade-out stop made between a release and the next step used to miss the
// copy that release asked for, and the sound looped on for ever.
TEST_F(SoundInstanceTest, AFadeOutStopEndsALoopAdsrSoundWhereverItsLoopHasGot)
{
    Design(OneEvent("_T", "Engine", " SOUNDNAME beep\n LOOPTYPE 2\n"
                                    " SUSTAIN PARAMETER TypeFixedValue 0.1 UpdateOncePerLoop\n"
                                    " RELEASE PARAMETER TypeFixedValue 0.2 UpdateOncePerLoop\n") +
           OneEvent("_T", "Pump", " SOUNDNAME beep\n LOOPTYPE 2\n"
                                  " SUSTAIN PARAMETER TypeFixedValue 0.1 UpdateOncePerLoop\n"
                                  " RELEASE PARAMETER TypeFixedValue 0.2 UpdateOncePerLoop\n"
                                  " LOOPDELAY PARAMETER TypeFixedValue 0.3 UpdateOncePerLoop\n"));
    // Engine has no loop delay. Pump has a 0.3 s delay, so its release can land inside the delay,
    // and then the mixing thread's callback must ask for the copy.
    for (const char* event : {"Engine", "Pump"})
    {
        SCOPED_TRACE(event);
        const int group = g_soundSystem->TriggerEvent("_T", event);
        SoundInstance* first = Only(group);
        ASSERT_NE(first, nullptr);
        const SoundInstanceId firstId = first->m_id;
        // Steps at most ten times, waiting for the 0.1 s sustain to end and the release to begin.
        for (int step = 0; step < 10 && first->m_envelopeState != SoundInstance::StateRelease; ++step)
            Step();
        ASSERT_EQ(first->m_envelopeState, SoundInstance::StateRelease);
        if (first->IsInLoopDelay())
        {
            // The sample runs out once the delay is over, and the mixing
            // thread asks for the next copy.
            TestClock::s_now += 0.4;
            // Moves time past the 0.3 s delay and empties the sample, then calls the main callback
            // on the sound's channel with a 64-sample buffer, as the mixer would.
            first->m_soundSampleHandle->m_position = first->m_soundSampleHandle->NumSamplesTotal();
            short buffer[64];
            int countdown = -1;
            SoundSystem::SoundLibraryMainCallback(static_cast<unsigned>(first->GetChannelIndex()), buffer, 64,
                                                  &countdown);
        }

        // A fade-out stop (false) must end both the sound and any copy it asked for. The 40 steps
        // that follow let the 0.2 s release run out.
        g_soundSystem->StopAllSounds(group, false);
        for (int step = 0; step < 40; ++step)
            Step();
        EXPECT_FALSE(g_soundSystem->IsSoundPlaying(group));
        EXPECT_EQ(g_soundSystem->GetSoundInstance(firstId), nullptr);
        EXPECT_EQ(g_soundSystem->NumSoundInstances(), 0);
    }
}

TEST_F(SoundInstanceTest, NextEventStartsOncePerReleaseOnTheMainThread)
{
    Design("OBJECT _T\n EVENT Shot\n  SOUNDNAME beep\n  NEXTEVENT Echo\n END\n"
           " EVENT Echo\n  SOUNDNAME beep\n END\nEND\n");
    SoundInstance* shot = PlayOnChannel("_T", "Shot", 0);
    ASSERT_NE(shot, nullptr);
    // The mixing thread ends a one-shot sample buffer after buffer.
    std::thread mixer([shot] {
        // Holds the sound system's lock while calling BeginRelease, as the mixing thread does.
        SoundSystem::Lock lock(g_soundSystem);
        // Three releases of the same one-shot sound must still lead to only one Echo.
        for (int i = 0; i < 3; ++i)
            shot->BeginRelease(false);
    });
    mixer.join();
    // The thread only asks for the next event; Echo does not exist until the main thread steps.
    EXPECT_EQ(g_soundSystem->NumInstances(SoundObjectId(), "_T Echo"), 0);
    Step();
    EXPECT_EQ(g_soundSystem->NumInstances(SoundObjectId(), "_T Echo"), 1);
    // A second step starts no further Echo.
    Step();
    EXPECT_EQ(g_soundSystem->NumInstances(SoundObjectId(), "_T Echo"), 1);
}

TEST_F(SoundInstanceTest, VolumeReachesTheMixerWithinZeroToTen)
{
    const std::pair<float, float> cases[] = {{14.0f, 10.0f}, {-3.0f, 0.0f}, {5.5f, 5.5f}};
    for (const auto& [volume, sent] : cases)
    {
        // In the first pass no Beep event exists yet, so PlayOnChannel returns null and the event
        // is designed. Later passes reuse it.
        SoundInstance* sound = PlayOnChannel("_T", "Beep", 0);
        if (!sound)
        {
            Design(OneEvent("_T", "Beep", " SOUNDNAME beep\n"));
            sound = PlayOnChannel("_T", "Beep", 0);
        }
        ASSERT_NE(sound, nullptr);
        // Overrides the volume and recalculates it with input 0, so the next Advance sends it: 14
        // arrives as 10, -3 as 0, and 5.5 unchanged.
        sound->m_volume.m_outputLow = volume;
        sound->m_volume.Recalculate(0);
        sound->Advance();
        EXPECT_FLOAT_EQ(ChannelVolume(0), sent) << volume;
    }
}

TEST_F(SoundInstanceTest, UnnamedOrMissingSamplesNeverStart)
{
    // Nameless has no SOUNDNAME and Lost names a sample the store does not hold, so neither may
    // create an instance.
    Design(OneEvent("_T", "Nameless", " POSITIONTYPE 0\n") + OneEvent("_T", "Lost", " SOUNDNAME gone\n"));
    EXPECT_EQ(PlayOnChannel("_T", "Nameless", 0), nullptr);
    EXPECT_EQ(PlayOnChannel("_T", "Lost", 0), nullptr);
    EXPECT_EQ(g_soundSystem->NumSoundInstances(), 0);
    // For an id that names no instance, IsSoundPlaying returns -1 rather than 0.
    EXPECT_EQ(g_soundSystem->IsSoundPlaying(SoundInstanceId(0, 1)), -1);
}

TEST_F(SoundInstanceTest, MonophonicNearestFollowsTheObjectNearestTheCamera)
{
    Design(OneEvent("Radio", "Hum", " SOUNDNAME beep\n POSITIONTYPE 2\n INSTANCETYPE 2\n LOOPTYPE 1\n"));
    const SoundObjectId left(1, 1);
    const SoundObjectId right(2, 2);
    m_game.Place(left, "Radio", Vector3(-10, 0, 0));
    m_game.Place(right, "Radio", Vector3(10, 0, 0));
    SoundInstance* sound = Only(g_soundSystem->TriggerEvent(left, "Hum"));
    // INSTANCETYPE 2 allows one instance per event, so the second trigger adds none.
    g_soundSystem->TriggerEvent(right, "Hum");
    ASSERT_EQ(g_soundSystem->NumSoundInstances(), 1);
    ASSERT_NE(sound, nullptr);

    // The camera at x 8 is 2 units from the right radio and 18 from the left, so starting the
    // sound picks the right one.
    m_game.m_camera.Set(8, 0, 0);
    ASSERT_TRUE(g_soundSystem->StartInstanceOnChannel(sound, 0));
    EXPECT_EQ(sound->m_currentObject, right);
    EXPECT_FLOAT_EQ(Mixer().m_channels[0].m_pos.x, 10.0f);
    // At x -8 the left radio is nearer, and the next Advance moves the sound to it.
    m_game.m_camera.Set(-8, 0, 0);
    sound->Advance();
    EXPECT_EQ(sound->m_currentObject, left);
    EXPECT_FLOAT_EQ(Mixer().m_channels[0].m_pos.x, -10.0f);
    EXPECT_TRUE(g_soundSystem->IsSoundPlaying(left, "Radio Hum"));
}

TEST_F(SoundInstanceTest, VanishedObjectLeavesTheSoundWhereItWasFading)
{
    Design(OneEvent("Fan", "Whirr", " SOUNDNAME beep\n POSITIONTYPE 2\n LOOPTYPE 1\n"
                                    " RELEASE PARAMETER TypeFixedValue 2 UpdateOncePerLoop\n"));
    const SoundObjectId fan(4, 9);
    m_game.Place(fan, "Fan", Vector3(3, 4, 0));
    LList<SoundInstance*> started;
    g_soundSystem->GetSoundInstances(g_soundSystem->TriggerEvent(fan, "Whirr"), started);
    ASSERT_EQ(started.Size(), 1);
    SoundInstance* sound = started.GetData(0);
    ASSERT_TRUE(g_soundSystem->StartInstanceOnChannel(sound, 0));
    // Once the fan is gone the sound has no object to follow.
    m_game.Remove(fan);
    // Advance does not end the sound. It makes the sound stationary where the fan last was and
    // starts the 2 s release, so the channel stays at y 4.
    EXPECT_FALSE(sound->Advance());
    EXPECT_EQ(sound->m_positionType, SoundInstance::Type3DStationary);
    EXPECT_EQ(sound->m_envelopeState, SoundInstance::StateRelease);
    EXPECT_FLOAT_EQ(Mixer().m_channels[0].m_pos.y, 4.0f);
}

TEST_F(SoundInstanceTest, DescriptorCutsLongSampleNames)
{
    const std::string longName(40, 'x');
    m_samples->AddSample(longName.c_str(), 1, 1000, 1000);
    Design(OneEvent("_T", "Long", " SOUNDNAME " + longName + "\n LOOPTYPE 1\n"));
    SoundInstance* sound = PlayOnChannel("_T", "Long", 0);
    ASSERT_NE(sound, nullptr);
    const std::string descriptor = sound->GetDescriptor();
    // A 40-character name is shown as its first 28 characters followed by two dots and a space.
    // The descriptor then names the loop type and the position type.
    EXPECT_EQ(descriptor.substr(0, 31), std::string(28, 'x') + ".. ");
    EXPECT_NE(descriptor.find("Loop"), std::string::npos);
    EXPECT_NE(descriptor.find("3DStationary"), std::string::npos);
}

TEST_F(SoundInstanceTest, StereoSampleStaysWhileAWaitingSoundHoldsIt)
{
    m_samples->AddSample("song", 2, 1000, 1000);
    Design(OneEvent("_Music", "Song", " SOUNDNAME song\n POSITIONTYPE 4\n LOOPTYPE 1\n"));
    SoundInstance* first = PlayOnChannel("_Music", "Song", 63);
    // The second start on channel 63 takes the channel from the first.
    SoundInstance* second = PlayOnChannel("_Music", "Song", 63);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The first lost its channel but keeps its open sample.
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_NE(first->m_soundSampleHandle, nullptr);

    // Shutting down the second must keep the sample loaded, because the first still holds a handle
    // to it.
    g_soundSystem->ShutdownSound(second);
    EXPECT_TRUE(m_samples->Holds("song"));
    // Two channels of 1000 frames give 2000 samples, so the handle still reads the stereo data.
    EXPECT_EQ(first->m_soundSampleHandle->NumSamplesTotal(), 2000);
    g_soundSystem->ShutdownSound(first);
    EXPECT_FALSE(m_samples->Holds("song"));
}

TEST_F(SoundInstanceTest, EffectParametersReachTheMixerInTheirRangesAndTypes)
{
    Design(OneEvent("_T", "Wet", " SOUNDNAME beep\n EFFECT Echo\n  Mix PARAMETER TypeFixedValue 30 UpdateOncePerLoop\n"
                                 "  Delay PARAMETER TypeFixedValue 0 UpdateOncePerLoop\n END\n"
                                 " EFFECT Gargle\n  Wave PARAMETER TypeFixedValue 1.7 UpdateOncePerLoop\n END\n"),
           "EFFECT Echo\n Mix 0 100 50 0\n Delay 1 3000 200 0\nEND\nEFFECT Gargle\n Wave 0 1 0 1\nEND\n");
    SoundInstance* sound = PlayOnChannel("_T", "Wet", 0);
    ASSERT_NE(sound, nullptr);
    // Enabling the effects gives the channel the Echo and Gargle slots, 0 and 1, in the order the
    // event lists them.
    EXPECT_EQ(Mixer().m_channels[0].m_effects, (std::vector<int>{0, 1}));
    sound->Advance();
    // One Advance updates each of the two effects.
    EXPECT_EQ(Mixer().m_channels[0].m_dspUpdates, 2);
    int wave = 0;
    // Gargle's Wave is an integer parameter: 1.7 becomes 1, and its bits are stored in the float
    // slot, so memcpy reads them back.
    std::memcpy(&wave, &Mixer().m_dspParams[1][0], sizeof(wave));
    EXPECT_EQ(wave, 1);
    // Mix 30 lies inside its 0 to 100 range and passes unchanged.
    EXPECT_FLOAT_EQ(Mixer().m_dspParams[0][0], 30.0f);
    // An echo without length would have no delay line.
    EXPECT_FLOAT_EQ(Mixer().m_dspParams[0][1], 1.0f);

    // Stopping the sound clears the channel's effects.
    sound->StopPlaying();
    EXPECT_TRUE(Mixer().m_channels[0].m_effects.empty());
}

TEST_F(SoundInstanceTest, BlueprintEditsReachPlayingSounds)
{
    Design(OneEvent("_T", "Tune", " SOUNDNAME beep\n LOOPTYPE 1\n"));
    SoundInstance* sound = PlayOnChannel("_T", "Tune", 0);
    ASSERT_NE(sound, nullptr);
    // The blueprint is the template instance of the first event under _T, the one the playing
    // sound was made from.
    SoundInstance* blueprint = g_soundSystem->GetBlueprints().GetBlueprint("_T")->m_events.GetData(0)->m_instance;
    blueprint->m_volume.m_outputLow = 3.0f;
    blueprint->m_minDistance = 25.0f;
    // The new volume and minimum distance are copied into the playing sound without restarting it.
    sound->PropagateBlueprints(false);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FLOAT_EQ(sound->m_volume.GetOutput(), 3.0f);
    EXPECT_FLOAT_EQ(Mixer().m_channels[0].m_minDistance, 25.0f);

    // A new sample name cannot be applied in place. Propagating it stops the sound and drops its
    // sample handle, but the sound keeps the new name.
    blueprint->SetSoundName("other");
    sound->PropagateBlueprints(false);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->m_soundSampleHandle, nullptr);
    EXPECT_STREQ(sound->GetSoundName(), "other");
}

}  // namespace
