/*
 * Times a map over a fixed run. Update is stepped once per world update: it fits the camera on the
 * first step, records each frame's time and the longest frame of each quarter second, and writes
 * one CSV row through SaveCSVFile on the first step at or past kRunSeconds. RenderDebug and the
 * CSV row both take their figures from FindMinAvgMax, which reads the same lists.
 */
#include "performance_test.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app.h"
#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "filesys/file_system_utils.h"
#include "gucci/window_manager.h"
#include "render/renderer.h"
#include "text/language_table.h"
#include "world/world.h"

namespace
{

constexpr const char* kFolder = "performance/";
// The leading comma leaves every row's first column empty. Only the fixed figures are named, so
// the quarter-second maxima that end each row have no header.
constexpr const char* kHeader = ",Date,Num Frames,Min Frame Time,Avg Frame Time,Max Frame Time\n";

// Sizes are fractions of the screen. On 1920x1080 the panel is 480 wide and each line is 27
// pixels, so the panel is 6 × 27 + 10 = 172 tall.
constexpr float kPanelWidthPerScreen = 0.25f;
constexpr float kLinesPerScreenHeight = 40.0f;
constexpr float kPanelLines = 6.0f;
constexpr float kPanelInset = 10.0f;
const Colour kPanelFill(0, 0, 0, 190);
const Colour kPanelText(255, 32, 32, 192);

// Looks up the phrase and puts the value, formatted by format, in place of its 'T' flag.
LString Figure(const char* key, const char* format, double value)
{
    return ReplaceFlags(LookupGlobalPhrase(key), 'T', ToLString(format, value));
}

}  // namespace

PerformanceTest::PerformanceTest(SliceClock& clock) : m_clock(&clock)
{
}

bool PerformanceTest::Update()
{
    if (!m_cameraFitted)
    {
        FitCamera();
        // This is set even when FitCamera found no screen and returned early, so fitting is tried
        // on the first step only.
        m_cameraFitted = true;
    }
    const double now = m_clock->Now();
    const double frameTime = GetFrameTime();
    // The first step starts the run. m_lastQuarter takes the quarter index that step falls in:
    // 10.3 s gives 41, so the first interval closes at 10.5 s.
    if (m_startTime < 0.0)
    {
        m_startTime = now;
        m_lastQuarter = static_cast<int>(now * kIntervalsPerSecond);
    }
    // The frame that ends the run is not one of its frames.
    if (now - m_startTime >= kRunSeconds)
    {
        SaveCSVFile();
        return true;
    }
    m_frameTimes.PutData(frameTime);
    m_intervalMax = std::max(m_intervalMax, frameTime);
    // A higher quarter index closes the interval, and its maximum is stored and reset. A frame
    // spanning several quarters stores one maximum, and the quarter still open at the end is never
    // stored.
    const int quarter = static_cast<int>(now * kIntervalsPerSecond);
    if (quarter > m_lastQuarter)
    {
        m_lastQuarter = quarter;
        m_intervalMaxima.PutData(m_intervalMax);
        m_intervalMax = -1.0;
    }
    return false;
}

void PerformanceTest::FitCamera() const
{
    if (!g_app || !g_app->m_world || !g_windowManager || g_windowManager->m_screenW <= 0 ||
        g_windowManager->m_screenH <= 0)
        return;
    const float cellsAcross = static_cast<float>(g_app->m_world->m_numCellsX);
    const float cellsDown = static_cast<float>(g_app->m_world->m_numCellsY);
    Interface& ui = g_app->m_interface;
    ui.m_camera.Set(cellsAcross / 2.0f, cellsDown / 2.0f);
    // The larger cells-per-pixel ratio wins, so both sides fit. For 100×50 cells on 1000×800
    // pixels, max(0.0625, 0.1) = 0.1.
    ui.m_zoom = std::max(cellsDown / static_cast<float>(g_windowManager->m_screenH),
                         cellsAcross / static_cast<float>(g_windowManager->m_screenW));
}

void PerformanceTest::FindMinAvgMax(double& min, double& avg, double& max) const
{
    // The extremes are seeded from the first frame, and seconds become milliseconds at the end.
    // Frames of 0.010 and 0.020 give 10, 15 and 20.
    min = avg = max = 0.0;
    const int count = m_frameTimes.Size();
    if (count == 0)
        return;
    min = max = m_frameTimes[0];
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
    {
        min = std::min(min, m_frameTimes[i]);
        max = std::max(max, m_frameTimes[i]);
        sum += m_frameTimes[i];
    }
    min *= 1000.0;
    avg = sum / count * 1000.0;
    max *= 1000.0;
}

std::string PerformanceTest::GetFilename()
{
    return GetAppSaveFolder() + kFolder + (g_app ? g_app->m_mapName : std::string()) + ".csv";
}

void PerformanceTest::SaveCSVFile() const
{
    double min, avg, max;
    FindMinAvgMax(min, avg, max);
    CreateDirectory(GetAppSaveFolder() + kFolder);
    const std::string path = GetFilename();
    // This is checked before fopen, since append mode creates the file and a later check would
    // always find it.
    const bool existed = DoesFileExist(path);
    FILE* file = std::fopen(path.c_str(), "a");
    if (!file)
    {
        AppDebugOut("Could not open/create file %s to write performance data to.\n", path.c_str());
        return;
    }
    if (!existed)
        std::fputs(kHeader, file);
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    std::fprintf(file, ",%04d-%02d-%02d %02d:%02d:%02d,%d,%lf,%lf,%lf", local.tm_year + 1900, local.tm_mon + 1,
                 local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, m_frameTimes.Size(), min, avg, max);
    for (int i = 0; i < m_intervalMaxima.Size(); ++i)
        std::fprintf(file, ",%lf", m_intervalMaxima[i] * 1000.0);
    std::fputc('\n', file);
    std::fclose(file);
}

void PerformanceTest::RenderDebug()
{
    if (!g_renderer || !g_windowManager)
        return;
    const float screenW = static_cast<float>(g_windowManager->m_screenW);
    const float size = static_cast<float>(g_windowManager->m_screenH) / kLinesPerScreenHeight;
    g_renderer->RectFill(0.0f, 0.0f, screenW * kPanelWidthPerScreen, kPanelLines * size + kPanelInset, kPanelFill);

    double min, avg, max;
    FindMinAvgMax(min, avg, max);
    // A paused game steps no world, so a test may not have started yet.
    const double elapsed = m_startTime < 0.0 ? 0.0 : m_clock->Now() - m_startTime;
    // The value is truncated to whole seconds for display. Before the first step it shows the full
    // 60.
    const double secondsLeft = kRunSeconds - elapsed;
    const double lastFrame = m_frameTimes.Size() > 0 ? m_frameTimes[m_frameTimes.Size() - 1] * 1000.0 : 0.0;
    const LString lines[] = {
        LookupGlobalPhrase("codex_performance_running"),
        ReplaceFlags(LookupGlobalPhrase("codex_performance_time"), 'T',
                     ToLString("%02d", static_cast<int>(secondsLeft))),
        Figure("codex_performance_current", "%02.2lf", lastFrame),
        Figure("codex_performance_min", "%02.2lf", min),
        Figure("codex_performance_avg", "%02.2lf", avg),
        Figure("codex_performance_max", "%02.2lf", max),
    };
    float y = kPanelInset;
    for (const LString& line : lines)
    {
        g_renderer->Text(kPanelInset, y, kPanelText, size, line);
        y += size;
    }
}
