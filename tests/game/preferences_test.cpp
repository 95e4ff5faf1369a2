/*
 * Tests the preferences store against the real preferences file in the app's save folder, with
 * that file and its ".tmp" sibling removed before each test. The helpers write and read the file
 * in binary, so saved text is compared byte for byte with no newline translation. Saving writes
 * through the ".tmp" file, which must be gone afterwards whether the save succeeds or fails.
 * Loading changes only the fields the file names, replaces out-of-range values with defaults while
 * printing a warning to stderr, and leaves every setting as it was when the file is missing.
 */
#include "preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "filesys/file_system_utils.h"

namespace {

// The exact text a freshly built Preferences saves: a leading blank line, then each key, a padded
// gap, its value and two trailing spaces, with empty strings written as "(empty)". Because the
// comparison is exact, any change to key order, padding or a default must be made here as well.
const char* const kDefaultFile =
    "\n"
    "ScreenW              0  \n"
    "ScreenH              0  \n"
    "ScreenWindowed       false  \n"
    "ScreenMultiSampled   false  \n"
    "ScreenSuperSampled   false  \n"
    "SoundMixFrequency    22050  \n"
    "SoundVolume          255  \n"
    "SoundSwapStereo      false  \n"
    "SoundEnableDsp       true  \n"
    "RenderRooms          true  \n"
    "RecentMap            (empty)  \n"
    "FirstTime            true  \n"
    "AutoSaveTimer        10  \n"
    "HardwareCompat       0  \n"
    "LastKnownVersion     none  \n"
    "TimeLapseCamera      0  \n"
    "TimeLapseInterval    1  \n"
    "TimeLapseFPSNumerator 24  \n"
    "TimeLapseFPSDenominator 1  \n"
    "TimeLapseQuality     63  \n"
    "MotdHost             (empty)  \n";

class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = Preferences::GetPath();
        // Checking the path first keeps the removals below confined to the save folder's own
        // preferences file; remove_all also clears a directory that the failed-save test may leave
        // at either path.
        ASSERT_EQ(m_path, GetAppSaveFolder() + "preferences.txt");
        std::filesystem::remove_all(m_path);
        std::filesystem::remove_all(m_path + ".tmp");
    }

    void WriteFile(const std::string& text)
    {
        // Opening truncates any earlier contents, so each case in a loop starts from only its own
        // text.
        std::ofstream file(m_path, std::ios::binary);
        file << text;
    }

    std::string ReadFile() const
    {
        std::ifstream file(m_path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string m_path;
};

TEST_F(PreferencesTest, FreshPreferencesSaveTheDefaultFile)
{
    Preferences preferences;
    EXPECT_FALSE(preferences.m_dirty);
    EXPECT_EQ(preferences.m_renderScale, 1.0f);
    EXPECT_FALSE(preferences.m_safeMode);
    EXPECT_TRUE(preferences.Save());
    EXPECT_EQ(ReadFile(), kDefaultFile);
    EXPECT_FALSE(std::filesystem::exists(m_path + ".tmp"));
}

TEST_F(PreferencesTest, MissingFileKeepsTheSettings)
{
    Preferences preferences;
    preferences.m_soundVolume = 12;
    // Load reports the missing file on stderr and names the full path, so the output is captured
    // to check that message.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(preferences.Load());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(preferences.m_soundVolume, 12);
    EXPECT_NE(log.find("Failed to find " + m_path + "\n"), std::string::npos) << log;
}

TEST_F(PreferencesTest, LoadTakesOnlyWhatTheFileGives)
{
    struct Case
    {
        const char* file;
        void (*check)(const Preferences&);
    };
    // Before each Load the fields m_recentMap and m_screenWindowed are set away from their
    // defaults, so a check can show that a key missing from the file keeps its earlier value. For
    // example, "SoundVolume 100" leaves m_recentMap at "old.prison". "AutoSaveTimer 7.9" shows
    // that a fractional number is cut down to 7.
    const Case cases[] = {
        {"SoundVolume 100\n",
         [](const Preferences& p) {
             EXPECT_EQ(p.m_soundVolume, 100);
             EXPECT_EQ(p.m_autoSaveTimer, 10);
             EXPECT_EQ(p.m_recentMap, "old.prison");
             EXPECT_TRUE(p.m_screenWindowed);
             EXPECT_EQ(p.GetLastKnownVersion(), "none");
         }},
        // Only the exact lower-case "true" is true.
        {"ScreenWindowed TRUE\n", [](const Preferences& p) { EXPECT_FALSE(p.m_screenWindowed); }},
        {"AutoSaveTimer 7.9\n", [](const Preferences& p) { EXPECT_EQ(p.m_autoSaveTimer, 7); }},
        {"LastKnownVersion alpha-13\n", [](const Preferences& p) { EXPECT_EQ(p.GetLastKnownVersion(), "alpha-13"); }},
        // Text that looks like a number, or nothing, is still the text saved.
        {"LastKnownVersion 13\n", [](const Preferences& p) { EXPECT_EQ(p.GetLastKnownVersion(), "13"); }},
        {"RecentMap (empty)\n", [](const Preferences& p) { EXPECT_EQ(p.m_recentMap, ""); }},
        // A port's colon separates tokens unless the value is quoted.
        {"MotdHost \"motd.halvorn.example:8080\"\n",
         [](const Preferences& p) { EXPECT_EQ(p.m_motdHost, "motd.halvorn.example:8080"); }},
        {"RecentMap \"my prison.prison\"\nUnknownKey 3\n",
         [](const Preferences& p) { EXPECT_EQ(p.m_recentMap, "my prison.prison"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        WriteFile(c.file);
        Preferences preferences;
        preferences.m_recentMap = "old.prison";
        preferences.m_screenWindowed = true;
        EXPECT_TRUE(preferences.Load());
        c.check(preferences);
    }
}

TEST_F(PreferencesTest, OutOfRangeValuesFallBackToDefaults)
{
    struct Case
    {
        const char* file;
        int Preferences::*field;
        int expected;
        const char* key;
    };
    // Each field starts at 77, which is neither the file's value nor the default. Ending on the
    // default therefore shows the value was replaced, and the warning must name the key that was
    // rejected.
    const Case cases[] = {
        {"AutoSaveTimer 0\n", &Preferences::m_autoSaveTimer, 10, "AutoSaveTimer"},
        {"AutoSaveTimer -5\n", &Preferences::m_autoSaveTimer, 10, "AutoSaveTimer"},
        {"TimeLapseFPSDenominator 0\n", &Preferences::m_timeLapseFPSDenominator, 1, "TimeLapseFPSDenominator"},
        {"TimeLapseFPSNumerator -24\n", &Preferences::m_timeLapseFPSNumerator, 24, "TimeLapseFPSNumerator"},
        {"TimeLapseInterval 0\n", &Preferences::m_timeLapseInterval, 1, "TimeLapseInterval"},
        {"TimeLapseQuality 64\n", &Preferences::m_timeLapseQuality, 63, "TimeLapseQuality"},
        {"SoundVolume 256\n", &Preferences::m_soundVolume, 255, "SoundVolume"},
        {"SoundMixFrequency 0\n", &Preferences::m_soundMixFrequency, 22050, "SoundMixFrequency"},
        {"ScreenW -1\n", &Preferences::m_screenW, 0, "ScreenW"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        WriteFile(c.file);
        Preferences preferences;
        preferences.*c.field = 77;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(preferences.Load());
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(preferences.*c.field, c.expected);
        EXPECT_NE(log.find(std::string("Preferences WARNING : ") + c.key), std::string::npos) << log;
    }

    // The lowest accepted values: together with the rejected 256 and 64 above, these cases bound
    // SoundVolume to 0..255 and TimeLapseQuality to 0..63, while AutoSaveTimer must be at least 1.
    WriteFile("SoundVolume 0\nAutoSaveTimer 1\nTimeLapseQuality 0\n");
    Preferences edges;
    EXPECT_TRUE(edges.Load());
    EXPECT_EQ(edges.m_soundVolume, 0);
    EXPECT_EQ(edges.m_autoSaveTimer, 1);
    EXPECT_EQ(edges.m_timeLapseQuality, 0);
}

TEST_F(PreferencesTest, SavedSettingsLoadBack)
{
    Preferences saved;
    saved.m_screenW = 1920;
    saved.m_screenH = 1080;
    saved.m_screenWindowed = true;
    saved.m_soundEnableDsp = false;
    saved.m_recentMap = "my prison.prison";
    saved.m_firstTime = false;
    saved.SetLastKnownVersion("007");
    saved.m_timeLapseQuality = 40;
    // Not saved.
    saved.m_renderScale = 2.0f;
    saved.m_safeMode = true;
    ASSERT_TRUE(saved.Save());

    Preferences loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.m_screenW, 1920);
    EXPECT_EQ(loaded.m_screenH, 1080);
    EXPECT_TRUE(loaded.m_screenWindowed);
    EXPECT_FALSE(loaded.m_soundEnableDsp);
    EXPECT_EQ(loaded.m_recentMap, "my prison.prison");
    EXPECT_FALSE(loaded.m_firstTime);
    EXPECT_EQ(loaded.GetLastKnownVersion(), "007");
    EXPECT_EQ(loaded.m_timeLapseQuality, 40);
    // Neither field is written to the file, so both come back at the values a new Preferences
    // starts with, not the ones set before saving.
    EXPECT_EQ(loaded.m_renderScale, 1.0f);
    EXPECT_FALSE(loaded.m_safeMode);

    // SetDefaults resets the fields that were loaded to the defaults that kDefaultFile shows.
    loaded.SetDefaults();
    EXPECT_EQ(loaded.m_screenW, 0);
    EXPECT_EQ(loaded.GetLastKnownVersion(), "none");
    EXPECT_TRUE(loaded.m_firstTime);
}

TEST_F(PreferencesTest, FailedSaveIsReportedAndKeepsTheOldFile)
{
    WriteFile("SoundVolume 100\n");
    Preferences preferences;

    // The temporary file cannot be opened.
    std::filesystem::create_directory(m_path + ".tmp");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(preferences.Save());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Preferences ERROR : Failed to open"), std::string::npos) << log;
    EXPECT_EQ(log.find("Save successful!"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(), "SoundVolume 100\n");
    // The directory is removed so the second case gets past the open step and fails only when
    // replacing the file.
    std::filesystem::remove_all(m_path + ".tmp");

    // The file cannot be replaced.
    std::filesystem::remove_all(m_path);
    // A directory that is not empty stands where the file should be. The temporary file can be
    // written, but moving it over that path fails, and the expectations below require the
    // directory to survive and the ".tmp" file to be removed.
    std::filesystem::create_directories(m_path + "/inside");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(preferences.Save());
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Preferences ERROR : Failed to replace"), std::string::npos) << log;
    EXPECT_EQ(log.find("Save successful!"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::is_directory(m_path + "/inside"));
    EXPECT_FALSE(std::filesystem::exists(m_path + ".tmp"));
}

}  // namespace
