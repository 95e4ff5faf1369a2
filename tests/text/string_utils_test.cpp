/*
 * Checks the narrow-string helpers declared in text/string_utils.h by running each one over a
 * table of inputs and comparing the results with expected values. The comparison tests run every
 * mix of std::string and C-string arguments against one expected sign. The copy, whitespace and
 * replace tests check both the std::string form and the fixed-array form. The array forms write
 * into a struct whose trailing guard bytes are filled with '#', so any write past the array
 * changes the guard. Warnings are read back through googletest's stderr capture.
 */
#include "text/string_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tosser/fast_list.h"

namespace {

// Folds a comparison result to -1, 0 or 1, because only the sign of a strcmp-style result is
// fixed, not its size.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(NarrowCompare, StrcmpAndStricmpAllForms)
{
    struct Case
    {
        const char* a;
        const char* b;
        int cmp;
        int icmp;
    };
    // Each row gives the expected sign for a plain compare and a case-insensitive compare. For "A"
    // against "_", the plain compare gives -1 because 'A' is 65 and '_' is 95. stricmp gives 1, so
    // it must fold to lower case ('a' is 97) before comparing. The high-byte row expects 1 from
    // both, so those bytes compare as unsigned and are not case-folded.
    const Case cases[] = {
        {"abc", "abc", 0, 0},  {"abc", "ABC", 1, 0},  {"abc", "abd", -1, -1}, {"ab", "abc", -1, -1},
        {"", "", 0, 0},        {"A", "_", -1, 1},     {"\xE9", "\xC9", 1, 1}, {"Zebra", "apple", -1, 1},
    };
    for (const Case& c : cases)
    {
        const std::string a = c.a;
        const std::string b = c.b;
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        // Every mix of std::string and C string must give the same sign.
        EXPECT_EQ(Sign(strcmp(a, c.b)), c.cmp);
        EXPECT_EQ(Sign(strcmp(c.a, b)), c.cmp);
        EXPECT_EQ(Sign(strcmp(a, b)), c.cmp);
        EXPECT_EQ(Sign(stricmp(c.a, c.b)), c.icmp);
        EXPECT_EQ(Sign(stricmp(a, c.b)), c.icmp);
        EXPECT_EQ(Sign(stricmp(c.a, b)), c.icmp);
        EXPECT_EQ(Sign(stricmp(a, b)), c.icmp);
    }
}

TEST(NarrowCompare, CaseInsensitiveLessMergesKeysOfOtherCase)
{
    // Keys that differ only in case are one key, so "Title" and "TITLE" make a single entry, and
    // the second assignment leaves 2 in it.
    std::map<std::string, int, CaseInsensitiveLess> keys;
    keys["Title"] = 1;
    keys["TITLE"] = 2;
    keys["apple"] = 3;
    keys["Banana"] = 4;
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys["title"], 2);
    // Ordering ignores case too: "apple" sorts before "Banana", although 'B' is below 'a' in plain
    // byte order.
    EXPECT_EQ(keys.begin()->first, "apple");
    EXPECT_EQ(std::next(keys.begin())->first, "Banana");
}

TEST(NarrowCopy, StrdupNewStrAndStrcpy)
{
    // strdup's copy is released with free and newStr's with delete[]; newStr hands a null pointer
    // straight back.
    char* heap = strdup(std::string("copy"));
    EXPECT_STREQ(heap, "copy");
    free(heap);

    char* array = newStr("new");
    EXPECT_STREQ(array, "new");
    delete[] array;
    EXPECT_EQ(newStr(nullptr), nullptr);

    std::string out = "old text";
    // The std::string form of strcpy returns a reference to its target, so the two addresses must
    // match.
    EXPECT_EQ(&strcpy(out, "x"), &out);
    EXPECT_EQ(out, "x");
}

TEST(NarrowCopy, StrcpyIntoArrayNeverRunsPastItsEnd)
{
    struct Guarded
    {
        char buffer[8];
        char guard[8];
    } g;
    ::memset(&g, '#', sizeof(g));

    // The array overload takes the array's size, 8 here, from its type.
    EXPECT_STREQ(strcpy(g.buffer, std::string("fits")), "fits");

    testing::internal::CaptureStderr();
    // A 20-character source is cut to 7 characters plus the terminator, giving "much to". A
    // warning containing "truncated" goes to stderr, and the guard bytes must all stay '#'.
    EXPECT_STREQ(strcpy(g.buffer, std::string("much too long for it")), "much to");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("truncated"), std::string::npos);
    EXPECT_EQ(std::string(g.guard, sizeof(g.guard)), "########");

    // Four characters plus the terminator fill five bytes exactly, which must not count as
    // truncation.
    char exact[5];
    EXPECT_STREQ(strcpy(exact, std::string("four")), "four");
}

TEST(NarrowNumbers, AtoiAndAtof)
{
    struct IntCase
    {
        const char* text;
        int value;
    };
    // Parsing follows the C rules: leading blanks and a sign are taken, and digits stop at the
    // first other character. So "3.9" gives 3 and "0x1F" gives 0, because only its leading 0 is
    // read. Empty or non-numeric text gives 0.
    const IntCase ints[] = {{"42", 42}, {"  -7xyz", -7}, {"abc", 0}, {"", 0}, {"+15", 15}, {"3.9", 3}, {"0x1F", 0}};
    for (const IntCase& c : ints)
        EXPECT_EQ(atoi(std::string(c.text)), c.value) << c.text;

    struct FloatCase
    {
        const char* text;
        float value;
    };
    // Exponents are read, and text that does not start with a number gives 0.
    const FloatCase floats[] = {{"1.5", 1.5f}, {"-2.25e1", -22.5f}, {"x", 0.0f}, {"", 0.0f}, {" 7 apples", 7.0f}};
    for (const FloatCase& c : floats)
        EXPECT_FLOAT_EQ(atof(std::string(c.text)), c.value) << c.text;
}

TEST(NarrowFormat, SprintfHoldsExactlyTheFormattedText)
{
    // The target is prefilled with 2000 'q's, so an exact match proves sprintf replaces the whole
    // content. It returns the formatted length, 7 for "7-seven".
    std::string out(2000, 'q');
    EXPECT_EQ(sprintf(out, "%d-%s", 7, "seven"), 7);
    EXPECT_EQ(out, "7-seven");

    // Longer than the first working buffer: the arguments are read a second
    // time, which only works on a fresh copy of the va_list.
    const std::string longText(3000, 'w');
    EXPECT_EQ(ToString("%s", longText.c_str()), longText);
    const std::string mixed = ToString("%s|%d|%s", longText.c_str(), 12345, "tail");
    EXPECT_EQ(mixed, longText + "|12345|tail");

    EXPECT_EQ(ToString("%s", ""), "");
    // Width 5 with two decimals pads 3.14 with one leading space.
    EXPECT_EQ(ToString("%5.2f", 3.14159), " 3.14");
}

TEST(NarrowCase, StrlwrStruprAsciiOnly)
{
    // strlwr and strupr change the text in place and return it; letters change, but the digits and
    // the two bytes above 0x7F do not.
    std::string text = "MiXeD 123 \xC0\xE0";
    EXPECT_EQ(strlwr(text), "mixed 123 \xC0\xE0");
    EXPECT_EQ(strupr(text), "MIXED 123 \xC0\xE0");
}

TEST(NarrowSafety, PercentBecomesSpaceInBothForms)
{
    std::string text = "%d%%s";
    // Each '%' becomes a space, so the 5-character "%d%%s" keeps its length as " d  s".
    SafetyString(text);
    EXPECT_EQ(text, " d  s");
    char array[] = "50% off";
    SafetyString(array);
    EXPECT_STREQ(array, "50  off");
}

TEST(NarrowWhitespace, StripTrailing)
{
    struct Case
    {
        const char* text;
        const char* asString;
        const char* asArray;
    };
    // Trailing spaces, carriage returns and newlines are dropped, but a trailing tab is kept and
    // leading whitespace is never touched. The two forms differ only on all-blank text.
    const Case cases[] = {
        {"abc \r\n", "abc", "abc"},
        {"   ", "   ", ""},  // the string form leaves an all-blank string alone
        {"abc\t", "abc\t", "abc\t"},
        {"a b ", "a b", "a b"},
        {"", "", ""},
        {"\tx\n\n", "\tx", "\tx"},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        EXPECT_EQ(StripTrailingWhitespace(text), c.asString) << '"' << c.text << '"';
        // The array form works on a copy bounded by snprintf to 16 bytes, long enough for every
        // row.
        char array[16];
        ::snprintf(array, sizeof(array), "%s", c.text);
        StripTrailingWhitespace(array);
        EXPECT_STREQ(array, c.asArray) << '"' << c.text << '"';
    }
}

TEST(NarrowSplit, PiecesAppendedInOrder)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> pieces;
    };
    // A text with n separators gives n + 1 pieces, empty ones included. So "" yields one empty
    // piece, and a trailing comma yields a trailing empty piece.
    const Case cases[] = {
        {"", {""}},
        {"a,,b", {"a", "", "b"}},
        {",", {"", ""}},
        {"one", {"one"}},
        {"x,y,", {"x", "y", ""}},
    };
    for (const Case& c : cases)
    {
        FastList<std::string> list;
        // The list starts with one element, which shows that pieces are appended after it and that
        // the return value is the list's new size, not the piece count.
        list.PutData("before");
        EXPECT_EQ(SplitString(c.text, ',', list), int(c.pieces.size()) + 1) << c.text;
        ASSERT_EQ(list.Size(), int(c.pieces.size()) + 1);
        EXPECT_EQ(list[0], "before");
        for (size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(list[int(i) + 1], c.pieces[i]) << c.text << " piece " << i;
    }
}

TEST(NarrowReplace, ResumesAfterTheWholeMatch)
{
    struct Case
    {
        const char* find;
        const char* replace;
        const char* text;
        const char* expected;
    };
    // In "aaa" the match at 0 consumes two characters and the search resumes at index 2, giving
    // "ba" rather than an overlapping second match. Every row returns true, including the empty
    // search string, which leaves the text unchanged.
    const Case cases[] = {
        {"ab", "X", "cab", "cX"},
        {"ab", "X", "abab", "XX"},
        {"aa", "b", "aaa", "ba"},
        {"a", "aa", "aba", "aabaa"},  // the replacement is never searched again
        {"x", "", "xaxbx", "ab"},
        {"abc", "Z", "ab", "ab"},     // a match must lie wholly in the text
        {"", "Z", "text", "text"},
    };
    for (const Case& c : cases)
    {
        char text[64];
        ::snprintf(text, sizeof(text), "%s", c.text);
        EXPECT_TRUE(StringReplace(c.find, c.replace, text)) << c.text;
        EXPECT_STREQ(text, c.expected) << c.find << " in " << c.text;
    }
}

TEST(NarrowReplace, ResultThatDoesNotFitLeavesTextAlone)
{
    struct Guarded
    {
        char text[8];
        char guard[8];
    } g;
    ::memset(&g, '#', sizeof(g));
    ::snprintf(g.text, sizeof(g.text), "a.b.c");

    testing::internal::CaptureStderr();
    // Replacing each '.' in "a.b.c" with "---" needs 9 characters plus a terminator, more than the
    // 8-byte array. So the call returns false, names itself on stderr, and leaves both the text
    // and the guard unchanged.
    EXPECT_FALSE(StringReplace(".", "---", g.text));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("StringReplace"), std::string::npos);
    EXPECT_STREQ(g.text, "a.b.c");
    EXPECT_EQ(std::string(g.guard, sizeof(g.guard)), "########");

    // Results well past 1024 bytes are fine when the array has room.
    std::string big(1500, '.');
    std::vector<char> buffer(big.begin(), big.end());
    buffer.resize(4000, '\0');
    // The four-argument form takes the buffer size explicitly; 1500 dots become 3000 characters,
    // which fit in 4000 bytes.
    EXPECT_TRUE(StringReplace(".", "ab", buffer.data(), buffer.size()));
    std::string expected;
    for (int i = 0; i < 1500; ++i)
        expected += "ab";
    EXPECT_EQ(std::string(buffer.data()), expected);
}

}  // namespace
