#pragma once

#include <string>

#include "debug/slice_clock.h"
#include "tosser/fast_list.h"

// A timing run attached to the world, stepped once per world update: it
// fits the whole map into view, records every frame's time for a minute of
// real time and appends one row of figures to "performance/<map>.csv" in
// the save folder, so rows of one map compare drawing speed across builds.
class PerformanceTest
{
public:
    static constexpr double kRunSeconds = 60.0;
    static constexpr double kIntervalsPerSecond = 4.0;

    // The clock the run is timed by; tests hand in their own, and set the
    // frame time the run records with SetFrameTime.
    explicit PerformanceTest(SliceClock& clock = SliceClock::Real());
    virtual ~PerformanceTest() = default;
    PerformanceTest(const PerformanceTest&) = delete;
    PerformanceTest& operator=(const PerformanceTest&) = delete;

    // One step; true once the minute is over and the row is written.
    virtual bool Update();
    // Over the recorded frames, in milliseconds; all 0 before any frame.
    void FindMinAvgMax(double& min, double& avg, double& max) const;
    // Appends the row, after the header when the file is new. A file that
    // cannot be written only costs a line in the log.
    void SaveCSVFile() const;
    // The progress panel at the top left of the screen.
    void RenderDebug();

    // "<save folder>performance/<map name>.csv".
    static std::string GetFilename();

    // Seconds, one a recorded frame.
    FastList<double> m_frameTimes;
    // Seconds, the longest frame of each quarter second of the clock.
    FastList<double> m_intervalMaxima;
    double m_intervalMax = -1.0;
    // Clock reading at the first step; negative until then.
    double m_startTime = -1.0;
    // Whole quarter seconds of the clock at the last interval's end.
    int m_lastQuarter = -1;
    bool m_cameraFitted = false;

private:
    // The whole map in view: centred, zoomed so both sides fit. Without a
    // screen there is nothing to fit to, and the camera stays.
    void FitCamera() const;

    SliceClock* m_clock;
};
