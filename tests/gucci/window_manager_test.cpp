/*
 * Tests the window manager's logic without a display. It covers choosing the closest video mode,
 * reading a suggested size from the environment, and the list of opened resolutions. It also
 * covers the secondary message handler, the safe and default suggestions, the fallback order of
 * OpenGameWindow, and ChangeToProgramDir. FakeWindowManager records each size it is asked to open
 * in m_opened and fails the sizes listed in m_refused. Each case sets the refusals and compares
 * the attempts made, in order.
 */
#include "gucci/window_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gucci/fake_window_manager.h"

namespace
{
// The modes are heap-allocated; the caller frees them with EmptyAndDelete.
LList<WindowResolution*> MakeModes(const std::vector<std::pair<int, int>>& sizes)
{
    LList<WindowResolution*> modes;
    for (const auto& [w, h] : sizes)
        modes.PutDataAtEnd(new WindowResolution(w, h));
    return modes;
}

// Sets or clears an environment variable for one test.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Unsets on the way out instead of restoring an earlier value, so the variable is left unset
    // after each case.
    ~ScopedEnv() { unsetenv(m_name); }

private:
    const char* m_name;
};
} // namespace

TEST(WindowModeTest, ClosestModeWins)
{
    struct Case
    {
        int width, height, expected;
    };
    LList<WindowResolution*> modes = MakeModes({{1280, 720}, {1360, 768}, {800, 600}, {1024, 768}, {1360, 768}});
    // 1366x768 is 6 pixels wider than 1360x768, at index 1. 1x1 gets the smallest mode, 800x600.
    // 5000x5000 gets the largest, and of the two 1360x768 entries, at 1 and 4, the first.
    const Case cases[] = {
        {1366, 768, 1},  // the nearest, not the exact size asked for
        {1280, 720, 0},
        {1, 1, 2},
        {912, 684, 2},  // 800x600 and 1024x768 are equally near: the first listed wins
        {5000, 5000, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseClosestMode(modes, c.width, c.height), c.expected) << c.width << "x" << c.height;
    modes.EmptyAndDelete();

    LList<WindowResolution*> none;
    // An empty list has no index to give, so the result is -1.
    EXPECT_EQ(ChooseClosestMode(none, 800, 600), -1);
}

TEST(WindowModeTest, SuggestedSizeComesFromTheEnvironmentOnlyWhenBothAreSet)
{
    struct Case
    {
        const char* width;
        const char* height;
        int expectedW, expectedH;
    };
    // The suggestion is used only when both values are set and are whole positive numbers with
    // nothing after them. Zero, a negative, a word or a trailing unit leaves the desktop's
    // 1920x1080.
    const Case cases[] = {
        {"800", "600", 800, 600},  {nullptr, "600", 1920, 1080}, {"800", nullptr, 1920, 1080},
        {"0", "600", 1920, 1080}, {"800", "0", 1920, 1080},      {"wide", "600", 1920, 1080},
        {"-800", "600", 1920, 1080}, {"800px", "600", 1920, 1080},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.width ? c.width : "unset") + " by " + (c.height ? c.height : "unset"));
        ScopedEnv w("TALLOWBY_SUGGESTED_WIDTH", c.width);
        ScopedEnv h("TALLOWBY_SUGGESTED_HEIGHT", c.height);
        int width = 0, height = 0;
        ChooseSuggestedSize(1920, 1080, &width, &height);
        EXPECT_EQ(width, c.expectedW);
        EXPECT_EQ(height, c.expectedH);
    }
}

TEST(WindowManagerTest, ResolutionsAndTheMessageHandler)
{
    FakeWindowManager window(0, 0);
    window.CreateWin(800, 600, true, 32, 60, 24, "Halvorn");
    window.CreateWin(800, 600, true, 32, 60, 24, "Halvorn");
    window.CreateWin(1024, 768, true, 32, 60, 24, "Halvorn");
    // Opening 800x600 twice lists it once, and ids follow the order in which sizes were first
    // opened.
    ASSERT_EQ(window.m_resolutions.Size(), 2) << "a size opened again is not listed twice";
    EXPECT_EQ(window.GetResolutionId(1024, 768), 1);
    EXPECT_EQ(window.GetResolutionId(1024, 600), -1);
    EXPECT_EQ(window.GetResolution(0)->m_width, 800);
    EXPECT_EQ(window.GetResolution(-1), nullptr);
    EXPECT_EQ(window.GetResolution(2), nullptr);

    auto first = [](unsigned int, unsigned int, long, void*) -> long { return 1; };
    auto second = [](unsigned int, unsigned int, long, void*) -> long { return 2; };
    window.RegisterMessageHandler(first);
    window.RegisterMessageHandler(second);
    // A second registration does not replace the first: the handler kept is the one returning 1.
    EXPECT_EQ(window.GetSecondaryMessageHandler()(0, 0, 0, nullptr), 1);

    int w = 0, h = 0, rate = 0, depth = 0;
    window.m_suggestedWidth = 1920;
    window.m_suggestedHeight = 1200;
    window.m_desktopRefreshRate = 60;
    window.m_desktopColourDepth = 24;
    window.SuggestSafeRes(&w, &h, &rate, &depth);
    // The safe size is 1024x768 even with a 1920x1200 suggestion, and it takes the desktop's
    // refresh rate and colour depth.
    EXPECT_EQ(std::vector<int>({w, h, rate, depth}), std::vector<int>({1024, 768, 60, 24}));
    // Null outputs are accepted; the default width is the suggested one.
    window.SuggestDefaultRes(&w, nullptr, nullptr, nullptr);
    EXPECT_EQ(w, 1920);
}

TEST(WindowManagerTest, GameWindowFallsBackThroughTheSafeSizes)
{
    struct Case
    {
        const char* name;
        int prefW, prefH;
        bool safeMode;
        std::vector<std::pair<int, int>> refused;
        std::vector<std::string> opened;
    };
    // A saved size opens windowed. A zero width opens the suggested size full-screen. A refusal
    // falls back to 1280x720, then 1024x768, and safe mode skips the saved size altogether.
    const Case cases[] = {
        {"saved size", 1600, 900, false, {}, {"1600x900 windowed"}},
        {"no saved size", 0, 900, false, {}, {"1920x1200 full"}},
        {"saved size refused", 1600, 900, false, {{1600, 900}}, {"1600x900 windowed", "1280x720 windowed"}},
        {"safe mode", 1600, 900, true, {}, {"1280x720 windowed"}},
        {"safe mode, 1280x720 refused", 1600, 900, true, {{1280, 720}}, {"1280x720 windowed", "1024x768 windowed"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeWindowManager window(0, 0);
        window.m_suggestedWidth = 1920;
        window.m_suggestedHeight = 1200;
        window.m_refused = c.refused;
        testing::internal::CaptureStderr();
        window.OpenGameWindow(c.prefW, c.prefH, true, c.safeMode, "Halvorn");
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(window.m_opened, c.opened);
        // The suggested size is logged only when the saved width or height is zero.
        EXPECT_EQ(log.find("Suggested resolution : 1920 x 1200\n") != std::string::npos, c.prefW == 0 || c.prefH == 0);
    }
}

TEST(WindowManagerDeathTest, NoWindowAtAllIsFatal)
{
    FakeWindowManager window(0, 0);
    // The saved size and both fallback sizes are refused, leaving nothing to open.
    window.m_refused = {{800, 600}, {1280, 720}, {1024, 768}};
    EXPECT_DEATH(window.OpenGameWindow(800, 600, true, false, "Halvorn"),
                 "Failed to set a reasonable screen resolution");
}

TEST(ChangeToProgramDirTest, MovesToTheProgramsFolderAndRemembersTheStart)
{
    std::filesystem::path start = std::filesystem::current_path();
    char pattern[] = "/tmp/halvorn_gucci_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // current_path gives a path with links resolved, so the expected folder is resolved the same
    // way.
    std::filesystem::path folder = std::filesystem::canonical(pattern);

    // The folder of the program path becomes the working folder, and the folder the process
    // started in is kept in g_origWorkingDir.
    ChangeToProgramDir((folder.string() + "/halvorn").c_str());
    EXPECT_EQ(std::filesystem::current_path(), folder);
    ASSERT_NE(g_origWorkingDir, nullptr);
    EXPECT_EQ(std::filesystem::path(g_origWorkingDir), start);

    // A bare program name is already in its folder.
    ChangeToProgramDir("halvorn");
    EXPECT_EQ(std::filesystem::current_path(), folder);

    // A program at the root moves the working folder to /.
    ChangeToProgramDir("/halvorn");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path("/"));

    // The start folder is restored before the temporary folder is removed.
    std::filesystem::current_path(start);
    std::filesystem::remove_all(folder);
}

TEST(ChangeToProgramDirDeathTest, AMissingFolderIsFatal)
{
    // The message names the folder without the program name.
    EXPECT_DEATH(ChangeToProgramDir("/no/such/folder/halvorn"), "Failed to change directory to /no/such/folder");
}
