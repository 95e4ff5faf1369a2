/*
 * Starts a detached thread with AppThreadStart and checks AppThreadSleep's timing. The Job is
 * shared with the thread, and its done event is the only sign the work finished, since a detached
 * thread cannot be joined.
 */
#include "threads/app_thread.h"

#include <gtest/gtest.h>

#include <chrono>

#include "threads/wait_event.h"

namespace {

struct Job {
    int input = 0;
    int output = 0;
    WaitEvent done{false, false};
};

void* RunJob(void* argument) {
    Job* job = static_cast<Job*>(argument);
    job->output = job->input * 2;
    job->done.Signal();
    return nullptr;
}

TEST(AppThread, StartsADetachedThread) {
    Job job;
    job.input = 21;
    EXPECT_NE(AppThreadStart(RunJob, &job), 0u);
    // Waiting on the event orders the read of output after the thread's write.
    ASSERT_TRUE(job.done.TryWait(5000));
    EXPECT_EQ(job.output, 42);
    EXPECT_EQ(AppThreadTerminate(0), 0);
}

TEST(AppThread, Sleep) {
    auto start = std::chrono::steady_clock::now();
    AppThreadSleep(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    start = std::chrono::steady_clock::now();
    AppThreadSleep(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace
