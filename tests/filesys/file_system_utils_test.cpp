/*
 * Checks the path and disk helpers: splitting paths into parts, wildcard matching,
 * case-insensitive lookup of the last component, existence and deletion, listings, file
 * comparison, the save folder and whole-file replacement. Disk checks work inside TempFolderTest's
 * m_folder, and ScopedHome sets HOME for one block and then puts it back. GetAppSaveFolder keeps
 * its first non-empty result for the rest of the run, so only one test calls it, and it calls it
 * first with HOME unset.
 */
#include "filesys/file_system_utils.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "tosser/fast_list.h"
#include "tosser/llist.h"

namespace
{

// Copies the list into a vector so it can be sorted and compared.
std::vector<std::string> ToVector(const LList<std::string>& list)
{
    std::vector<std::string> result;
    for (int i = 0; i < list.Size(); ++i)
        result.push_back(list[i]);
    return result;
}

// Sets HOME for one test and puts the old value back.
class ScopedHome
{
public:
    // Keeps the old value in a unique_ptr so that an unset HOME can be told apart from an empty
    // one; a null value unsets HOME.
    explicit ScopedHome(const char* value)
    {
        if (const char* old = getenv("HOME"))
            m_old = std::make_unique<std::string>(old);
        if (value)
            setenv("HOME", value, 1);
        else
            unsetenv("HOME");
    }
    // Puts back the old HOME, or unsets it when there was none.
    ~ScopedHome()
    {
        if (m_old)
            setenv("HOME", m_old->c_str(), 1);
        else
            unsetenv("HOME");
    }

private:
    std::unique_ptr<std::string> m_old;
};

} // namespace

TEST(PathParts, DirectoryFilenameAndExtension)
{
    struct Case
    {
        const char* path;
        const char* directory;
        const char* filename;
        const char* extension;
        const char* withoutExtension;
    };
    // Only the last component has an extension, and a name without "." has none.
    const Case cases[] = {
        {"data/readme.txt", "data/", "readme.txt", "txt", "data/readme"},
        {"readme.txt", "", "", "txt", "readme"},
        {"data.old/readme", "data.old/", "readme", "", "data.old/readme"},
        {"saves/map.v2.prison", "saves/", "map.v2.prison", "prison", "saves/map.v2"},
        {"txt", "", "", "", "txt"},
        {"data/", "data/", "", "", "data/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetDirectoryPart(c.path), c.directory);
        EXPECT_EQ(GetFilenamePart(c.path), c.filename);
        EXPECT_EQ(GetExtensionPart(c.path), c.extension);
        EXPECT_EQ(RemoveExtension(c.path), c.withoutExtension);
    }
}

TEST(PathParts, EnsureExtension)
{
    EXPECT_EQ(EnsureExtension("map", "txt"), "map.txt");
    // The extension compares without regard to case; only the last component counts, so
    // "saves.old/map" and "my.prison.bak" both get ".prison" added.
    EXPECT_EQ(EnsureExtension("map.TXT", "txt"), "map.TXT");
    EXPECT_EQ(EnsureExtension("txt", "txt"), "txt.txt");
    EXPECT_EQ(EnsureExtension("saves.old/map", "prison"), "saves.old/map.prison");
    EXPECT_EQ(EnsureExtension("my.prison.bak", "prison"), "my.prison.bak.prison");
}

TEST(PathParts, SubDirectories)
{
    struct Case
    {
        const char* path;
        bool hasFirst;
        const char* first;
        bool hasOthers;
        const char* others;
    };
    // A single leading '/' is skipped, but "//a" has an empty first part, so no first folder is
    // found while "a" still counts as the rest.
    const Case cases[] = {
        {"/a/b/c", true, "a", true, "b/c"},
        {"a/b", true, "a", true, "b"},
        {"a/", true, "a", false, ""},
        {"a", true, "a", false, ""},
        {"/", false, "", false, ""},
        {"//a", false, "", true, "a"},
        {"", false, "", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Starting from "stale" shows that each call overwrites its output even when it finds
        // nothing.
        std::string first = "stale";
        std::string others = "stale";
        EXPECT_EQ(GetFirstSubDir(c.path, first), c.hasFirst);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(GetOtherSubDirs(c.path, others), c.hasOthers);
        EXPECT_EQ(others, c.others);
    }
}

TEST(Wildcards, CaseAndEmptyRuns)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        bool wildCmp;
        bool noCase;
    };
    // The two functions take pattern and text in opposite orders: WildCmp is case-sensitive, and
    // in WildcardMatchNoCase a '*' must match at least one character, so "save*" does not match
    // "save".
    const Case cases[] = {
        {"*.png", ".png", true, false},
        {"*.png", "A.PNG", false, true},
        {"*.png", "a.png", true, true},
        {"save*", "save", true, false},
        {"save*", "save2", true, true},
        {"*", "", true, false},
        {"?", "", false, false},
        {"s?ve.*", "save.prison", true, true},
        {"*a*b", "xxaybzb", true, true},
        {"*a*b", "xxaybzc", false, false},
        {"*.*", "readme", false, false},
        {"abc", "abcd", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
        EXPECT_EQ(WildCmp(c.pattern, c.text), c.wildCmp);
        EXPECT_EQ(WildcardMatchNoCase(c.text, c.pattern), c.noCase);
    }
}

using DiskUtils = TempFolderTest;

TEST_F(DiskUtils, FindCaseInsensitiveResolvesOnlyTheLastComponent)
{
    WriteFile("Data/Readme.TXT", "x");
    // Only the file name's case is resolved: a folder in the wrong case, a missing file and a
    // folder name all come back as given.
    EXPECT_EQ(FindCaseInsensitive(m_folder + "Data/readme.txt"), m_folder + "Data/Readme.TXT");
    EXPECT_EQ(FindCaseInsensitive(m_folder + "data/readme.txt"), m_folder + "data/readme.txt");
    EXPECT_EQ(FindCaseInsensitive(m_folder + "Data/missing.txt"), m_folder + "Data/missing.txt");
    // Folders are never what a file name resolves to.
    EXPECT_EQ(FindCaseInsensitive(m_folder + "data"), m_folder + "data");
}

TEST_F(DiskUtils, FindCaseInsensitiveTakesWildcardsLiterally)
{
    WriteFile("saves/Prison.prison", "old");
    // A save named with "?" or "*" must not land on another file.
    EXPECT_EQ(FindCaseInsensitive(m_folder + "saves/Pri?on.prison"), m_folder + "saves/Pri?on.prison");
    EXPECT_EQ(FindCaseInsensitive(m_folder + "saves/*.prison"), m_folder + "saves/*.prison");
    EXPECT_FALSE(DoesFileExist(m_folder + "saves/*"));

    WriteFile("saves/P*.prison", "starred");
    // Once a file really named "P*.prison" exists, the '*' matches it literally and only the
    // letter case is resolved.
    EXPECT_EQ(FindCaseInsensitive(m_folder + "saves/p*.PRISON"), m_folder + "saves/P*.prison");
}

TEST_F(DiskUtils, FindCaseInsensitiveWithNamesDifferingOnlyInCase)
{
    WriteFile("a/Map.txt", "1");
    WriteFile("a/MAP.txt", "2");
    // An exact match wins; a name that fits two files in different case stays as given, and a
    // warning is printed.
    EXPECT_EQ(FindCaseInsensitive(m_folder + "a/MAP.txt"), m_folder + "a/MAP.txt");
    testing::internal::CaptureStderr();
    EXPECT_EQ(FindCaseInsensitive(m_folder + "a/map.txt"), m_folder + "a/map.txt");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Several files"), std::string::npos);
}

TEST_F(DiskUtils, ExistenceFoldersAndDeletion)
{
    std::string file = WriteFile("Saves/Game.prison", "data");
    // The last component is matched without regard to case and a folder counts as existing, but a
    // folder in the wrong case is not resolved.
    EXPECT_TRUE(DoesFileExist(m_folder + "Saves/game.PRISON"));
    EXPECT_TRUE(DoesFileExist(m_folder + "Saves"));
    EXPECT_FALSE(DoesFileExist(m_folder + "saves/game.prison"));
    EXPECT_TRUE(IsDirectory(m_folder + "Saves"));
    EXPECT_FALSE(IsDirectory(file));
    EXPECT_FALSE(IsDirectory(m_folder + "nothing"));

    EXPECT_TRUE(DeleteThisFile(file));
    EXPECT_FALSE(DoesFileExist(file));
    // Deleting a file that is already gone reports failure.
    EXPECT_FALSE(DeleteThisFile(file));

    EXPECT_TRUE(CreateDirectory(m_folder + "new"));
    EXPECT_TRUE(IsDirectory(m_folder + "new"));
    // An existing folder counts as success; a missing parent is not created, so that call fails.
    EXPECT_TRUE(CreateDirectory(m_folder + "new/"));
    EXPECT_FALSE(CreateDirectory(m_folder + "missing/parent"));
}

TEST_F(DiskUtils, AreFilesIdentical)
{
    std::string big(10000, 'x');
    std::string a = WriteFile("a", big);
    std::string b = WriteFile("b", big);
    std::string longer = WriteFile("c", big + "y");
    // The files differ only in their last byte, so the whole content must be compared, not just a
    // prefix.
    std::string differentLate = WriteFile("d", big.substr(0, 9999) + "z");
    EXPECT_TRUE(AreFilesIdentical(a, b));
    EXPECT_FALSE(AreFilesIdentical(a, longer));
    EXPECT_FALSE(AreFilesIdentical(longer, a));
    EXPECT_FALSE(AreFilesIdentical(a, differentLate));
    EXPECT_FALSE(AreFilesIdentical(a, m_folder + "missing"));
    EXPECT_TRUE(AreFilesIdentical(WriteFile("e", ""), WriteFile("f", "")));
}

TEST_F(DiskUtils, ListingsHoldOnlyPlainFiles)
{
    // The folders "sub.txt" and ".hidden" must never appear in file listings, even though the
    // first fits "*.txt".
    WriteFile("list/a.txt", "");
    WriteFile("list/B.TXT", "");
    WriteFile("list/c.dat", "");
    WriteFile("list/sub.txt/inner.txt", "");
    WriteFile("list/.hidden/x", "");
    std::string dir = m_folder + "list";

    std::unique_ptr<LList<std::string>> bare(ListDirectory(dir, "*.txt", false));
    std::vector<std::string> names = ToVector(*bare);
    std::sort(names.begin(), names.end());
    // The pattern ignores case, so "B.TXT" fits "*.txt"; listing order is not fixed, hence the
    // sort.
    EXPECT_EQ(names, (std::vector<std::string>{"B.TXT", "a.txt"}));

    std::unique_ptr<LList<std::string>> full(ListDirectory(dir, "", true));
    std::vector<std::string> paths = ToVector(*full);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{dir + "/B.TXT", dir + "/a.txt", dir + "/c.dat"}));

    FastList<std::string> fast;
    fast.PutData("kept");
    // The list is added to rather than cleared, so "kept" stays first; the '/' already on the
    // folder is not doubled in the paths.
    ListDirectoryFast(dir + "/", "*.TXT", fast, true);
    std::vector<std::string> fastPaths;
    for (int i = 1; i < fast.Size(); ++i)
        fastPaths.push_back(fast[i]);
    std::sort(fastPaths.begin(), fastPaths.end());
    EXPECT_EQ(fast[0], "kept");
    EXPECT_EQ(fastPaths, (std::vector<std::string>{dir + "/B.TXT", dir + "/a.txt"}));

    std::unique_ptr<LList<std::string>> subs(ListSubDirectoryNames(dir));
    // Only "sub.txt" is listed: ".hidden" is left out.
    EXPECT_EQ(ToVector(*subs), (std::vector<std::string>{"sub.txt"}));
}

TEST_F(DiskUtils, ListingsOfMissingOrEmptyFolders)
{
    // Missing or empty folders give empty lists, not null ones.
    std::unique_ptr<LList<std::string>> missing(ListDirectory(m_folder + "missing", "*", true));
    EXPECT_EQ(missing->Size(), 0);
    FastList<std::string> fast;
    ListDirectoryFast("", "*", fast, false);
    ListDirectoryFast(m_folder + "missing/", "*", fast, false);
    EXPECT_EQ(fast.Size(), 0);
    std::unique_ptr<LList<std::string>> subs(ListSubDirectoryNames(""));
    EXPECT_EQ(subs->Size(), 0);
}

TEST_F(DiskUtils, DetermineAppSavePath)
{
    {
        ScopedHome home(m_folder.c_str());
        // The result is HOME followed by "/.Test/" even though m_folder already ends with '/', and
        // the folder is created.
        EXPECT_EQ(DetermineAppSavePath("Test"), m_folder + "/.Test/");
        EXPECT_TRUE(IsDirectory(m_folder + ".Test"));
    }
    {
        ScopedHome home(nullptr);
        testing::internal::CaptureStderr();
        // Without HOME there is no path at all, and the cause is logged.
        EXPECT_EQ(DetermineAppSavePath("Test"), "");
        EXPECT_NE(testing::internal::GetCapturedStderr().find("HOME is not set"), std::string::npos);
    }
    {
        // A HOME that is a plain file leaves nowhere to create the folder.
        std::string file = WriteFile("notafolder", "");
        ScopedHome home(file.c_str());
        testing::internal::CaptureStderr();
        // A HOME that is a file still gives the path, but the failure to create the folder is
        // logged.
        EXPECT_EQ(DetermineAppSavePath("Test"), file + "/.Test/");
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Cannot create or write the save folder"),
                  std::string::npos);
    }
}

// The only test that asks for the save folder: it is kept for the whole run.
TEST_F(DiskUtils, GetAppSaveFolderWaitsForHomeThenKeepsIt)
{
    {
        ScopedHome home(nullptr);
        // An unset HOME gives "" and is not kept, so the next call tries again.
        EXPECT_EQ(GetAppSaveFolder(), "");
    }
    std::string home = m_folder + "home";
    CreateDirectory(home);
    {
        ScopedHome scoped(home.c_str());
        testing::internal::CaptureStderr();
        EXPECT_EQ(GetAppSaveFolder(), home + "/.Halvorn/");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "User save path set to '" + home + "/.Halvorn/'\n");
        EXPECT_TRUE(IsDirectory(home + "/.Halvorn"));
    }
    ScopedHome other(m_folder.c_str());
    testing::internal::CaptureStderr();
    // Once worked out, the path stays even after HOME changes, and nothing more is logged.
    EXPECT_EQ(GetAppSaveFolder(), home + "/.Halvorn/");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "worked out once, logged once";
}

namespace
{
// Reads the file's bytes unchanged; a file that cannot be opened gives an empty string.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

TEST_F(DiskUtils, ReplaceFileContentsSwapsTheWholeFileOrNothing)
{
    std::string path = WriteFile("save.txt", "old contents");
    EXPECT_TRUE(ReplaceFileContents(path, "new contents", "Test"));
    EXPECT_EQ(ReadWhole(path), "new contents");
    // The write goes through path + ".tmp", which must be gone after success.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // A folder where the temporary file must go: the old file stays whole.
    std::filesystem::create_directory(path + ".tmp");
    // With the temporary name taken by a folder the call fails and the old contents stay whole.
    EXPECT_FALSE(ReplaceFileContents(path, "lost", "Test"));
    EXPECT_EQ(ReadWhole(path), "new contents");
    std::filesystem::remove(path + ".tmp");

    // A folder in the target's place cannot be replaced, and no temporary
    // file is left behind.
    std::string folder = m_folder + "taken/";
    std::filesystem::create_directories(folder + "inside");
    // A folder as target fails, its contents survive, and no "taken.tmp" is left.
    EXPECT_FALSE(ReplaceFileContents(m_folder + "taken", "text", "Test"));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "inside"));
    EXPECT_FALSE(std::filesystem::exists(m_folder + "taken.tmp"));
}
