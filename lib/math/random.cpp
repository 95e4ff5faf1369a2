/*
 * Random's helpers turn a raw draw from a subclass's Next into floats by dividing by m_range in
 * Fraction, and two generators supply those draws. FastRandom is a linear congruential step that
 * returns 15 bits per call. HighQualityRandom keeps 624 words: Seed fills them, Twist regenerates
 * them in one pass, and Next tempers one word at a time. m_index keeps that order: Seed sets it to
 * the end so the first Next twists, and a value past the end means the generator was never seeded.
 */
#include "math/random.h"

#include <algorithm>
#include <ctime>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"

FastRandom g_random;

namespace
{
// Twelve uniform fractions sum to mean 6, standard deviation 1.
constexpr int kNormalTerms = 12;
constexpr float kNormalTermsMean = 6.0f;

constexpr uint32_t kDefaultMtSeed = 5489u;
constexpr int kMtShift = 397;
constexpr uint64_t kUpperMask = 0x80000000u;
constexpr uint64_t kLowerMask = 0x7FFFFFFFu;

constexpr int kTestDraws = 100000;
}

float Random::frand(float x)
{
    return Fraction() * x;
}

float Random::sfrand(float x)
{
    // Centres the fraction on zero and doubles the scale: with x = 2, a fraction of 0.75 gives
    // 0.25 * 4 = 1.
    return (Fraction() - 0.5f) * (x + x);
}

float Random::nrand(float mean, float range)
{
    float sum = 0.0f;
    for (int i = 0; i < kNormalTerms; ++i)
        sum += Fraction();
    // The sum has mean 6 and standard deviation 1, so scaling by range / 3 puts the clamp below at
    // three deviations. For example, mean 10, range 3 and a sum of 7.5 give 1.5 * 1 + 10 = 11.5.
    const float result = (sum - kNormalTermsMean) * (range / 3.0f) + mean;
    if (result > mean + range)
        return mean + range;
    return std::max(result, mean - range);
}

float Random::ApplyVariance(float value, float variance)
{
    // With variance 0.1, a value of 100 lands between 90 and 110.
    return value * (1.0f + nrand(0.0f, variance));
}

uint64_t Random::MakeRandomSeed()
{
    return static_cast<uint64_t>(std::time(nullptr));
}

void Random::Test()
{
    const double start = GetHighResTime();

    struct Spread
    {
        double min = 1000000.0;
        double max = -1000000.0;
        double total = 0.0;
        void Add(double v)
        {
            min = std::min(min, v);
            max = std::max(max, v);
            total += v;
        }
        void Log(const char* what) const
        {
            AppDebugOut("Ran %s %d times.\nMin = %f\nMax = %f\nAverage = %f\n", what, kTestDraws, min, max,
                        total / kTestDraws);
        }
    };

    Spread raw, fraction, signedFraction;
    for (int i = 0; i < kTestDraws; ++i)
        raw.Add(static_cast<double>(Next()));
    raw.Log("rand");
    for (int i = 0; i < kTestDraws; ++i)
        fraction.Add(Fraction());
    fraction.Log("frand");
    for (int i = 0; i < kTestDraws; ++i)
        signedFraction.Add((Fraction() - 0.5f) * 2.0f);
    signedFraction.Log("sfrand");

    AppDebugOut("Random tests took %dms\n", static_cast<int>((GetHighResTime() - start) * 1000.0));
}

uint64_t FastRandom::Next()
{
    // Only bits 16 to 30 are returned, and in this multiply-add they depend only on the low 31
    // bits of the state, so the state's upper bits never reach the result.
    m_state = m_state * 214013u + 2531011u;
    return (m_state >> 16) & 0x7FFFu;
}

void HighQualityRandom::Seed(uint64_t seed)
{
    m_twist = {0u, 0x9908B0DFu};
    // Only the low 32 bits of a seed are kept, so seeds that differ only above bit 31 give the
    // same sequence.
    m_state[0] = seed == ~uint64_t{0} ? kDefaultMtSeed : (seed & 0xFFFFFFFFu);
    for (int i = 1; i < kStateSize; ++i)
    {
        const uint64_t prev = m_state[i - 1];
        m_state[i] = (1812433253u * (prev ^ (prev >> 30)) + static_cast<uint64_t>(i)) & 0xFFFFFFFFu;
    }
    m_index = kStateSize;
}

void HighQualityRandom::Twist()
{
    for (int i = 0; i < kStateSize; ++i)
    {
        const uint64_t y = (m_state[i] & kUpperMask) | (m_state[(i + 1) % kStateSize] & kLowerMask);
        // Updates in place, so from index 227 onward each word reads a word already rewritten
        // earlier in the same pass.
        m_state[i] = m_state[(i + kMtShift) % kStateSize] ^ (y >> 1) ^ m_twist[y & 1u];
    }
    m_index = 0;
}

uint64_t HighQualityRandom::Next()
{
    if (m_index > kStateSize)
        Seed(kDefaultMtSeed);
    if (m_index >= kStateSize)
        Twist();

    uint64_t y = m_state[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y & m_range;
}
