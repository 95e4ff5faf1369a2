/*
 * Tests SoundLibrary3dSoftware on its own: panning and distance gains, a shared scale-down instead
 * of wrap-round when channels are summed, gain ramps, frequency limits, muting on lost focus, and
 * DSP effect slots. It also checks that the top-up callback pulls samples while holding the sound
 * system's mutex. The mixer reads each channel through ConstantChannels, which fills buffers from
 * s_levels. It writes stereo frames to a RecordingOutput installed as g_soundLibrary2d, and Mix
 * calls that output's m_callback for 512 frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <thread>
#include <vector>

#include "sound/sound_library_2d.h"
#include "sound/sound_library_3d_software.h"
#include "sound_fixture.h"

namespace
{

// Each channel plays a constant value the test sets; the rest are silent.
std::map<unsigned int, short> s_levels;

// Fills the buffer with the channel's set level, or with zeros, and reports whether the channel
// has a level.
bool ConstantChannels(unsigned int channel, short* buffer, unsigned int n, int*)
{
    auto found = s_levels.find(channel);
    for (unsigned int i = 0; i < n; ++i)
        buffer[i] = found == s_levels.end() ? short(0) : found->second;
    return found != s_levels.end();
}

bool s_focused = true;
// Serves as the mixer's focus source; tests flip s_focused between calls to Advance.
bool Focused()
{
    return s_focused;
}

// The software mixer on its own, at 22050 Hz with 64 channels, 8 of them music.
class MixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_levels.clear();
        // The recording output must be in place before the mixer is set up, because the mixer's
        // callback is reached through it.
        g_soundLibrary2d = &m_output;
        m_mixer = new SoundLibrary3dSoftware();
        m_mixer->Initialise(22050, 64, 8, false);
        m_mixer->SetMainCallback(&ConstantChannels);
        m_mixer->SetListenerPosition(Vector3(0, 0, 0), Vector3(0, 0, -1), Vector3(0, -1, 0), Vector3());
    }
    void TearDown() override
    {
        delete m_mixer;
        g_soundLibrary2d = nullptr;
        // Clears the focus source so a later test is not muted by this one's.
        SoundLibrary3dSoftware::SetFocusSource(nullptr);
    }
    std::vector<StereoSample> Mix()
    {
        std::vector<StereoSample> out(512);
        m_output.m_callback(out.data(), 512);
        return out;
    }
    void Gains(int channel, float& left, float& right) { m_mixer->CalcChannelVolumes(channel, &left, &right); }

    RecordingOutput m_output;
    SoundLibrary3dSoftware* m_mixer = nullptr;
};

TEST_F(MixerTest, ChannelsArePannedAndAttenuatedByTheirPlaceAndTheMasterVolume)
{
    struct Case
    {
        const char* what;
        Vector3 pos;
        int mode;
        int master;
        bool exponential;
        float left;
        float right;
    };
    // The listener looks down -z with its right along +x.
    const Case cases[] = {
        {"ahead", {0, 0, -5}, 0, 255, true, 0.5f, 0.5f},
        {"right", {5, 0, 0}, 0, 255, true, 0.0f, 1.0f},
        {"left", {-5, 0, 0}, 0, 255, true, 1.0f, 0.0f},
        {"at the listener", {0, 0, 0}, 0, 255, true, 0.5f, 0.5f},
        {"beside the listener", {5, 0, 0}, 1, 255, true, 1.0f, 1.0f},
        {"twice the distance", {0, 0, -20}, 0, 255, true, 0.5f / std::exp(1.0f), 0.5f / std::exp(1.0f)},
        {"twice the distance, linear", {0, 0, -20}, 0, 255, false, 0.25f, 0.25f},
        {"master 128", {0, 0, 0}, 1, 128, true, 0.2519f, 0.2519f},
        {"master 0", {0, 0, 0}, 1, 0, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case uses volume 10 and minimum distance 10, so within 10 units the gain is full.
        // Straight ahead splits it 0.5 to each side, a point on the right axis sends it all to the
        // right, and mode 1 ignores direction and gives both sides 1.
        m_mixer->SetChannelVolume(0, 10.0f);
        m_mixer->SetChannelMinDistance(0, 10.0f);
        m_mixer->SetChannelPosition(0, c.pos, Vector3());
        m_mixer->SetChannel3DMode(0, c.mode);
        m_mixer->SetMasterVolume(c.master);
        // At 20 units, twice the minimum distance, exponential rolloff divides each side's 0.5 by
        // e, while linear rolloff halves it to 0.25.
        m_mixer->SetExponentialRolloff(c.exponential);
        float left = -1.0f;
        float right = -1.0f;
        Gains(0, left, right);
        EXPECT_NEAR(left, c.left, 1e-3f);
        EXPECT_NEAR(right, c.right, 1e-3f);
    }
}

TEST_F(MixerTest, FullScaleChannelsAreScaledDownTogetherNeverWrapped)
{
    for (unsigned int c : {0u, 1u, 60u})
    {
        // Three channels at 25000 at full gain would sum to 75000. The mixer scales the sum into
        // range, so every frame reads 32766 instead of wrapping round to a negative value.
        s_levels[c] = 25000;
        m_mixer->SetChannelVolume(static_cast<int>(c), 10.0f);
        m_mixer->SetChannel3DMode(static_cast<int>(c), 1);
        m_mixer->SetChannelFrequency(static_cast<int>(c), 22050);
    }
    for (const StereoSample& frame : Mix())
    {
        EXPECT_EQ(frame.m_left, 32766);
        EXPECT_EQ(frame.m_right, 32766);
    }
    // One channel alone stays as it is.
    s_levels.erase(1u);
    s_levels.erase(60u);
    const std::vector<StereoSample> alone = Mix();
    EXPECT_EQ(alone[0].m_left, 25000);
    EXPECT_EQ(alone[511].m_right, 25000);
}

TEST_F(MixerTest, GainChangesRampAcrossABufferUnlessTheChannelWasReset)
{
    s_levels[0] = 10000;
    m_mixer->SetChannel3DMode(0, 1);
    m_mixer->SetChannelFrequency(0, 22050);
    m_mixer->SetChannelVolume(0, 10.0f);
    Mix();
    // Dropping the volume from 10 to 5 ramps the level from 10000 on the first frame to about 2500
    // on the last, instead of jumping at once.
    m_mixer->SetChannelVolume(0, 5.0f);
    std::vector<StereoSample> ramped = Mix();
    EXPECT_EQ(ramped[0].m_left, 10000);
    EXPECT_NEAR(ramped[511].m_left, 2500, 20);

    m_mixer->SetChannelVolume(0, 10.0f);
    // ResetChannel skips the ramp, so the return to volume 10 holds 10000 from the first frame.
    m_mixer->ResetChannel(0);
    std::vector<StereoSample> reset = Mix();
    EXPECT_EQ(reset[0].m_left, 10000);
    EXPECT_EQ(reset[511].m_left, 10000);
}

TEST_F(MixerTest, FrequenciesAreHeldToAPlayableRange)
{
    m_mixer->SetChannelFrequency(0, 200000);
    m_mixer->SetChannelFrequency(1, 0);
    s_levels[0] = 1000;
    s_levels[1] = 1000;
    m_mixer->SetChannelVolume(0, 10.0f);
    m_mixer->SetChannelVolume(1, 10.0f);
    m_mixer->SetChannel3DMode(0, 1);
    m_mixer->SetChannel3DMode(1, 1);
    // Both channels play at level 1000, and their sum of 2000 must reach the last frame, so
    // neither the too-high rate nor the zero rate may stop a channel from filling the buffer.
    // Capturing stderr checks that no overrun message was printed.
    testing::internal::CaptureStderr();
    const std::vector<StereoSample> out = Mix();
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("too many samples"), std::string::npos);
    EXPECT_EQ(out[511].m_left, 2000);
}

TEST_F(MixerTest, LosingFocusSilencesAndRegainingItRestoresOnlyWhatItSilenced)
{
    SoundLibrary3dSoftware::SetFocusSource(&Focused);
    m_mixer->SetMasterVolume(200);
    s_focused = false;
    // Advance polls the focus source. Losing focus sets the master volume to 0, and regaining it
    // restores the 200 that was replaced.
    m_mixer->Advance();
    EXPECT_EQ(m_mixer->GetMasterVolume(), 0);
    s_focused = true;
    m_mixer->Advance();
    EXPECT_EQ(m_mixer->GetMasterVolume(), 200);

    // The player's own silence stays.
    m_mixer->SetMasterVolume(0);
    s_focused = false;
    m_mixer->Advance();
    s_focused = true;
    m_mixer->Advance();
    EXPECT_EQ(m_mixer->GetMasterVolume(), 0);
}

TEST_F(MixerTest, EffectsChangeTheChannelAndUnknownSlotsAreIgnored)
{
    s_levels[0] = 5000;
    m_mixer->SetChannel3DMode(0, 1);
    m_mixer->SetChannelFrequency(0, 22050);
    m_mixer->SetChannelVolume(0, 10.0f);
    const int types[] = {10, 99, -3};
    m_mixer->EnableDspFX(0, 3, types);
    float bits[13] = {4.0f};
    // Only slot type 10 takes effect: types 99 and -3 are ignored, and the update for -1 finds no
    // slot. With a first parameter of 4 and the rest 0, it turns level 5000 into 4096, and
    // disabling it brings back 5000.
    m_mixer->UpdateDspFX(0, 10, 13, bits);
    m_mixer->UpdateDspFX(0, 99, 13, bits);
    m_mixer->UpdateDspFX(0, -1, 13, bits);
    EXPECT_EQ(Mix()[0].m_left, 4096);
    m_mixer->DisableDspFX(0);
    EXPECT_EQ(Mix()[0].m_left, 5000);
}

// The top-up thread mixes while the main thread triggers and advances sounds:
// every channel's samples must be pulled under the sound mutex.
int s_pulls = 0;
int s_pullsUnlocked = 0;

// Counts each pull, and separately the pulls made while the calling thread does not hold the sound
// mutex.
bool ProbeTheSoundMutex(unsigned int, short*, unsigned int, int*)
{
    ++s_pulls;
    if (!g_soundSystem->IsLockedByThisThread())
        ++s_pullsUnlocked;
    return false;
}

using MixerLockTest = SoundSystemTest;

TEST_F(MixerLockTest, TheTopUpThreadMixesHoldingTheSoundMutex)
{
    s_pulls = 0;
    s_pullsUnlocked = 0;
    SoundLibrary3dSoftware mixer;
    mixer.Initialise(22050, 64, 8, false);
    mixer.SetMainCallback(&ProbeTheSoundMutex);
    // The SoundSystemTest fixture installs a RecordingOutput as g_soundLibrary2d, and this cast
    // relies on that.
    auto& output = static_cast<RecordingOutput&>(*g_soundLibrary2d);
    ASSERT_NE(output.m_callback, nullptr);

    // Mixing runs on its own thread, so the lock checks see that thread and not the main one.
    std::thread topup([&output] {
        std::vector<StereoSample> buffer(512);
        output.m_callback(buffer.data(), 512);
        EXPECT_FALSE(g_soundSystem->IsLockedByThisThread()) << "let go once the buffer is mixed";
    });
    topup.join();
    // There must be one pull per channel, all 64 of them, and every pull must happen under the
    // lock.
    EXPECT_EQ(s_pulls, 64);
    EXPECT_EQ(s_pullsUnlocked, 0);
    EXPECT_FALSE(g_soundSystem->IsLockedByThisThread()) << "the main thread never held it";
}

}
