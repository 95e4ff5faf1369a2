/*
 * Tests the start-up choices: which window sizes OpenWindow tries through a fake window manager,
 * which command-line flags ask for version or safe mode, and which OpenGL version strings are good
 * enough. The window tests write g_preferences, and the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gucci/fake_window_manager.h"
#include "preferences.h"
#include "startup.h"

namespace
{

class StartupWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The suggested size is what gets tried when no whole size is saved.
        m_manager.m_suggestedWidth = 1920;
        m_manager.m_suggestedHeight = 1080;
    }
    // The window tests overwrite the global preferences, so defaults are restored for later tests.
    void TearDown() override { g_preferences.SetDefaults(); }

    FakeWindowManager m_manager{0, 0};
};

TEST_F(StartupWindowTest, TheWindowFallsBackToSmallerWindowedSizes)
{
    struct Case
    {
        const char* what;
        int savedW, savedH;
        bool windowed;
        bool safeMode;
        std::vector<std::pair<int, int>> refused;
        std::vector<std::string> tried;
    };
    // The order tried is the saved size (or the suggested size in full screen), then 1280x720
    // windowed, then 1024x768 windowed. Safe mode skips the first step.
    const Case cases[] = {
        {"saved size", 1600, 900, true, false, {}, {"1600x900 windowed"}},
        {"saved full screen", 1600, 900, false, false, {}, {"1600x900 full"}},
        {"nothing saved: suggested, full screen", 0, 0, true, false, {}, {"1920x1080 full"}},
        {"half saved counts as nothing", 1600, 0, true, false, {}, {"1920x1080 full"}},
        {"saved size refused", 1600, 900, true, false, {{1600, 900}}, {"1600x900 windowed", "1280x720 windowed"}},
        {"both refused",
         1600,
         900,
         false,
         false,
         {{1600, 900}, {1280, 720}},
         {"1600x900 full", "1280x720 windowed", "1024x768 windowed"}},
        {"safe mode skips the saved size", 1600, 900, false, true, {}, {"1280x720 windowed"}},
        {"safe mode falls back too", 1600, 900, false, true, {{1280, 720}}, {"1280x720 windowed", "1024x768 windowed"}},
    };
    for (const Case& c : cases)
    {
        // The attempts are cleared for each case so only this case's tries are compared.
        m_manager.m_opened.clear();
        m_manager.m_refused = c.refused;
        g_preferences.m_screenW = c.savedW;
        g_preferences.m_screenH = c.savedH;
        g_preferences.m_screenWindowed = c.windowed;
        g_preferences.m_safeMode = c.safeMode;
        OpenWindow(m_manager);
        EXPECT_EQ(m_manager.m_opened, c.tried) << c.what;
    }
}

TEST_F(StartupWindowTest, NoSizeAtAllIsFatal)
{
    // Refusing the suggested size and both fallbacks leaves nothing to open, and the process dies
    // with this message.
    m_manager.m_refused = {{1920, 1080}, {1280, 720}, {1024, 768}};
    EXPECT_DEATH(OpenWindow(m_manager), "Failed to set a reasonable screen resolution");
}

TEST(StartupCommandLineTest, VersionAndSafeModeFlags)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool version;
        bool safeMode;
    };
    // Version takes -v or -version exactly. Safe mode takes -safemode in any case, at any position
    // after the name, but never without the dash or with extra letters. A -v after -safemode
    // reports no version.
    const Case cases[] = {
        {{}, false, false},
        {{"-v"}, true, false},
        {{"-version"}, true, false},
        {{"-safemode", "-v"}, false, true},
        {{"-SafeMode"}, false, true},
        {{"x", "-SAFEMODE"}, false, true},
        {{"-safemodes"}, false, false},
        {{"safemode"}, false, false},
    };
    for (const Case& c : cases)
    {
        // The strings live in storage and argv points into them, so storage must outlive every use
        // of argv below.
        std::vector<std::string> storage = {"halvorn"};
        storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : storage)
            argv.push_back(argument.data());
        int argc = static_cast<int>(argv.size());
        std::string what = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(WantsVersion(argc, argv.data()), c.version) << what;
        EXPECT_EQ(WantsSafeMode(argc, argv.data()), c.safeMode) << what;
    }
    // The program's own name never counts.
    char name[] = "-safemode";
    char* only[] = {name};
    EXPECT_FALSE(WantsSafeMode(1, only));
    EXPECT_FALSE(WantsVersion(1, only));
}

TEST(StartupCommandLineTest, OldOpenGLAsksForSafeMode)
{
    struct Case
    {
        const char* version;
        const char* shading;
        bool supported;
    };
    // Version 2.0 or later together with shading 1.10 or later passes. Missing or empty strings,
    // older versions and an OpenGL ES string fail.
    const Case cases[] = {
        {"4.5 (Compatibility Profile) Mesa 22.3.6", "4.50", true},
        {"2.0", "1.10", true},
        {"2.1 Mesa 7.0", "1.20", true},
        {"1.4 Mesa", "1.10", false},
        {"1.5.0 NVIDIA", "1.00", false},
        {"2.0", "0.9", false},
        {nullptr, "1.10", false},
        {"2.1", nullptr, false},
        {"", "", false},
        {"OpenGL ES 3.2", "1.10", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOpenGLVersionSupported(c.version, c.shading), c.supported)
            << (c.version ? c.version : "(none)") << " / " << (c.shading ? c.shading : "(none)");
}

}  // namespace
