/*
 * Checks WaitEventQueue, whose TryWaitForAll succeeds only when every registered event is
 * signalled and every registered mutex is taken by the caller. A failure can come from an
 * unsignalled event or from a lock held elsewhere, and either way no lock taken is left held. Each
 * fixture test starts with two manual-reset events and two unlocked mutexes, registered in order
 * so that their indices are 0 and 1.
 */
#include "threads/wait_event_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "lock_probe.h"

namespace {

// Two manual-reset events and two locks, the usual shape of a queue.
class WaitEventQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        EXPECT_EQ(queue_.AddEvent(&first_), 0);
        EXPECT_EQ(queue_.AddEvent(&second_), 1);
        EXPECT_EQ(queue_.AddMutex(&lockA_), 0);
        EXPECT_EQ(queue_.AddMutex(&lockB_), 1);
    }

    WaitEvent first_{false, true};
    WaitEvent second_{false, true};
    Mutex lockA_;
    Mutex lockB_;
    // Declared last, so it is destroyed before the events and mutexes it points to.
    WaitEventQueue queue_;
};

TEST_F(WaitEventQueueTest, AllSignalledTakesEveryLock) {
    first_.Signal();
    second_.Signal();
    // Success leaves both locks held by this thread, so the test must release them itself.
    EXPECT_TRUE(queue_.TryWaitForAll(100));
    EXPECT_FALSE(TryLockFromAnotherThread(lockA_));
    EXPECT_FALSE(TryLockFromAnotherThread(lockB_));
    lockA_.Unlock();
    lockB_.Unlock();
}

TEST_F(WaitEventQueueTest, UnsignalledEventFailsByTheDeadline) {
    first_.Signal();
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(queue_.TryWaitForAll(100));
    double waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The lower bound is 90 ms, not 100, to allow for clock granularity.
    EXPECT_GE(waited, 90.0);
    EXPECT_LT(waited, 1000.0);
    EXPECT_TRUE(TryLockFromAnotherThread(lockA_));
}

TEST_F(WaitEventQueueTest, HeldLockReleasesTheOnesTaken) {
    first_.Signal();
    second_.Signal();
    WaitEvent release(false, false);
    WaitEvent holding(false, false);
    std::thread holder([&] {
        MutexLock lock(&lockB_);
        holding.Signal();
        release.Wait();
    });
    // Waits until the holder really owns lockB before the queue tries for it; release then lets
    // the holder drop the lock and exit.
    ASSERT_TRUE(holding.TryWait(5000));
    EXPECT_FALSE(queue_.TryWaitForAll(100));
    EXPECT_TRUE(TryLockFromAnotherThread(lockA_)) << "the first lock was left held";
    release.Signal();
    holder.join();
}

TEST_F(WaitEventQueueTest, EmptyForgetsEverything) {
    queue_.Empty();
    // Once emptied, the queue has nothing to wait for, so a zero timeout succeeds, and new
    // registrations start again at index 0.
    EXPECT_TRUE(queue_.TryWaitForAll(0)) << "nothing to wait for";
    EXPECT_EQ(queue_.AddEvent(&first_), 0);
    EXPECT_FALSE(queue_.TryWaitForAll(0));
}

TEST(WaitEventQueue, AutomaticEventWarns) {
    WaitEvent automatic(true, false);
    WaitEventQueue queue;
    queue.AddEvent(&automatic);
    testing::internal::CaptureStderr();
    // An automatic-reset event, here initially signalled, still lets the wait succeed, but with a
    // warning.
    EXPECT_TRUE(queue.TryWaitForAll(0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning in WaitEventQueue::TryWaitForAll - one of the Events is not manually reset, signals may be lost\n");
}

}  // namespace
