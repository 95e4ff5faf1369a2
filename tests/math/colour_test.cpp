/*
 * Tests Colour as four byte channels. It covers the default and named constants, an int packed as
 * 0xRRGGBBAA, and per-channel arithmetic that wraps modulo 256. It also covers the in-place
 * operations, alpha-weighted clamped addition, and reading and writing hex text.
 */
#include <gtest/gtest.h>

#include <string>

#include "math/colour.h"

namespace
{
void ExpectColour(const Colour& c, int r, int g, int b, int a)
{
    EXPECT_EQ(c.m_r, r);
    EXPECT_EQ(c.m_g, g);
    EXPECT_EQ(c.m_b, b);
    EXPECT_EQ(c.m_a, a);
}

TEST(Colour, ConstantsAndConstruction)
{
    ExpectColour(Colour(), 0, 0, 0, 255);
    ExpectColour(White, 255, 255, 255, 255);
    ExpectColour(Black, 0, 0, 0, 255);
    ExpectColour(NoColour, 0, 0, 0, 0);
    EXPECT_TRUE(Colour() == Black);
    EXPECT_TRUE(Black != NoColour);

    ExpectColour(Colour(0x11223344), 0x11, 0x22, 0x33, 0x44);
    // 0xFF8000FF is above INT_MAX, so it is cast to int; the channels still come out as 255, 128,
    // 0, 255.
    ExpectColour(Colour(static_cast<int>(0xFF8000FFu)), 255, 128, 0, 255);

    Colour c;
    c.Set(White, 7);
    ExpectColour(c, 255, 255, 255, 7);
    c.Set(static_cast<int>(0x01020304));
    ExpectColour(c, 1, 2, 3, 4);
}

TEST(Colour, ArithmeticWrapsPerChannel)
{
    struct Case
    {
        Colour result;
        int r, g, b, a;
    };
    // Every channel, alpha included, wraps: 200 + 100 = 300 gives 44, 10 - 20 gives 246 and 255 *
    // 2 = 510 gives 254. Scaling truncates, so 51 * 0.5 = 25.5 gives 25 and 255 / 4 = 63.75 gives
    // 63.
    const Case cases[] = {
        {Colour(200, 10, 10, 255) + Colour(100, 0, 0, 0), 44, 10, 10, 255},
        {Colour(10, 10, 10, 255) - Colour(20, 0, 0, 1), 246, 10, 10, 254},
        {Colour(200, 100, 50, 255) * 2.0f, 144, 200, 100, 254},
        {Colour(200, 100, 51, 255) * 0.5f, 100, 50, 25, 127},
        {Colour(200, 100, 50, 255) / 4.0f, 50, 25, 12, 63},
        // A factor far too large still yields a byte.
        {Colour(1, 0, 0, 0) * 1e30f, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        ExpectColour(c.result, c.r, c.g, c.b, c.a);

    Colour c(250, 0, 0, 255);
    c += Colour(10, 1, 1, 1);
    // 250 + 10 wraps to 4 and alpha 255 + 1 wraps to 0; then 4 - 5 wraps to 255.
    ExpectColour(c, 4, 1, 1, 0);
    c -= Colour(5, 0, 0, 0);
    ExpectColour(c, 255, 1, 1, 0);
    Colour d(100, 60, 20, 9);
    d /= 2.0f;
    // /= halves alpha too, taking 9 to 4, unlike *= below.
    ExpectColour(d, 50, 30, 10, 4);
}

TEST(Colour, DimmingKeepsAlpha)
{
    Colour c(100, 200, 50, 128);
    // *= scales only the colour channels: an alpha of 128 is kept even at a factor of zero.
    c *= 0.5f;
    ExpectColour(c, 50, 100, 25, 128);
    c *= 0.0f;
    ExpectColour(c, 0, 0, 0, 128);
}

TEST(Colour, InvertKeepsAlpha)
{
    Colour c(0, 128, 255, 7);
    c.Invert();
    // Each colour channel becomes 255 minus itself, so 128 becomes 127, while alpha is untouched.
    ExpectColour(c, 255, 127, 0, 7);
}

TEST(Colour, AddWithClampWeighsByAlpha)
{
    Colour c(100, 100, 100, 200);
    c.AddWithClamp(200, -200, 50, 255);
    // At weight 255 the amounts are added whole and clamped: 100 + 200 stops at 255 and 100 - 200
    // at 0. The colour's own alpha does not change.
    ExpectColour(c, 255, 0, 150, 200);

    Colour unchanged(100, 100, 100, 200);
    unchanged.AddWithClamp(200, -200, 50, 0);
    // A weight of zero adds nothing.
    ExpectColour(unchanged, 100, 100, 100, 200);

    Colour half(10, 10, 10, 255);
    half.AddWithClamp(Colour(100, 51, 0, 128));
    // 128 / 255 of 100 and 51, truncated.
    ExpectColour(half, 60, 35, 10, 255);
}

TEST(Colour, HexTextRoundTrip)
{
    std::string text;
    Colour(0x11223344).GetHexValue(text);
    // Written as 0x followed by eight hex digits.
    EXPECT_EQ(text, "0x11223344");
    NoColour.GetHexValue(text);
    EXPECT_EQ(text, "0x00000000");

    for (const char* good : {"0xff8000ff", "ff8000ff"})
    {
        Colour c = NoColour;
        // Lowercase digits are accepted with or without the 0x prefix.
        EXPECT_TRUE(c.LoadFromHex(good));
        ExpectColour(c, 255, 128, 0, 255);
    }
}

TEST(Colour, BadHexIsLoggedAndIgnored)
{
    struct Case
    {
        const char* text;
        const char* logged;
    };
    // Only a lowercase 0x prefix is stripped before the digits are checked, and the logged text is
    // what remains. Uppercase digits, an uppercase prefix, six or ten digits and the empty string
    // are all refused.
    const Case cases[] = {
        {"0xFF8000FF", "FF8000FF"},
        {"0Xff8000ff", "0Xff8000ff"},
        {"ff8000", "ff8000"},
        {"0xff8000ff00", "ff8000ff00"},
        {"[SAFESTRING]", "[SAFESTRING]"},
        {"", ""},
    };
    for (const Case& bad : cases)
    {
        Colour c(1, 2, 3, 4);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.LoadFromHex(bad.text));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Error parsing colour hex '") + bad.logged + "'\n");
        // A failed load leaves the colour as it was.
        ExpectColour(c, 1, 2, 3, 4);
    }
}
}
