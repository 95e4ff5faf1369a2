/*
 * Runs spawn against a fake xdg-open set up by FakeXdgOpenTest, which records the argument it
 * received. Each awkward argument must arrive whole, whether passed directly or through the
 * website shell script. No marker file may appear, and spawn must leave no child of its own to
 * reap.
 */
#include "gucci/spawn.h"

#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "gucci/fake_xdg_open.h"
#include "source_paths.h"

TEST_F(FakeXdgOpenTest, ProgramGetsItsArgumentWholeAndNullStreamsAndLeavesNoChild)
{
    // Removed up front so a file left by an earlier run cannot fail the final check.
    std::filesystem::remove("/tmp/halvorn_pwned");
    for (const char* argument : kAwkwardArguments)
    {
        SCOPED_TRACE(argument);
        std::filesystem::remove(m_record);
        std::string program = "xdg-open", arg = argument;
        char* const argv[] = {program.data(), arg.data(), nullptr};
        ASSERT_TRUE(spawn("xdg-open", argv));

        // The child that forked the program has been reaped already.
        int status = 0;
        // waitpid(-1, ..., WNOHANG) returning -1 with ECHILD means this process has no children at
        // all.
        EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);

        EXPECT_EQ(WaitForRecord(), ExpectedRecord(argument));
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/halvorn_pwned"));
}

TEST_F(FakeXdgOpenTest, WebsiteScriptPassesTheAddressOn)
{
    std::filesystem::remove("/tmp/halvorn_pwned");
    std::string script = std::string(HALVORN_SOURCE_ROOT) + "/xdg-open.sh";
    for (const char* address : kAwkwardArguments)
    {
        SCOPED_TRACE(address);
        std::filesystem::remove(m_record);
        std::string shell = "/bin/sh", arg = address;
        // The script runs under /bin/sh and takes the address as its first argument.
        char* const argv[] = {shell.data(), script.data(), arg.data(), nullptr};
        ASSERT_TRUE(spawn("/bin/sh", argv));
        EXPECT_EQ(WaitForRecord(), ExpectedRecord(address));
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/halvorn_pwned"));
}

TEST(SpawnTest, MissingProgramFailsQuietlyInTheDetachedChild)
{
    char program[] = "halvorn-no-such-program";
    char* const argv[] = {program, nullptr};
    // The missing program shows only in the detached child, so spawn still reports success.
    EXPECT_TRUE(spawn(program, argv));
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
}
