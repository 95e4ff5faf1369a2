#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "read_whole_file.h"

// The game program itself, started as a player starts it: from another
// folder, with a fresh home, under the test X server.
extern char** environ;

namespace
{

namespace fs = std::filesystem;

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
    void TearDown() override { fs::remove_all(m_root); }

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
        return pid;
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
    fs::path log = m_home / ".Halvorn" / "debug.txt";
    pid_t pid = Spawn({});
    // Start-up under the sanitizers on a software renderer takes a while.
    constexpr auto kPatience = std::chrono::seconds(240);
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    bool running = false;
    while (!running && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        running = ReadWholeFile(log).find("Campaign chapter set to 'DeathRow'") != std::string::npos;
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << ReadWholeFile(m_elsewhere / "stderr.txt");
    }
    ASSERT_TRUE(running) << ReadWholeFile(log);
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

}  // namespace
