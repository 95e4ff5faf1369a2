/*
 * Measures seconds since a start taken with gettimeofday, and keeps the last frame's length, which
 * TickFrameTime sets once per frame and GetFrameTime reads. The first tick only records the time.
 * Every frame length stored or returned is clamped to 0 to 1 second.
 */
#include "debug/hi_res_time.h"

#include <sys/time.h>

#include <cmath>

namespace {

constexpr double kMicrosecondsPerSecond = 1000000.0;
constexpr double kMaxFrameTime = 1.0;

timeval s_clockStart = {0, 0};
double s_lastTick = 0.0;
double s_frameTime = 0.0;

double ClampFrameTime(double seconds) {
    if (seconds > kMaxFrameTime) return kMaxFrameTime;
    if (seconds < 0.0) return 0.0;
    return seconds;
}

}  // namespace

void InitialiseHighResTime() {
    gettimeofday(&s_clockStart, nullptr);
}

double GetHighResTime() {
    timeval now;
    gettimeofday(&now, nullptr);
    // Seconds and microseconds are subtracted apart, and a negative microsecond difference borrows
    // through the sum: 3 s less 0.4 s gives 2.6.
    return static_cast<double>(now.tv_sec - s_clockStart.tv_sec) +
           static_cast<double>(now.tv_usec - s_clockStart.tv_usec) / kMicrosecondsPerSecond;
}

void TickFrameTime() {
    double now = GetHighResTime();
    // No tick yet: there is no frame to measure.
    if (std::fabs(static_cast<float>(s_lastTick)) < 0.000001f) {
        s_lastTick = now;
        return;
    }
    // A clock stepped back gives 0, a stall gives 1.
    s_frameTime = ClampFrameTime(now - s_lastTick);
    s_lastTick = now;
}

double GetFrameTime() {
    return ClampFrameTime(s_frameTime);
}

void SetFrameTime(double seconds) {
    s_frameTime = ClampFrameTime(seconds);
}
