#pragma once

#include <pthread.h>
#include <sys/time.h>
#include <time.h>

#include "threads/mutex.h"

// An event one thread signals and another waits for. An automatic-reset
// event is consumed by the waiter that sees it; a manual-reset one stays
// signalled, releasing every waiter, until Reset.
class WaitEvent {
public:
    WaitEvent(bool initiallySignalled, bool manualReset);
    ~WaitEvent();
    WaitEvent(const WaitEvent&) = delete;
    WaitEvent& operator=(const WaitEvent&) = delete;

    // Waits up to the given milliseconds (negative: without limit) and
    // returns whether the event was signalled.
    bool TryWait(int milliseconds);
    bool Wait();
    void Signal();
    void Reset();

    bool IsManualReset() const { return m_manualReset; }

private:
    pthread_cond_t m_condition;
    Mutex m_mutex;
    bool m_manualReset;
    bool m_signalled;
};

// The wall-clock instant the given milliseconds after now, as a wait deadline.
timespec CalculateWaitTime(int milliseconds);
// The same from a given instant.
timespec CalculateWaitTime(const timeval& now, int milliseconds);
