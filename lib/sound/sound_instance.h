#pragma once

#include <string>

#include "math/vector3.h"
#include "sound/sound_object_id.h"
#include "sound/sound_parameter.h"
#include "tosser/llist.h"

class SoundInstance;
class SoundSampleHandle;

// Names a live instance by its slot and a unique id; a stale id resolves to
// nothing. (-1, -1) is invalid.
class SoundInstanceId
{
public:
    SoundInstanceId() = default;
    SoundInstanceId(int index, int uniqueId) : m_index(index), m_uniqueId(uniqueId) {}

    bool operator==(const SoundInstanceId& other) const
    {
        return m_index == other.m_index && m_uniqueId == other.m_uniqueId;
    }
    void SetInvalid() { m_index = m_uniqueId = -1; }
    // The next of the process-wide serials, from 1.
    static int GenerateUniqueId();

    int m_index = -1;
    int m_uniqueId = -1;

private:
    static int s_nextUniqueId;
};

// One DSP effect of a sound, with the thirteen parameters the effect reads.
class DspHandle
{
public:
    static constexpr int kNumParams = 13;

    DspHandle() = default;
    DspHandle(const DspHandle&) = delete;
    DspHandle& operator=(const DspHandle&) = delete;

    void Initialise(SoundInstance* owner) { m_owner = owner; }
    // Recalculates the parameters and hands them to the owner's channel.
    void Advance();
    void Copy(const DspHandle* source);

    // The index of the effect's definition.
    int m_type = -1;
    SoundParameter m_params[kNumParams];
    SoundInstance* m_owner = nullptr;
};

// One sound: the template of an event in the blueprints, or a live copy of
// one that waits for a channel, plays its envelope and loops, follows its
// object and hands its settings to the mixer.
class SoundInstance
{
public:
    static constexpr int kNameLength = 256;
    static constexpr float kMaxVolume = 10.0f;
    // The mixer has one DSP slot per effect type.
    static constexpr int kMaxDspHandles = 15;
    static constexpr int kStartCountdown = 3;

    enum
    {
        Type2D,
        Type3DStationary,
        Type3DAttachedToObject,
        TypeInEditor,
        TypeMusic,
        Type3DRandom,
        NumPositionTypes
    };
    enum
    {
        Polyphonic,
        MonophonicRandom,
        MonophonicNearest,
        NumInstanceTypes
    };
    enum
    {
        PlayOnce,
        Loop,
        LoopADSR,
        NumLoopTypes
    };
    enum
    {
        Sample,
        SampleGroupRandom,
        NumSourceTypes
    };
    enum
    {
        StateAttack,
        StateSustain,
        StateRelease
    };

    SoundInstance();
    ~SoundInstance();
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    void SetSoundName(const char* name);
    void SetEventName(const std::string& objectType, const std::string& eventName);
    const std::string& GetEventName() const { return m_eventName; }
    const char* GetSoundName() const { return m_soundName; }
    const char* GetSampleName() const { return m_sampleName; }

    void Copy(const SoundInstance* source);
    // Takes over the blueprint's edits; reopens the sample when it changed.
    void PropagateBlueprints(bool restart);

    bool IsPlaying() const { return GetChannelIndex() != -1; }
    // The channel, only while the sound system's table says this instance owns it.
    int GetChannelIndex() const;
    bool IsInLoopDelay() const { return m_loopDelayStart > 0.0; }

    void OpenStream(bool restart);
    // Main thread, sound mutex held. False when the sample cannot be opened.
    bool StartPlaying(int channel);
    void StopPlaying();
    // Once per sound step while on a channel; true when finished.
    bool Advance();
    // Mixing thread, when a looping sample ran out: true when the sample was
    // reopened, false while a loop delay runs.
    bool AdvanceLoop();
    // A forced release of a "LoopADSR" sound ends its loop: no further copy.
    void BeginRelease(bool forced);

    void CalculatePerceivedVolume();
    // True when the release has finished.
    bool UpdateChannelVolume();
    void Update3DPosition();
    SoundObjectId GetAttachedObject();

    // Recalculates the chain first; false when the update type skipped it.
    bool UpdateParameter(SoundParameter& parameter);
    void ForceParameter(const std::string& name, float value);

    // Seconds; -1 without a sample.
    float GetTimeRemaining() const;
    float GetTotalTimeLength() const;
    // One line for the debug lists, in a buffer the next call overwrites.
    const char* GetDescriptor();

    static const char* GetPositionTypeName(int type);
    static const char* GetInstanceTypeName(int type);
    static const char* GetLoopTypeName(int type);
    static const char* GetSourceTypeName(int type);

    SoundInstanceId m_id;
    char m_soundName[kNameLength];
    char m_sampleName[kNameLength];
    int m_positionType = Type3DStationary;
    int m_instanceType = Polyphonic;
    int m_loopType = PlayOnce;
    int m_sourceType = Sample;
    int m_startCountdown = 0;
    float m_minDistance = 10.0f;
    SoundParameter m_volume;
    SoundParameter m_attack;
    SoundParameter m_sustain;
    SoundParameter m_release;
    int m_envelopeState = StateAttack;
    double m_stateStartTime;
    float m_channelVolume = 0.0f;
    float m_perceivedVolume = 0.0f;
    SoundParameter m_freq;
    SoundParameter m_loopDelay;
    double m_loopDelayStart = 0.0;
    bool m_newLoop = true;
    Vector3 m_pos;
    Vector3 m_vel;
    LList<SoundObjectId> m_objects;
    SoundObjectId m_currentObject;
    float m_priority = 128.0f;
    int m_channelIndex = -1;
    SoundSampleHandle* m_soundSampleHandle = nullptr;
    const SoundInstance* m_blueprint = nullptr;
    LList<DspHandle*> m_dspFX;
    std::string m_eventName;
    std::string m_nextEvent;
    int m_groupId = -1;

private:
    void SendFrequency();
    void CopyParameters(const SoundInstance* source);
    void CopyDspHandles(const SoundInstance* source);
    SoundObjectId ChooseObject();
    // Stops a "LoopADSR" sound from starting its next copy.
    void EndLoop();
    float RawVolume();
};
