/*
 * Thin POSIX thread helpers: start a detached thread, sleep a whole number of milliseconds, and a
 * terminate that does nothing.
 */
#include "threads/app_thread.h"

#include <pthread.h>
#include <time.h>

namespace {
constexpr long kNanosecondsPerMillisecond = 1000000;
constexpr int kMillisecondsPerSecond = 1000;
}  // namespace

AppThreadHandle AppThreadStart(AppThreadFunction function, void* argument) {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, function, argument) != 0) return 0;
    pthread_detach(thread);
    return static_cast<AppThreadHandle>(thread);
}

void AppThreadSleep(int milliseconds) {
    if (milliseconds <= 0) return;
    timespec wait;
    wait.tv_sec = milliseconds / kMillisecondsPerSecond;
    // 2500 ms becomes 2 s and 500,000,000 ns. nanosleep writes the time left back into wait, so
    // each retry sleeps only the remainder.
    wait.tv_nsec = static_cast<long>(milliseconds % kMillisecondsPerSecond) * kNanosecondsPerMillisecond;
    // A signal handler may cut the sleep short; sleep out the rest.
    while (nanosleep(&wait, &wait) != 0) {
    }
}

int AppThreadTerminate(AppThreadHandle) {
    return 0;
}
