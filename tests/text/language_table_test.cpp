#include "text/language_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "filesys/file_system.h"
#include "filesys/temp_folder.h"

namespace
{

const char* const kEnglish = "data/language/english.txt";
const char* const kFullGame = "data/language/english-fullgame.txt";

// Language files are loose files of the working folder, so each test runs in
// a folder of its own with a file system of its own.
class LanguageTableTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder);
        g_fileSystem = &m_fs;
    }
    void TearDown() override
    {
        g_fileSystem = nullptr;
        std::filesystem::current_path(m_previousFolder);
        TempFolderTest::TearDown();
    }

    // Loads the file and gives what was logged.
    std::string Load(const std::string& name, bool everyPhraseOk = false)
    {
        testing::internal::CaptureStderr();
        m_table.Load(name, everyPhraseOk);
        return testing::internal::GetCapturedStderr();
    }

    std::string Phrase(const std::string& key) const { return ToUtf8(m_table.LookupPhrase(key)); }

    static std::string ToUtf8(const LString& text)
    {
        std::string out;
        for (char32_t c : text)
        {
            if (c < 0x80)
            {
                out += static_cast<char>(c);
            }
            else
            {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }

    FileSystem m_fs;
    LanguageTable m_table;
    std::filesystem::path m_previousFolder;
};

TEST_F(LanguageTableTest, ReadsKeysPhrasesCommentsAndLineBreaks)
{
    WriteFile(kEnglish, "# a comment line\n"
                        "\n"
                        "title   Welcome\r\n"
                        "TITLE   Again\n"
                        "intro  Line one\\nLine two\n"
                        "k: value, with: colons\n"
                        "  padded\tkeeps trailing   \n"
                        "alone   \n"
                        "tail  before # after\n"
                        "slash  C:\\path\\nowhere\\\n"
                        "last  no line feed");
    std::string log = Load(kEnglish);

    EXPECT_NE(log.find("Warning : found duplicate key 'TITLE' in language file data/language/english.txt\n"),
              std::string::npos);
    EXPECT_NE(log.find("Loaded in 7 strings\n"), std::string::npos);
    EXPECT_EQ(Phrase("Title"), "Welcome");
    EXPECT_EQ(Phrase("intro"), "Line one\nLine two");
    EXPECT_EQ(Phrase("k"), "value, with: colons");
    EXPECT_EQ(Phrase("padded"), "keeps trailing   ");
    EXPECT_EQ(Phrase("tail"), "before ");
    EXPECT_EQ(Phrase("slash"), "C:\\path\nowhere\\");
    // The reader delivers a last line without its line feed.
    EXPECT_EQ(Phrase("last"), "no line feed");
    EXPECT_FALSE(m_table.DoesPhraseExist("alone"));
    EXPECT_EQ(Phrase("alone"), "alone");
}

TEST_F(LanguageTableTest, Utf8MarkDecodesPhrasesAndKeysStayAscii)
{
    WriteFile(kEnglish, "\xEF\xBB\xBF" "cafe  caf\xC3\xA9\n"
                        "r\xC3\xA9sum\xC3\xA9  text\n");
    Load(kEnglish);
    EXPECT_EQ(m_table.LookupPhrase("cafe"), U"caf\u00E9");
    EXPECT_EQ(Phrase("r?sum?"), "text");

    // Without the mark every byte is its own code point.
    WriteFile(kEnglish, "cafe  caf\xC3\xA9\n");
    Load(kEnglish);
    EXPECT_EQ(m_table.LookupPhrase("cafe"), U"caf\u00C3\u00A9");
}

TEST_F(LanguageTableTest, LaterFileOverridesWithoutWarning)
{
    WriteFile(kEnglish, "shared  first\nonly_first  one\n");
    WriteFile(kFullGame, "SHARED  second\n");
    Load(kEnglish);
    std::string log = Load(kFullGame);

    EXPECT_EQ(log.find("duplicate"), std::string::npos);
    EXPECT_NE(log.find("Loaded in 2 strings\n"), std::string::npos);
    EXPECT_EQ(Phrase("shared"), "second");
    EXPECT_EQ(Phrase("only_first"), "one");
}

TEST_F(LanguageTableTest, MissingFileKeepsTheTable)
{
    WriteFile(kEnglish, "kept  yes\n");
    Load(kEnglish);
    EXPECT_EQ(Load("data/language/klingon.txt"),
              "Couldn't open unicode language file data/language/klingon.txt\n");
    EXPECT_EQ(Phrase("kept"), "yes");

    m_table.Clear();
    EXPECT_FALSE(m_table.DoesPhraseExist("kept"));
}

TEST_F(LanguageTableTest, EveryPhraseOkReplacesTheText)
{
    WriteFile(kEnglish, "a  first\nb  second\\nline\n");
    Load(kEnglish, true);
    EXPECT_EQ(Phrase("a"), "ok");
    EXPECT_EQ(Phrase("b"), "ok");
}

TEST_F(LanguageTableTest, MissesShowTheirOwnKeys)
{
    EXPECT_FALSE(m_table.DoesPhraseExist(""));
    EXPECT_EQ(m_table.LookupPhrase(""), LString());

    // Each miss is a string of its own: the first is not overwritten by the
    // second, also within one expression.
    LString first = m_table.LookupPhrase("no_such_key");
    LString second = m_table.LookupPhrase("other_key");
    EXPECT_EQ(first, U"no_such_key");
    EXPECT_EQ(second, U"other_key");
    EXPECT_EQ(m_table.LookupPhrase("left") + U"/" + m_table.LookupPhrase("right"), U"left/right");
    EXPECT_EQ(m_table.LookupPhrase("caf\xC3\xA9"), U"caf??");
}

TEST_F(LanguageTableTest, PhrasesAndKeysAreNeverFormats)
{
    WriteFile(kEnglish, "pct  100%s done %n %d\n"
                        "%s%n  first\n"
                        "%s%n  second\n");
    std::string log = Load(kEnglish);

    EXPECT_EQ(Phrase("pct"), "100%s done %n %d");
    EXPECT_NE(log.find("duplicate key '%s%n' in language file"), std::string::npos);
    EXPECT_EQ(Phrase("%s%n"), "first");
    EXPECT_EQ(Phrase("missing %s %n"), "missing %s %n");
}

} // namespace
