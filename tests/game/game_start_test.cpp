#include <gtest/gtest.h>
#include <stdlib.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app.h"
#include "campaign.h"
#include "filesys/file_system_utils.h"
#include "gucci/input.h"
#include "gucci/key_codes.h"
#include "gucci/window_manager.h"
#include "preferences.h"
#include "read_whole_file.h"
#include "source_paths.h"
#include "startup.h"
#include "world/world.h"

// The game started in-process, as main starts it. Each start runs in a child
// process of its own (one window per process); the children of a test share
// its save folder, so a later start sees what an earlier one left.
namespace
{

namespace fs = std::filesystem;

// Inside a child, at its end: leaks are looked for while the graphics driver
// is still loaded, so that the suppressions can still name its allocations;
// the process then ends without unloading it.
[[noreturn]] void EndChild()
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    fflush(stderr);
    _exit(0);
}

// Inside a child: a failed check ends it with the reason on standard error.
void Check(bool condition, const std::string& what)
{
    if (condition)
        return;
    fprintf(stderr, "CHECK FAILED: %s\n", what.c_str());
    fflush(stderr);
    _exit(1);
}

// Width, height and the listed pixels ("R G B A" each) of a picture, as an
// independent reader sees it.
std::vector<std::string> JudgePicture(const fs::path& picture, const std::string& points)
{
    std::string command = "/usr/bin/python3 " HALVORN_SOURCE_ROOT "/tests/game/judge_picture.py '" +
                          picture.string() + "' " + points;
    std::vector<std::string> lines;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (fgets(buffer, sizeof(buffer), pipe))
        {
            std::string line = buffer;
            line.erase(line.find_last_not_of("\r\n") + 1);
            lines.push_back(line);
        }
        EXPECT_EQ(pclose(pipe), 0) << command;
    }
    return lines;
}

class GameStartTest : public ::testing::Test
{
protected:
    // A child finds its parent's folder in the environment.
    static constexpr const char* kFolderVariable = "HALVORN_START_TEST_ROOT";

    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (const char* inherited = getenv(kFolderVariable))
        {
            m_root = inherited;
        }
        else
        {
            char pattern[] = "/tmp/halvorn_start_XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            m_root = pattern;
            m_ownsRoot = true;
            setenv(kFolderVariable, pattern, 1);
        }
        m_home = m_root / "home";
        m_program = m_root / "program";
        m_saveFolder = m_home / ".Halvorn";
        setenv("HOME", m_home.c_str(), 1);
        if (!m_ownsRoot)
            return;
        fs::create_directories(m_home);
        fs::create_directories(m_program);
        // The game reads its data beside the program.
        fs::create_directory_symlink(HALVORN_SOURCE_ROOT "/data", m_program / "data");
    }
    void TearDown() override
    {
        if (!m_ownsRoot)
            return;
        fs::remove_all(m_root);
        unsetenv(kFolderVariable);
    }

    // Starts the game as main does, in the program's folder.
    void Start()
    {
        Check(chdir(m_program.c_str()) == 0, "chdir");
        StartUp();
    }

    fs::path m_root;
    fs::path m_home;
    fs::path m_program;
    fs::path m_saveFolder;
    bool m_ownsRoot = false;
};

double s_now = 0.0;

// The very first start, in a child: the campaign, 30 frames, then Ctrl+P and
// 'P' alone.
void RunFirstStart()
{
    Check(g_app->m_campaign && g_app->m_campaign->m_profile == "Campaign", "a campaign runs");
    Check(!g_app->m_world, "no map until the chapter asks for one");
    Check(!g_preferences.m_firstTime, "FirstTime is false");
    // The opening's time stands still, so its title screen stays up however
    // slowly the frames come.
    g_app->m_campaign->m_clock = [] { return 0.0; };
    for (int frame = 0; frame < 30; ++frame)
        RunFrame();
    Check(g_app->m_campaign->m_chapter == "DeathRow", "the first chapter runs");

    constexpr int kKeyP = KEY_A + ('P' - 'A');
    g_keys[KEY_CONTROL] = 1;
    g_inputManager->m_keyNewDeltas[kKeyP] = 1;
    RunFrame();
    g_keys[KEY_CONTROL] = 0;
    g_inputManager->m_keyNewDeltas[kKeyP] = 1;
    RunFrame();
    fprintf(stderr, "WINDOW %d %d\n", g_windowManager->m_screenW, g_windowManager->m_screenH);
    EndChild();
}

// A later start, in a child: a generated prison, 300 frames on a clock the
// test steps, then save, load and save again.
void RunLaterStart()
{
    Check(!g_app->m_campaign, "no campaign on a later start");
    Check(g_app->m_world && g_app->m_world->m_numCellsX == 100 && g_app->m_world->m_numCellsY == 80,
          "a new 100 x 80 prison");
    Check(g_app->m_world->m_objects.Size() > 0, "the prison was generated");

    // Frame times as the clock gives them: short, long, and a clock that went
    // backwards; each reaches the world clamped to 0 to 0.1.
    g_app->m_clock = [] { return s_now; };
    s_now = 0.0;
    RunFrame();  // the clock's first reading
    const double steps[] = {0.016, 0.05, 0.25, 3.0, -0.5, 0.1, 0.0999};
    double expected = 0.0;
    double before = g_app->m_world->m_timeIndex;
    for (int frame = 0; frame < 300; ++frame)
    {
        double step = steps[frame % std::size(steps)];
        s_now += step;
        expected += std::clamp(step, 0.0, 0.1);
        RunFrame();
    }
    double advanced = g_app->m_world->m_timeIndex - before;
    Check(std::abs(advanced - expected) < 1e-3,
          "the clock advanced " + std::to_string(advanced) + ", not " + std::to_string(expected));

    std::string first = GetAppSaveFolder() + "saves/first.prison";
    std::string second = GetAppSaveFolder() + "saves/second.prison";
    Check(g_app->SaveMap(first), "saved");
    Check(g_app->LoadMap(first), "loaded");
    Check(g_app->SaveMap(second), "saved again");
    // The picture follows the window when its size changes.
    int width = g_windowManager->m_screenW;
    int height = g_windowManager->m_screenH;
    g_windowManager->m_screenW = 640;
    g_windowManager->m_screenH = 400;
    Check(g_app->SaveMap(GetAppSaveFolder() + "saves/smaller.prison"), "saved at another size");
    g_windowManager->m_screenW = width;
    g_windowManager->m_screenH = height;
    RunFrame();
    EndChild();
}

// A first start in a child: once its chapter has begun, the Death Row map
// is loaded and the campaign's progress saved.
void SaveFirstCampaignProgress()
{
    RunFrame();
    Check(g_app->RunCampaignMap("deathrow", false), "the chapter's map loads");
    g_app->SaveCampaignProgress();
    EndChild();
}

// First start: the campaign's first chapter, and "FirstTime" saved false; a
// Ctrl+P screenshot of the chapter's title screen. The next start: a new
// generated prison that runs frames, and saves that load back unchanged.
TEST_F(GameStartTest, FirstStartRunsTheCampaignThenLaterStartsGenerateAPrison)
{
    EXPECT_EXIT((Start(), RunFirstStart()), ::testing::ExitedWithCode(0), "WINDOW");

    std::string preferences = ReadWholeFile(m_saveFolder / "preferences.txt");
    EXPECT_NE(preferences.find("FirstTime"), std::string::npos);
    EXPECT_NE(preferences.find("false"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(m_saveFolder / "Campaign"));
    EXPECT_TRUE(fs::is_directory(m_saveFolder / "saves"));

    std::vector<fs::path> shots;
    if (fs::is_directory(m_program / "screenshots"))
        for (const auto& entry : fs::directory_iterator(m_program / "screenshots"))
            shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u) << "one screenshot, for Ctrl+P only";
    EXPECT_EQ(shots[0].extension(), ".png");
    // The chapter's title stands on the opening's black, corner to corner.
    std::vector<std::string> judged = JudgePicture(shots[0], "0 0 -1 -1 5 -5");
    ASSERT_EQ(judged.size(), 4u);
    EXPECT_EQ(judged[0], "1280 1024");
    for (size_t i = 1; i < judged.size(); ++i)
        EXPECT_EQ(judged[i], "0 0 0 255");

    EXPECT_EXIT((Start(), RunLaterStart()), ::testing::ExitedWithCode(0), "");

    fs::path saves = m_saveFolder / "saves";
    std::string first = ReadWholeFile(saves / "first.prison");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == ReadWholeFile(saves / "second.prison")) << "save, load and save again differ";
    for (const char* picture : {"first.png", "second.png", "smaller.png"})
    {
        std::vector<std::string> judged = JudgePicture(saves / picture, "");
        ASSERT_EQ(judged.size(), 1u) << picture;
        EXPECT_EQ(judged[0], picture == std::string("smaller.png") ? "640 400" : "1280 1024") << picture;
    }
}

// The progress of a campaign is the map in play with its picture, taken in
// the window, and the campaign's own file, empty for now.
TEST_F(GameStartTest, CampaignProgressIsTheMapInPlayWithItsPicture)
{
    EXPECT_EXIT((Start(), SaveFirstCampaignProgress()), ::testing::ExitedWithCode(0), "");

    fs::path profile = m_saveFolder / "Campaign";
    EXPECT_NE(ReadWholeFile(profile / "currentmap.prison").find("NumCellsX            70"), std::string::npos);
    EXPECT_TRUE(fs::exists(profile / "campaign.txt"));
    EXPECT_EQ(ReadWholeFile(profile / "campaign.txt"), "");
    std::vector<std::string> judged = JudgePicture(profile / "currentmap.png", "");
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_EQ(judged[0], "1280 1024");
}

}  // namespace
