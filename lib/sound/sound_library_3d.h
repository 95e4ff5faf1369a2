#pragma once

#include <atomic>

#include "math/vector3.h"

// The mixer the sound system drives: channels with a volume, frequency,
// position and DSP effects each, and a listener. It pulls each channel's
// samples through the main callback. The last channels of the range are the
// music channels: stereo, never positioned.
class SoundLibrary3d
{
public:
    // (channel, buffer, number of samples, silence countdown) -> produced data.
    using MainCallback = bool (*)(unsigned int, short*, unsigned int, int*);
    static constexpr int kMaxMasterVolume = 255;
    // Each step of master volume is worth this much attenuation.
    static constexpr int kAttenuationPerVolumeStep = 32;

    SoundLibrary3d() = default;
    virtual ~SoundLibrary3d() = default;
    SoundLibrary3d(const SoundLibrary3d&) = delete;
    SoundLibrary3d& operator=(const SoundLibrary3d&) = delete;

    // Answers the number of channels made.
    virtual int Initialise(int sampleRate, int numChannels, int numMusicChannels, bool hw3d) = 0;
    virtual bool Hardware3DSupport() = 0;
    virtual int GetMaxChannels() = 0;
    virtual int GetCPUOverhead() = 0;
    virtual float GetChannelHealth(int channel) = 0;
    virtual int GetChannelBufSize(int channel) const = 0;
    virtual float GetChannelVolume(int channel) const = 0;
    virtual float GetChannelRelFreq(int channel) = 0;

    virtual void ResetChannel(int channel) = 0;
    // 0: a world position; 1: relative to the listener.
    virtual void SetChannel3DMode(int channel, int mode) = 0;
    virtual void SetChannelPosition(int channel, const Vector3& pos, const Vector3& vel) = 0;
    virtual void SetChannelFrequency(int channel, int frequency) = 0;
    virtual void SetChannelMinDistance(int channel, float minDistance) = 0;
    // 0 to 10.
    virtual void SetChannelVolume(int channel, float volume) = 0;

    // The effect types of the channel, in processing order.
    virtual void EnableDspFX(int channel, int numFilters, const int* filterTypes) = 0;
    virtual void UpdateDspFX(int channel, int filterType, int numParams, const float* params) = 0;
    virtual void DisableDspFX(int channel) = 0;

    virtual void SetListenerPosition(const Vector3& pos, const Vector3& front, const Vector3& up,
                                     const Vector3& vel) = 0;
    virtual void SetDopplerFactor(float factor);
    // Once per sound step.
    virtual void Advance() = 0;
    virtual void StartRecordToFile(const char* filename);
    virtual void EndRecordToFile();

    void SetMainCallback(MainCallback callback) { m_mainCallback = callback; }
    int GetSampleRate() const { return m_sampleRate; }
    int GetNumChannels() const { return m_numChannels; }
    int GetNumMusicChannels() const { return m_numMusicChannels; }
    // 0 to 255; anything else is a broken caller.
    void SetMasterVolume(int volume);
    int GetMasterVolume() const;
    static void WriteSilence(short* buffer, unsigned int numSamples);
    // Exponential roll-off beyond the minimum distance, else minimum distance / distance.
    void SetExponentialRolloff(bool exponential) { m_exponentialRolloff = exponential; }

protected:
    int m_numChannels = 0;
    int m_numMusicChannels = 0;
    int m_sampleRate = -1;
    // 0 is full volume. The options screen sets it while the mix reads it.
    std::atomic<int> m_masterAttenuation{0};
    Vector3 m_listenerPosition;
    MainCallback m_mainCallback = nullptr;
    // The distance law: exponential roll-off, else minimum distance / distance.
    bool m_exponentialRolloff = true;
};

// The mixer of the running sound library; null while sound is not started.
extern SoundLibrary3d* g_soundLibrary3d;
