/*
 * Tests of LStringReader: working out the encoding from a byte order mark, decoding UTF-8, 8-bit,
 * UTF-16 and UTF-32 into UTF-32 strings, and splitting lines into tokens and comments. Most tests
 * run a reader over bytes held in memory. ReaderOver keeps those bytes alive for as long as the
 * reader exists. LStringFileReader is tested against real files, with the letter case of the path
 * resolved.
 */
#include "filesys/lstring_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "filesys/binary_reader.h"
#include "temp_folder.h"

namespace
{

struct Bytes
{
    // The reader points into this string, so the string must not change after construction, or a
    // reallocation would leave that pointer stale.
    std::string m_bytes;
};

// Keeps its bytes alive: the memory reader neither owns nor copies them.
class ReaderOver : private Bytes, public LStringDataReader
{
public:
    // Bytes is listed before LStringDataReader among the bases, and bases are built in declaration
    // order, so m_bytes already holds the bytes when the reader takes their address.
    explicit ReaderOver(const std::string& bytes)
        : Bytes{bytes},
          LStringDataReader(reinterpret_cast<const unsigned char*>(m_bytes.data()),
                            static_cast<unsigned int>(m_bytes.size()), "lang.txt")
    {
    }
};

// What DetermineFileType answers for the bytes, and the byte read after it.
std::pair<CharacterEncoding, int> EncodingAndNextByte(const std::string& bytes)
{
    BinaryDataReader reader(reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<unsigned int>(bytes.size()), "mark");
    CharacterEncoding encoding = LStringReader::DetermineFileType(&reader);
    // The next byte shows what detection consumed: a full mark is skipped, anything else leaves
    // the position at the start, and -1 means the end was reached.
    return {encoding, reader.ReadU8()};
}

} // namespace

TEST(LStringReader, ByteOrderMarks)
{
    using std::string;
    EXPECT_EQ(EncodingAndNextByte(string("\xEF\xBB\xBF" "K", 4)), std::make_pair(CharacterEncodingUTF8, int('K')));
    // Two of the three UTF-8 mark bytes are not a mark, so the reader is rewound and the next byte
    // is 0xEF again.
    EXPECT_EQ(EncodingAndNextByte(string("\xEF\xBB" "K", 3)), std::make_pair(CharacterEncoding8Bit, 0xEF));
    // The UTF-16 mark is consumed, so the next byte is the 0 that begins the code unit for 'K'.
    EXPECT_EQ(EncodingAndNextByte(string("\xFE\xFF\0K", 4)), std::make_pair(CharacterEncodingUTF16BigEndian, 0));
    EXPECT_EQ(EncodingAndNextByte(string("\xFF\xFE\x41\0", 4)),
              std::make_pair(CharacterEncodingUTF16LittleEndian, 0x41));
    // FF FE followed by two zero bytes is read as the UTF-32 little-endian mark, not as UTF-16
    // followed by a null character.
    EXPECT_EQ(EncodingAndNextByte(string("\xFF\xFE\0\0K", 5)),
              std::make_pair(CharacterEncodingUTF32LittleEndian, int('K')));
    EXPECT_EQ(EncodingAndNextByte(string("\0\0\xFE\xFFK", 5)),
              std::make_pair(CharacterEncodingUTF32BigEndian, int('K')));
    // A leading zero that does not complete a UTF-32 mark leaves 8-bit text, with nothing
    // consumed.
    EXPECT_EQ(EncodingAndNextByte(string("\0K", 2)), std::make_pair(CharacterEncoding8Bit, 0));
    EXPECT_EQ(EncodingAndNextByte("KEY"), std::make_pair(CharacterEncoding8Bit, int('K')));
    // A mark cut short by the end of the file gives every byte back.
    EXPECT_EQ(EncodingAndNextByte(string("\xEF", 1)), std::make_pair(CharacterEncoding8Bit, 0xEF));
    // An empty source gives 8-bit, and the next read returns -1.
    EXPECT_EQ(EncodingAndNextByte(""), std::make_pair(CharacterEncoding8Bit, -1));
    // A null reader is answered with 8-bit rather than rejected.
    EXPECT_EQ(LStringReader::DetermineFileType(nullptr), CharacterEncoding8Bit);
}

TEST(LStringReader, UTF8AndEightBitText)
{
    ReaderOver utf8("\xEF\xBB\xBFK caf\xC3\xA9\n");
    ASSERT_TRUE(utf8.ReadLine());
    EXPECT_EQ(utf8.GetNextToken(), U"K");
    EXPECT_EQ(utf8.GetRestOfLine(), U"caf\u00E9");

    ReaderOver plain("K caf\xC3\xA9\n");
    ASSERT_TRUE(plain.ReadLine());
    EXPECT_EQ(plain.GetNextToken(), U"K");
    // Without a mark the text is 8-bit, so C3 A9 becomes two characters, U+00C3 and U+00A9, rather
    // than é.
    EXPECT_EQ(plain.GetRestOfLine(), U"caf\u00C3\u00A9");
}

TEST(LStringReader, UTF8Sequences)
{
    // Two, three and four bytes; a stray continuation byte is logged as "?".
    ReaderOver reader("\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80z\n");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Invalid multi-byte UTF8 character: 0X80"),
              std::string::npos);
    // F0 9F 98 80 decodes to U+1F600. The stray 0x80 after it becomes "?", and the z that follows
    // is still read.
    EXPECT_EQ(reader.GetNextToken(), U"\u00E9\u20AC\U0001F600?z");
}

TEST(LStringReader, UTF16AndUTF32AreDecoded)
{
    // Little-endian code units: "H", "i", a newline, then the pair D83D DE00, which combines into
    // U+1F600.
    ReaderOver little(std::string("\xFF\xFEH\0i\0\n\0=\xD8\0\xDE", 12));
    ASSERT_TRUE(little.ReadLine());
    EXPECT_EQ(little.GetRestOfLine(), U"Hi");
    ASSERT_TRUE(little.ReadLine());
    EXPECT_EQ(little.GetRestOfLine(), U"\U0001F600");
    EXPECT_FALSE(little.ReadLine());

    // Big-endian UTF-32: 0x00000041 is "A", and 0x0001F600 is the emoji.
    ReaderOver big(std::string("\0\0\xFE\xFF\0\0\0A\0\x01\xF6\0", 12));
    ASSERT_TRUE(big.ReadLine());
    EXPECT_EQ(big.GetRestOfLine(), U"A\U0001F600");

    // A code unit cut short ends the text.
    ReaderOver cut(std::string("\xFE\xFF\0A\0", 5));
    ASSERT_TRUE(cut.ReadLine());
    EXPECT_EQ(cut.GetRestOfLine(), U"A");
    EXPECT_FALSE(cut.ReadLine());
}

TEST(LStringReader, CommentsTokensAndTheLastLine)
{
    ReaderOver reader("KEY_A   Hello, world # note\nONLYKEY\n#whole line\nKEY_B text");
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetNextTokenAsASCII(), "KEY_A");
    // The comment from "#" on is cut away but the space before it is kept. Reading the rest of the
    // line does not consume tokens, as the next two calls show.
    EXPECT_EQ(reader.GetRestOfLine(), U"Hello, world ");
    EXPECT_EQ(reader.GetNextToken(), U"Hello");
    EXPECT_EQ(reader.GetNextToken(), U"world");
    EXPECT_FALSE(reader.TokenAvailable());

    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetNextToken(), U"ONLYKEY");
    EXPECT_FALSE(reader.TokenAvailable());
    testing::internal::CaptureStderr();
    // Asking for a token when none is left gives an empty string and logs the reader's name.
    EXPECT_EQ(reader.GetNextToken(), U"");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error reading from file lang.txt\n");
    EXPECT_EQ(reader.GetRestOfLine(), U"");

    ASSERT_TRUE(reader.ReadLine());
    // A line that is only a comment still counts as a line, but it holds no tokens.
    EXPECT_FALSE(reader.TokenAvailable());

    // The last line has no newline, and is still read.
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetNextToken(), U"KEY_B");
    EXPECT_EQ(reader.GetNextToken(), U"text");
    EXPECT_FALSE(reader.ReadLine());
}

TEST(LStringReader, TokensAsASCIIAndDamagedLines)
{
    ReaderOver reader("\xEF\xBB\xBFna\xC3\xAFve <<< x\n");
    ASSERT_TRUE(reader.ReadLine());
    testing::internal::CaptureStderr();
    // CleanLine reports this line as damaged and logs it, yet the tokens can still be read
    // afterwards.
    EXPECT_FALSE(reader.CleanLine());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Damaged line"), std::string::npos);
    // In the ASCII form, a character outside ASCII (here ï) becomes "?".
    EXPECT_EQ(reader.GetNextTokenAsASCII(), "na?ve");
    EXPECT_TRUE(LStringReader::IsSeparator(U','));
    EXPECT_FALSE(LStringReader::IsSeparator(U'\n'));
}

using LStringFileReaderTest = TempFolderTest;

TEST_F(LStringFileReaderTest, OpensWithLetterCaseResolved)
{
    WriteFile("Language/English.txt", "\xEF\xBB\xBFGREETING Hi\n");
    // Both the folder and the file name are asked for in a different case from the one on disk,
    // and the file still opens.
    LStringFileReader reader(m_folder + "Language/english.TXT");
    ASSERT_TRUE(reader.IsOpen());
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetNextTokenAsASCII(), "GREETING");

    LStringFileReader missing(m_folder + "missing.txt");
    EXPECT_FALSE(missing.IsOpen());
    // A file that failed to open gives no lines.
    EXPECT_FALSE(missing.ReadLine());
}
