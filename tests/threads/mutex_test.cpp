/*
 * Checks Mutex and its scoped MutexLock. Lock state is probed from a second thread, and a counter
 * shared by four threads shows mutual exclusion. Destroying a locked mutex must print exactly one
 * warning line to stderr.
 */
#include "threads/mutex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "lock_probe.h"

namespace {

TEST(Mutex, LockTryLockUnlock) {
    Mutex mutex;
    EXPECT_EQ(mutex.Lock(), 0);
    EXPECT_FALSE(TryLockFromAnotherThread(mutex));
    EXPECT_EQ(mutex.Unlock(), 0);
    EXPECT_TRUE(TryLockFromAnotherThread(mutex));
    // The probe's unlock left the mutex free, so the owning thread's own TryLock succeeds and must
    // be paired with Unlock.
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

TEST(Mutex, MutexLockHoldsForItsScope) {
    Mutex mutex;
    {
        MutexLock lock(&mutex);
        EXPECT_FALSE(TryLockFromAnotherThread(mutex));
    }
    EXPECT_TRUE(TryLockFromAnotherThread(mutex));
}

TEST(Mutex, GuardsACounterAcrossThreads) {
    Mutex mutex;
    int counter = 0;
    constexpr int kThreads = 4;
    constexpr int kSteps = 10000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kSteps; ++i) {
                MutexLock lock(&mutex);
                ++counter;
            }
        });
    for (std::thread& thread : threads) thread.join();
    // Four threads doing 10000 locked increments each must total exactly 40000; any unguarded
    // increment could lose a count.
    EXPECT_EQ(counter, kThreads * kSteps);
}

TEST(Mutex, DestroyingAHeldMutexWarns) {
    testing::internal::CaptureStderr();
    {
        Mutex idle;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    {
        Mutex held;
        held.Lock();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "WARNING: Destroying Mutex that is still locked (forced to delete)\n");
}

}  // namespace
