#include "threads/wait_event.h"

#include <errno.h>

#include <cstdint>

namespace {
constexpr int64_t kMicrosecondsPerSecond = 1000000;
constexpr int64_t kMicrosecondsPerMillisecond = 1000;
constexpr long kNanosecondsPerMicrosecond = 1000;
}  // namespace

WaitEvent::WaitEvent(bool initiallySignalled, bool manualReset)
    : m_manualReset(manualReset), m_signalled(false) {
    pthread_cond_init(&m_condition, nullptr);
    if (initiallySignalled) Signal();
}

WaitEvent::~WaitEvent() {
    pthread_cond_destroy(&m_condition);
}

bool WaitEvent::TryWait(int milliseconds) {
    MutexLock lock(&m_mutex);
    if (!m_signalled) {
        timespec deadline;
        if (milliseconds >= 0) deadline = CalculateWaitTime(milliseconds);
        // Wake-ups come without a signal, and a signal meant for one waiter
        // may be taken by another: sleep again until it is ours or time is up.
        while (!m_signalled) {
            if (milliseconds < 0) {
                pthread_cond_wait(&m_condition, &m_mutex.m_mutex);
            } else if (pthread_cond_timedwait(&m_condition, &m_mutex.m_mutex, &deadline) == ETIMEDOUT) {
                break;
            }
        }
    }
    bool signalled = m_signalled;
    if (!m_manualReset) m_signalled = false;
    return signalled;
}

bool WaitEvent::Wait() {
    return TryWait(-1);
}

void WaitEvent::Signal() {
    MutexLock lock(&m_mutex);
    m_signalled = true;
    // A manual-reset event releases everyone waiting; an automatic one only
    // the waiter that will consume it.
    if (m_manualReset)
        pthread_cond_broadcast(&m_condition);
    else
        pthread_cond_signal(&m_condition);
}

void WaitEvent::Reset() {
    MutexLock lock(&m_mutex);
    m_signalled = false;
}

timespec CalculateWaitTime(int milliseconds) {
    timeval now;
    gettimeofday(&now, nullptr);
    return CalculateWaitTime(now, milliseconds);
}

timespec CalculateWaitTime(const timeval& now, int milliseconds) {
    // 64-bit sums: a wait of more than about 35 minutes overflows 32 bits.
    int64_t micros = static_cast<int64_t>(now.tv_usec) + static_cast<int64_t>(milliseconds) * kMicrosecondsPerMillisecond;
    int64_t seconds = static_cast<int64_t>(now.tv_sec) + micros / kMicrosecondsPerSecond;
    micros %= kMicrosecondsPerSecond;
    timespec deadline;
    deadline.tv_sec = static_cast<time_t>(seconds);
    deadline.tv_nsec = static_cast<long>(micros) * kNanosecondsPerMicrosecond;
    return deadline;
}
