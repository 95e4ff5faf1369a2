/*
 * Plays one sound on a mixer channel, as a copy of a blueprint instance whose settings and DSP
 * handles it takes over and can later re-pull. StartPlaying opens the sample (a fixed one, or a
 * random pick from a sample group) and sets the channel's mode, position, frequency, volume and
 * effects. After that, Advance runs once per step: it drives the attack-sustain-release envelope,
 * frequency, loop delay, effect parameters and position, and reports when the sound has finished.
 * AdvanceLoop and BeginRelease handle looping, loop delays, duplicate copies for LoopADSR and
 * chained events. OpenStream raises m_newLoop and Advance clears it last, so once-per-loop
 * parameters, random positions and random objects change only once per pass.
 */
#include "sound/sound_instance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "debug/debug_utils.h"
#include "math/random.h"
#include "profiler/profiler.h"
#include "sound/dsp_blueprint.h"
#include "sound/sound_blueprint_manager.h"
#include "sound/sound_clock.h"
#include "sound/sound_library_3d.h"
#include "sound/sound_name_table.h"
#include "sound/sound_sample_bank.h"
#include "sound/sound_system.h"
#include "sound/sound_system_interface.h"
#include "text/string_utils.h"

namespace
{
// Indexed by the enum values; each static_assert keeps a table's length equal to its enum's count.
constexpr const char* kPositionTypeNames[] = {"2D",    "3DStationary", "3DAttachedToObject",
                                              "InEditor", "Music",     "3DRandom"};
static_assert(std::size(kPositionTypeNames) == SoundInstance::NumPositionTypes);
constexpr const char* kInstanceTypeNames[] = {"Polyphonic", "MonophonicRandom", "MonophonicNearest"};
static_assert(std::size(kInstanceTypeNames) == SoundInstance::NumInstanceTypes);
constexpr const char* kLoopTypeNames[] = {"PlayOnce", "Loop", "LoopADSR"};
static_assert(std::size(kLoopTypeNames) == SoundInstance::NumLoopTypes);
constexpr const char* kSourceTypeNames[] = {"Sample", "SampleGroupRandom"};
static_assert(std::size(kSourceTypeNames) == SoundInstance::NumSourceTypes);

// Contains kUnnamedMarker, so a fresh instance that was never given a name is refused by
// StartPlaying.
constexpr const char* kDefaultSoundName = "[???]";
constexpr const char* kUnnamedMarker = "???";
// Tolerance for float tests of envelope fractions, delays and volume against zero or one.
constexpr float kEpsilon = 1e-6f;
// Half the side of the cube a "3DRandom" sound is dropped into.
constexpr float kRandomPositionRange = 500.0f;
// Objects further than this (squared) are never the nearest.
constexpr float kNearestSquaredLimit = 99999.9f;
// While waiting out a loop delay, the perceived volume is cut to a tenth, e.g. 2.0 becomes 0.2.
constexpr float kLoopDelayVolumeFactor = 0.1f;
// Names longer than 30 characters are cut to 28 and given "..", so a 35-character name prints as
// exactly 30, filling the "%-30s" field.
constexpr int kDescriptorLength = 256;
constexpr size_t kDescriptorNameLimit = 30;
constexpr size_t kDescriptorNameCut = 28;

// Null when there is no sound system; every caller checks the result before use.
SoundSystemInterface* Game()
{
    return g_soundSystem ? g_soundSystem->GetInterface() : nullptr;
}

// Truncates at kNameLength - 1 characters and always terminates the buffer.
void CopyName(char (&out)[SoundInstance::kNameLength], const char* name)
{
    std::snprintf(out, SoundInstance::kNameLength, "%s", name);
}
}

int SoundInstanceId::s_nextUniqueId = 0;

// Pre-increment, so the first id handed out is 1.
int SoundInstanceId::GenerateUniqueId()
{
    return ++s_nextUniqueId;
}

// Re-evaluates every parameter through the owning instance, clamps it, packs the values and sends
// them to the owner's channel.
void DspHandle::Advance()
{
    // Without an owner the parameters cannot be evaluated, and without the system there is no
    // definition.
    if (!m_owner || !g_soundSystem)
        return;
    const DspBlueprint* definition = g_soundSystem->GetBlueprints().GetDspBlueprint(m_type);
    // Loading drops handles of unknown effects, so a running sound always has one.
    AppReleaseAssert(definition != nullptr, "dspBlueprint");
    float values[kNumParams] = {};
    for (int i = 0; i < kNumParams; ++i)
    {
        m_owner->UpdateParameter(m_params[i]);
        float minimum = 0.0f;
        float maximum = 0.0f;
        int dataType = DspParameterBlueprint::TypeFloat;
        float output = m_params[i].GetOutput();
        // Outside its range an effect parameter can leave no valid state (an
        // echo without length), so every value is held to its definition's range.
        if (definition->GetParameter(i, &minimum, &maximum, nullptr, &dataType))
            output = std::fmin(std::fmax(output, minimum), maximum);
        // Integer parameters travel as an int bit pattern inside the float slot, e.g. 3.7 becomes
        // the int 3; memcpy copies the bits without converting them.
        if (dataType == DspParameterBlueprint::TypeInteger)
        {
            const int asInteger = static_cast<int>(output);
            std::memcpy(&values[i], &asInteger, sizeof(asInteger));
        }
        else
        {
            values[i] = output;
        }
    }
    // Values are only sent once the owner holds a channel.
    if (g_soundLibrary3d && m_owner->m_channelIndex >= 0)
        g_soundLibrary3d->UpdateDspFX(m_owner->m_channelIndex, m_type, kNumParams, values);
}

// Each copied parameter is re-evaluated against the owner at once, so its output is current before
// the next Advance.
void DspHandle::Copy(const DspHandle* source)
{
    m_type = source->m_type;
    for (int i = 0; i < kNumParams; ++i)
    {
        m_params[i].Copy(&source->m_params[i]);
        if (m_owner)
            m_owner->UpdateParameter(m_params[i]);
    }
}

// The envelope timer starts at construction. A frequency output of 1 plays the sample at its own
// rate. Recalculate(0) gives every parameter a valid output before any update.
SoundInstance::SoundInstance() : m_stateStartTime(SoundClock::Now())
{
    CopyName(m_soundName, kDefaultSoundName);
    m_sampleName[0] = '\0';
    m_volume.m_outputLow = 7.0f;
    m_freq.m_outputLow = 1.0f;
    for (SoundParameter* p : {&m_volume, &m_attack, &m_sustain, &m_release, &m_freq, &m_loopDelay})
        p->Recalculate(0.0f);
}

// The decoder's channel count must be read before the handle is deleted, because it is reached
// through the handle.
SoundInstance::~SoundInstance()
{
    if (m_soundSampleHandle)
    {
        // A stereo sample is big: let it go once nobody can play it. Waiting
        // instances hold handles too, so the decoder stays while any exists.
        const SoundSampleDecoder* decoder = m_soundSampleHandle->m_decoder;
        const bool stereo = decoder && decoder->m_numChannels == 2;
        delete m_soundSampleHandle;
        m_soundSampleHandle = nullptr;
        // The count excludes this instance, so only the last holder of a stereo sample discards
        // it.
        if (stereo && g_soundSampleBank && g_soundSystem &&
            g_soundSystem->NumInstancesHoldingSample(m_sampleName, this) == 0)
            g_soundSampleBank->DiscardSample(m_sampleName);
    }
    m_dspFX.EmptyAndDelete();
}

// A null name leaves the current one.
void SoundInstance::SetSoundName(const char* name)
{
    if (name)
        CopyName(m_soundName, name);
}

// Stored as "objectType eventName"; BeginRelease splits at the first blank to get the type back,
// e.g. "Tank Fire" gives "Tank".
void SoundInstance::SetEventName(const std::string& objectType, const std::string& eventName)
{
    m_eventName = objectType + " " + eventName;
}

// Copies the settings only; channel, sample handle, objects and envelope state stay as they are.
// The source is kept as m_blueprint so that PropagateBlueprints can pull later edits.
void SoundInstance::Copy(const SoundInstance* source)
{
    CopyName(m_soundName, source->m_soundName);
    m_positionType = source->m_positionType;
    m_instanceType = source->m_instanceType;
    m_loopType = source->m_loopType;
    m_sourceType = source->m_sourceType;
    m_minDistance = source->m_minDistance;
    m_nextEvent = source->m_nextEvent;
    m_eventName = source->m_eventName;
    CopyParameters(source);
    if (!g_soundSystem || g_soundSystem->GetSettings().m_enableDsp)
        CopyDspHandles(source);
    m_blueprint = source;
}

// Each parameter is re-evaluated right after copying, so its output reflects this instance's
// object and position.
void SoundInstance::CopyParameters(const SoundInstance* source)
{
    SoundParameter* mine[] = {&m_freq, &m_volume, &m_attack, &m_sustain, &m_release, &m_loopDelay};
    const SoundParameter* theirs[] = {&source->m_freq,    &source->m_volume,  &source->m_attack,
                                      &source->m_sustain, &source->m_release, &source->m_loopDelay};
    for (size_t i = 0; i < std::size(mine); ++i)
    {
        mine[i]->Copy(theirs[i]);
        UpdateParameter(*mine[i]);
    }
}

// New handles are appended after any already present. Each gets its owner before Copy so that its
// parameters are evaluated against this instance.
void SoundInstance::CopyDspHandles(const SoundInstance* source)
{
    for (int i = 0; i < source->m_dspFX.Size(); ++i)
    {
        auto* handle = new DspHandle();
        handle->Initialise(this);
        handle->Copy(source->m_dspFX.GetData(i));
        m_dspFX.PutDataAtEnd(handle);
    }
}

// Pulls blueprint edits into this instance. A change in effect types, a new name or a restart
// stops the sound and drops the sample, so the next open loads afresh. Other settings update in
// place.
void SoundInstance::PropagateBlueprints(bool restart)
{
    const SoundInstance* blueprint = m_blueprint;
    if (!blueprint)
        return;

    // Same effects means the same count and the same type at each index; order matters.
    bool sameEffects = blueprint->m_dspFX.Size() == m_dspFX.Size();
    for (int i = 0; sameEffects && i < m_dspFX.Size(); ++i)
        sameEffects = blueprint->m_dspFX.GetData(i)->m_type == m_dspFX.GetData(i)->m_type;
    const bool nameChanged = strcmp(blueprint->m_soundName, m_soundName) != 0;
    if (nameChanged)
        CopyName(m_soundName, blueprint->m_soundName);
    // The channel's effect chain was enabled with the old types, and the old handle holds the old
    // sample, so both must go.
    if (!sameEffects || nameChanged || restart)
    {
        StopPlaying();
        delete m_soundSampleHandle;
        m_soundSampleHandle = nullptr;
    }

    if (blueprint->m_minDistance != m_minDistance)
    {
        m_minDistance = blueprint->m_minDistance;
        // Music channels never had a minimum distance set in StartPlaying.
        if (IsPlaying() && m_positionType != TypeMusic && g_soundLibrary3d)
            g_soundLibrary3d->SetChannelMinDistance(m_channelIndex, m_minDistance);
    }
    m_loopType = blueprint->m_loopType;
    m_sourceType = blueprint->m_sourceType;
    m_instanceType = blueprint->m_instanceType;
    CopyParameters(blueprint);

    // Trims from the end, deleting each owned handle, then pads with fresh handles until the
    // counts match for the copy below.
    while (m_dspFX.Size() > blueprint->m_dspFX.Size())
    {
        delete m_dspFX.GetData(m_dspFX.Size() - 1);
        m_dspFX.RemoveData(m_dspFX.Size() - 1);
    }
    while (m_dspFX.Size() < blueprint->m_dspFX.Size())
    {
        auto* handle = new DspHandle();
        handle->Initialise(this);
        m_dspFX.PutDataAtEnd(handle);
    }
    for (int i = 0; i < m_dspFX.Size(); ++i)
        m_dspFX.GetData(i)->Copy(blueprint->m_dspFX.GetData(i));
}

// The stored index may have been given to another instance, so it only counts while that channel
// still names this id; otherwise -1.
int SoundInstance::GetChannelIndex() const
{
    if (!g_soundSystem || m_channelIndex < 0 || m_channelIndex >= g_soundSystem->GetNumChannels())
        return -1;
    return g_soundSystem->GetChannelInstance(m_channelIndex) == m_id ? m_channelIndex : -1;
}

// Raises m_newLoop so the next Advance re-evaluates once-per-loop parameters, random position and
// random object. A fixed sample reuses its handle from the start. A group sound picks again unless
// restart asks for the same sample.
void SoundInstance::OpenStream(bool restart)
{
    m_newLoop = true;
    if (m_soundSampleHandle)
    {
        if (restart || m_sourceType == Sample)
        {
            m_soundSampleHandle->Restart();
            return;
        }
        delete m_soundSampleHandle;
        m_soundSampleHandle = nullptr;
    }

    const char* sampleName = m_soundName;
    if (m_sourceType == SampleGroupRandom)
    {
        const SampleGroup* group = g_soundSystem ? g_soundSystem->GetBlueprints().GetSampleGroup(m_soundName)
                                                 : nullptr;
        if (!group)
        {
            AppDebugOut("SoundInstance ERROR: Failed to find Sample Group %s\n", m_soundName);
            return;
        }
        if (group->m_samples.Size() == 0)
        {
            AppDebugOut("SoundInstance ERROR: No samples found in sample group %s\n", m_soundName);
            return;
        }
        // The size was checked non-zero above; e.g. with 3 samples, a draw of 7 picks index 1.
        const int index = static_cast<int>(SoundClock::Random().rand() % group->m_samples.Size());
        sampleName = group->m_samples.GetData(index);
    }

    CopyName(m_sampleName, sampleName);
    // A failed load leaves the handle null, which makes StartPlaying return false.
    m_soundSampleHandle = g_soundSampleBank ? g_soundSampleBank->GetSample(m_sampleName) : nullptr;
    if (!m_soundSampleHandle)
        AppDebugOut("Sound Instance WARNING : Sample failed to load '%s'\n", m_sampleName);
}

// Returns false when unnamed, when the sample fails to open or when there is no 3D library. In
// those cases nothing is sent to the channel.
bool SoundInstance::StartPlaying(int channel)
{
    if (std::strstr(m_soundName, kUnnamedMarker))
        return false;
    ProfileObject profile("StartPlaying");
    {
        ProfileObject openProfile("OpenStream");
        OpenStream(false);
    }
    if (!m_soundSampleHandle || !g_soundLibrary3d)
        return false;
    // Set before the calls below, because they send to m_channelIndex.
    m_channelIndex = channel;

    ProfileObject parameterProfile("Set Parameters");
    if (m_positionType != TypeMusic)
    {
        // These three types get mode 1 and all other non-music types get 0; music skips the 3D
        // setup entirely.
        const bool relative =
            m_positionType == Type2D || m_positionType == TypeInEditor || m_positionType == Type3DRandom;
        g_soundLibrary3d->SetChannel3DMode(channel, relative ? 1 : 0);
        g_soundLibrary3d->SetChannelMinDistance(channel, m_minDistance);
        Update3DPosition();
        // Needed because Update3DPosition does not send for Type2D, only zeroing the position.
        g_soundLibrary3d->SetChannelPosition(channel, m_pos, m_vel);
    }
    UpdateParameter(m_freq);
    SendFrequency();
    UpdateChannelVolume();

    if (m_dspFX.Size() > 0)
    {
        ProfileObject dspProfile("Setup DSP Effects");
        int types[kMaxDspHandles];
        // Only the first kMaxDspHandles effects reach the channel.
        const int count = std::min(m_dspFX.Size(), kMaxDspHandles);
        for (int i = 0; i < count; ++i)
        {
            // Binds each handle to this instance again before its type is collected.
            m_dspFX.GetData(i)->Initialise(this);
            types[i] = m_dspFX.GetData(i)->m_type;
        }
        g_soundLibrary3d->EnableDspFX(channel, count, types);
    }
    return true;
}

// The frequency output multiplies the sample's rate, e.g. 1.5 × 44100 sends 66150 Hz, truncated to
// an int.
void SoundInstance::SendFrequency()
{
    const SoundSampleDecoder* decoder = m_soundSampleHandle ? m_soundSampleHandle->m_decoder : nullptr;
    if (!decoder || !g_soundLibrary3d || m_channelIndex < 0)
        return;
    g_soundLibrary3d->SetChannelFrequency(m_channelIndex,
                                          static_cast<int>(m_freq.GetOutput() * decoder->m_frequency));
}

// Effects are disabled only on a held channel. Channels are cleared by id even when not playing,
// in case any still name this instance.
void SoundInstance::StopPlaying()
{
    if (IsPlaying())
    {
        if (m_dspFX.Size() > 0 && g_soundLibrary3d)
            g_soundLibrary3d->DisableDspFX(m_channelIndex);
        m_channelIndex = -1;
    }
    if (g_soundSystem)
        g_soundSystem->ClearChannelsOf(m_id);
}

// Returns true when the envelope has ended or no sample is open, so the caller can stop the sound.
// Volume comes first because it may begin the release. m_newLoop is cleared last so that per-loop
// choices are made exactly once per pass.
bool SoundInstance::Advance()
{
    if (UpdateChannelVolume() || !m_soundSampleHandle)
        return true;
    UpdateParameter(m_freq);
    SendFrequency();
    // The mixing thread must not ask the game for a linked delay, so the delay
    // it waits out is worked out here.
    UpdateParameter(m_loopDelay);
    for (int i = 0; i < m_dspFX.Size(); ++i)
        m_dspFX.GetData(i)->Advance();
    Update3DPosition();
    m_newLoop = false;
    return false;
}

// Returns true when the stream was reopened and play goes on, false while a delay is waited out.
// E.g. with Loop and a 2 s delay ending at t=10: the start is recorded, t=11 gives false, and
// t=12.1 reopens.
bool SoundInstance::AdvanceLoop()
{
    AppReleaseAssert(m_loopType != PlayOnce, "AdvanceLoop called on SinglePlay sound?");
    const double now = SoundClock::Now();
    const float delay = m_loopDelay.GetOutput();

    // LoopADSR always reopens at once. A delay recorded by BeginRelease only decides when the
    // duplicate copy is queued.
    if (m_loopType == LoopADSR)
    {
        if (m_loopDelayStart > 0.0 && now >= m_loopDelayStart + delay)
        {
            if (g_soundSystem)
                g_soundSystem->QueueDuplicateSound(m_id);
            m_loopDelayStart = 0.0;
        }
        OpenStream(false);
        return true;
    }

    // A zero m_loopDelayStart means no delay is running.
    if (std::fabs(m_loopDelayStart) >= kEpsilon)
    {
        if (now < m_loopDelayStart + delay)
            return false;
        OpenStream(false);
        m_loopDelayStart = 0.0;
        return true;
    }
    // With no delay the loop restarts at once, without recording a start.
    if (std::fabs(delay) < kEpsilon)
    {
        OpenStream(false);
        return true;
    }
    m_loopDelayStart = now;
    return false;
}

// A second call while already releasing does nothing, except that a forced call on LoopADSR still
// ends the loop.
void SoundInstance::BeginRelease(bool forced)
{
    if (m_envelopeState == StateRelease)
    {
        if (m_loopType == LoopADSR && forced)
            EndLoop();
        return;
    }

    m_envelopeState = StateRelease;
    m_stateStartTime = SoundClock::Now();
    // Forced ends the loop. A zero delay starts the duplicate now. Otherwise the delay start is
    // recorded for AdvanceLoop to act on.
    if (m_loopType == LoopADSR)
    {
        if (forced)
            EndLoop();
        else if (std::fabs(m_loopDelay.GetOutput()) < kEpsilon)
        {
            // At once, so that from now on the group names the copy and a
            // stop made before the next step reaches it. A loop's own
            // release only comes from the main thread's step.
            if (g_soundSystem)
                g_soundSystem->TriggerDuplicateSound(this);
        }
        else
            m_loopDelayStart = m_stateStartTime;
    }

    // Once per release: the mixing thread calls this again on every buffer
    // after a one-shot sample ends.
    if (!m_nextEvent.empty() && g_soundSystem)
    {
        // The object type is whatever precedes the first blank; with no blank it is empty.
        const size_t blank = m_eventName.find(' ');
        const std::string objectType = blank == std::string::npos ? std::string() : m_eventName.substr(0, blank);
        // A chained event needs either a live object or a type to spawn from.
        if (m_currentObject.IsValid() || !objectType.empty())
            g_soundSystem->QueueChainedEvent(m_currentObject, objectType, m_nextEvent, m_pos);
    }
}

// Clearing the delay start keeps AdvanceLoop from queuing a copy; the cancel removes one already
// queued.
void SoundInstance::EndLoop()
{
    m_loopDelayStart = 0.0;
    // The mixing thread may have asked for the next copy already.
    if (g_soundSystem)
        g_soundSystem->CancelDuplicateSound(m_id);
}

// While playing, this is the envelope's current level; otherwise it is the parameter's target.
float SoundInstance::RawVolume()
{
    return IsPlaying() ? m_channelVolume : m_volume.GetOutput();
}

// 2D and editor sounds count as full volume, music and random sounds at their raw volume. 3D
// sounds fall off as minDistance/distance beyond the minimum distance, e.g. min 100 at distance
// 400 gives 0.25, so a raw 8 becomes 2.
void SoundInstance::CalculatePerceivedVolume()
{
    switch (m_positionType)
    {
    case Type2D:
    case TypeInEditor:
        m_perceivedVolume = kMaxVolume;
        return;
    case TypeMusic:
    case Type3DRandom:
        m_perceivedVolume = RawVolume();
        return;
    default:
        break;
    }

    Vector3 camera;
    Vector3 front;
    Vector3 up;
    Vector3 vel;
    if (SoundSystemInterface* game = Game())
        game->GetCameraPosition(camera, front, up, vel);
    const float distance = (camera - m_pos).Mag();
    const float attenuation = distance > m_minDistance ? m_minDistance / distance : 1.0f;
    // Advance does not run for an idle instance, so a linked volume is evaluated here.
    if (!IsPlaying() && m_volume.m_type == SoundParameter::TypeLinked)
        UpdateParameter(m_volume);
    m_perceivedVolume = RawVolume() * attenuation;
    if (IsInLoopDelay())
        m_perceivedVolume *= kLoopDelayVolumeFactor;
}

// Returns true once the release has fully run out and no loop delay is pending. E.g. attack 2 s,
// t=0.5, target 8 gives f=0.25 and volume 2.
bool SoundInstance::UpdateChannelVolume()
{
    for (SoundParameter* p : {&m_attack, &m_sustain, &m_release, &m_volume})
        UpdateParameter(*p);
    const double now = SoundClock::Now();
    const float t = static_cast<float>(now - m_stateStartTime);
    const float target = m_volume.GetOutput();
    const bool loopDelayRuns = std::fabs(m_loopDelayStart) >= kEpsilon;
    float volume = 0.0f;
    bool finished = false;

    switch (m_envelopeState)
    {
    case StateAttack: {
        const float attack = m_attack.GetOutput();
        // A zero or negative attack makes f 2, jumping straight to the target and into sustain.
        const float f = attack > 0.0f ? t / attack : 2.0f;
        volume = f > 1.0f ? target : target * f;
        if (f > 1.0f || std::fabs(f - 1.0f) < kEpsilon)
        {
            m_envelopeState = StateSustain;
            m_stateStartTime = now;
        }
        break;
    }
    case StateSustain: {
        volume = target;
        const float sustain = m_sustain.GetOutput();
        // A positive sustain is a hold time. A negative one releases when that much sample is
        // left, e.g. -0.5 releases in the last half second. Zero holds until released from
        // outside. With no decoder the remaining time is -1, so any negative sustain releases at
        // once.
        if ((sustain > 0.0f && now >= m_stateStartTime + sustain) ||
            (sustain < 0.0f && -sustain >= GetTimeRemaining()))
            BeginRelease(false);
        break;
    }
    case StateRelease: {
        const float release = m_release.GetOutput();
        const float f = release > 0.0f ? t / release : 2.0f;
        if (f > 1.0f)
        {
            volume = 0.0f;
            // A pending loop delay keeps the instance alive past the end of its release.
            finished = !loopDelayRuns;
        }
        else
        {
            volume = target * (1.0f - f);
            finished = std::fabs(f - 1.0f) < kEpsilon && !loopDelayRuns;
        }
        break;
    }
    default:
        break;
    }

    // Held to [0, kMaxVolume], and levels within kEpsilon of zero become exactly zero.
    if (volume > kMaxVolume)
        volume = kMaxVolume;
    if (volume < 0.0f || std::fabs(volume) < kEpsilon)
        volume = 0.0f;
    m_channelVolume = volume;
    if (g_soundLibrary3d && m_channelIndex >= 0)
        g_soundLibrary3d->SetChannelVolume(m_channelIndex, volume);
    return finished;
}

// Re-evaluates the position for the position type and sends it when a channel is held. Random
// sounds move only on a new loop. Attached sounds follow their object.
void SoundInstance::Update3DPosition()
{
    const auto send = [this] {
        if (g_soundLibrary3d && m_channelIndex >= 0)
            g_soundLibrary3d->SetChannelPosition(m_channelIndex, m_pos, m_vel);
    };
    switch (m_positionType)
    {
    case Type2D:
    case TypeMusic:
        m_pos.Zero();
        m_vel.Zero();
        break;
    case Type3DStationary:
        send();
        break;
    case Type3DAttachedToObject: {
        const SoundObjectId object = GetAttachedObject();
        if (object.IsValid())
        {
            if (SoundSystemInterface* game = Game())
                game->GetObjectPosition(object, m_pos, m_vel);
            send();
        }
        else
        {
            // The object is gone: the sound stays where it was heard last and fades.
            m_vel.Zero();
            m_positionType = Type3DStationary;
            send();
            BeginRelease(true);
        }
        break;
    }
    case TypeInEditor: {
        // The editor listener is placed at height zero, keeping only its x and z.
        const Vector3 listener = g_soundSystem ? g_soundSystem->GetEditorListenPosition() : Vector3();
        m_pos.Set(listener.x, 0.0f, listener.z);
        m_vel.Zero();
        send();
        break;
    }
    case Type3DRandom:
        if (m_newLoop)
        {
            FastRandom& random = SoundClock::Random();
            const float x = random.sfrand(kRandomPositionRange);
            const float y = random.sfrand(kRandomPositionRange);
            const float z = random.sfrand(kRandomPositionRange);
            m_pos.Set(x, y, z);
            m_vel.Zero();
            send();
        }
        break;
    default:
        break;
    }
}

// A new object is picked every step for MonophonicNearest, on each new loop for MonophonicRandom,
// and whenever the current one no longer exists.
SoundObjectId SoundInstance::GetAttachedObject()
{
    if (m_positionType != Type3DAttachedToObject)
        return SoundObjectId();
    SoundSystemInterface* game = Game();
    const bool exists = game && game->DoesObjectExist(m_currentObject);
    const bool choose = m_instanceType == MonophonicNearest || (m_instanceType == MonophonicRandom && m_newLoop) ||
                        !exists;
    return choose ? ChooseObject() : m_currentObject;
}

// Drops objects that no longer exist, iterating backwards so removals do not skip entries, then
// picks one. An empty list gives an invalid id.
SoundObjectId SoundInstance::ChooseObject()
{
    SoundSystemInterface* game = Game();
    for (int i = m_objects.Size() - 1; i >= 0; --i)
        if (!game || !game->DoesObjectExist(m_objects.GetData(i)))
            m_objects.RemoveData(i);
    if (m_objects.Size() == 0)
    {
        m_currentObject = SoundObjectId();
        return m_currentObject;
    }

    switch (m_instanceType)
    {
    case MonophonicRandom:
        m_currentObject = m_objects.GetData(static_cast<int>(SoundClock::Random().rand() % m_objects.Size()));
        break;
    case MonophonicNearest: {
        Vector3 camera;
        Vector3 front;
        Vector3 up;
        Vector3 vel;
        // game cannot be null here, because without it every object was removed and the function
        // returned above.
        game->GetCameraPosition(camera, front, up, vel);
        // If no object is within the squared limit, the previous m_currentObject is kept.
        float nearest = kNearestSquaredLimit;
        for (int i = 0; i < m_objects.Size(); ++i)
        {
            Vector3 pos;
            Vector3 objectVel;
            game->GetObjectPosition(m_objects.GetData(i), pos, objectVel);
            const float squared = (pos - camera).MagSquared();
            if (squared < nearest)
            {
                nearest = squared;
                m_currentObject = m_objects.GetData(i);
            }
        }
        break;
    }
    default:
        m_currentObject = m_objects.GetData(0);
        break;
    }
    return m_currentObject;
}

// The chained parameter is always updated first, even when this one is skipped. Returns false only
// when a once-per-loop parameter is skipped outside a new loop. A linked parameter reads the game
// property for the current object and position; anything else is recalculated from 0.
bool SoundInstance::UpdateParameter(SoundParameter& parameter)
{
    if (parameter.m_chain)
        UpdateParameter(*parameter.m_chain);
    if (parameter.m_updateType == SoundParameter::UpdateOncePerLoop && !m_newLoop)
        return false;
    SoundSystemInterface* game = Game();
    if (parameter.m_type == SoundParameter::TypeLinked && game)
        parameter.Recalculate(game->GetPropertyValue(SoundParameter::GetLinkName(parameter.m_link),
                                                     m_currentObject, m_pos));
    else
        parameter.Recalculate(0.0f);
    return true;
}

// Only "Volume" is recognised; any other name is ignored.
void SoundInstance::ForceParameter(const std::string& name, float value)
{
    if (name == "Volume")
        m_volume.ForceInput(value);
}

// The remaining count spans all channels, so it is divided by both, e.g. 88200 left in stereo at
// 44100 Hz is 1 s. Returns -1 when the length is unknown.
float SoundInstance::GetTimeRemaining() const
{
    const SoundSampleDecoder* decoder = m_soundSampleHandle ? m_soundSampleHandle->m_decoder : nullptr;
    if (!decoder || decoder->m_numChannels <= 0 || decoder->m_frequency <= 0)
        return -1.0f;
    return static_cast<float>(m_soundSampleHandle->NumSamplesRemaining()) / decoder->m_numChannels /
           decoder->m_frequency;
}

float SoundInstance::GetTotalTimeLength() const
{
    const SoundSampleDecoder* decoder = m_soundSampleHandle ? m_soundSampleHandle->m_decoder : nullptr;
    if (!decoder || decoder->m_numChannels <= 0 || decoder->m_frequency <= 0)
        return -1.0f;
    return static_cast<float>(m_soundSampleHandle->NumSamplesTotal()) / decoder->m_numChannels /
           decoder->m_frequency;
}

// Returns a static buffer that the next call overwrites. During a loop delay the time is negative
// until the delay ends, e.g. start 10, delay 2, now 11 gives -1.0s.
const char* SoundInstance::GetDescriptor()
{
    static char s_descriptor[kDescriptorLength];
    std::string name = m_sampleName;
    if (name.size() > kDescriptorNameLimit)
        name = name.substr(0, kDescriptorNameCut) + "..";
    // On a channel, this is the library's live volume; otherwise the last envelope value.
    const float volume = g_soundLibrary3d && m_channelIndex >= 0 ? g_soundLibrary3d->GetChannelVolume(m_channelIndex)
                                                                 : m_channelVolume;
    const std::string effects = m_dspFX.Size() > 0 ? ToString("fx%d", m_dspFX.Size()) : std::string("   ");
    const char* positionName =
        m_positionType == Type3DAttachedToObject ? "3DAttached" : GetPositionTypeName(m_positionType);
    const float time = IsInLoopDelay()
                           ? -static_cast<float>(m_loopDelayStart + m_loopDelay.GetOutput() - SoundClock::Now())
                           : GetTimeRemaining();
    std::snprintf(s_descriptor, sizeof(s_descriptor), "%-30s %4s   %s  %-12s  %-14s %2.1fs", name.c_str(),
                  ToString("%2.2f", volume).c_str(), effects.c_str(), GetLoopTypeName(m_loopType),
                  positionName ? positionName : "", time);
    return s_descriptor;
}

// Looks the name up in its table through NameAt.
const char* SoundInstance::GetPositionTypeName(int type)
{
    return NameAt(kPositionTypeNames, type);
}

const char* SoundInstance::GetInstanceTypeName(int type)
{
    return NameAt(kInstanceTypeNames, type);
}

const char* SoundInstance::GetLoopTypeName(int type)
{
    return NameAt(kLoopTypeNames, type);
}

const char* SoundInstance::GetSourceTypeName(int type)
{
    return NameAt(kSourceTypeNames, type);
}
