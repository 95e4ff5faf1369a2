/*
 * Tests the text file writer inside a private folder per test: formatted writing into a file that
 * already exists under another letter case, long text cut with a note on stderr, a file that
 * cannot be created, and a write failure reported by Close. Each test reads the file back only
 * after the writer's scope has closed it.
 */
#include "filesys/text_file_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "temp_folder.h"

namespace
{

// Reads in binary mode, so bytes such as '\r' come back exactly as the writer left them.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

using TextFileWriterTest = TempFolderTest;

TEST_F(TextFileWriterTest, WritesFormattedTextIntoTheExistingSpelling)
{
    std::string path = WriteFile("Prefs.TXT", "old contents that must go");
    {
        TextFileWriter writer(m_folder + "prefs.txt");
        ASSERT_TRUE(writer.IsOpen());
        // The count is the characters written: "Width" (5) + " = " (3) + "1280" (4) + "\n" (1) =
        // 13.
        EXPECT_EQ(writer.printf("%s = %d\n", "Width", 1280), 13);
        EXPECT_TRUE(writer.Close());
        EXPECT_EQ(writer.printf("late\n"), -1);
    }
    EXPECT_EQ(ReadAll(path), "Width = 1280\n");
}

TEST_F(TextFileWriterTest, LongTextIsCutAndLogged)
{
    std::string path = m_folder + "long.txt";
    {
        TextFileWriter writer(path);
        testing::internal::CaptureStderr();
        // The return value is the cut length, 10239, not the 20000 characters asked for.
        EXPECT_EQ(writer.printf("%s", std::string(20000, 'x').c_str()), 10239);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("cut to 10239"), std::string::npos);
    }
    EXPECT_EQ(ReadAll(path), std::string(10239, 'x'));
}

TEST_F(TextFileWriterTest, AFileThatCannotBeCreatedIsLoggedNotFatal)
{
    testing::internal::CaptureStderr();
    TextFileWriter writer(m_folder + "missing/folder/file.txt");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Couldn't create file"), std::string::npos);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(writer.printf("text\n"), -1);
    EXPECT_FALSE(writer.Close());
}

TEST_F(TextFileWriterTest, AFullDiskIsReportedByClose)
{
    // Every write to /dev/full fails for lack of space; printf's result is not checked, and the
    // failure is expected from Close.
    if (!std::ifstream("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    TextFileWriter writer("/dev/full");
    ASSERT_TRUE(writer.IsOpen());
    writer.printf("%s\n", std::string(100, 'x').c_str());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writer.Close());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to write /dev/full"), std::string::npos);
}
