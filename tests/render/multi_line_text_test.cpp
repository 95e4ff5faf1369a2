/*
 * Checks how MultiLineText's Process splits text into lines for a given width and measuring
 * function. Joining the lines must always rebuild the source. GetFraction reveals a leading share
 * of the characters line by line. TenPerCharacter keeps every width easy to trace by hand.
 */
#include "render/multi_line_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Copies into std::strings so that EXPECT_EQ can compare and print the lines.
std::vector<std::string> Lines(const LList<LString>& lines)
{
    std::vector<std::string> out;
    for (int i = 0; i < lines.Size(); ++i)
        out.push_back(LStringToString(lines[i]));
    return out;
}

// Ten units a character, nothing for a newline, as a bitmap font measures
// a character it has no glyph for.
float TenPerCharacter(const LString& text, float)
{
    float width = 0;
    for (char32_t c : text)
        width += c == U'\n' ? 0.0f : 10.0f;
    return width;
}

TEST(MultiLineTextTest, WrapsAtSpacesAndNewlinesKeepingEveryCharacter)
{
    struct Case
    {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // Tracing the first cases: "one two " is 8 characters, or 80, and adding "three" would make
    // 130, over 100. "aa " measures 30, while "aa bb" would be 50, over 45. The space at a break
    // stays at the end of its line.
    const Case cases[] = {
        {"one two three", 100, {"one two ", "three"}},
        {"aa bb cc", 45, {"aa ", "bb ", "cc"}},
        // Too wide even alone: a line of its own, uncut.
        {"extraordinary ok", 50, {"extraordinary ", "ok"}},
        // A newline breaks the line even where both would fit.
        {"a\nb", 1000, {"a\n", "b"}},
        // Blank lines stay, although a lone newline measures nothing.
        {"a\n\nb", 1000, {"a\n", "\n", "b"}},
        {"a\n\n\nb c", 1000, {"a\n", "\n", "\n", "b c"}},
        {"ends in space ", 1000, {"ends in space "}},
        {"\nlead", 1000, {"\n", "lead"}},
        {"", 1000, {}},
    };
    for (const Case& c : cases)
    {
        MultiLineText text;
        LString source = MakeLString(c.text);
        text.Process(source, c.width, 12, TenPerCharacter);
        EXPECT_EQ(Lines(text.m_lines), c.lines) << c.text;
        // m_numChars counts every character of the source, spaces and newlines included.
        EXPECT_EQ(text.m_numChars, static_cast<int>(source.size()));
        LString joined;
        for (int i = 0; i < text.NumLines(); ++i)
            joined += text[i];
        EXPECT_EQ(joined, source) << c.text;
    }
}

TEST(MultiLineTextTest, WithoutAFontOnlyNewlinesBreak)
{
    MultiLineText text;
    // A measure that returns a negative width turns off wrapping by width.
    text.Process(MakeLString("alpha beta gamma\ndelta"), 10, 12, [](const LString&, float) { return -1.0f; });
    EXPECT_EQ(Lines(text.m_lines), (std::vector<std::string>{"alpha beta gamma\n", "delta"}));
}

TEST(MultiLineTextTest, ProcessAppendsUntilCleared)
{
    MultiLineText text;
    text.Process(MakeLString("first line"), 60, 12, TenPerCharacter);
    // The second call adds a line after the first call's lines, and m_numChars holds only that
    // call's count.
    text.Process(MakeLString("x"), 60, 12, TenPerCharacter);
    EXPECT_EQ(Lines(text.m_lines), (std::vector<std::string>{"first ", "line", "x"}));
    EXPECT_EQ(text.m_numChars, 1);
    // There are three lines, indexed 0 to 2; an index outside them gives an empty line.
    EXPECT_TRUE(text.GetLine(3).empty());
    EXPECT_TRUE(text.GetLine(-1).empty());
    text.Clear();
    EXPECT_EQ(text.NumLines(), 0);
    EXPECT_EQ(text.m_numChars, 0);
}

TEST(MultiLineTextTest, FractionsRevealTheTextLineByLine)
{
    MultiLineText text;
    text.m_lines.PutDataAtEnd(MakeLString("abcd"));
    text.m_lines.PutDataAtEnd(MakeLString("efgh"));
    text.m_numChars = 8;
    // With 8 characters, 0.5 shows 4 ("abcd"), 0.75 shows 6 ("abcd", "ef") and 0.25 shows 2
    // ("ab"). A fraction at or below 0 gives one empty line, and one of 1 or above gives the whole
    // text.
    const std::pair<float, std::vector<std::string>> cases[] = {
        {0.5f, {"abcd"}},       {0.75f, {"abcd", "ef"}}, {0.0f, {""}},
        {-3.0f, {""}},          {1.0f, {"abcd", "efgh"}}, {7.0f, {"abcd", "efgh"}},
        {0.25f, {"ab"}},
    };
    for (const auto& [fraction, expected] : cases)
    {
        LList<LString> out;
        text.GetFraction(out, fraction);
        EXPECT_EQ(Lines(out), expected) << fraction;
    }

    MultiLineText empty;
    LList<LString> out;
    // Empty text gives no lines at all, unlike 0.0 on non-empty text, which gives one empty line.
    empty.GetFraction(out, 0.5f);
    EXPECT_EQ(out.Size(), 0);
}

}  // namespace
