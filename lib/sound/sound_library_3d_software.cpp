/*
 * Mixes the game's channels into 16-bit stereo for the 2D output. Initialise gives each channel a
 * buffer scaled from the output's buffer size, then publishes the mixer in s_mixer and registers
 * the wrapper, so the output's thread reaches Callback. Callback takes the sound system lock and
 * then, per channel: pulls samples through the main callback, runs its effects in their order,
 * works out pan and distance gain, and ramps those gains while summing into float accumulators.
 * The whole buffer is then scaled down if it peaks too high. The setters only change channel state
 * that the next Callback reads, and Advance mutes the mix while the window lacks focus.
 */
#include "sound/sound_library_3d_software.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

#include "debug/debug_utils.h"
#include "sound/dsp_effect.h"
#include "sound/sound_library_2d.h"
#include "sound/sound_system.h"

namespace
{
// Room for four times the mix rate; music channels hold stereo pairs.
constexpr unsigned int kChannelBufferFactor = 4;
// GetChannelData doubles the request for music channels, so this keeps the same four-times
// headroom counted in frames.
constexpr unsigned int kMusicBufferFactor = 8;
// With the output at the mix rate, the top frequency asks for 4 samples a frame: 4 × 512 = 2048,
// which exactly fills a plain channel buffer.
constexpr int kMaxFrequencyFactor = 4;
// Channel volume runs from 0 to this; CalcChannelVolumes squares the fraction of it.
constexpr float kMaxChannelVolume = 10.0f;
constexpr float kEpsilon = 1e-6f;
// Peak that the final scaling brings the mix down to, so it fits a short without wrapping.
constexpr float kPeakLimit = 32766.0f;

// The mixer the output's thread may call; set before the callback is
// registered and cleared before it is removed.
std::atomic<SoundLibrary3dSoftware*> s_mixer{nullptr};

// Default focus source, and the one SetFocusSource falls back to when given null.
bool AlwaysFocused()
{
    return true;
}
std::atomic<SoundLibrary3dSoftware::FocusSource> s_focusSource{&AlwaysFocused};
}

// The channel owns the effects in its slots; empty slots are null and deleting them does nothing.
SoftwareChannel::~SoftwareChannel()
{
    for (DspEffect* effect : m_dsp)
        delete effect;
}

// Has the plain function type the 2D output takes; while s_mixer is null it writes nothing to the
// buffer.
void SoundLib3dSoftwareCallbackWrapper(StereoSample* buffer, unsigned int numFrames)
{
    if (SoundLibrary3dSoftware* mixer = s_mixer.load())
        mixer->Callback(buffer, numFrames);
}

SoundLibrary3dSoftware::SoundLibrary3dSoftware()
{
    AppReleaseAssert(g_soundLibrary2d != nullptr, "SoundLibrary2d must be initialised before SoundLibrary3d");
    // The float accumulators are one output buffer long, so Callback never mixes more frames than
    // this.
    m_samplesPerBuffer = g_soundLibrary2d->GetSamplesPerBuffer();
    m_left.assign(m_samplesPerBuffer, 0.0f);
    m_right.assign(m_samplesPerBuffer, 0.0f);
    // Master attenuation starts at 0, so this records 255 until a focus mute replaces it.
    m_volumeBeforeMute = GetMasterVolume();
}

SoundLibrary3dSoftware::~SoundLibrary3dSoftware()
{
    // Unregisters the callback first, then clears s_mixer only if it still points here, so a mixer
    // that registered later is left in place.
    if (g_soundLibrary2d)
        g_soundLibrary2d->SetCallback(nullptr);
    SoundLibrary3dSoftware* self = this;
    s_mixer.compare_exchange_strong(self, nullptr);
}

void SoundLibrary3dSoftware::SetFocusSource(FocusSource source)
{
    // Null puts back the always-focused default.
    s_focusSource.store(source ? source : &AlwaysFocused);
}

int SoundLibrary3dSoftware::Initialise(int sampleRate, int numChannels, int numMusicChannels, bool /*hw3d*/)
{
    m_sampleRate = sampleRate;
    // Rounds up to a power of two and asserts nothing changed: 32 passes, while 48 becomes 64 and
    // fails. 0 becomes 1 and also fails.
    m_numChannels = static_cast<int>(std::bit_ceil(static_cast<unsigned int>(numChannels)));
    AppReleaseAssert(m_numChannels == numChannels, "Num channels must be a power of 2");
    // Music channels take the last indices, and there can be no more of them than channels.
    m_numMusicChannels = std::clamp(numMusicChannels, 0, m_numChannels);
    m_channels = std::make_unique<SoftwareChannel[]>(static_cast<size_t>(m_numChannels));
    for (int c = 0; c < m_numChannels; ++c)
    {
        const bool music = c >= m_numChannels - m_numMusicChannels;
        // With 512-frame buffers a plain channel holds 2048 shorts and a music channel 4096.
        m_channels[c].m_buffer.assign(m_samplesPerBuffer * (music ? kMusicBufferFactor : kChannelBufferFactor), 0);
    }
    // Registered only once the channels exist: the output may mix at once.
    s_mixer.store(this);
    if (g_soundLibrary2d)
        g_soundLibrary2d->SetCallback(&SoundLib3dSoftwareCallbackWrapper);
    return m_numChannels;
}

SoftwareChannel* SoundLibrary3dSoftware::Channel(int channel)
{
    // Every public setter goes through here, so an out-of-range channel fails the release
    // assertion instead of indexing past the array.
    AppReleaseAssert(channel >= 0 && channel < m_numChannels, "_channel >= 0");
    return &m_channels[channel];
}

const SoftwareChannel* SoundLibrary3dSoftware::Channel(int channel) const
{
    AppReleaseAssert(channel >= 0 && channel < m_numChannels, "_channel >= 0");
    return &m_channels[channel];
}

float SoundLibrary3dSoftware::GetChannelVolume(int channel) const
{
    return Channel(channel)->m_volume;
}

void SoundLibrary3dSoftware::ResetChannel(int channel)
{
    Channel(channel)->m_reset = true;
}

void SoundLibrary3dSoftware::SetChannel3DMode(int channel, int mode)
{
    Channel(channel)->m_3dMode = mode;
}

void SoundLibrary3dSoftware::SetChannelPosition(int channel, const Vector3& pos, const Vector3& /*vel*/)
{
    Channel(channel)->m_pos = pos;
}

void SoundLibrary3dSoftware::SetChannelFrequency(int channel, int frequency)
{
    // At 44100 Hz the cap is 176400. The max with 1 keeps the upper bound above the lower when
    // this runs before Initialise, while the rate is still -1.
    Channel(channel)->m_frequency = std::clamp(frequency, 1, std::max(kMaxFrequencyFactor * m_sampleRate, 1));
}

void SoundLibrary3dSoftware::SetChannelMinDistance(int channel, float minDistance)
{
    Channel(channel)->m_minDistance = minDistance;
}

void SoundLibrary3dSoftware::SetChannelVolume(int channel, float volume)
{
    Channel(channel)->m_volume = volume;
}

void SoundLibrary3dSoftware::EnableDspFX(int channel, int numFilters, const int* filterTypes)
{
    AppReleaseAssert(numFilters > 0, "Bad argument passed to EnableFilters");
    SoftwareChannel* c = Channel(channel);
    for (int i = 0; i < numFilters; ++i)
    {
        // The type picks the slot and its position in the list becomes its run order. A repeated
        // type keeps its last position and gets a fresh effect. Slots not named keep whatever they
        // held.
        const int type = filterTypes[i];
        if (type < 0 || type >= SoftwareChannel::kNumDspSlots)
            continue;
        c->m_dspOrder[type] = i;
        delete c->m_dsp[type];
        c->m_dsp[type] = DspEffect::Create(type, m_sampleRate);
    }
}

void SoundLibrary3dSoftware::UpdateDspFX(int channel, int filterType, int /*numParams*/, const float* params)
{
    if (filterType < 0 || filterType >= SoftwareChannel::kNumDspSlots)
        return;
    // A slot with no effect ignores updates, so EnableDspFX must come first.
    if (DspEffect* effect = Channel(channel)->m_dsp[filterType])
        effect->SetParameters(params);
}

void SoundLibrary3dSoftware::DisableDspFX(int channel)
{
    SoftwareChannel* c = Channel(channel);
    for (int t = 0; t < SoftwareChannel::kNumDspSlots; ++t)
    {
        // Slots are only filled together with an order, so clearing by order frees every effect.
        if (c->m_dspOrder[t] == -1)
            continue;
        c->m_dspOrder[t] = -1;
        delete c->m_dsp[t];
        c->m_dsp[t] = nullptr;
    }
}

void SoundLibrary3dSoftware::SetListenerPosition(const Vector3& pos, const Vector3& front, const Vector3& up,
                                                 const Vector3& /*vel*/)
{
    m_listenerPosition = pos;
    m_listenerFront = front;
    m_listenerUp = up;
    // Only this right axis is used by the mix: CalcChannelVolumes projects the source direction
    // onto it to pan.
    m_listenerRight = up ^ front;
}

void SoundLibrary3dSoftware::Advance()
{
    const bool focused = s_focusSource.load()();
    // Mutes only a non-zero volume and remembers it, so a player who already chose 0 is not marked
    // as focus-muted.
    if (!focused && !m_focusMuted && GetMasterVolume() != 0)
    {
        m_volumeBeforeMute = GetMasterVolume();
        SetMasterVolume(0);
        m_focusMuted = true;
    }
    else if (focused && m_focusMuted)
    {
        // Only a silence this mixer made itself is undone.
        if (GetMasterVolume() == 0)
            SetMasterVolume(m_volumeBeforeMute);
        m_focusMuted = false;
    }
    // Lets an output that mixes on the main thread fill its buffer once per sound step.
    if (g_soundLibrary2d)
        g_soundLibrary2d->TopupBuffer();
}

void SoundLibrary3dSoftware::CalcChannelVolumes(int channel, float* left, float* right) const
{
    const SoftwareChannel* c = Channel(channel);
    float l = 1.0f;
    float r = 1.0f;
    // Volume 5 gives a level of 0.5 and a gain of 0.25; anything above 10 is held to 1.
    const float level = c->m_volume / kMaxChannelVolume;
    float gain = std::min(level * level, 1.0f);
    const bool music = channel >= m_numChannels - m_numMusicChannels;
    // Only plain channels in world-position mode are panned and attenuated; music and
    // listener-relative channels play centred at full gain.
    if (c->m_3dMode != 1 && !music)
    {
        Vector3 d = c->m_pos - m_listenerPosition;
        const float dist = d.Mag();
        // At the listener the direction is undefined: the sound is heard in the middle.
        const float pan = dist > kEpsilon ? ((d / dist) * m_listenerRight + 1.0f) * 0.5f : 0.5f;
        r = pan;
        l = 1.0f - pan;
        const float m = c->m_minDistance;
        // Inside the minimum distance there is no roll-off. With min 10 at distance 20, the
        // exponential law gives 1/e ≈ 0.37 and the inverse law gives 0.5. A min of 0 or less turns
        // distance attenuation off.
        if (dist > m && m > 0.0f)
            gain *= m_exponentialRolloff ? 1.0f / std::exp((dist - m) / m) : m / dist;
    }
    float master = GetMasterVolume() / static_cast<float>(kMaxMasterVolume);
    // Squared like channel volume: 128 gives about 0.50 and then about 0.25. Values outside 0..1
    // are clamped and not squared.
    master = master > 1.0f ? 1.0f : master < 0.0f ? 0.0f : master * master;
    *left = l * master * gain;
    *right = r * master * gain;
}

void SoundLibrary3dSoftware::GetChannelData(float seconds)
{
    for (int c = 0; c < m_numChannels; ++c)
    {
        SoftwareChannel& channel = m_channels[c];
        int countdown = -1;
        const double x = static_cast<double>(channel.m_frequency) * seconds;
        // A 22050 Hz channel over 512 frames at 44100 Hz has x = 256; being below the mix rate it
        // asks for ceil(256.5) = 257. A channel at or above the rate rounds to nearest, so x = 512
        // asks for 512.
        unsigned int n = static_cast<unsigned int>(channel.m_frequency < m_sampleRate ? std::ceil(x + 0.5)
                                                                                       : std::ceil(x - 0.5));
        // Music buffers interleave left and right, so twice as many shorts are pulled.
        if (c >= m_numChannels - m_numMusicChannels)
            n *= 2;
        // Without a main callback every channel is marked empty, so the mix is silent.
        if (!m_mainCallback)
        {
            channel.m_noData = true;
            channel.m_numSamples = 0;
            continue;
        }
        if (n > channel.m_buffer.size())
        {
            AppDebugOut("SoundLibrary3dSoftware ERROR: Requesting too many samples to fit in buffer on channel %d "
                        "(clamping)\n",
                        c);
            n = static_cast<unsigned int>(channel.m_buffer.size());
        }
        // A false return marks the channel as having nothing to mix this buffer.
        channel.m_noData = !m_mainCallback(static_cast<unsigned int>(c), channel.m_buffer.data(), n, &countdown);
        channel.m_numSamples = n;
    }
}

void SoundLibrary3dSoftware::ApplyDspFX(int channel)
{
    SoftwareChannel& c = m_channels[channel];
    // Effects run in place over the pulled samples, from order 0 upward, whatever their slot
    // numbers.
    for (int order = 0; order < SoftwareChannel::kNumDspSlots; ++order)
        for (int t = 0; t < SoftwareChannel::kNumDspSlots; ++t)
            if (c.m_dspOrder[t] == order && c.m_dsp[t])
                c.m_dsp[t]->Process(c.m_buffer.data(), c.m_numSamples);
}

void SoundLibrary3dSoftware::MixChannel(int channel, unsigned int numFrames, float left, float right)
{
    SoftwareChannel& c = m_channels[channel];
    const short* source = c.m_buffer.data();
    const unsigned int available = c.m_numSamples;
    // A 22050 Hz channel on a 44100 Hz output gives 0.5, so each source sample is used for two
    // frames. The nearest earlier sample is taken, with no interpolation.
    const double ratio = static_cast<double>(c.m_frequency) / g_soundLibrary2d->GetFreq();
    const bool sameFrequency = std::fabs(ratio - 1.0) < kEpsilon;
    const float steps = static_cast<float>(numFrames);
    float l = c.m_prevLeftGain;
    float r = c.m_prevRightGain;
    // The gains ramp linearly, over this buffer, from those used last time to the new ones, so a
    // gain change does not click.
    const float dl = (left - l) / steps;
    const float dr = (right - r) / steps;
    const bool fixed = std::fabs(dl * steps) < kEpsilon && std::fabs(dr * steps) < kEpsilon;
    if (fixed)
    {
        l = left;
        r = right;
    }
    const bool music = channel >= m_numChannels - m_numMusicChannels;
    if (music)
    {
        if (l < 0.0f && r < 0.0f && left < 0.0f && right < 0.0f)
            return;
        for (unsigned int i = 0; i < numFrames; ++i)
        {
            // Rounds the index up to an even value so it lands on a left sample: ratio 0.75 at i =
            // 1 gives 1, which becomes 2. The pair k, k+1 must both have been pulled.
            unsigned int k = static_cast<unsigned int>(2.0 * i * ratio);
            k += k & 1u;
            if (k + 1 >= available)
                break;
            m_left[i] += source[k] * l;
            m_right[i] += source[k + 1] * r;
            l += dl;
            r += dr;
        }
        return;
    }
    for (unsigned int i = 0; i < numFrames; ++i)
    {
        const unsigned int k = sameFrequency ? i : static_cast<unsigned int>(i * ratio);
        // When the pulled samples run out, the remaining frames get nothing from this channel.
        if (k >= available)
            break;
        const float s = source[k];
        m_left[i] += s * l;
        m_right[i] += s * r;
        if (!fixed)
        {
            l += dl;
            r += dr;
        }
    }
}

void SoundLibrary3dSoftware::Callback(StereoSample* buffer, unsigned int numFrames)
{
    if (m_numChannels == 0 || !g_soundLibrary2d)
        return;
    // Held for the whole mix, so that main-thread changes to channels, which take the same mutex,
    // never land halfway through a buffer.
    SoundSystem::Lock lock(g_soundSystem);
    // The output's buffer may be larger than the mix; what lies past it is silence.
    const unsigned int frames = std::min(numFrames, m_samplesPerBuffer);
    // The time the mix covers at the output's rate, so each channel's pull matches its own
    // frequency.
    const float seconds = static_cast<float>(frames) / static_cast<float>(g_soundLibrary2d->GetFreq());
    GetChannelData(seconds);
    std::fill_n(m_left.begin(), frames, 0.0f);
    std::fill_n(m_right.begin(), frames, 0.0f);

    for (int c = 0; c < m_numChannels; ++c)
    {
        SoftwareChannel& channel = m_channels[c];
        float left = 0.0f;
        float right = 0.0f;
        CalcChannelVolumes(c, &left, &right);
        // After a reset the previous gains equal the new ones, so the ramp is zero and the gains
        // apply at once.
        if (channel.m_reset)
        {
            channel.m_prevLeftGain = left;
            channel.m_prevRightGain = right;
            channel.m_reset = false;
        }
        // A near-zero volume skips the pull result entirely, and the stored gains below are then
        // 0, so a later fade-in ramps up from silence.
        if (std::fabs(channel.m_volume) < kEpsilon)
            channel.m_noData = true;
        if (!channel.m_noData)
        {
            ApplyDspFX(c);
            MixChannel(c, frames, left, right);
        }
        // Stored even when nothing was mixed, so the next ramp starts from the gains worked out
        // this time.
        channel.m_prevLeftGain = left;
        channel.m_prevRightGain = right;
    }

    float peak = 0.0f;
    for (unsigned int i = 0; i < frames; ++i)
        peak = std::max({peak, std::fabs(m_left[i]), std::fabs(m_right[i])});
    // Loud moments are scaled down as a whole rather than wrapped.
    const float scale = peak > kPeakLimit ? kPeakLimit / peak : 1.0f;
    for (unsigned int i = 0; i < frames; ++i)
    {
        // After scaling every value lies within ±32766, so the truncating cast fits a short.
        buffer[i].m_left = static_cast<short>(m_left[i] * scale);
        buffer[i].m_right = static_cast<short>(m_right[i] * scale);
    }
    // Frames past the mixer's buffer length are filled with silence.
    for (unsigned int i = frames; i < numFrames; ++i)
        buffer[i] = StereoSample{0, 0};
}
