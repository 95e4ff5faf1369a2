#pragma once

#include "sound/sound_library_3d.h"

// The game's software mixer. For now it only makes its channels: the
// settings sent to them are not kept and nothing is mixed.
class SoundLibrary3dSoftware : public SoundLibrary3d
{
public:
    static constexpr int kMaxChannels = 64;

    int Initialise(int sampleRate, int numChannels, int numMusicChannels, bool hw3d) override;
    bool Hardware3DSupport() override { return false; }
    int GetMaxChannels() override { return kMaxChannels; }
    int GetCPUOverhead() override { return 1; }
    float GetChannelHealth(int /*channel*/) override { return 1.0f; }
    int GetChannelBufSize(int /*channel*/) const override { return 0; }
    float GetChannelVolume(int /*channel*/) const override { return 0.0f; }
    float GetChannelRelFreq(int /*channel*/) override { return 1.0f; }

    void ResetChannel(int /*channel*/) override {}
    void SetChannel3DMode(int /*channel*/, int /*mode*/) override {}
    void SetChannelPosition(int /*channel*/, const Vector3& /*pos*/, const Vector3& /*vel*/) override {}
    void SetChannelFrequency(int /*channel*/, int /*frequency*/) override {}
    void SetChannelMinDistance(int /*channel*/, float /*minDistance*/) override {}
    void SetChannelVolume(int /*channel*/, float /*volume*/) override {}
    void EnableDspFX(int /*channel*/, int /*numFilters*/, const int* /*filterTypes*/) override {}
    void UpdateDspFX(int /*channel*/, int /*filterType*/, int /*numParams*/, const float* /*params*/) override {}
    void DisableDspFX(int /*channel*/) override {}
    void SetListenerPosition(const Vector3& /*pos*/, const Vector3& /*front*/, const Vector3& /*up*/,
                             const Vector3& /*vel*/) override
    {
    }
    void Advance() override {}
};
