#pragma once

#include <vector>

// An effect that filters a mixer channel's 16-bit samples in place. The mixer
// makes one per channel and effect type; the sound's DSP handle sends its
// parameters every sound step. State (filter memory, phase, delay line)
// carries over from block to block.
class DspEffect
{
public:
    explicit DspEffect(int sampleRate) : m_sampleRate(sampleRate) {}
    virtual ~DspEffect() = default;
    DspEffect(const DspEffect&) = delete;
    DspEffect& operator=(const DspEffect&) = delete;

    // The 13 values of the sound's DSP handle; integer parameters arrive as
    // the bits of an int in their slot.
    virtual void SetParameters(const float* params) = 0;
    virtual void Process(short* samples, unsigned int count) = 0;

    // The effect of a mixer type number, or null for types with no effect.
    static DspEffect* Create(int type, int sampleRate);

protected:
    int m_sampleRate;
};

// Second-order resonant low-pass. Parameters: cutoff control, resonance
// control, output gain.
class DspResLowPass : public DspEffect
{
public:
    explicit DspResLowPass(int sampleRate) : DspEffect(sampleRate) {}
    void SetParameters(const float* params) override;
    void Process(short* samples, unsigned int count) override;
    void CalcCoefs(float frequency, float q, float gain);

    float m_b0 = 0.004730429f;
    float m_b1 = 0.009460857f;
    float m_b2 = 0.004730429f;
    float m_a1 = -1.848497f;
    float m_a2 = 0.8674186f;

private:
    float m_x1 = 0.0f;
    float m_x2 = 0.0f;
    float m_y1 = 0.0f;
    float m_y2 = 0.0f;
    float m_gain = 1.0f;
};

// Drops the low bits. Parameter: bits (at least 1; 16 and above pass).
class DspBitCrusher : public DspEffect
{
public:
    static constexpr int kFullBits = 16;

    explicit DspBitCrusher(int sampleRate) : DspEffect(sampleRate) {}
    void SetParameters(const float* params) override;
    void Process(short* samples, unsigned int count) override;

private:
    int m_bits = kFullBits;
};

// Amplitude modulation. Parameters: mix in percent, rate in Hz, wave
// (integer: 0 triangle, otherwise square).
class DspGargle : public DspEffect
{
public:
    explicit DspGargle(int sampleRate) : DspEffect(sampleRate) {}
    void SetParameters(const float* params) override;
    void Process(short* samples, unsigned int count) override;

private:
    void ProcessTriangle(short* samples, unsigned int count);
    void ProcessSquare(short* samples, unsigned int count);
    float PhaseStep() const;

    float m_mix = 50.0f;
    float m_rate = 20.0f;
    float m_phase = 0.0f;
    int m_wave = 0;
};

// A feedback delay. Parameters: mix in percent, delay in milliseconds
// (1 sample to 3000 ms), feedback in percent.
class DspEcho : public DspEffect
{
public:
    static constexpr float kMaxDelayMs = 3000.0f;

    explicit DspEcho(int sampleRate);
    void SetParameters(const float* params) override;
    void Process(short* samples, unsigned int count) override;

private:
    int DelaySamples(float delayMs) const;

    std::vector<float> m_line;
    float m_mix = 50.0f;
    float m_delay = 200.0f;
    float m_feedback = 50.0f;
    int m_position = 0;
};

// Six early reflections. No parameters.
class DspReverb : public DspEffect
{
public:
    static constexpr int kNumTaps = 6;

    explicit DspReverb(int sampleRate);
    void SetParameters(const float* /*params*/) override {}
    void Process(short* samples, unsigned int count) override;

private:
    std::vector<short> m_ring;
    int m_position = 0;
    int m_taps[kNumTaps];
};

// Limits how fast each side of interleaved stereo may change. Parameter:
// amount, 0 to 100.
class DspSmoother : public DspEffect
{
public:
    explicit DspSmoother(int sampleRate) : DspEffect(sampleRate) {}
    void SetParameters(const float* params) override;
    void Process(short* samples, unsigned int count) override;

private:
    float m_amount = 0.0f;
};
