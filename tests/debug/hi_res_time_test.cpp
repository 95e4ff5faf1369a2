/*
 * Tests the high-resolution clock, which counts seconds from InitialiseHighResTime, and the frame
 * clock, which reports the time between the last two ticks. The bounds sit just under each sleep
 * and loosely above it.
 */
#include "debug/hi_res_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

void SleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

TEST(HighResTime, CountsSecondsSinceInitialise) {
    InitialiseHighResTime();
    double start = GetHighResTime();
    EXPECT_GE(start, 0.0);
    EXPECT_LT(start, 0.5);
    SleepSeconds(0.05);
    double slept = GetHighResTime() - start;
    EXPECT_GE(slept, 0.049);
    EXPECT_LT(slept, 0.5);
}

// The frame clock is process state, so its whole life is one test.
TEST(HighResTime, TickFrameTime) {
    InitialiseHighResTime();
    SleepSeconds(0.01);
    EXPECT_EQ(GetFrameTime(), 0.0);
    TickFrameTime();
    EXPECT_EQ(GetFrameTime(), 0.0) << "the first tick has no frame to measure";

    SleepSeconds(0.25);
    TickFrameTime();
    EXPECT_GE(GetFrameTime(), 0.249);
    EXPECT_LT(GetFrameTime(), 0.75);

    SleepSeconds(1.2);
    TickFrameTime();
    // 1.2 seconds pass between these ticks, but the result is exactly 1.0.
    EXPECT_EQ(GetFrameTime(), 1.0) << "a stall is clamped to one second";

    // A tick right after another measures an almost empty frame.
    TickFrameTime();
    EXPECT_GE(GetFrameTime(), 0.0);
    EXPECT_LT(GetFrameTime(), 0.5);
}

}  // namespace
