/*
 * Checks the two random generators and RandomChooser. FastRandom yields 15-bit values from a
 * 32-bit state and builds float, signed, bell-shaped and variance draws on them. HighQualityRandom
 * must match std::mt19937. RandomChooser picks a value by integer weight using the shared
 * g_random, so tests reseed g_random before choosing to get repeatable results, and compare counts
 * against weights with a chi-square test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "math/random.h"
#include "math/random_chooser.h"

namespace
{
TEST(FastRandom, StreamFromTheDefaultState)
{
    FastRandom random;
    // An unseeded generator gives a fixed stream, and frand(1) is the first raw value divided by
    // 32768.
    EXPECT_EQ(random.rand(), 41u);
    EXPECT_EQ(random.rand(), 18467u);
    EXPECT_EQ(random.rand(), 6334u);

    FastRandom fresh;
    EXPECT_FLOAT_EQ(fresh.frand(1.0f), 41.0f / 32768.0f);
}

TEST(FastRandom, SameSeedSameStream)
{
    FastRandom a, b;
    a.Seed(123456789);
    b.Seed(123456789);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.rand(), b.rand()) << i;

    // Only the low 32 bits of the state matter.
    FastRandom high, low;
    // The upper 32 bits of the seed are discarded, so a 7 in the high word changes nothing.
    high.Seed((uint64_t{7} << 32) | 99u);
    low.Seed(99u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(high.rand(), low.rand()) << i;
}

TEST(FastRandom, RawValuesHaveFifteenBits)
{
    FastRandom random;
    random.Seed(2024);
    uint64_t highest = 0;
    for (int i = 0; i < 100000; ++i)
        highest = std::max(highest, random.rand());
    // Over 100000 draws the largest value is 32767, the top of 15 bits.
    EXPECT_EQ(highest, 32767u);
}

TEST(HighQualityRandom, MatchesTheReferenceTwister)
{
    for (uint64_t seed : {uint64_t{5489}, ~uint64_t{0}})
    {
        HighQualityRandom random;
        random.Seed(seed);
        EXPECT_EQ(random.rand(), 3499211612u);
    }

    // Across several regenerations of the state, and with the seed's high
    // bits ignored.
    HighQualityRandom random;
    random.Seed((uint64_t{3} << 32) | 20240613u);
    std::mt19937 reference(20240613u);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(random.rand(), reference()) << i;
}

TEST(HighQualityRandom, UnseededUsesTheReferenceSeed)
{
    HighQualityRandom random;
    EXPECT_EQ(random.rand(), 3499211612u);
}

TEST(Random, FloatDrawsStayInTheirRanges)
{
    FastRandom random;
    random.Seed(77);
    for (int i = 0; i < 20000; ++i)
    {
        // frand and sfrand exclude their upper bound, while nrand stays within the mean plus or
        // minus its second argument.
        const float f = random.frand(3.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 3.0f);
        const float s = random.sfrand(2.0f);
        ASSERT_GE(s, -2.0f);
        ASSERT_LT(s, 2.0f);
        const float n = random.nrand(10.0f, 3.0f);
        ASSERT_GE(n, 7.0f);
        ASSERT_LE(n, 13.0f);
    }
}

TEST(Random, NrandIsRoughlyNormal)
{
    FastRandom random;
    random.Seed(5);
    constexpr int kDraws = 50000;
    double sum = 0.0, sumSquares = 0.0;
    for (int i = 0; i < kDraws; ++i)
    {
        const double v = random.nrand(10.0f, 3.0f);
        sum += v;
        sumSquares += v * v;
    }
    const double mean = sum / kDraws;
    const double deviation = std::sqrt(sumSquares / kDraws - mean * mean);
    // The measured deviation is about 1 for a second argument of 3, so that argument is not the
    // standard deviation. A zero spread returns the mean exactly.
    EXPECT_NEAR(mean, 10.0, 0.03);
    EXPECT_NEAR(deviation, 1.0, 0.03);

    EXPECT_EQ(random.nrand(4.5f, 0.0f), 4.5f);
}

TEST(Random, NrandDrawsTwelveValues)
{
    FastRandom a, b;
    // One nrand call uses exactly twelve raw draws, so both generators stand at the same place
    // afterward.
    a.nrand(0.0f, 1.0f);
    for (int i = 0; i < 12; ++i)
        b.rand();
    EXPECT_EQ(a.rand(), b.rand());
}

TEST(Random, ApplyVarianceScalesAroundTheValue)
{
    FastRandom random;
    for (int i = 0; i < 1000; ++i)
    {
        const float v = random.ApplyVariance(50.0f, 0.2f);
        // ApplyVariance keeps results within ±20% of 50, that is 40 to 60, with a small allowance
        // for float rounding.
        ASSERT_GE(v, 39.999f);
        ASSERT_LE(v, 60.001f);
    }
    EXPECT_EQ(random.ApplyVariance(50.0f, 0.0f), 50.0f);
}

TEST(Random, SelfTestLogsItsFindings)
{
    FastRandom random;
    testing::internal::CaptureStderr();
    random.Test();
    const std::string log = testing::internal::GetCapturedStderr();
    // Test reports to stderr, and its raw minimum and maximum must be the full 0 and 32767.
    EXPECT_NE(log.find("Ran rand 100000 times.\nMin = 0.000000\nMax = 32767.000000\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Ran frand 100000 times.\n"), std::string::npos);
    EXPECT_NE(log.find("Ran sfrand 100000 times.\n"), std::string::npos);
    EXPECT_NE(log.find("Random tests took "), std::string::npos);
}

// Counts how often each value comes up over a number of choices.
std::vector<int> Tally(const RandomChooser& chooser, int values, int draws)
{
    std::vector<int> counts(values, 0);
    for (int i = 0; i < draws; ++i)
    {
        // Out-of-range results fail the expectation and are skipped rather than indexing past the
        // vector.
        const int v = chooser.Choose();
        EXPECT_TRUE(v >= 0 && v < values) << v;
        if (v >= 0 && v < values)
            ++counts[v];
    }
    return counts;
}

double ChiSquare(const std::vector<int>& counts, const std::vector<int>& weights)
{
    double total = 0.0, weightSum = 0.0;
    for (size_t i = 0; i < counts.size(); ++i)
    {
        total += counts[i];
        weightSum += weights[i];
    }
    double chi = 0.0;
    for (size_t i = 0; i < counts.size(); ++i)
    {
        // Each value's expected count is its share of the total weight. For example, weights 1, 2,
        // 3, 4 over 40000 draws expect 4000, 8000, 12000 and 16000.
        const double expected = total * weights[i] / weightSum;
        chi += (counts[i] - expected) * (counts[i] - expected) / expected;
    }
    return chi;
}

TEST(RandomChooser, NothingToChooseFrom)
{
    RandomChooser empty;
    EXPECT_EQ(empty.Choose(), -1);

    RandomChooser weightless;
    weightless.AddElement(5, 0);
    weightless.AddElement(7, 0);
    EXPECT_EQ(weightless.Choose(), -1);

    RandomChooser negative;
    negative.AddElement(1, -4);
    negative.AddElement(2, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(negative.Choose(), -1);
    // The weights sum to -4 + 1 = -3. That negative total is reported on stderr, and nothing is
    // chosen.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "RandomChooser ERROR : weights add up to -3\n");
}

TEST(RandomChooser, SmallSumsTakeOneDrawEach)
{
    RandomChooser single;
    single.AddElement(9, 1);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(single.Choose(), 9);

    // r = 0 or 1 gives the first value, 2 or 3 the second.
    RandomChooser pair;
    pair.AddElement(1, 2);
    pair.AddElement(2, 2);
    // Choose draws from g_random, so a second generator seeded the same way predicts each pick:
    // rand() % 4 below 2 selects the first value.
    g_random.Seed(31337);
    FastRandom shadow;
    shadow.Seed(31337);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(pair.Choose(), shadow.rand() % 4 < 2 ? 1 : 2) << i;
}

TEST(RandomChooser, ProportionsFollowTheWeights)
{
    struct Case
    {
        std::vector<int> weights;
    };
    // Past 32768 a single draw can no longer reach the later elements.
    const Case cases[] = {
        {{1, 2, 3, 4}},
        {{30000, 30000, 30000}},
        {{100000, 1000000, 100000, 800000}},
    };
    // Chi-square at 99.9% for up to three degrees of freedom.
    constexpr double kCritical = 16.27;
    for (const Case& c : cases)
    {
        RandomChooser chooser;
        for (size_t i = 0; i < c.weights.size(); ++i)
            chooser.AddElement(static_cast<int>(i), c.weights[i]);
        // Reseeding for each case keeps the counts, and so the test, repeatable.
        g_random.Seed(4242);
        const std::vector<int> counts = Tally(chooser, static_cast<int>(c.weights.size()), 40000);
        EXPECT_LT(ChiSquare(counts, c.weights), kCritical) << c.weights[0];
    }
}

TEST(RandomChooser, HugeWeightsDoNotOverflow)
{
    RandomChooser chooser;
    // The weights add to 4e9, beyond the range of int, yet the two halves still come out even. The
    // bound 10.83 is the 99.9% chi-square value for one degree of freedom.
    chooser.AddElement(0, 2000000000);
    chooser.AddElement(1, 2000000000);
    g_random.Seed(99);
    const std::vector<int> counts = Tally(chooser, 2, 10000);
    EXPECT_LT(ChiSquare(counts, {1, 1}), 10.83);
}
}
