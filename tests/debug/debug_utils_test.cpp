/*
 * Tests the debug log: AppDebugOut writes to standard error and, after AppDebugOutRedirect, to a
 * file as well. Other tests cover hex dumps, logging from several threads, and release assertions
 * that write a black box report under HOME and abort. Each test works in a private temporary
 * folder that SetUp makes and TearDown removes. Death tests use the threadsafe style: the child
 * runs the test again and finds the folder through an environment variable.
 */
#include "debug/debug_utils.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads the whole file as bytes; nothing is read from a file that cannot be opened.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A private folder per test, so tests run side by side in separate processes.
// A death test's child runs the test again: it finds the parent's folder in
// the environment and reports into it.
constexpr const char* kFolderVariable = "HALVORN_DEBUG_TEST_FOLDER";

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // In a death test's child the variable is already set, so the child reuses the parent's
        // folder and does not make its own.
        if (const char* inherited = getenv(kFolderVariable)) {
            folder_ = inherited;
        } else {
            char pattern[] = "/tmp/halvorn_debug_XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            folder_ = pattern;
            // Exported so that a child process started for a death test inherits it.
            setenv(kFolderVariable, pattern, 1);
        }
        logPath_ = folder_ + "/debug.txt";
    }
    void TearDown() override {
        // Redirection is reset before the folder is removed and the variable cleared, so the next
        // test makes a fresh folder.
        AppDebugOutRedirect("");
        std::filesystem::remove_all(folder_);
        unsetenv(kFolderVariable);
    }

    std::string folder_;
    std::string logPath_;
};

// 20000 characters go in and 10239 come out, on standard error and in the file alike, so one limit
// applies to both outputs.
TEST_F(DebugLogTest, LongTextIsCutTo10239Characters) {
    AppDebugOutRedirect(logPath_);
    std::string longText(20000, 'x');
    testing::internal::CaptureStderr();
    AppDebugOut("%s", longText.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string(10239, 'x'));
    EXPECT_EQ(ReadFile(logPath_), std::string(10239, 'x'));
}

// Redirecting truncates an existing file, and each later line is appended to both outputs.
TEST_F(DebugLogTest, RedirectEmptiesTheFileAndLaterLinesAppend) {
    {
        std::ofstream old(logPath_);
        old << "line from the last run\n";
    }
    AppDebugOutRedirect(logPath_);
    EXPECT_EQ(ReadFile(logPath_), "");

    testing::internal::CaptureStderr();
    AppDebugOut("one %d\n", 1);
    AppDebugOut("two\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "one 1\ntwo\n");
    EXPECT_EQ(ReadFile(logPath_), "one 1\ntwo\n");
}

// A path in a missing folder gives a failure message on standard error, and logging goes on there.
TEST_F(DebugLogTest, RedirectToUnwritablePathFallsBackToStandardError) {
    std::string bad = folder_ + "/missing/debug.txt";
    testing::internal::CaptureStderr();
    AppDebugOutRedirect(bad);
    AppDebugOut("still here\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to open " + bad + " for writing\nstill here\n");
}

// Removing the folder after a successful redirect makes the first write fail. That failure is
// reported once, worded differently from a failed redirect, and every line still reaches standard
// error.
TEST_F(DebugLogTest, RemovedFolderDropsTheFileOnce) {
    std::string sub = folder_ + "/sub";
    std::filesystem::create_directory(sub);
    std::string path = sub + "/debug.txt";
    AppDebugOutRedirect(path);
    std::filesystem::remove_all(sub);

    testing::internal::CaptureStderr();
    AppDebugOut("first\n");
    AppDebugOut("second\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to open '" + path + "' file for writing\nfirst\nsecond\n");

    // The dropped path is not tried again, even once it could be.
    std::filesystem::create_directory(sub);
    testing::internal::CaptureStderr();
    AppDebugOut("third\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "third\n");
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Formats each value as two lowercase hex digits and a space: HexRow(30, 3) gives "1e 1f 20 ".
std::string HexRow(int from, int count) {
    std::string row;
    char pair[4];
    for (int i = from; i < from + count; ++i) {
        snprintf(pair, sizeof(pair), "%02x ", i);
        row += pair;
    }
    return row;
}

TEST_F(DebugLogTest, HexDumps) {
    unsigned char bytes[40];
    for (int i = 0; i < 40; ++i) bytes[i] = static_cast<unsigned char>(i);

    struct Case {
        const char* name;
        int indent;
        int maxBytes;
        std::string expected;
    };
    // Rows hold 32 bytes and each indent level adds four spaces. maxBytes cuts at whole rows: with
    // 40 only the first row of 32 is printed, with 16 no row at all, and then the truncation note.
    // An indent of -1 selects the two-argument call.
    const Case cases[] = {
        {"plain", -1, -1, "\n" + HexRow(0, 32) + "\n" + HexRow(32, 8) + "\n\n"},
        {"indented", 1, -1, "\n    " + HexRow(0, 32) + "\n    " + HexRow(32, 8) + "\n\n"},
        {"truncated", 0, 40, "\n" + HexRow(0, 32) + "\n(truncated to 40 bytes)\n\n\n"},
        {"below one row", 2, 16, "\n        (truncated to 16 bytes)\n\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        if (c.indent < 0)
            AppDebugOutData(bytes, 40);
        else
            AppDebugOutData(bytes, 40, c.indent, c.maxBytes);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
    }
}

// At most nine bytes are printed, with no line break, and a zero or negative count prints nothing.
TEST_F(DebugLogTest, ShortDumpShowsAtMostNineBytes) {
    unsigned char bytes[20];
    for (int i = 0; i < 20; ++i) bytes[i] = static_cast<unsigned char>(i);
    testing::internal::CaptureStderr();
    AppDebugOutDataShort(bytes, 20);
    AppDebugOutDataShort(bytes, 3);
    AppDebugOutDataShort(bytes, 0);
    AppDebugOutDataShort(bytes, -5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), HexRow(0, 9) + HexRow(0, 3));
}

// Four threads write 200 lines each. Every line must reach the file whole, starting with its
// prefix, with none lost or merged, so the count is exactly 800; standard error is captured only
// to keep it quiet.
TEST_F(DebugLogTest, LinesFromManyThreadsAllReachTheFile) {
    AppDebugOutRedirect(logPath_);
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) AppDebugOut("thread %d line %d\n", t, i);
        });
    for (std::thread& thread : threads) thread.join();
    testing::internal::GetCapturedStderr();

    std::istringstream log(ReadFile(logPath_));
    std::string line;
    int count = 0;
    while (std::getline(log, line)) {
        EXPECT_EQ(line.rfind("thread ", 0), 0u) << line;
        ++count;
    }
    EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(DebugLogTest, FailedReleaseAssertWritesBlackBoxAndAborts) {
    // The save folder follows HOME, so the report lands in our folder.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("HOME", folder_.c_str(), 1);
    // The matcher checks the formatted message on the dying child's standard error; the parent
    // then reads the report file the child wrote.
    EXPECT_DEATH(AppReleaseAssert(false, "broken %s %d", "invariant", 7), "FATAL ERROR : broken invariant 7");

    std::istringstream report(ReadFile(folder_ + "/.Halvorn/blackbox.txt"));
    const char* header[] = {
        "=========================",
        "=   BLACK BOX REPORT    =",
        "=========================",
        "",
        "ERROR : 'broken invariant 7'",
        "",
        "=========================",
        "=      STACKTRACE       =",
        "=========================",
        "",
    };
    std::string line;
    for (const char* expected : header) {
        ASSERT_TRUE(std::getline(report, line));
        EXPECT_EQ(line, expected);
    }
    // After the exact header lines, at least 1 and at most 20 stack frame lines must follow.
    int frames = 0;
    while (std::getline(report, line)) ++frames;
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 20);
}

TEST_F(DebugLogTest, OverlongFatalMessageIsCutAndStillReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("HOME", folder_.c_str(), 1);
    std::string message(2000, 'm');
    // The 2000-character message reaches standard error whole, but the report keeps only 511
    // characters of it and still has its stack trace section.
    EXPECT_DEATH(AppReleaseAssert(false, "%s", message.c_str()), "FATAL ERROR : m+");

    std::string report = ReadFile(folder_ + "/.Halvorn/blackbox.txt");
    EXPECT_NE(report.find("ERROR : '" + std::string(511, 'm') + "'\n"), std::string::npos);
    EXPECT_NE(report.find("=      STACKTRACE       ="), std::string::npos);
}

TEST_F(DebugLogTest, AppAssertReportsTheExpressionText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("HOME", folder_.c_str(), 1);
    int cells = 3;
    // A true condition returns normally; only the false one kills the child, which prints the
    // expression's text.
    AppAssert(cells == 3);
    EXPECT_DEATH(AppAssert(cells == 4), "Assertion failed : 'cells == 4'");
}

TEST_F(DebugLogTest, BlackBoxWithoutMessageOrFolder) {
    std::string path = folder_ + "/blackbox.txt";
    // A null message leaves out the ERROR line but still writes the stack trace.
    AppGenerateBlackBox(path, nullptr);
    EXPECT_EQ(ReadFile(path).find("ERROR"), std::string::npos);
    EXPECT_NE(ReadFile(path).find("=      STACKTRACE       ="), std::string::npos);

    // No folder, no report, and no complaint.
    testing::internal::CaptureStderr();
    AppGenerateBlackBox(folder_ + "/missing/blackbox.txt", "lost");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
