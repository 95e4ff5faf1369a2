/*
 * Tests of FileSystem. Each test builds stored RAR archives with StoredRarWriter inside a fresh
 * "game" working folder, has FileSystem parse them and writes loose files beside them. It then
 * checks what readers, existence checks, searches, listings and list-file archives return. The
 * fixture moves the process into that folder in SetUp and back out in TearDown, so relative
 * lookups only ever see the current test's files. Parse captures stderr around ParseArchive, so
 * the progress and error log can be compared as text.
 */
#include "filesys/file_system.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filesys/binary_reader.h"
#include "filesys/file_system_utils.h"
#include "filesys/lstring_reader.h"
#include "filesys/mem_mapped_file.h"
#include "filesys/text_reader.h"
#include "filesys/uncompressed_archive_list.h"
#include "source_paths.h"
#include "stored_rar_writer.h"
#include "temp_folder.h"

namespace
{

// The read that sets m_eof is not kept, so an empty source gives "" rather than one stray byte.
std::string ReadAll(BinaryReader* reader)
{
    std::string bytes;
    for (int c = reader->ReadU8(); !reader->m_eof; c = reader->ReadU8())
        bytes.push_back(static_cast<char>(c));
    return bytes;
}

// The whole file through a binary reader, or "(none)".
std::string Content(FileSystem& fs, const std::string& name)
{
    std::unique_ptr<BinaryReader> reader(fs.GetBinaryReader(name));
    // "(none)" marks a missing reader, so a missing file can be told apart from an empty one,
    // which gives "".
    return reader ? ReadAll(reader.get()) : "(none)";
}

// Copies any list with Size() and operator[] into a vector, so one EXPECT_EQ compares both
// contents and order.
template <class List>
std::vector<std::string> Elements(const List& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Size(); ++i)
        out.push_back(list[i]);
    return out;
}

} // namespace

// Loose files are looked up in the working folder, so each test runs inside
// its own folder ("game/" of the temporary folder, leaving room outside it).
class FileSystemTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The folder is saved before it is changed, so TearDown can put it back and later tests do
        // not start inside this test's folder.
        m_previousFolder = std::filesystem::current_path();
        // The folder has to exist first, because std::filesystem::current_path throws for a
        // missing path.
        std::filesystem::create_directories(m_folder + "game");
        std::filesystem::current_path(m_folder + "game");
    }
    void TearDown() override
    {
        // The steps run in the reverse order of SetUp: the working folder is restored before the
        // base class tears down.
        std::filesystem::current_path(m_previousFolder);
        TempFolderTest::TearDown();
    }

    // WriteFile paths are relative to m_folder, so the "game/" prefix puts the file in the working
    // folder set in SetUp.
    void WriteGameFile(const std::string& name, const std::string& bytes) { WriteFile("game/" + name, bytes); }
    void WriteArchive(const std::string& name, const StoredRarWriter& writer)
    {
        WriteGameFile(name, writer.Finish());
    }
    // Parses the archive and gives what it logged.
    std::string Parse(const std::string& name)
    {
        // Capture has to start before ParseArchive. The log is "Parsing archive <name>...\n"
        // followed by "\tDONE\n", "\tEMPTY\n" or "\tFAILED\n", as the tests below show.
        testing::internal::CaptureStderr();
        m_fs.ParseArchive(name);
        return testing::internal::GetCapturedStderr();
    }

    // gtest builds a new fixture for each test, so every test starts with an empty FileSystem.
    FileSystem m_fs;
    std::filesystem::path m_previousFolder;
};

TEST_F(FileSystemTest, ArchiveEntriesAreFoundWithoutRegardToCase)
{
    StoredRarWriter writer;
    writer.AddFile("Data\\Sprites\\A.PNG", "png bytes");
    writer.AddFile("data/language/english.txt", "Key One\nKey2 Two\n");
    writer.AddDirectory("Data\\Sprites");
    WriteArchive("main.dat", writer);
    EXPECT_EQ(Parse("main.dat"), "Parsing archive main.dat...\n\tDONE\n");

    EXPECT_EQ(Content(m_fs, "data/sprites/a.png"), "png bytes");
    EXPECT_EQ(Content(m_fs, "DATA/SPRITES/A.png"), "png bytes");
    // Only stored names have their backslashes turned into slashes, so a lookup name written with
    // backslashes finds nothing.
    EXPECT_EQ(Content(m_fs, "data\\sprites\\a.png"), "(none)");
    EXPECT_EQ(Content(m_fs, "data/sprites"), "(none)"); // a folder entry holds nothing

    std::unique_ptr<BinaryReader> binary(m_fs.GetBinaryReader("Data/Sprites/A.png"));
    ASSERT_TRUE(binary);
    // A reader keeps the name as it was asked for, not the name as it was stored.
    EXPECT_EQ(binary->m_filename, "Data/Sprites/A.png");

    std::unique_ptr<TextReader> text(m_fs.GetTextReader("DATA/language/English.txt"));
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->ReadLine());
    EXPECT_EQ(text->GetNextToken(), "Key");
    EXPECT_EQ(text->GetFilename(), "DATA/language/English.txt");

    std::unique_ptr<LStringReader> lstring(m_fs.GetLStringReader("data/language/english.txt"));
    ASSERT_TRUE(lstring);
    ASSERT_TRUE(lstring->ReadLine());
    EXPECT_EQ(lstring->GetNextTokenAsASCII(), "Key");

    EXPECT_TRUE(m_fs.FileExists("data/LANGUAGE/english.txt"));
    EXPECT_FALSE(m_fs.FileExists("data/language/french.txt"));
    MemMappedFile* entry = m_fs.GetMemMappedfile("data/sprites/A.PNG");
    ASSERT_TRUE(entry);
    // The table entry keeps the stored name in lower case with forward slashes:
    // "Data\\Sprites\\A.PNG" became "data/sprites/a.png".
    EXPECT_EQ(entry->m_filename, "data/sprites/a.png");
}

TEST_F(FileSystemTest, CompressedArchiveEntriesAreReadable)
{
    // A real compressed archive from the test data folder, copied under the name the game parses.
    std::filesystem::copy_file(std::string(HALVORN_TEST_DATA_DIR) + "/compressed-normal.rar", "main.dat");
    EXPECT_EQ(Parse("main.dat"), "Parsing archive main.dat...\n\tDONE\n");
    EXPECT_EQ(Content(m_fs, "testdir/test.txt"), "test text document\r\n");
    EXPECT_EQ(Content(m_fs, "TestDir/LibarchiveAddingTest.html").size(), 20111u);
    EXPECT_FALSE(m_fs.FileExists("testlink"));
}

TEST_F(FileSystemTest, LooseFilesWinOverArchiveEntries)
{
    StoredRarWriter writer;
    writer.AddFile("data/x.txt", "from the archive");
    writer.AddFile("data/readme.txt", "archived readme");
    writer.AddFile("data/empty.txt", "");
    WriteArchive("main.dat", writer);
    Parse("main.dat");
    // The loose files are written after parsing, so the disk is consulted at lookup time, not at
    // parse time.
    WriteGameFile("data/x.txt", "loose x");
    // The disk name differs in case from the lookup name in the next checks, and the loose file is
    // still found.
    WriteGameFile("data/Readme.TXT", "loose readme");
    WriteGameFile("data/empty.txt", "loose, not empty");

    EXPECT_EQ(Content(m_fs, "data/x.txt"), "loose x");
    EXPECT_EQ(Content(m_fs, "data/readme.txt"), "loose readme");
    EXPECT_EQ(Content(m_fs, "data/empty.txt"), "loose, not empty");
    std::unique_ptr<TextReader> text(m_fs.GetTextReader("data/x.txt"));
    ASSERT_TRUE(text && text->ReadLine());
    EXPECT_EQ(text->GetRestOfLine(), "loose x");
    std::unique_ptr<LStringReader> lstring(m_fs.GetLStringReader("data/x.txt"));
    ASSERT_TRUE(lstring && lstring->ReadLine());
    EXPECT_EQ(lstring->GetNextTokenAsASCII(), "loose");
}

TEST_F(FileSystemTest, LaterEntriesReplaceEarlierOnes)
{
    StoredRarWriter main;
    main.AddFile("data/x.txt", "main x");
    main.AddFile("data/dup.txt", "first copy");
    main.AddFile("DATA/DUP.TXT", "second copy");
    main.AddFile("data/only-main.txt", "main only");
    WriteArchive("main.dat", main);
    StoredRarWriter sounds;
    sounds.AddFile("Data\\X.txt", "sounds x");
    sounds.AddFile("data/empty.txt", "");
    WriteArchive("sounds.dat", sounds);

    // Parse order matters: sounds.dat is parsed second, so its "Data\\X.txt" replaces main.dat's
    // entry.
    Parse("main.dat");
    Parse("sounds.dat");
    EXPECT_EQ(Content(m_fs, "data/x.txt"), "sounds x");
    // Within one archive the later duplicate wins, even when it differs only in case.
    EXPECT_EQ(Content(m_fs, "data/dup.txt"), "second copy");
    EXPECT_EQ(Content(m_fs, "data/only-main.txt"), "main only");
    // A zero-length entry is not found at all, neither as a reader nor by FileExists.
    EXPECT_EQ(Content(m_fs, "data/empty.txt"), "(none)");
    EXPECT_FALSE(m_fs.FileExists("data/empty.txt"));
}

TEST_F(FileSystemTest, MissingOrBrokenArchivesLeaveTheRestWorking)
{
    StoredRarWriter main;
    main.AddFile("data/x.txt", "main x");
    WriteArchive("main.dat", main);
    EXPECT_EQ(Parse("main.dat"), "Parsing archive main.dat...\n\tDONE\n");

    // A missing archive is logged as EMPTY and does not stop the parsing of later archives.
    std::string missing = Parse("sounds.dat");
    EXPECT_NE(missing.find("Parsing archive sounds.dat...\n"), std::string::npos);
    EXPECT_NE(missing.find("\tEMPTY\n"), std::string::npos);

    WriteGameFile("garbage.dat", "this is no archive at all");
    EXPECT_NE(Parse("garbage.dat").find("\tEMPTY\n"), std::string::npos);

    StoredRarWriter cut;
    cut.AddFile("data/x.txt", "cut x");
    cut.AddFile("data/y.txt", std::string(100, 'y'));
    std::string cutBytes = cut.Finish();
    // Dropping 50 bytes removes the 7-byte end block and 43 of y.txt's 100 data bytes, so the
    // archive ends inside an entry's data.
    WriteGameFile("cut.dat", cutBytes.substr(0, cutBytes.size() - 50));
    EXPECT_NE(Parse("cut.dat").find("\tFAILED\n"), std::string::npos);

    StoredRarWriter damaged;
    // The third argument writes a data CRC that does not match, which stands for a damaged entry.
    damaged.AddFile("data/bad.txt", "bad", true);
    damaged.AddFile("data/good.txt", "good");
    WriteArchive("damaged.dat", damaged);
    std::string log = Parse("damaged.dat");
    EXPECT_NE(log.find("'data/bad.txt' left out (CRC check failed)"), std::string::npos) << log;
    // A damaged entry is left out with its own message, parsing still ends with DONE, and a
    // warning then counts the entries that were dropped.
    EXPECT_NE(log.find("\tDONE\n\tFileSystem WARNING : 1 damaged entries of damaged.dat left out\n"),
              std::string::npos)
        << log;

    // Still "main x": the cut archive reported FAILED, and even its complete first entry did not
    // replace main.dat's.
    EXPECT_EQ(Content(m_fs, "data/x.txt"), "main x");
    EXPECT_EQ(Content(m_fs, "data/y.txt"), "(none)");
    EXPECT_EQ(Content(m_fs, "data/bad.txt"), "(none)");
    EXPECT_EQ(Content(m_fs, "data/good.txt"), "good");
}

TEST_F(FileSystemTest, SearchPathAndSearch)
{
    StoredRarWriter writer;
    writer.AddFile("data/x.txt", "archive x");
    WriteArchive("main.dat", writer);
    Parse("main.dat");
    WriteGameFile("mods/data/x.txt", "mod x");
    WriteGameFile("loose.txt", "loose");

    std::string found;
    // Search finds an archive entry and returns its name unchanged.
    EXPECT_TRUE(m_fs.Search("data/x.txt", found));
    EXPECT_EQ(found, "data/x.txt");
    // With no search path added, Search does not report a plain loose file, even though FileExists
    // does.
    EXPECT_FALSE(m_fs.Search("loose.txt", found));
    EXPECT_TRUE(m_fs.FileExists("loose.txt"));

    // "nowhere/" has no such file, so the search moves on to "mods/", which was added after it.
    m_fs.AddSearchPath("nowhere/");
    m_fs.AddSearchPath("mods/");
    EXPECT_TRUE(m_fs.Search("data/x.txt", found));
    EXPECT_EQ(found, "mods/data/x.txt");
    EXPECT_EQ(Content(m_fs, "data/x.txt"), "mod x");

    m_fs.ClearSearchPath();
    // Clearing the search paths makes the archive entry answer again.
    EXPECT_EQ(Content(m_fs, "data/x.txt"), "archive x");
}

TEST_F(FileSystemTest, NamesCannotReachOutsideTheGameFolders)
{
    StoredRarWriter writer;
    writer.AddFile("data/x.txt", "archive x");
    WriteArchive("main.dat", writer);
    Parse("main.dat");
    WriteFile("outside.txt", "secret");
    WriteGameFile("data/inside.txt", "inside");

    for (const std::string& name :
         std::vector<std::string>{"../outside.txt", "data/../../outside.txt", "./../outside.txt", m_folder + "outside.txt"})
    {
        // Adds the failing name to any assertion message from this pass of the loop.
        SCOPED_TRACE(name);
        // All three calls are captured together, so the message has to appear at least once among
        // them.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Content(m_fs, name), "(none)");
        EXPECT_FALSE(m_fs.FileExists(name));
        std::unique_ptr<TextReader> text(m_fs.GetTextReader(name));
        EXPECT_FALSE(text);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("lies outside the game's folders"), std::string::npos);
    }
    // Dots that are not a step up, and names that are inside, still work.
    EXPECT_EQ(Content(m_fs, "./data/inside.txt"), "inside");
    EXPECT_EQ(Content(m_fs, "data/x.txt"), "archive x");

    // Nor can a listing show what lies outside.
    for (const std::string& dir : std::vector<std::string>{"../", "data/../../", m_folder})
    {
        SCOPED_TRACE(dir);
        testing::internal::CaptureStderr();
        // Both listing forms are tried, and each has to come back empty while logging the refusal.
        std::unique_ptr<LList<std::string>> listed(m_fs.ListArchive(dir, "*.txt", false));
        FastList<std::string> fast;
        m_fs.ListArchiveFast(dir, "*.txt", fast, false, false);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("lies outside the game's folders"), std::string::npos);
        EXPECT_EQ(listed->Size(), 0);
        EXPECT_EQ(fast.Size(), 0);
    }
    std::unique_ptr<LList<std::string>> inside(m_fs.ListArchive("data/", "*.txt", false));
    // Disk files and archive entries of an inside folder are joined into one listing of bare
    // names.
    EXPECT_EQ(Elements(*inside), (std::vector<std::string>{"inside.txt", "x.txt"}));

    // The game names saves by their full path in the save folder. (Another
    // test of this process may have fixed that folder already.)
    const char* home = getenv("HOME");
    // HOME is saved as a copy, because the pointer from getenv may not stay valid after setenv.
    std::string previousHome = home ? home : "";
    // Points HOME at the temporary folder while the save folder is looked up.
    setenv("HOME", m_folder.c_str(), 1);
    testing::internal::CaptureStderr();
    std::string saveFolder = GetAppSaveFolder();
    // The captured output is discarded; it only keeps the lookup's messages out of the test log.
    testing::internal::GetCapturedStderr();
    // HOME is put back, or unset if it was unset before, so later tests see the same environment.
    if (home)
        setenv("HOME", previousHome.c_str(), 1);
    else
        unsetenv("HOME");
    // The folder may have been fixed earlier in the process, so the test relies only on it being
    // non-empty.
    ASSERT_FALSE(saveFolder.empty());
    testing::internal::CaptureStderr();
    EXPECT_EQ(Content(m_fs, saveFolder + "saves/missing.prison"), "(none)");
    EXPECT_EQ(Content(m_fs, saveFolder + "../outside.txt"), "(none)");
    std::string log = testing::internal::GetCapturedStderr();
    // A missing file inside the save folder is simply not found; only a name that steps up out of
    // that folder is refused.
    EXPECT_EQ(log.find("missing.prison' lies outside"), std::string::npos) << log;
    EXPECT_NE(log.find("outside.txt' lies outside"), std::string::npos) << log;
}

TEST_F(FileSystemTest, ListingsJoinDiskFilesAndArchiveEntries)
{
    StoredRarWriter writer;
    writer.AddFile("data/campaign/c.png", "c");
    writer.AddFile("data/campaign/A.png", "a");
    writer.AddFile("data/campaign/b.png", "archived b");
    writer.AddFile("data/campaign/notes.txt", "notes");
    writer.AddFile("data/campaign/deeper/d.png", "d");
    writer.AddFile("data/campaign/.png", "no name");
    writer.AddFile("data/other.png", "other");
    WriteArchive("main.dat", writer);
    Parse("main.dat");
    WriteGameFile("data/campaign/B.png", "disk b");

    std::unique_ptr<LList<std::string>> bare(m_fs.ListArchive("data/campaign/", "*.png", false));
    // The filter ".png" drops notes.txt, deeper/d.png and other.png. The stored names are lower
    // case ("A.png" lists as "a.png"). The disk file "B.png" stands in for the archived "b.png",
    // so only one b is listed.
    EXPECT_EQ(Elements(*bare), (std::vector<std::string>{".png", "a.png", "B.png", "c.png"}));

    std::unique_ptr<LList<std::string>> upper(m_fs.ListArchive("data/campaign/", "*.PNG", false));
    // Disk names match the pattern regardless of case, but the lower-cased archive names do not
    // match "*.PNG", so only the disk file is listed.
    EXPECT_EQ(Elements(*upper), std::vector<std::string>{"B.png"});

    // No such folder on disk: only the archive answers, whatever the case.
    std::unique_ptr<LList<std::string>> all(m_fs.ListArchive("Data/Campaign/", "", true));
    // An empty filter matches every entry directly in the folder, and full paths come back in
    // their stored lower-case form.
    EXPECT_EQ(Elements(*all), (std::vector<std::string>{"data/campaign/.png", "data/campaign/a.png",
                                                        "data/campaign/b.png", "data/campaign/c.png",
                                                        "data/campaign/notes.txt"}));

    // Removing extensions reaches what the list held before, and drops names
    // left empty.
    FastList<std::string> fast;
    // These two entries are already there before the call, to show how names already in the list
    // are treated.
    fast.PutData("0.me");
    fast.PutData(".hidden");
    m_fs.ListArchiveFast("data/campaign/", "*.png", fast, false, true);
    // With extensions removed, "0.me" becomes "0". ".hidden" and the archived ".png" both become
    // empty and are dropped, while earlier items stay in front.
    EXPECT_EQ(Elements(fast), (std::vector<std::string>{"0", "a", "B", "c"}));

    FastList<std::string> full;
    m_fs.ListArchiveFast("data/", "*", full, true, false);
    // Only entries directly in "data/" are listed: neither the campaign folder on disk nor the
    // entries below it appear.
    EXPECT_EQ(Elements(full), std::vector<std::string>{"data/other.png"});
}

TEST_F(FileSystemTest, ListFileArchiveGathersNamedFiles)
{
    StoredRarWriter writer;
    writer.AddFile("data/x.txt", "archive x");
    WriteArchive("main.dat", writer);
    Parse("main.dat");
    WriteGameFile("a.txt", "disk a");
    WriteGameFile("pack.txt", "a.txt  \r\nmissing.txt\ndata/x.txt\n");

    // g_fileSystem points at the fixture only while Uncompress runs and is reset right after, so
    // no global is left pointing at it.
    g_fileSystem = &m_fs;
    ArchiveUncompressorList uncompressor;
    // A list file that does not exist gives no archive.
    EXPECT_EQ(uncompressor.Uncompress("no-such-list.txt"), nullptr);
    // The list gives one name per line. "a.txt  \r\n" loses its trailing spaces and carriage
    // return, the missing file is skipped, and an archive entry can be named as well.
    UncompressedArchive* archive = uncompressor.Uncompress("pack.txt");
    g_fileSystem = nullptr;

    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->Valid());
    ASSERT_EQ(archive->m_files.Size(), 2);
    EXPECT_EQ(archive->m_files[0]->m_filename, "a.txt");
    EXPECT_EQ(archive->m_files[1]->m_filename, "data/x.txt");
    m_fs.AddUncompressedArchive(archive);
    // The gathered archive holds the bytes itself, so "disk a" is still read after the file is
    // deleted.
    DeleteThisFile("a.txt");
    EXPECT_EQ(Content(m_fs, "a.txt"), "disk a");
    EXPECT_EQ(Content(m_fs, "data/x.txt"), "archive x");
}

// The table cannot grow past 32768 names; an archive with more must not
// bring the game down.
TEST_F(FileSystemTest, ArchiveWithMoreFilesThanTheTableHoldsIsCutShort)
{
    // The loop adds 32769 files, "f/0" to "f/32768". Only the last one exceeds the limit, so it is
    // refused with an error and the first 32768 are kept.
    constexpr int kTableLimit = 32768;
    StoredRarWriter writer;
    for (int i = 0; i <= kTableLimit; ++i)
        writer.AddFile("f/" + std::to_string(i), "x");
    WriteArchive("main.dat", writer);
    std::string log = Parse("main.dat");
    EXPECT_NE(log.find("FileSystem ERROR : too many archive files, 'f/32768' left out"), std::string::npos);
    EXPECT_TRUE(m_fs.FileExists("f/32767"));
    EXPECT_FALSE(m_fs.FileExists("f/32768"));
}
