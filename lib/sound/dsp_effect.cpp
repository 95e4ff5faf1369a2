/*
 * Implements effects that filter blocks of 16-bit samples in place. Create maps the mixer's type
 * numbers 9 to 13 to a new effect. SetParameters turns the handle's values into each effect's
 * settings, and Process then applies them block after block. Filter memory, phase, delay line
 * position and ring contents are kept in members between blocks. The low-pass, crusher, echo and
 * reverb clamp their results to just inside the 16-bit range before storing them.
 */
#include "sound/dsp_effect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
enum
{
    kParam0,
    kParam1,
    kParam2
};
constexpr int kTypeResLowPass = 9;
constexpr int kTypeBitCrusher = 10;
constexpr int kTypeGargle = 11;
constexpr int kTypeEcho = 12;
constexpr int kTypeReverb = 13;

// The filter's coefficients are worked out for this rate whatever the mix rate.
constexpr float kLowPassRate = 44100.0f;
constexpr float kLowPassLimit = 32765.0f;
constexpr float kEchoLimit = 32766.0f;
constexpr int kReverbLimit = 32766;
constexpr int kCrusherLimit = 32767;
// Keeps the filter's memory out of denormal numbers.
constexpr float kDenormalGuard = 1e-26f;
constexpr int kLineSeconds = 3;
constexpr float kReverbDry = 0.23f;
constexpr float kReverbWet = 0.67f;
constexpr float kReverbTapSeconds[DspReverb::kNumTaps] = {0.0011f, 0.003f, 0.011f, 0.019f, 0.029f, 0.046f};
constexpr float kReverbTapGains[DspReverb::kNumTaps] = {0.36f, 0.25f, 0.34f, 0.23f, 0.32f, 0.21f};
constexpr float kSmootherStep = 32.0f;

int IntParameter(const float* params, int index)
{
    int value = 0;
    // The float slot holds an int's bits, so the bits are copied rather than converted.
    std::memcpy(&value, &params[index], sizeof(value));
    return value;
}

short Limit(float value, float limit)
{
    // Clamping before the cast keeps out-of-range values from wrapping; 40000 with a limit of
    // 32765 becomes 32765.
    return static_cast<short>(std::clamp(value, -limit, limit));
}
}

DspEffect* DspEffect::Create(int type, int sampleRate)
{
    // Types outside 9..13 get null, and this includes the smoother.
    switch (type)
    {
    case kTypeResLowPass:
        return new DspResLowPass(sampleRate);
    case kTypeBitCrusher:
        return new DspBitCrusher(sampleRate);
    case kTypeGargle:
        return new DspGargle(sampleRate);
    case kTypeEcho:
        return new DspEcho(sampleRate);
    case kTypeReverb:
        return new DspReverb(sampleRate);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------- low-pass

void DspResLowPass::SetParameters(const float* params)
{
    // A cutoff control of 0 gives exp(4.7), about 110 Hz, and each 3850 added multiplies that by
    // e. A resonance control of 0 gives q 0, which CalcCoefs then raises to a small positive
    // value.
    const float frequency = std::exp(params[kParam0] / 3850.0f + 4.7f);
    const float q = std::exp(0.25f * params[kParam1]) - 1.0f;
    CalcCoefs(frequency, q, params[kParam2]);
}

void DspResLowPass::CalcCoefs(float frequency, float q, float gain)
{
    m_gain = gain;
    // A tiny cutoff or q is replaced by a fixed small value so that the angle and alpha stay
    // finite. A w at or above 0.499 skips the trigonometry and keeps the fixed cosine and sine.
    const float w = frequency < 1e-5f ? 2.2675736e-10f : frequency / kLowPassRate;
    const float qq = q < 1e-5f ? 2e-5f : 2.0f * q;
    float cosine = -0.99998027f;
    float sine = 0.0062831542f;
    if (w < 0.499f)
    {
        const float angle = w * 2.0f * std::numbers::pi_v<float>;
        cosine = std::cos(angle);
        sine = std::sin(angle);
    }
    const float alpha = sine / qq;
    // Every coefficient is divided by 1 + alpha, which makes the leading feedback coefficient 1,
    // so Process needs no division.
    const float k = 1.0f / (1.0f + alpha);
    m_b1 = (1.0f - cosine) * k;
    m_b0 = m_b2 = 0.5f * (1.0f - cosine) * k;
    m_a1 = -2.0f * cosine * k;
    m_a2 = (1.0f - alpha) * k;
}

void DspResLowPass::Process(short* samples, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i)
    {
        const float x = samples[i];
        // Each output uses the current input and the two before it, minus the two previous
        // outputs. The history shifts after each sample.
        const float y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        // The gain scales only the output, not the stored history.
        samples[i] = Limit(y * m_gain, kLowPassLimit);
    }
    m_y1 += kDenormalGuard;
}

// ---------------------------------------------------------------- bit crusher

void DspBitCrusher::SetParameters(const float* params)
{
    // Below one bit the step would divide by zero.
    m_bits = std::clamp(static_cast<int>(params[kParam0]), 1, kFullBits);
}

void DspBitCrusher::Process(short* samples, unsigned int count)
{
    if (m_bits >= kFullBits)
        return;
    // With 4 bits the step is 65536 / 16 = 4096. A sample of 5000 truncates toward zero to 1 *
    // 4096 = 4096, and -5000 becomes -4096.
    const int step = 65536 / (1 << m_bits);
    for (unsigned int i = 0; i < count; ++i)
    {
        const int crushed = step * static_cast<int>(static_cast<float>(samples[i]) / step);
        // Only 1 bit can leave the range: its step of 32768 keeps -32768 as -32768, which the
        // clamp turns into -32767.
        samples[i] = static_cast<short>(std::clamp(crushed, -kCrusherLimit, kCrusherLimit));
    }
}

// ---------------------------------------------------------------- gargle

void DspGargle::SetParameters(const float* params)
{
    m_mix = params[kParam0];
    m_rate = params[kParam1];
    m_wave = IntParameter(params, kParam2);
}

float DspGargle::PhaseStep() const
{
    // The phase runs from 0 to 2 for each cycle, so this step gives m_rate cycles per second. At
    // 20 Hz and 44100 Hz it is 40 / 44100, about 0.000907 per sample.
    return 2.0f * m_rate / static_cast<float>(m_sampleRate);
}

void DspGargle::Process(short* samples, unsigned int count)
{
    if (m_wave == 0)
        ProcessTriangle(samples, count);
    else
        ProcessSquare(samples, count);
}

void DspGargle::ProcessTriangle(short* samples, unsigned int count)
{
    const float d = m_mix / 100.0f;
    const float step = PhaseStep();
    for (unsigned int i = 0; i < count; ++i)
    {
        const float s = samples[i];
        // The level rises from 0 to 1 over the first half of the cycle and falls back over the
        // second half.
        const float level = m_phase < 1.0f ? m_phase : 2.0f - m_phase;
        // A mix of 50 keeps half the dry sample and adds half of the sample scaled by the level.
        samples[i] = static_cast<short>(s * (1.0f - d) + s * level * d);
        m_phase += step;
        if (m_phase >= 2.0f)
            m_phase -= 2.0f;
    }
}

void DspGargle::ProcessSquare(short* samples, unsigned int count)
{
    const float step = PhaseStep();
    for (unsigned int i = 0; i < count; ++i)
    {
        // The square wave ignores the mix: the second half of every cycle is silenced and the
        // first half passes unchanged.
        if (m_phase >= 1.0f)
            samples[i] = 0;
        m_phase += step;
        if (m_phase >= 2.0f)
            m_phase -= 2.0f;
    }
}

// ---------------------------------------------------------------- echo

DspEcho::DspEcho(int sampleRate)
    : DspEffect(sampleRate), m_line(static_cast<size_t>(kLineSeconds * std::max(sampleRate, 1)), 0.0f)
{
}

int DspEcho::DelaySamples(float delayMs) const
{
    // At least one sample, at most the line: a delay outside that has no line to run on.
    const int samples = static_cast<int>(static_cast<float>(m_sampleRate) * 0.001f * delayMs);
    // 200 ms at 44100 Hz gives 8820 samples. The line holds 3 seconds, 132300 samples, and any
    // longer delay is cut to that.
    return std::clamp(samples, 1, static_cast<int>(m_line.size()));
}

void DspEcho::SetParameters(const float* params)
{
    const float delay = std::clamp(params[kParam1], 0.0f, kMaxDelayMs);
    const int oldLength = DelaySamples(m_delay);
    const int newLength = DelaySamples(delay);
    // Growing the delay brings back line entries last written under an older, longer delay.
    // Zeroing them keeps that old audio from being replayed.
    if (newLength > oldLength)
        std::fill(m_line.begin() + oldLength, m_line.begin() + newLength, 0.0f);
    m_mix = params[kParam0];
    m_delay = delay;
    m_feedback = params[kParam2];
}

void DspEcho::Process(short* samples, unsigned int count)
{
    const int length = DelaySamples(m_delay);
    const float m = m_mix * 0.01f;
    const float g = m_feedback * 0.01f;
    // After the delay shrinks, the position may lie past the new length, so it restarts at zero.
    if (m_position >= length)
        m_position = 0;
    for (unsigned int i = 0; i < count; ++i)
    {
        const float x = samples[i];
        const float y = m_line[static_cast<size_t>(m_position)];
        samples[i] = Limit((1.0f - m) * x + m * y, kEchoLimit);
        // The line stores the input plus the delayed value scaled by the feedback, so each repeat
        // comes back at feedback percent of the one before.
        m_line[static_cast<size_t>(m_position)] = g * y + x;
        // The position wraps at the current delay length, not at the size of the line.
        m_position = (m_position + 1) % length;
    }
}

// ---------------------------------------------------------------- reverb

DspReverb::DspReverb(int sampleRate)
    : DspEffect(sampleRate), m_ring(static_cast<size_t>(kLineSeconds * std::max(sampleRate, 1)), short(0))
{
    // At 44100 Hz the first tap is 48 samples back, since 0.0011 s gives 48.51, which is
    // truncated.
    for (int t = 0; t < kNumTaps; ++t)
        m_taps[t] = static_cast<int>(static_cast<float>(sampleRate) * kReverbTapSeconds[t]);
}

void DspReverb::Process(short* samples, unsigned int count)
{
    const int size = static_cast<int>(m_ring.size());
    for (unsigned int i = 0; i < count; ++i)
    {
        int d = 0;
        for (int t = 0; t < kNumTaps; ++t)
        {
            // In C++ the remainder of a negative number is negative, so the index is moved back
            // into 0..size-1.
            int at = (m_position - m_taps[t]) % size;
            if (at < 0)
                at += size;
            // The sum is truncated to an integer after each tap.
            d = static_cast<int>(static_cast<float>(d) + m_ring[static_cast<size_t>(at)] * kReverbTapGains[t]);
        }
        const int out = static_cast<int>(samples[i] * kReverbDry + static_cast<float>(d) * kReverbWet);
        const short limited = static_cast<short>(std::clamp(out, -kReverbLimit, kReverbLimit));
        // The output, not the dry input, goes back into the ring, so later reflections build on
        // earlier ones.
        m_ring[static_cast<size_t>(m_position)] = limited;
        samples[i] = limited;
        m_position = (m_position + 1) % size;
    }
}

// ---------------------------------------------------------------- smoother

void DspSmoother::SetParameters(const float* params)
{
    m_amount = std::clamp(params[kParam0], 0.0f, 100.0f);
}

void DspSmoother::Process(short* samples, unsigned int count)
{
    // An amount of 0 allows a change of 3200 between two samples of one channel. An amount of 100
    // allows none, which holds each channel at its first value in the block.
    const float limit = (100.0f - m_amount) * kSmootherStep;
    // Samples two apart belong to the same channel of interleaved stereo. The first two samples of
    // every block pass unchanged, because nothing from the previous block is kept.
    for (unsigned int i = 2; i < count; ++i)
    {
        const float previous = samples[i - 2];
        const float change = std::clamp(static_cast<float>(samples[i]) - previous, -limit, limit);
        // Each sample is measured against the previous one after that one was limited, so the
        // limit holds across the whole block.
        samples[i] = static_cast<short>(previous + change);
    }
}
