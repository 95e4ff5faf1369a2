/*
 * Loads, looks up and saves RenderStyleTable style files made of blocks from STYLE name to END
 * holding colour and font lines. LoadText writes a file under data/styles/, loads it by bare name
 * and returns the log, while SavedText reads back what Save wrote there. Lookups of unknown names,
 * duplicate names and colour inversion are checked on a table built in memory.
 */
#include "render/render_style_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "render/temp_file_system.h"

namespace
{
// Style files are read through the file system and saved into the working
// folder, so each test runs in a folder of its own.
class RenderStyleTableTest : public TempFileSystemTest
{
protected:
    void SetUp() override
    {
        TempFileSystemTest::SetUp();
        // Remembered so that TearDown can leave the test's folder before the base fixture's
        // TearDown runs.
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder);
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_previousFolder);
        TempFileSystemTest::TearDown();
    }

    // Loads the text as a style file and gives what was logged.
    std::string LoadText(const std::string& text)
    {
        WriteFile("data/styles/test.txt", text);
        testing::internal::CaptureStderr();
        // Load is given a bare name and finds the file under data/styles/.
        EXPECT_TRUE(m_table.Load("test.txt"));
        return testing::internal::GetCapturedStderr();
    }

    std::string SavedText(const std::string& name)
    {
        std::ifstream in(m_folder + "data/styles/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path m_previousFolder;
    RenderStyleTable m_table;
};
} // namespace

TEST_F(RenderStyleTableTest, ReadsBlocksColoursAndFontLines)
{
    // Keywords and END match in any case, # lines and blank lines are skipped, colours come as
    // eight hex digits or four numbers with or without commas, and the unknown SHADOW line leaves
    // no log. The second Title block changes only the secondary colour of the first.
    std::string log = LoadText("# styles of the file chooser\n"
                               "\n"
                               "STYLE Title\n"
                               "\tprimarycol FF000080\n"
                               "\tSECONDARYCOL 255, 0, 0, 128\n"
                               "\tSHADOW 1 2 3\n"
                               "END\n"
                               "\n"
                               "STYLE HeadingFont\n"
                               "\tFONT handwriting\n"
                               "\tUPPERCASE 1\n"
                               "\tSIZE 14.5\n"
                               "end\n"
                               "STYLE Title\n"
                               "\tSECONDARYCOL 1234567 2 3 4\n"
                               "END\n");
    EXPECT_EQ(log, "");
    ASSERT_EQ(m_table.m_styles.Size(), 2) << "a second block for a name updates its style";

    RenderStyle* title = m_table.GetStyle("Title");
    // FF000080 reads as red FF, green 00, blue 00 and alpha 80, which is 255, 0, 0, 128.
    EXPECT_EQ(title->m_primaryColour, Colour(255, 0, 0, 128));
    // Seven digits are no hex colour: the token is a decimal red value.
    EXPECT_EQ(title->m_secondaryColour, Colour(1234567, 2, 3, 4));
    EXPECT_FALSE(title->m_isFont);

    RenderStyle* heading = m_table.GetStyle("HeadingFont");
    EXPECT_TRUE(heading->m_isFont);
    EXPECT_EQ(heading->m_fontName, "handwriting");
    EXPECT_TRUE(heading->m_uppercase);
    EXPECT_FLOAT_EQ(heading->m_size, 14.5f);
    // A block with no colour line keeps black as its primary colour.
    EXPECT_EQ(heading->m_primaryColour, Black);
    EXPECT_EQ(m_table.m_filename, "test.txt");
}

TEST_F(RenderStyleTableTest, DamagedFilesEndCleanly)
{
    std::string log = LoadText("STYLE Broken\n"
                               "\tPRIMARYCOL\n"
                               "STYLE\n"
                               "\tSIZE 9\n");
    // The empty PRIMARYCOL logs a parse failure and leaves the colour at (255, 0, 255, 255).
    EXPECT_NE(log.find("Failed to parse colour from style table test.txt\n"), std::string::npos) << log;
    // Without an END the block runs to the end of the file, taking the rest.
    ASSERT_EQ(m_table.m_styles.Size(), 1);
    EXPECT_EQ(m_table.m_styles[0]->m_primaryColour, Colour(255, 0, 255, 255));
    EXPECT_FLOAT_EQ(m_table.m_styles[0]->m_size, 9.0f);

    testing::internal::CaptureStderr();
    // A failed Load keeps the styles of the previous one.
    EXPECT_FALSE(m_table.Load("missing.txt"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_table.m_styles.Size(), 1);
}

TEST_F(RenderStyleTableTest, SavesInColumnsAndKeepsFontLinesThroughALoad)
{
    LoadText("STYLE ButtonFont\n"
             "\tPRIMARYCOL 10 20 30 40\n"
             "END\n"
             "STYLE Plain\n"
             "\tSECONDARYCOL 1 2 3 255\n"
             "\tFONT bold\n"
             "\tUPPERCASE 1\n"
             "\tSIZE 12\n"
             "END\n"
             "STYLE Black\n"
             "END\n");
    ASSERT_TRUE(m_table.Save("out.txt"));
    // Keywords are padded into one column and colour parts into columns of their own, with sizes
    // written to two decimals. ButtonFont has no FONT line yet gets FONT default, UPPERCASE 0 and
    // SIZE 0.00, while Black, with no lines, gets none.
    const std::string expected = "STYLE ButtonFont\n"
                                 "\tPRIMARYCOL        10     20     30     40 \n"
                                 "\tFONT              default\n"
                                 "\tUPPERCASE         0\n"
                                 "\tSIZE              0.00\n"
                                 "END\n\n"
                                 "STYLE Plain\n"
                                 "\tSECONDARYCOL      1      2      3      255\n"
                                 "\tFONT              bold\n"
                                 "\tUPPERCASE         1\n"
                                 "\tSIZE              12.00\n"
                                 "END\n\n"
                                 "STYLE Black\n"
                                 "END\n\n";
    EXPECT_EQ(SavedText("out.txt"), expected);

    // Saving what was loaded gives the same file again.
    RenderStyleTable again;
    ASSERT_TRUE(again.Load("out.txt"));
    // An empty name saves under the name Load remembered, so out.txt is written over.
    ASSERT_TRUE(again.Save(""));
    EXPECT_EQ(SavedText("out.txt"), expected);
}

TEST_F(RenderStyleTableTest, SaveNeedsAName)
{
    testing::internal::CaptureStderr();
    // A table that never loaded has no name to fall back on.
    EXPECT_FALSE(m_table.Save(""));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "StyleTable error : failed to save because filename is NULL\n");
}

TEST(RenderStyleLookupTest, MissingNamesGetTheLoudDefaultOnce)
{
    RenderStyleTable table;
    // Any unknown name returns one Default style, made on the first miss: magenta at alpha 55 as
    // primary, cyan at alpha 55 as secondary, and the only style in the table.
    RenderStyle* fallback = table.GetStyle("Nothing");
    EXPECT_EQ(fallback->m_name, "Default");
    EXPECT_EQ(fallback->m_primaryColour, Colour(255, 0, 255, 55));
    EXPECT_EQ(table.GetSecondaryColour("Other"), Colour(0, 255, 255, 55));
    EXPECT_EQ(table.GetStyle("Again"), fallback);
    EXPECT_EQ(table.m_styles.Size(), 1);

    auto* first = new RenderStyle("Label");
    first->m_primaryColour = Colour(10, 20, 30, 40);
    table.AddStyle(first);
    testing::internal::CaptureStderr();
    // A second style with a name already in use is turned away with a warning, and the first one
    // stays.
    table.AddStyle(new RenderStyle("Label"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "StyleTable Warning : Tried to add style to style table, but name is already used : Label\n");
    EXPECT_EQ(table.GetStyle("Label"), first);
    EXPECT_EQ(table.GetStyleIndex("label"), -1) << "names compare with regard to case";

    table.InvertAllStyles();
    // Inverting takes red, green and blue from 255 and keeps alpha, so 10, 20, 30, 40 becomes 245,
    // 235, 225, 40.
    EXPECT_EQ(table.GetPrimaryColour("Label"), Colour(245, 235, 225, 40));
}
