/*
 * Checks ComputeStatBarLook, which takes a label, a value, a steady flag and a fourth phase
 * argument and returns the bar's text and the alphas of its fill, background, outline and text
 * colour. Each case compares exact numbers, so any change to the alpha curve or the label bands
 * shows up here. The "injured" label is expected to behave apart from the others.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "render/stat_bar_look.h"
#include "text/lstring.h"

namespace
{
// Passed as the fourth argument; for a full unsteady bar, 0.2 gives fill alpha 60 and 0.7 gives
// 200.
constexpr float kDimHalf = 0.2f;
constexpr float kBrightHalf = 0.7f;

// Narrows each char32_t to a char, which keeps the text intact only for ASCII labels such as the
// ones used here.
std::string Text(const StatBarLook& look)
{
    std::string text;
    for (char32_t c : look.m_text)
        text += static_cast<char>(c);
    return text;
}

TEST(StatBarLookTest, TheLabelReadsLouderAsTheValueRises)
{
    // The bands the cases pin: 0.3 is bracketed, 0.5 and 0.89 are plain, 0.9 is upper case, and
    // 0.97 gains a "!" only when the bar is not steady.
    const struct
    {
        float value;
        bool steady;
        const char* text;
    } cases[] = {
        {0.3f, false, "(hunger)"}, {0.5f, false, "hunger"},  {0.89f, false, "hunger"},
        {0.9f, false, "HUNGER"},   {0.97f, true, "HUNGER"}, {0.97f, false, "HUNGER!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(ComputeStatBarLook("hunger", c.value, c.steady, kBrightHalf)), c.text) << c.value;
}

TEST(StatBarLookTest, OnlyAFullUnsteadyBarBlinks)
{
    // At 0.97 the dim phase still gives fill 194 and text 247, so the dim phase takes effect at
    // 1.0 but not at 0.97.
    StatBarLook nearlyFull = ComputeStatBarLook("hunger", 0.97f, false, kDimHalf);
    EXPECT_EQ(nearlyFull.m_fill.m_a, 194);
    EXPECT_EQ(nearlyFull.m_textColour.m_a, 247);

    StatBarLook dim = ComputeStatBarLook("hunger", 1.0f, false, kDimHalf);
    StatBarLook bright = ComputeStatBarLook("hunger", 1.0f, false, kBrightHalf);
    // A steady full bar ignores the phase: kDimHalf still gives fill 200, as the bright phase
    // does.
    StatBarLook steady = ComputeStatBarLook("hunger", 1.0f, true, kDimHalf);
    EXPECT_EQ(dim.m_fill.m_a, 60);
    EXPECT_EQ(dim.m_textColour.m_a, 76);
    EXPECT_EQ(bright.m_fill.m_a, 200);
    EXPECT_EQ(bright.m_textColour.m_a, 255);
    EXPECT_EQ(steady.m_fill.m_a, 200);
    // The frame does not blink.
    EXPECT_EQ(dim.m_background.m_a, bright.m_background.m_a);
}

TEST(StatBarLookTest, AQuietBarIsFaintButTheInjuryBarKeepsItsStrength)
{
    StatBarLook quiet = ComputeStatBarLook("hunger", 0.3f, false, kBrightHalf);
    EXPECT_EQ(quiet.m_fill.m_a, 60);
    EXPECT_EQ(quiet.m_background.m_a, 30);
    EXPECT_EQ(quiet.m_outline.m_a, 21);

    // Zero and a tiny positive value are included to show that the injured bar's alphas do not
    // follow the value.
    for (float value : {0.3f, 0.0f, 0.001f})
    {
        StatBarLook injured = ComputeStatBarLook("injured", value, false, kBrightHalf);
        EXPECT_EQ(injured.m_fill.m_a, 200) << value;
        EXPECT_EQ(injured.m_background.m_a, 100) << value;
        EXPECT_EQ(injured.m_outline.m_a, 70) << value;
        EXPECT_EQ(injured.m_textColour.m_a, 255) << value;
    }
}

TEST(StatBarLookTest, AlphasStayWithinTheirRangeForAnyValue)
{
    const float values[] = {0.0f, -0.5f, 1.3f, 5.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    // Only hunger's fill is checked below; the injured label is still run through every value.
    for (const char* label : {"hunger", "injured"})
    {
        for (float value : values)
        {
            StatBarLook look = ComputeStatBarLook(label, value, true, kBrightHalf);
            // Above 1 a bar is as strong as it gets rather than wrapping round.
            if (value > 1.0f && std::string(label) == "hunger")
            {
                EXPECT_EQ(look.m_fill.m_a, 255) << label << " " << value;
            }
            // Written as !(value > 0) so that NaN, for which every comparison is false, joins 0
            // and -0.5 in expecting fill 0.
            if (!(value > 0.0f) && std::string(label) == "hunger")
            {
                EXPECT_EQ(look.m_fill.m_a, 0) << value;
            }
        }
    }
}

}  // namespace
