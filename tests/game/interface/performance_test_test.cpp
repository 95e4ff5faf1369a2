/*
 * Tests the performance test, which runs for PerformanceTest::kRunSeconds on a clock the test
 * moves by hand. On its first step it fits the whole map into view when there is a screen. It
 * records every frame time and the longest frame of each quarter second, reports min, average and
 * max in milliseconds, and appends one row per run to a CSV named after the map. When it ends, the
 * world drops it and its window closes. The map name is set to the running test's name, so each
 * test writes and reads only its own file.
 */
#include "performance_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "filesys/file_system_utils.h"
#include "interface/performance_test_window.h"
#include "interface_fixture.h"
#include "still_clock.h"
#include "text/string_utils.h"

// The performance test on a 150 x 100 map in a 1280 x 720 window without a
// display, on a clock the test moves.
namespace
{

// At 20 ms a frame the clock moves 50 frames a second, so a minute's run is about 3000 frames.
constexpr double kFrame = 0.02;

class PerformanceTestTest : public InterfaceFixture
{
protected:
    // The fit test's figures follow from this map: its centre is (75, 50) and its height of 100
    // cells over 720 screen pixels gives the zoom.
    static constexpr int kTestMapW = 150;
    static constexpr int kTestMapH = 100;

    void SetUp() override
    {
        InterfaceFixture::SetUp();
        MakeWorld(kTestMapW, kTestMapH);
        // Each test's file is named after the test, and any file left from an earlier run is
        // removed so the first run finds none.
        m_app.m_mapName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove(PerformanceTest::GetFilename());
    }

    // Steps the test one frame of 20 ms at a time until it finishes; the
    // number of interval maxima after each step.
    std::vector<int> RunToTheEnd(PerformanceTest& test)
    {
        std::vector<int> maxima;
        SetFrameTime(kFrame);
        // Update returns true on the step that finishes. The counts are taken after each step
        // before that one, and the clock moves one frame after each, so maxima[k] belongs to the
        // step at 10.1 + 0.02 k seconds.
        while (!test.Update())
        {
            maxima.push_back(test.m_intervalMaxima.Size());
            m_clock.m_now += kFrame;
        }
        return maxima;
    }

    static std::vector<std::string> ReadLines(const std::string& path)
    {
        // A file that cannot be opened reads as no lines.
        std::ifstream file(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }
    static std::vector<std::string> Fields(const std::string& row)
    {
        std::vector<std::string> fields;
        std::stringstream stream(row);
        // Splitting on commas keeps an empty first field when a row starts with a comma, as the
        // header and rows here do, but gives no field after a final comma.
        for (std::string field; std::getline(stream, field, ',');)
            fields.push_back(field);
        return fields;
    }

    // The odd start of 10.1 s puts the first quarter-second boundary partway between steps.
    StillClock m_clock{10.1};
};

TEST_F(PerformanceTestTest, TheFirstStepFitsTheWholeMapIntoViewWhenThereIsAScreen)
{
    struct Case
    {
        const char* screen;
        bool present;
        int w, h;
        bool fits;
    } cases[] = {
        {"1280 x 720", true, 1280, 720, true},
        {"0 x 0", true, 0, 0, false},
        {"none", false, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.screen);
        m_screen.SetSize(c.w, c.h);
        // With no window manager at all, or one of size 0 x 0, the camera and zoom must stay as
        // they were.
        g_windowManager = c.present ? &m_screen : nullptr;
        // Distinctive values set before each case, so any move by the test shows.
        Ui().m_camera.Set(3.0f, 4.0f);
        Ui().m_zoom = 0.05f;
        PerformanceTest test(m_clock);
        test.Update();
        // The first step counts as done with the fit even where nothing could be fitted.
        EXPECT_TRUE(test.m_cameraFitted);
        if (c.fits)
        {
            EXPECT_FLOAT_EQ(Ui().m_camera.x, 75.0f);
            EXPECT_FLOAT_EQ(Ui().m_camera.y, 50.0f);
            // The camera centres on the 150 x 100 map and the zoom is the map's 100 rows over the
            // screen's 720 pixels.
            EXPECT_FLOAT_EQ(Ui().m_zoom, 100.0f / 720.0f);
        }
        else
        {
            EXPECT_EQ(Ui().m_camera.x, 3.0f);
            EXPECT_EQ(Ui().m_camera.y, 4.0f);
            EXPECT_EQ(Ui().m_zoom, 0.05f);
        }
        // Only the first step moves the camera.
        Ui().m_camera.Set(1.0f, 2.0f);
        test.Update();
        EXPECT_EQ(Ui().m_camera.x, 1.0f);
    }
    // The first two cases changed the global and the screen's size, so the global goes back to the
    // fixture's screen.
    g_windowManager = &m_screen;
}

TEST_F(PerformanceTestTest, AMinuteAtFiftyFramesASecondRecordsEveryFrameAndEachQuarterSecondsLongest)
{
    PerformanceTest test(m_clock);
    std::vector<int> maxima = RunToTheEnd(test);

    // About 60 s of frames: 3000 frames of 20 ms and 240 quarters, each to within one where the
    // run's ends fall.
    EXPECT_NEAR(test.m_frameTimes.Size(), 3000, 1);
    EXPECT_NEAR(test.m_intervalMaxima.Size(), 240, 1);
    // Started at 10.1 s: the first quarter ends at 10.25 s, crossed by the
    // ninth step.
    for (int step = 0; step < 8; ++step)
        EXPECT_EQ(maxima[step], 0) << step;
    EXPECT_EQ(maxima[8], 1);
    for (int i = 0; i < test.m_intervalMaxima.Size(); ++i)
        EXPECT_DOUBLE_EQ(test.m_intervalMaxima[i], kFrame) << i;

    double min, avg, max;
    test.FindMinAvgMax(min, avg, max);
    // Every frame took 20 ms, so min, average and max all print the same figure in milliseconds.
    for (double figure : {min, avg, max})
        EXPECT_EQ(ToString("%lf", figure), "20.000000");
}

TEST_F(PerformanceTestTest, ANewFileGetsTheHeaderAndARowAndALaterTestOneMoreRow)
{
    PerformanceTest first(m_clock);
    RunToTheEnd(first);
    const std::string path = PerformanceTest::GetFilename();
    EXPECT_EQ(GetFilenamePart(path), "ANewFileGetsTheHeaderAndARowAndALaterTestOneMoreRow.csv");
    std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    // The header starts with a comma, so its first column is empty; with its newline it is 62
    // bytes long.
    EXPECT_EQ(lines[0] + "\n", ",Date,Num Frames,Min Frame Time,Avg Frame Time,Max Frame Time\n");
    EXPECT_EQ(lines[0].size() + 1, 62u);

    // The row read back: the date, the frames, the three figures, then
    // every interval's longest frame.
    std::vector<std::string> fields = Fields(lines[1]);
    ASSERT_EQ(fields.size(), 6u + static_cast<size_t>(first.m_intervalMaxima.Size()));
    EXPECT_EQ(fields[0], "");
    // Only the date field's length is checked, against a date and time pattern of 19 characters.
    EXPECT_EQ(fields[1].size(), std::string("2026-12-14 12:00:00").size()) << fields[1];
    EXPECT_EQ(fields[2], std::to_string(first.m_frameTimes.Size()));
    double min, avg, max;
    first.FindMinAvgMax(min, avg, max);
    EXPECT_EQ(fields[3], ToString("%lf", min));
    EXPECT_EQ(fields[4], ToString("%lf", avg));
    EXPECT_EQ(fields[5], ToString("%lf", max));
    // The last field is the last quarter's longest frame, 20 ms.
    EXPECT_EQ(fields.back(), "20.000000");

    // A slower second run of the same map.
    SetFrameTime(0.05);
    PerformanceTest second(m_clock);
    second.Update();
    // One step at 50 ms, then the clock jumps past the run's length, so the second Update finishes
    // the run.
    m_clock.m_now += PerformanceTest::kRunSeconds + kFrame;
    EXPECT_TRUE(second.Update());
    lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);
    // The third line is the second run's row: one frame, of 50 ms.
    EXPECT_EQ(Fields(lines[2])[2], "1");
    EXPECT_EQ(Fields(lines[2])[3], "50.000000");
}

TEST_F(PerformanceTestTest, WithoutFramesTheFiguresAreNought)
{
    PerformanceTest test(m_clock);
    // Each figure starts at 1 so the check shows it was written with nought and not left alone.
    double min = 1.0, avg = 1.0, max = 1.0;
    test.FindMinAvgMax(min, avg, max);
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(avg, 0.0);
    EXPECT_EQ(max, 0.0);
}

TEST_F(PerformanceTestTest, AFileThatCannotBeWrittenIsLoggedAndTheTestStillEnds)
{
    // A file where the folder should be.
    const std::string folder = GetAppSaveFolder() + "performance";
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "in the way";

    // The test is run through the world: the first update starts it, and the update after the
    // clock passes the run's end finishes it and tries to write.
    m_world->m_performanceTest = new PerformanceTest(m_clock);
    m_world->Update(0.0f);
    m_clock.m_now += PerformanceTest::kRunSeconds + kFrame;
    testing::internal::CaptureStderr();
    m_world->Update(0.0f);
    const std::string log = testing::internal::GetCapturedStderr();
    // The blocking file is removed before the checks, so a failing check does not leave it behind.
    std::filesystem::remove(folder);

    // The world let go of the finished test even though its file could not be written.
    EXPECT_EQ(m_world->m_performanceTest, nullptr);
    EXPECT_NE(log.find("Could not open/create file " + PerformanceTest::GetFilename() +
                       " to write performance data to.\n"),
              std::string::npos)
        << log;
}

TEST_F(PerformanceTestTest, AnEmptyMapNameWritesADotCsv)
{
    // With no map name the filename is just the ".csv" ending.
    m_app.m_mapName.clear();
    EXPECT_EQ(GetFilenamePart(PerformanceTest::GetFilename()), ".csv");
}

// The window stays, unseen and out of the way, while the world's test runs,
// and shuts down at the first update after it is gone.
TEST_F(PerformanceTestTest, TheWindowTakesNoInputAndShutsOnceTheWorldsTestIsOver)
{
    m_world->m_performanceTest = new PerformanceTest(m_clock);
    m_dialogs->RegisterWindow(new PerformanceTestWindow, nullptr);
    m_world->Update(0.0f);
    Frame();
    // The camera and zoom as they stand after the first step fitted the map.
    const Vector2 fitted = Ui().m_camera;
    const float zoom = Ui().m_zoom;

    // The player scrolls, zooms and clicks in the corner where the window sits.
    MoveMouse(0, 0);
    Key(SDLK_RIGHT, true);
    Key(SDLK_DOWN, true);
    for (int i = 0; i < 10; ++i)
    {
        Frame();
        m_dialogs->Update();
        // Seeded with -2 so the check proves LookUnderMouse wrote -1, no window, instead of
        // leaving the values untouched.
        int window = -2, component = -2;
        m_dialogs->LookUnderMouse(window, component);
        EXPECT_EQ(window, -1);
        EXPECT_EQ(m_dialogs->GetWindowFocus(), -1);
    }
    Key(SDLK_RIGHT, false);
    Key(SDLK_DOWN, false);
    // Ten frames with the arrow keys held leave the camera and zoom where the fit put them.
    EXPECT_EQ(Ui().m_camera.x, fitted.x);
    EXPECT_EQ(Ui().m_camera.y, fitted.y);
    EXPECT_EQ(Ui().m_zoom, zoom);
    ASSERT_NE(m_dialogs->FindOpenWindow(PerformanceTestWindow::WindowName), nullptr);

    // Past the run's end, the world's update finishes the test and drops it; only the dialog
    // update after that closes the window.
    m_clock.m_now += PerformanceTest::kRunSeconds + kFrame;
    m_world->Update(0.0f);
    EXPECT_EQ(m_world->m_performanceTest, nullptr);
    m_dialogs->Update();
    EXPECT_EQ(m_dialogs->FindOpenWindow(PerformanceTestWindow::WindowName), nullptr);
}

}  // namespace
