/*
 * Tests the line and token reader over a file and over memory. It covers line ends, comment lines,
 * quoted tokens, caller-chosen separators, the rest of a line or file, merge-marker checks and the
 * peek-and-pass interface. A file fetched in large pieces must read the same as the same bytes
 * held in memory. ReaderOver gives memory tests a reader that keeps its own bytes.
 */
#include "filesys/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_folder.h"

namespace
{

// Listed first as a base of ReaderOver, so m_bytes is built before TextDataReader takes a pointer
// into it; bases are built in declaration order.
struct Bytes
{
    std::string m_bytes;
};

// Keeps its bytes alive: the memory reader neither owns nor copies them.
class ReaderOver : private Bytes, public TextDataReader
{
public:
    explicit ReaderOver(const std::string& bytes)
        : Bytes{bytes},
          TextDataReader(reinterpret_cast<const unsigned char*>(m_bytes.data()),
                         static_cast<unsigned int>(m_bytes.size()), "test.txt")
    {
    }
};

// After ReadLine, the rest of the line is the whole line, so this gives every line's text in
// order.
std::vector<std::string> AllLines(TextReader& reader)
{
    std::vector<std::string> lines;
    while (reader.ReadLine())
        lines.push_back(reader.GetRestOfLine());
    return lines;
}

} // namespace

using TextReaderFile = TempFolderTest;

TEST_F(TextReaderFile, CommentsAndALastLineWithoutNewline)
{
    std::string path = WriteFile("Lines.txt", "# comment\nA 1\n  # note\nB \"x y\"");
    // Written as "Lines.txt" and opened as "lines.TXT"; GetFilename gives back the name as asked.
    TextFileReader reader(m_folder + "lines.TXT");
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.GetFilename(), m_folder + "lines.TXT");

    // A comment line still counts as a line, but it has no tokens.
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_FALSE(reader.TokenAvailable());
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetNextToken(), "A");
    EXPECT_EQ(reader.GetNextToken(), "1");
    // A '#' after leading spaces is not a comment; it reads as a token.
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetNextToken(), "#");
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetNextToken(), "B");
    EXPECT_EQ(reader.GetNextToken(), "x y");
    EXPECT_FALSE(reader.TokenAvailable());
    EXPECT_FALSE(reader.ReadLine());
    EXPECT_FALSE(reader.ReadLine());
}

TEST(TextReader, AByte255IsText)
{
    // A byte of 255 is kept as text and ends neither a line nor the input.
    std::string text = "a\xff" "b\n\xff\n";
    ReaderOver reader(text);
    EXPECT_EQ(AllLines(reader), (std::vector<std::string>{"a\xff" "b", "\xff"}));
}

TEST(TextReader, LineEnds)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> lines;
    };
    // Only '\n' ends a line, so '\r' stays in it; empty input gives no lines, and a trailing
    // comment without a newline gives none.
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\r\n", {"a\r"}},
        {"last", {"last"}},
        {"x\n# trailing comment", {"x"}},
    };
    for (const Case& c : cases)
    {
        ReaderOver reader(c.text);
        EXPECT_EQ(AllLines(reader), c.lines) << c.text;
    }
}

TEST(TextReader, TokensAndMissingTokens)
{
    // ',' and ':' separate tokens by default, as well as spaces.
    ReaderOver reader("key,value:2\n\"abc\n\"\" end\n");
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetNextToken(), "key");
    EXPECT_EQ(reader.GetNextToken(), "value");
    EXPECT_EQ(reader.GetNextToken(), "2");
    EXPECT_FALSE(reader.TokenAvailable());
    testing::internal::CaptureStderr();
    // Reading past the last token gives "" and logs the file name, the line number and the line.
    EXPECT_EQ(reader.GetNextToken(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error reading from file test.txt\n(current line 1 'key,value:2')\n");

    // An unterminated quote is no token.
    ASSERT_TRUE(reader.ReadLine());
    testing::internal::CaptureStderr();
    EXPECT_EQ(reader.GetNextToken(), "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("(current line 2 '\"abc')"), std::string::npos);
    EXPECT_FALSE(reader.TokenAvailable());

    // An empty quoted token, and separators chosen by the caller.
    ASSERT_TRUE(reader.ReadLine());
    // The first token of `"" end` is the empty quoted string.
    EXPECT_EQ(reader.GetNextToken(), "");
    EXPECT_TRUE(reader.TokenAvailable());
    // With 'e' as the only separator, the space becomes part of a token: " end" splits into " "
    // and "nd".
    reader.SetSeparatorChars("e");
    EXPECT_EQ(reader.GetNextToken(), " ");
    EXPECT_EQ(reader.GetNextToken(), "nd");
    reader.SetDefaultSeparatorChars();
}

TEST(TextReader, RestOfLineAndRestOfFile)
{
    ReaderOver reader("A  hello world\r\n#c\nB\nlast");
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetNextToken(), "A");
    // Leading spaces are skipped and '\r' is kept; the token position does not move, so "hello"
    // comes next.
    EXPECT_EQ(reader.GetRestOfLine(), "hello world\r");
    EXPECT_EQ(reader.GetNextToken(), "hello");

    std::string rest = "start\n";
    // The lines after the current one are appended, each ended by '\n', including the last; the
    // comment line "#c" comes out empty.
    EXPECT_TRUE(reader.GetRestOfFile(rest));
    EXPECT_EQ(rest, "start\n\nB\nlast\n");
}

TEST(TextReader, CleanLineReportsMergeMarkers)
{
    ReaderOver reader("a << b >> c\n<<<<<<< HEAD\nx <>< y\n");
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_TRUE(reader.CleanLine());
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(reader.ReadLine());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(reader.CleanLine());
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Damaged line"), std::string::npos);
    }
    // A damaged line is reported but can still be tokenised.
    EXPECT_EQ(reader.GetNextToken(), "x");
}

// A file is fetched in large pieces: lines that straddle two pieces, and a
// line longer than a piece, come out as the same file read from memory.
TEST_F(TextReaderFile, LinesAcrossFetchesMatchMemory)
{
    // Over 3 MiB (3 << 20 bytes) of short CRLF lines, with a comment every 97th line and one line
    // of 700000 characters, so lines cross fetch boundaries.
    std::string text;
    for (int i = 0; text.size() < (3u << 20); ++i)
    {
        if (i % 97 == 0)
            text += "# comment " + std::to_string(i) + "\n";
        text += std::string(1 + i % 61, static_cast<char>('a' + i % 26)) + " \xff " + std::to_string(i) + "\r\n";
        if (i == 5000)
            text += std::string(700000, 'L') + "\n";
    }
    text += "last";
    std::string path = WriteFile("big.txt", text);
    TextFileReader file(path);
    ReaderOver memory(text);
    std::vector<std::string> lines = AllLines(memory);
    EXPECT_EQ(AllLines(file), lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "last");
}

// A reader of its own tokens takes many lines at once and hands back where
// it stopped; the line count and the position carry on from there.
TEST(TextReader, PeekedLinesArePassedAndResumed)
{
    ReaderOver reader("one 1\ntwo 2\nthree 3 tail\nfour\n");
    // The view holds all of the text not yet read.
    std::string_view lines = reader.PeekLines();
    ASSERT_EQ(lines, "one 1\ntwo 2\nthree 3 tail\nfour\n");
    size_t third = lines.find("three");
    reader.PassLines(lines.data() + third, 2);
    ASSERT_TRUE(reader.ReadLine());
    reader.SetPosition(lines.data() + lines.find(" tail"));
    EXPECT_EQ(reader.GetNextToken(), "tail");
    testing::internal::CaptureStderr();
    EXPECT_EQ(reader.GetNextToken(), "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("(current line 3 'three 3 tail')"), std::string::npos);
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetRestOfLine(), "four");
    EXPECT_TRUE(reader.PeekLines().empty());
}

TEST_F(TextReaderFile, MissingFile)
{
    // A missing file gives no lines and no tokens, without failing.
    TextFileReader reader(m_folder + "missing.txt");
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(reader.ReadLine());
    EXPECT_FALSE(reader.TokenAvailable());
}
