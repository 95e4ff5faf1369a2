#pragma once

#include <memory>
#include <vector>

#include "math/vector3.h"
#include "sound/sound_library_3d.h"

class DspEffect;
struct StereoSample;

// One mixer channel: its pulled samples and what the sound last set.
struct SoftwareChannel
{
    static constexpr int kNumDspSlots = 15;

    SoftwareChannel() = default;
    ~SoftwareChannel();
    SoftwareChannel(const SoftwareChannel&) = delete;
    SoftwareChannel& operator=(const SoftwareChannel&) = delete;

    // One slot per effect type; the order index says when it runs (-1: off).
    int m_dspOrder[kNumDspSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    DspEffect* m_dsp[kNumDspSlots] = {};
    std::vector<short> m_buffer;
    // Samples the last pull filled.
    unsigned int m_numSamples = 0;
    bool m_noData = true;
    int m_frequency = 1;
    float m_volume = 0.0f;
    float m_minDistance = 0.1f;
    Vector3 m_pos;
    // 0: a world position; 1: relative to the listener.
    int m_3dMode = 0;
    float m_prevLeftGain = 0.0f;
    float m_prevRightGain = 0.0f;
    // The next mix takes its gains at once instead of ramping.
    bool m_reset = true;
};

// The game's software mixer: pulls each channel's samples through the main
// callback, runs their effects, pans and attenuates them by their place
// relative to the listener, and sums them into 16-bit stereo without ever
// wrapping. The output's thread calls Callback; everything else runs on the
// main thread under the sound mutex.
class SoundLibrary3dSoftware : public SoundLibrary3d
{
public:
    static constexpr int kMaxChannels = 64;
    // Whether the game's window has the input focus; without focus the mix is silent.
    using FocusSource = bool (*)();

    // Needs g_soundLibrary2d: the mix is sized to its buffer.
    SoundLibrary3dSoftware();
    ~SoundLibrary3dSoftware() override;

    int Initialise(int sampleRate, int numChannels, int numMusicChannels, bool hw3d) override;
    bool Hardware3DSupport() override { return false; }
    int GetMaxChannels() override { return kMaxChannels; }
    int GetCPUOverhead() override { return 1; }
    float GetChannelHealth(int /*channel*/) override { return 1.0f; }
    int GetChannelBufSize(int /*channel*/) const override { return 0; }
    float GetChannelVolume(int channel) const override;
    float GetChannelRelFreq(int /*channel*/) override { return 1.0f; }

    void ResetChannel(int channel) override;
    void SetChannel3DMode(int channel, int mode) override;
    void SetChannelPosition(int channel, const Vector3& pos, const Vector3& vel) override;
    // Held to 1 Hz .. four times the mix rate.
    void SetChannelFrequency(int channel, int frequency) override;
    void SetChannelMinDistance(int channel, float minDistance) override;
    void SetChannelVolume(int channel, float volume) override;
    // Types outside the channel's slots are ignored.
    void EnableDspFX(int channel, int numFilters, const int* filterTypes) override;
    void UpdateDspFX(int channel, int filterType, int numParams, const float* params) override;
    void DisableDspFX(int channel) override;
    void SetListenerPosition(const Vector3& pos, const Vector3& front, const Vector3& up,
                             const Vector3& vel) override;
    void Advance() override;

    // Null: the window always has focus.
    static void SetFocusSource(FocusSource source);

    // Mixes one output buffer (the output's thread).
    void Callback(StereoSample* buffer, unsigned int numFrames);
    void CalcChannelVolumes(int channel, float* left, float* right) const;

private:
    void GetChannelData(float seconds);
    void ApplyDspFX(int channel);
    void MixChannel(int channel, unsigned int numFrames, float left, float right);
    SoftwareChannel* Channel(int channel);
    const SoftwareChannel* Channel(int channel) const;

    std::unique_ptr<SoftwareChannel[]> m_channels;
    std::vector<float> m_left;
    std::vector<float> m_right;
    unsigned int m_samplesPerBuffer;
    Vector3 m_listenerFront{1.0f, 0.0f, 0.0f};
    Vector3 m_listenerUp{0.0f, 1.0f, 0.0f};
    Vector3 m_listenerRight;
    // Set only when losing focus muted the mix, so the player's own 0 stays.
    bool m_focusMuted = false;
    int m_volumeBeforeMute = kMaxMasterVolume;
};

// The output's callback while a software mixer exists.
void SoundLib3dSoftwareCallbackWrapper(StereoSample* buffer, unsigned int numFrames);
