#pragma once

#include <array>
#include <cstdint>

// The engine's generators. Every random decision of the game draws from one
// of these; the shared one is g_random.
class Random
{
public:
    virtual ~Random() = default;

    virtual void Seed(uint64_t seed) = 0;
    // The next raw value, 0 to the range (exclusive for FastRandom).
    virtual uint64_t Next() = 0;

    uint64_t rand() { return Next(); }
    // Uniform in [0, x).
    float frand(float x = 1.0f);
    // Uniform in [-x, x).
    float sfrand(float x = 1.0f);
    // Roughly normal with standard deviation range / 3, clamped to mean +- range.
    float nrand(float mean, float range);
    // value scaled by 1 + nrand(0, variance).
    float ApplyVariance(float value, float variance);

    // The calendar time in whole seconds.
    static uint64_t MakeRandomSeed();

    // Logs the spread of 100000 draws of each kind.
    void Test();

protected:
    explicit Random(uint32_t range) : m_range(range) {}

    // The divisor that turns a raw value into a fraction.
    uint32_t m_range;

private:
    float Fraction() { return static_cast<float>(Next()) / static_cast<float>(m_range); }
};

// The 32-bit linear congruential generator with 15-bit output.
class FastRandom : public Random
{
public:
    static constexpr uint32_t kRange = 32768;

    FastRandom() : Random(kRange) {}

    void Seed(uint64_t seed) override { m_state = seed; }
    uint64_t Next() override;

private:
    uint64_t m_state = 1;
};

// MT19937, the 32-bit Mersenne Twister.
class HighQualityRandom : public Random
{
public:
    static constexpr int kStateSize = 624;

    HighQualityRandom() : Random(0xFFFFFFFFu) {}

    // An all-ones seed selects the reference seed 5489.
    void Seed(uint64_t seed) override;
    // Seeds itself with 5489 when nobody seeded it, as the reference does.
    uint64_t Next() override;

private:
    void Twist();

    std::array<uint64_t, kStateSize> m_state{};
    std::array<uint64_t, 2> m_twist{};
    // kStateSize + 1 until the first Seed.
    int m_index = kStateSize + 1;
};

// The shared generator, for the main thread only.
extern FastRandom g_random;
