#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command_output.h"
#include "dialog/dialog_blueprint.h"
#include "filesys/file_system.h"
#include "read_whole_file.h"
#include "source_paths.h"

// The game program itself, started as a player starts it: from another
// folder, with a fresh home, under the test X server.
extern char** environ;

namespace
{

namespace fs = std::filesystem;

// Start-up under the sanitizers on a software renderer takes a while.
constexpr auto kStartPatience = std::chrono::seconds(240);

int CountOf(const std::string& text, const std::string& line)
{
    int count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

class GameProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/halvorn_program_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_home = m_root / "home";
        m_elsewhere = m_root / "elsewhere";
        fs::create_directories(m_home);
        fs::create_directories(m_elsewhere);
    }
    void TearDown() override
    {
        // A game a failed check left running is ended with the test.
        int status = 0;
        if (m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        fs::remove_all(m_root);
    }

    // Starts the game in the other folder with its output in files there.
    pid_t Spawn(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> storage = {HALVORN_GAME_PROGRAM};
        storage.insert(storage.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : storage)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        // At exit the window's end unloads the OpenGL driver before the leak
        // checker of the sanitizer build looks, and what the driver keeps can
        // then no longer be told from the game's own: the game's code is
        // checked for leaks by the in-process tests instead.
        std::string sanitizer = "ASAN_OPTIONS=detect_leaks=0";
        std::vector<std::string> environment = {"HOME=" + m_home.string()};
        for (char** variable = environ; *variable; ++variable)
        {
            std::string text = *variable;
            if (text.rfind("ASAN_OPTIONS=", 0) == 0)
                sanitizer = text + ":detect_leaks=0";
            else if (text.rfind("HOME=", 0) != 0)
                environment.push_back(text);
        }
        environment.push_back(sanitizer);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, m_elsewhere.c_str());
        std::string out = (m_elsewhere / "stdout.txt").string();
        std::string err = (m_elsewhere / "stderr.txt").string();
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        int result = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(result, 0);
        m_pid = pid;
        return pid;
    }

    fs::path LogPath() const { return m_home / ".Halvorn" / "debug.txt"; }

    // Waits until the game has logged the line `count` times; false when it
    // ended first or the patience ran out.
    bool WaitForLog(pid_t pid, const std::string& line, int count,
                    std::chrono::seconds patience = kStartPatience)
    {
        auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (CountOf(ReadWholeFile(LogPath()), line) >= count)
                return true;
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) != 0)
            {
                ADD_FAILURE() << "the game ended: " << ReadWholeFile(m_elsewhere / "stderr.txt");
                m_pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    static int WaitForExit(pid_t pid)
    {
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    fs::path m_root;
    fs::path m_home;
    fs::path m_elsewhere;
    pid_t m_pid = -1;
};

TEST_F(GameProgramTest, VersionFlagPrintsTheVersionAndStops)
{
    pid_t pid = Spawn({"-v"});
    EXPECT_EQ(WaitForExit(pid), 0);
    EXPECT_EQ(ReadWholeFile(m_elsewhere / "stdout.txt"), "alpha-13\n");
    EXPECT_FALSE(fs::exists(m_home / ".Halvorn" / "debug.txt")) << "no log";
    EXPECT_FALSE(fs::exists(m_elsewhere / "screenshots"));
}

// Started from another folder, the game finds its data beside itself, logs
// its start-up in order without an error, runs its first chapter, and ends
// cleanly on SIGTERM with its preferences saved.
TEST_F(GameProgramTest, StartsFromAnotherFolderAndEndsCleanlyOnTerminate)
{
    fs::path log = LogPath();
    pid_t pid = Spawn({});
    ASSERT_TRUE(WaitForLog(pid, "Campaign chapter set to 'DeathRow'", 1)) << ReadWholeFile(log);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(pid), 0) << ReadWholeFile(m_elsewhere / "stderr.txt");

    std::string text = ReadWholeFile(log);
    const char* const order[] = {
        "alpha-13 linux vanilla compiled", "Suggested resolution : ", "Opening window", "OpenGL Renderer",
        "Parsing archive main.dat",        "Parsing archive sounds.dat", "Fonts loaded in", "SoundSystem started",
        "OpenGL Max texture Size",
    };
    size_t at = 0;
    for (const char* line : order)
    {
        size_t found = text.find(line, at);
        EXPECT_NE(found, std::string::npos) << "'" << line << "' missing or out of order in\n" << text;
        if (found != std::string::npos)
            at = found;
    }
    for (const char* bad : {"FATAL", "ERROR", "==OPENGL==>", "Failed to open file"})
        EXPECT_EQ(text.find(bad), std::string::npos) << bad << " in\n" << text;

    std::string preferences = ReadWholeFile(m_home / ".Halvorn" / "preferences.txt");
    EXPECT_NE(preferences.find("FirstTime"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_home / ".Halvorn" / "preferences.txt.tmp"));
}


// The book of the main menu over a paused game, as a player sees and
// leaves it. The window is 1024 x 768 with the book centred at the size its
// layout gives; keys and the mouse reach the game through the X server.
constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;
// The pages' colour in data/codex.png (tools/gen_codex_art.py).
constexpr const char* kPaper = "233,221,190";
// The pages lie this far inside the book's edges, past the cover.
constexpr int kCoverX = 30;
constexpr int kCoverY = 26;
// The main menu's rows fit its list unshrunk; Exit is the last of the 12
// rows a game without a campaign lists.
constexpr float kRowPitch = 25.0f + 2.0f;
constexpr float kRowHeight = 25.0f;
constexpr int kExitRow = 11;
// Ending saves the preferences and, in the sanitizer build, checks the whole
// heap for leaks: on a busy machine that takes seconds, so only a game that
// never ends fails.
constexpr auto kExitPatience = std::chrono::seconds(60);

struct Box
{
    int x, y, w, h;
    std::string Text() const
    {
        return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h);
    }
};

// The named component of the book's layout, placed in the book.
Box PlaceInBook(const DialogBlueprint& layout, const Box& book, const std::string& name)
{
    for (int i = 0; i < layout.m_components.Size(); ++i)
    {
        const DialogComponentBlueprint* component = layout.m_components[i];
        if (component->m_name == name)
            return {book.x + static_cast<int>(component->m_x.GetPosition(layout.m_width)),
                    book.y + static_cast<int>(component->m_y.GetPosition(layout.m_height)),
                    static_cast<int>(component->m_width.GetPosition(layout.m_width)),
                    static_cast<int>(component->m_height.GetPosition(layout.m_height))};
    }
    ADD_FAILURE() << "no " << name << " in the layout";
    return {};
}

std::vector<fs::path> Screenshots(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (fs::exists(folder))
    {
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(GameProgramTest, EscapeOpensTheBookOverTheDimmedGameAndItsExitRowEndsTheGame)
{
    ASSERT_EQ(std::system("command -v xdotool > /dev/null"), 0) << "the X input tool xdotool is missing";
    fs::create_directories(m_home / ".Halvorn");
    std::ofstream(m_home / ".Halvorn" / "preferences.txt")
        << "FirstTime false\nScreenW " << kScreenW << "\nScreenH " << kScreenH << "\nScreenWindowed true\n";
    FileSystem files;
    files.AddSearchPath(HALVORN_SOURCE_ROOT "/");
    g_fileSystem = &files;
    DialogBlueprint layout;
    bool loaded = layout.LoadBlueprint("codex-mainmenu.txt");
    g_fileSystem = nullptr;
    ASSERT_TRUE(loaded);
    const Box book = {static_cast<int>(0.5f * (kScreenW - layout.m_width)),
                      static_cast<int>(0.5f * (kScreenH - layout.m_height)), static_cast<int>(layout.m_width),
                      static_cast<int>(layout.m_height)};
    const Box pages = {book.x + kCoverX, book.y + kCoverY, book.w - 2 * kCoverX, book.h - 2 * kCoverY};
    const Box title = PlaceInBook(layout, book, "Title");
    const Box list = PlaceInBook(layout, book, "List");

    const fs::path shots = fs::path(HALVORN_GAME_PROGRAM).parent_path() / "screenshots";
    const std::vector<fs::path> earlier = Screenshots(shots);
    pid_t pid = Spawn({});
    ASSERT_TRUE(WaitForLog(pid, "Save successful!", 1)) << ReadWholeFile(LogPath());
    const std::string window = CommandOutput("xdotool search --sync --name '^Halvorn$' | head -n 1");
    ASSERT_FALSE(window.empty());
    const std::string xdotool = "xdotool ";
    // With no window manager the keys go to the window under the pointer,
    // which waits in a corner outside the book. Space pauses the game.
    CommandOutput(xdotool + "mousemove --window " + window + " 5 5 key space");
    auto screenshot = [&](int count) {
        CommandOutput(xdotool + "keydown ctrl key p");
        bool saved = WaitForLog(pid, "Screenshot saved in", count);
        CommandOutput(xdotool + "keyup ctrl");
        return saved;
    };
    ASSERT_TRUE(screenshot(1));
    CommandOutput(xdotool + "key Escape");
    ASSERT_TRUE(screenshot(2));

    std::vector<fs::path> taken;
    for (const fs::path& shot : Screenshots(shots))
    {
        if (std::find(earlier.begin(), earlier.end(), shot) == earlier.end())
            taken.push_back(shot);
    }
    ASSERT_EQ(taken.size(), 2u);
    std::istringstream judged(CommandOutput("/usr/bin/python3 " HALVORN_SOURCE_ROOT "/tests/game/judge_book.py '" +
                                            taken[0].string() + "' '" + taken[1].string() + "' " + book.Text() +
                                            " " + pages.Text() + " " + title.Text() + " " + kPaper));
    for (const fs::path& shot : taken)
        fs::remove(shot);
    double outsideLuminance = 0.0, onPaper = 0.0, titleInk = 0.0;
    judged >> outsideLuminance >> onPaper >> titleInk;
    // The book dims the game behind it with black at alpha 200.
    EXPECT_NEAR(outsideLuminance, 0.22, 0.03);
    EXPECT_GE(onPaper, 0.85);
    EXPECT_GE(titleInk, 0.01);

    const int exitX = list.x + list.w / 2;
    const int exitY = list.y + static_cast<int>(kExitRow * kRowPitch + 0.5f * kRowHeight);
    CommandOutput(xdotool + "mousemove --window " + window + " " + std::to_string(exitX) + " " +
                  std::to_string(exitY) + " click 1");
    auto deadline = std::chrono::steady_clock::now() + kExitPatience;
    int status = 0;
    pid_t ended = 0;
    while (ended == 0 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ended = waitpid(pid, &status, WNOHANG);
    }
    ASSERT_EQ(ended, pid) << "still running " << kExitPatience.count() << " s after the click";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadWholeFile(m_elsewhere / "stderr.txt");
    // The preferences are saved once more as the game ends.
    EXPECT_GE(CountOf(ReadWholeFile(LogPath()), "Save successful!"), 2);
}

// The first start as a player sees it, judged from what the X server shows:
// the chapter's title card, the Warden under his portrait, and the build
// toolbar once his lines are clicked away. Each step waits for what the
// game shows, never for a time, so a slow build or a busy machine only
// makes the test longer.
struct WindowPlace
{
    int x = 0, y = 0, w = 0, h = 0;
};

struct ScreenJudgement
{
    double blackShare = 0.0;
    int whiteTop = -1, whiteBottom = -1;
    double bandWhiteShare = 0.0;
    double darkShare = 0.0;
    std::vector<int> points;  // R, G, B of each point asked for
};

ScreenJudgement JudgeScreen(const WindowPlace& place, const std::vector<int>& points = {})
{
    std::string command = "/usr/bin/python3 " HALVORN_SOURCE_ROOT "/tests/game/judge_screen.py";
    for (int value : {place.x, place.y, place.w, place.h})
        command += " " + std::to_string(value);
    for (int value : points)
        command += " " + std::to_string(value);
    std::istringstream judged(CommandOutput(command));
    ScreenJudgement judgement;
    judged >> judgement.blackShare >> judgement.whiteTop >> judgement.whiteBottom >> judgement.bandWhiteShare
           >> judgement.darkShare;
    for (int value = 0; judged >> value;)
        judgement.points.push_back(value);
    return judgement;
}

WindowPlace PlaceOf(const std::string& window)
{
    std::istringstream shell(CommandOutput("xdotool getwindowgeometry --shell " + window));
    WindowPlace place;
    for (std::string line; std::getline(shell, line);)
    {
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "X") place.x = value;
        else if (key == "Y") place.y = value;
        else if (key == "WIDTH") place.w = value;
        else if (key == "HEIGHT") place.h = value;
    }
    return place;
}

// The title card's captions stand from 0.3 of the height down, 30 and 60
// pixels high.
constexpr double kCaptionTop = 0.3;
constexpr int kCaptionSlack = 16;
constexpr int kCaptionsHigh = 90;
// The speech panel: 20 pixels from the left, 0.22 of the height high, its
// top 1.1 of that above the bottom, 0.6 of the width wide, under a black
// name bar 0.3 of its height, all outlined in red.
constexpr int kPanelLeft = 20;
constexpr double kPanelHeight = 0.22;
constexpr double kPanelRaise = 1.1;
constexpr double kPanelWidth = 0.6;
constexpr double kNameBar = 0.3;
// How often the player clicks through the Warden's lines.
constexpr auto kClickInterval = std::chrono::seconds(1);
// The unlock notice darkens the screen under a blue title bar across its
// whole width, from 0.1 to 0.2 of the height: a lit world may be as dark at
// night, but never that blue at both edges. Its "Dismiss" button stands
// centred at 0.8 of the height, 1.1 times its text high, the text half the
// title bar.
constexpr double kNoticeDarkShare = 0.6;
constexpr double kNoticeTitleMiddle = 0.15;
constexpr int kNoticeTitleBlue = 90;
constexpr int kNoticeTitleBlueOverRed = 35;
constexpr double kDismissTop = 0.8;
constexpr double kDismissHeight = 1.1 * 0.5 * 0.1;
constexpr auto kDismissPatience = std::chrono::seconds(10);
// The toolbar's white rule runs the screen's width under its buttons, which
// hide most of it; no row of the Warden's panel is near this white.
constexpr double kToolbarRuleShare = 0.2;

bool NoticeShown(const WindowPlace& place)
{
    const int y = static_cast<int>(kNoticeTitleMiddle * place.h);
    const ScreenJudgement screen = JudgeScreen(place, {2, y, place.w - 3, y});
    if (screen.darkShare < kNoticeDarkShare || screen.points.size() != 6u)
        return false;
    for (size_t edge = 0; edge < 2; ++edge)
    {
        const int* rgb = &screen.points[3 * edge];
        if (rgb[2] < kNoticeTitleBlue || rgb[2] < rgb[0] + kNoticeTitleBlueOverRed)
            return false;
    }
    return true;
}

TEST_F(GameProgramTest, FirstStartPlaysTheOpeningAndHandsOverThePrison)
{
    ASSERT_EQ(std::system("command -v xdotool > /dev/null"), 0) << "the X input tool xdotool is missing";
    pid_t pid = Spawn({});
    ASSERT_TRUE(WaitForLog(pid, "Campaign chapter set to 'DeathRow'", 1)) << ReadWholeFile(LogPath());
    const std::string window = CommandOutput("xdotool search --sync --name '^Halvorn$' | head -n 1");
    ASSERT_FALSE(window.empty());
    const WindowPlace place = PlaceOf(window);
    ASSERT_GT(place.w, 0);
    ASSERT_GT(place.h, 0);

    // The card lasts four seconds of the game's clock: the game is held
    // still while each picture of it is judged.
    ScreenJudgement card;
    bool titleShown = false;
    for (auto deadline = std::chrono::steady_clock::now() + kStartPatience;
         !titleShown && std::chrono::steady_clock::now() < deadline;)
    {
        ASSERT_EQ(kill(pid, SIGSTOP), 0);
        card = JudgeScreen(place);
        ASSERT_EQ(kill(pid, SIGCONT), 0);
        titleShown = card.blackShare >= 0.9 && card.whiteTop >= 0;
        if (!titleShown)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(titleShown) << "black " << card.blackShare << ", white rows " << card.whiteTop;
    const int captionTop = static_cast<int>(kCaptionTop * place.h);
    EXPECT_GE(card.whiteTop, captionTop - kCaptionSlack);
    EXPECT_LE(card.whiteBottom, captionTop + kCaptionsHigh + kCaptionSlack);

    const int panelH = static_cast<int>(kPanelHeight * place.h);
    const int panelY = place.h - static_cast<int>(kPanelRaise * kPanelHeight * place.h);
    const int outlineX = kPanelLeft, outlineY = panelY + panelH / 2;
    const int barX = kPanelLeft + static_cast<int>(0.96 * kPanelWidth * place.w);
    const int barY = panelY + static_cast<int>(0.5 * kNameBar * panelH);
    ScreenJudgement speech;
    bool panelShown = false;
    for (auto deadline = std::chrono::steady_clock::now() + kStartPatience;
         !panelShown && std::chrono::steady_clock::now() < deadline;)
    {
        speech = JudgeScreen(place, {outlineX, outlineY, barX, barY});
        ASSERT_EQ(speech.points.size(), 6u);
        const int* red = &speech.points[0];
        const int* bar = &speech.points[3];
        panelShown = red[0] >= 200 && red[1] <= 80 && red[2] <= 80 && bar[0] <= 12 && bar[1] <= 12 && bar[2] <= 12;
        if (!panelShown)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ASSERT_TRUE(panelShown) << "the Warden's panel never showed: outline " << speech.points[0] << ","
                            << speech.points[1] << "," << speech.points[2] << ", name bar " << speech.points[3]
                            << "," << speech.points[4] << "," << speech.points[5];

    // Each line is clicked whole, then away; the camera flies on between
    // the second and the third.
    // After the third line the unlock notice waits for its "Dismiss".
    const std::string click = "xdotool mousemove --window " + window + " 400 " + std::to_string(outlineY) + " click 1";
    const int dismissY = static_cast<int>((kDismissTop + 0.5 * kDismissHeight) * place.h);
    const std::string dismiss = "xdotool mousemove --window " + window + " " + std::to_string(place.w / 2) + " " +
                                std::to_string(dismissY) + " click 1";
    bool toolbarShown = false;
    bool noticeShown = false;
    for (auto deadline = std::chrono::steady_clock::now() + kStartPatience;
         !toolbarShown && std::chrono::steady_clock::now() < deadline;)
    {
        if (!noticeShown && NoticeShown(place))
        {
            noticeShown = true;
            CommandOutput(dismiss);
            bool stayed = true;
            for (auto until = std::chrono::steady_clock::now() + kDismissPatience;
                 stayed && std::chrono::steady_clock::now() < until;)
                stayed = NoticeShown(place);
            EXPECT_FALSE(stayed) << "the notice stayed after its Dismiss";
            continue;
        }
        CommandOutput(click);
        std::this_thread::sleep_for(kClickInterval);
        toolbarShown = JudgeScreen(place).bandWhiteShare >= kToolbarRuleShare;
    }
    EXPECT_TRUE(noticeShown) << "no unlock notice after the third line";
    EXPECT_TRUE(toolbarShown) << "no toolbar after the Warden's lines";

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(pid), 0) << ReadWholeFile(m_elsewhere / "stderr.txt");
    const std::string log = ReadWholeFile(LogPath());
    EXPECT_EQ(log.find("has no effect yet"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
}

}  // namespace
