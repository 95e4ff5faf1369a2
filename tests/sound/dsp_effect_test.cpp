/*
 * Drives each mixer effect directly. A test builds an effect at kRate and hands it a parameter
 * array through SetParameters. It then runs a buffer of 16-bit samples through Process, which
 * works in place, and checks the result. Params builds the parameter array, and Filtered works on
 * a copy so the input vector is left as it was. The checks cover which type numbers Create
 * accepts, output bounds, exact stepped values, how many samples a gate lets through, echo timing,
 * and silence in giving silence out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "sound/dsp_effect.h"

namespace
{

constexpr int kRate = 44100;

// Parameter block for SetParameters. All thirteen slots start at zero, and both setters return the
// block so calls chain in one expression.
struct Params
{
    float values[13] = {};
    Params& Set(int i, float v)
    {
        values[i] = v;
        return *this;
    }
    // Copies the int's bits into the float slot with memcpy instead of converting the value, for a
    // slot the effect reads as an int, such as the gargle waveform in slot 2.
    Params& SetInt(int i, int v)
    {
        std::memcpy(&values[i], &v, sizeof(v));
        return *this;
    }
};

// The samples are taken by value, so the filtered copy comes back and the caller's vector is
// untouched.
std::vector<short> Filtered(DspEffect& effect, std::vector<short> samples)
{
    effect.Process(samples.data(), static_cast<unsigned int>(samples.size()));
    return samples;
}

TEST(DspEffect, TheMixerMakesTheFiveEffectsOfItsTypes)
{
    // Of types 0 to 14, Create gives an effect only for 9 through 13 and null for every other one.
    for (int type = 0; type < 15; ++type)
    {
        std::unique_ptr<DspEffect> effect(DspEffect::Create(type, kRate));
        EXPECT_EQ(effect != nullptr, type >= 9 && type <= 13) << type;
    }
}

TEST(DspEffect, LowPassAtItsLowestCutoffStaysWithinRange)
{
    // Slots 0, 1 and 2 are set to 0, 4 and 1. The input is a full-scale square that flips every
    // 200 samples, so one cycle is 400 samples at 44100 Hz.
    DspResLowPass filter(kRate);
    filter.SetParameters(Params().Set(0, 0.0f).Set(1, 4.0f).Set(2, 1.0f).values);
    std::vector<short> square(4000);
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 200) % 2 ? -32768 : 32767;
    const std::vector<short> out = Filtered(filter, square);
    // Every output sample must stay within 32765 in magnitude, including those from the -32768
    // half of the square.
    for (short s : out)
        EXPECT_LE(std::abs(static_cast<int>(s)), 32765);
    // About 110 Hz: a 110 Hz square is smoothed, yet reaches well past half scale.
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 16000);
}

TEST(DspEffect, BitCrusherStepsAndRefusesDepthsBelowOneBit)
{
    DspBitCrusher crusher(kRate);
    crusher.SetParameters(Params().Set(0, 4.0f).values);
    // With 4 bits there are 16 levels across 65536 values, so the step is 4096. 5000 and -5000
    // land on 4096 and -4096, and 4095 lands on 0, so values are cut toward zero rather than
    // rounded.
    EXPECT_EQ(Filtered(crusher, {5000, -5000, 4095}), (std::vector<short>{4096, -4096, 0}));
    // Depths of zero or below give silence for every sample instead of stepping.
    for (float bits : {0.0f, -3.0f})
    {
        crusher.SetParameters(Params().Set(0, bits).values);
        const std::vector<short> out = Filtered(crusher, {20000, -20000, 100});
        EXPECT_EQ(out, (std::vector<short>{0, 0, 0}));
    }
}

TEST(DspEffect, GargleTriangleFadesInAndSquareGatesHalfOfEachCycle)
{
    DspGargle triangle(kRate);
    triangle.SetParameters(Params().Set(0, 100.0f).Set(1, 20.0f).SetInt(2, 0).values);
    // The triangle waveform starts at zero gain, so the first sample comes out as 0.
    EXPECT_EQ(Filtered(triangle, {10000})[0], 0);

    DspGargle square(kRate);
    square.SetParameters(Params().Set(0, 50.0f).Set(1, 20.0f).SetInt(2, 1).values);
    const std::vector<short> out = Filtered(square, std::vector<short>(2205, 1000));
    const auto passed = std::count(out.begin(), out.end(), 1000);
    // Half of 2205 samples is 1102.5, so either 1102 or 1103 samples passing unchanged shows the
    // gate open for half the time.
    EXPECT_GE(passed, 1102);
    EXPECT_LE(passed, 1103);
}

TEST(DspEffect, EchoRepeatsAfterItsDelayAndHoldsItsDelayToTheLine)
{
    DspEcho echo(kRate);
    echo.SetParameters(Params().Set(0, 0.0f).Set(1, 1.0f).Set(2, 0.0f).values);
    std::vector<short> click(100, 0);
    click[0] = 10000;
    // With the mix at 0, the click comes out exactly as it went in.
    EXPECT_EQ(Filtered(echo, click), click);

    // 1 ms at 44.1 kHz is 44 samples.
    DspEcho half(kRate);
    half.SetParameters(Params().Set(0, 50.0f).Set(1, 1.0f).Set(2, 0.0f).values);
    const std::vector<short> out = Filtered(half, click);
    // A mix of 50 halves the dry click to 5000, the echo returns at 5000 at sample 44, and sample
    // 1 stays silent.
    EXPECT_EQ(out[0], 5000);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[44], 5000);
    // Zero, negative and huge delays, with feedback at 90, must get through 4410 samples without a
    // fault. The output is not checked.
    for (float delay : {0.0f, -5.0f, 1e9f})
    {
        DspEcho odd(kRate);
        odd.SetParameters(Params().Set(0, 50.0f).Set(1, delay).Set(2, 90.0f).values);
        Filtered(odd, std::vector<short>(kRate / 10, 20000));
    }
}

TEST(DspEffect, ReverbOfSilenceIsSilence)
{
    DspReverb reverb(kRate);
    // The reverb gets silence first. Then a constant 30000 input must never come out above 32766.
    EXPECT_EQ(Filtered(reverb, std::vector<short>(5000, 0)), std::vector<short>(5000, 0));
    const std::vector<short> out = Filtered(reverb, std::vector<short>(5000, 30000));
    for (short s : out)
        EXPECT_LE(s, 32766);
}

}
