#pragma once

#include "threads/mutex.h"
#include "threads/wait_event.h"
#include "tosser/darray.h"

// Waits for several events, then takes several locks, all or nothing. The
// queue holds pointers only; it never deletes what it holds.
class WaitEventQueue {
public:
    WaitEventQueue();

    int AddEvent(WaitEvent* event);
    int AddMutex(Mutex* mutex);
    void Empty();

    // True when every event was signalled in time and every lock is now held
    // by the caller. Locks are only tried, never waited for, so the queue
    // cannot deadlock; on failure it lets go of what it took.
    bool TryWaitForAll(int milliseconds);
    bool WaitForAll();

private:
    void UnlockTaken(int lastTakenSlot);

    DArray<WaitEvent*> m_events;
    DArray<Mutex*> m_mutexes;
};
