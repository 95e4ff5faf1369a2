#include "text/lstring.h"

#include <gtest/gtest.h>

#include <string>

#include "text/unicode_upper_table.h"

namespace {

TEST(LStringConversion, NonAsciiBecomesQuestionMarkBothWays)
{
    EXPECT_EQ(MakeLString("caf\xC3\xA9"), U"caf??");
    EXPECT_EQ(MakeLString(std::string("ab\0cd", 5)), U"ab");  // stops at the first zero byte
    EXPECT_EQ(MakeLString(static_cast<const char*>(nullptr)), U"");

    EXPECT_EQ(LStringToString(U"\u00E9"), "?");
    EXPECT_EQ(LStringToString(U"a\U0001F600b\u007F"), "a?b\x7F");
    EXPECT_EQ(LStringToString(LString(U"x\0y", 3)), std::string("x\0y", 3));  // same length as the input
}

TEST(LStringConversion, ToLStringFormatsLongTextAndMasksHighBytes)
{
    const std::string longText(3000, 'z');
    EXPECT_EQ(ToLString("%s", longText.c_str()), LString(3000, U'z'));
    EXPECT_EQ(ToLString("%d%%-%s", 42, "\xFF"), U"42%-?");
}

TEST(ReplaceFlags, Cases)
{
    struct Case
    {
        const char32_t* text;
        const char32_t* expected;
    };
    const StringReplacement pairs[] = {{'N', U"Bob"}, {'M', U"*N"}, {'N', U"second"}};
    const Case cases[] = {
        {U"Hello *N", U"Hello Bob"},
        {U"50*%", U"50%"},          // no pair for '%': only the asterisk goes
        {U"trailing*", U"trailing"},
        {U"**N", U"Bob"},           // the second asterisk opens the marker
        {U"*N*M!", U"Bob*N!"},      // replacement text is not scanned again
        {U"*Q*", U"Q"},
        {U"no markers", U"no markers"},
        {U"", U""},
        {U"*", U""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceFlags(c.text, pairs, 3), c.expected) << LStringToString(c.text);

    EXPECT_EQ(ReplaceFlags(U"a*Nb", nullptr, 0), U"aNb");
}

TEST(ReplaceFlags, ConvenienceFormsKeepArgumentOrder)
{
    EXPECT_EQ(ReplaceFlags(U"*A", 'A', U"1"), U"1");
    EXPECT_EQ(ReplaceFlags(U"*A*B", 'A', U"1", 'B', U"2"), U"12");
    EXPECT_EQ(ReplaceFlags(U"*C*B*A", 'A', U"1", 'B', U"2", 'C', U"3"), U"321");
    EXPECT_EQ(ReplaceFlags(U"*D*A", 'A', U"1", 'B', U"2", 'C', U"3", 'D', U"4"), U"41");
    // The first matching pair wins.
    EXPECT_EQ(ReplaceFlags(U"*A", 'A', U"first", 'A', U"second"), U"first");
}

TEST(ToUpperWChar32, Unicode51Mappings)
{
    struct Case
    {
        char32_t in;
        char32_t out;
    };
    const Case cases[] = {
        {U'a', U'A'},       {U'z', U'Z'},       {U'A', U'A'},         {U'@', U'@'},
        {0x00B5, 0x039C},   {0x00FF, 0x0178},   {0x0131, 0x0049},     {0x017F, 0x0053},
        {0x1FB3, 0x1FBC},   {0x1FBE, 0x0399},   {0x1D7D, 0x2C63},     {0x01C6, 0x01C4},
        {0xFF41, 0xFF21},   {0xFF5A, 0xFF3A},   {0x10428, 0x10400},   {0x1044F, 0x10427},
        // No single upper case, or one that later versions added.
        {0x00DF, 0x00DF},   {0x0252, 0x0252},   {0x0265, 0x0265},     {0x0525, 0x0525},
        {0x2CEC, 0x2CEC},   {0xA791, 0xA791},
        // Not category Ll, even with an upper case in the database.
        {0x01C5, 0x01C5},   {0x01C8, 0x01C8},   {0x01CB, 0x01CB},     {0x01F2, 0x01F2},
        {0x2170, 0x2170},   {0x217F, 0x217F},   {0x24D0, 0x24D0},     {0x24E9, 0x24E9},
        {0x0345, 0x0345},
        // Ends of the code range.
        {0, 0},             {0x10FFFF, 0x10FFFF}, {0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uint32_t(ToUpperWChar32(c.in)), uint32_t(c.out)) << std::hex << uint32_t(c.in);
}

TEST(ToUpperWChar32, TableIsStrictlySortedForTheBinarySearch)
{
    ASSERT_GT(kUnicodeUpperTableSize, 0);
    for (int i = 1; i < kUnicodeUpperTableSize; ++i)
        ASSERT_LT(kUnicodeUpperTable[i - 1].lower, kUnicodeUpperTable[i].lower) << i;
    // Every entry is reachable through the lookup.
    for (int i = 0; i < kUnicodeUpperTableSize; ++i)
        ASSERT_EQ(ToUpperWChar32(kUnicodeUpperTable[i].lower), kUnicodeUpperTable[i].upper) << i;
}

TEST(LStringCase, UpperCoversAllScriptsLowerOnlyAscii)
{
    LString street = U"stra\u00DFe";
    EXPECT_EQ(strupr(street), U"STRA\u00DFE");
    LString word = U"\u00C0B";
    EXPECT_EQ(strlwr(word), U"\u00C0b");
    LString greek = U"\u03B1\u0391";
    EXPECT_EQ(strupr(greek), U"\u0391\u0391");
    EXPECT_EQ(strlwr(greek), U"\u0391\u0391");  // no way back down outside ASCII
    EXPECT_EQ(ToLowerWChar32(U'Z'), U'z');
    EXPECT_EQ(ToLowerWChar32(U'['), U'[');
}

TEST(LStringCompare, StricmpCases)
{
    struct Case
    {
        const char32_t* a;
        const char32_t* b;
        int expected;
    };
    const Case cases[] = {
        {U"abc", U"ABD", -1}, {U"abc", U"ABC", 0}, {U"A", U"_", -1}, {U"a", U"_", 1},
        {U"ab", U"a", 1},     {U"a", U"ab", -1},   {U"", U"", 0},    {U"\u00E9", U"\u00C9", 1},
        {U"Zz", U"zZ", 0},    {U"", U"a", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stricmp(LString(c.a), LString(c.b)), c.expected)
            << LStringToString(c.a) << " vs " << LStringToString(c.b);
}

TEST(LStringSafety, PercentBecomesSpace)
{
    LString text = U"100%%d";
    SafetyString(text);
    EXPECT_EQ(text, U"100  d");
}

TEST(Surrogates, DecodeEncodeAndRanges)
{
    EXPECT_EQ(uint32_t(DecodeSurrogatePair(0xD83D, 0xDE00)), 0x1F600u);
    EXPECT_EQ(uint32_t(DecodeSurrogatePair(0xD800, 0xDC00)), 0x10000u);
    EXPECT_EQ(uint32_t(DecodeSurrogatePair(0xDBFF, 0xDFFF)), 0x10FFFFu);
    EXPECT_EQ(DecodeSurrogatePair(0xDC00, 0xD800), U'?');  // swapped
    EXPECT_EQ(DecodeSurrogatePair(0xD83D, 0x0041), U'?');
    EXPECT_EQ(DecodeSurrogatePair(0xD7FF, 0xDE00), U'?');

    for (char32_t c : {char32_t(0x10000), char32_t(0x1F600), char32_t(0x10FFFF)})
    {
        wchar_t high = 0;
        wchar_t low = 0;
        EncodeSurrogatePair(c, high, low);
        EXPECT_EQ(DecodeSurrogatePair(high, low), c);
    }
    wchar_t high = 0;
    wchar_t low = 0;
    EncodeSurrogatePair(0x1F600, high, low);
    EXPECT_EQ(high, 0xD83D);
    EXPECT_EQ(low, 0xDE00);

    EXPECT_FALSE(IsSurrogateCharacter(0xD7FF));
    EXPECT_TRUE(IsSurrogateCharacter(0xD800));
    EXPECT_TRUE(IsSurrogateCharacter(0xDFFF));
    EXPECT_FALSE(IsSurrogateCharacter(0xE000));
    EXPECT_FALSE(IsSurrogateCharacter(-1));
    EXPECT_FALSE(RequiresSurrogateEncoding(0xFFFF));
    EXPECT_TRUE(RequiresSurrogateEncoding(0x10000));
}

}  // namespace
