/*
 * Checks WaitEvent, whose constructor takes the initial state and then whether the event resets
 * manually. An automatic event is consumed by the one wait it releases. A manual event stays
 * signalled until Reset and releases every waiter. Timing tests use wide upper bounds so a slow
 * machine does not fail them. CalculateWaitTime is checked as a pure conversion from a current
 * time and a timeout to an absolute deadline.
 */
#include "threads/wait_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <thread>
#include <vector>

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

TEST(WaitEvent, SignalAndReset) {
    {
        SCOPED_TRACE("automatic reset: the waiter consumes the signal");
        WaitEvent event(false, false);
        EXPECT_FALSE(event.TryWait(0));
        event.Signal();
        EXPECT_TRUE(event.TryWait(0));
        EXPECT_FALSE(event.TryWait(0));
    }
    {
        SCOPED_TRACE("manual reset: signalled until Reset");
        WaitEvent event(false, true);
        event.Signal();
        EXPECT_TRUE(event.TryWait(0));
        EXPECT_TRUE(event.TryWait(0));
        EXPECT_TRUE(event.Wait());
        event.Reset();
        EXPECT_FALSE(event.TryWait(0));
    }
    {
        SCOPED_TRACE("initially signalled");
        WaitEvent event(true, false);
        EXPECT_TRUE(event.TryWait(0));
        EXPECT_FALSE(event.TryWait(0));
    }
}

TEST(WaitEvent, TimesOutWhenNobodySignals) {
    WaitEvent event(false, false);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.TryWait(50));
    double waited = MillisecondsSince(start);
    // The bound is 49 rather than 50 to leave room for clock rounding.
    EXPECT_GE(waited, 49.0);
    EXPECT_LT(waited, 1000.0);
}

TEST(WaitEvent, SignalFromAnotherThreadEndsTheWait) {
    WaitEvent event(false, false);
    std::thread signaller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        event.Signal();
    });
    EXPECT_TRUE(event.TryWait(5000));
    signaller.join();
    // The signal was consumed by the wait it ended.
    EXPECT_FALSE(event.TryWait(0));
}

TEST(WaitEvent, ManualResetWakesEveryWaiter) {
    WaitEvent event(false, true);
    constexpr int kWaiters = 3;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i)
        waiters.emplace_back([&] {
            if (event.TryWait(30000)) ++woken;
        });
    // Gives the waiters time to block before the signal arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto start = std::chrono::steady_clock::now();
    event.Signal();
    for (std::thread& waiter : waiters) waiter.join();
    EXPECT_EQ(woken.load(), kWaiters);
    // The 30 s deadline is far above this bound, so passing shows that Signal, not the timeout,
    // woke them.
    EXPECT_LT(MillisecondsSince(start), 15000.0) << "waiters slept to their deadline";
}

TEST(WaitEvent, AutomaticResetReleasesOneWaiterPerSignal) {
    WaitEvent event(false, false);
    constexpr int kWaiters = 3;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i)
        waiters.emplace_back([&] {
            // The short deadline lets waiters that get no signal give up.
            if (event.TryWait(300)) ++woken;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    event.Signal();
    event.Signal();
    for (std::thread& waiter : waiters) waiter.join();
    // Two signals may merge into one when given before anyone wakes.
    EXPECT_GE(woken.load(), 1);
    EXPECT_LE(woken.load(), 2);
}

TEST(WaitEvent, CalculateWaitTime) {
    struct Case {
        timeval now;
        int milliseconds;
        time_t seconds;
        long nanoseconds;
    };
    // In the first row, 10.7 s plus 1500 ms is 12.2 s, so 12 s and 200000000 ns. In the third row,
    // 999999 microseconds plus 1000 carries into 11 s, with 999 microseconds left. INT_MAX ms is
    // 2147483 s and 647 ms, which plus 10.5 s gives 2147494 s and 147 ms.
    const Case cases[] = {
        {{10, 700000}, 1500, 12, 200000000},
        {{10, 0}, 0, 10, 0},
        {{10, 999999}, 1, 11, 999000},
        // A long wait must not overflow the microsecond sum.
        {{10, 500000}, INT_MAX, 2147494, 147000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        timespec deadline = CalculateWaitTime(c.now, c.milliseconds);
        EXPECT_EQ(deadline.tv_sec, c.seconds);
        EXPECT_EQ(deadline.tv_nsec, c.nanoseconds);
    }
}

}  // namespace
