/*
 * Gathers events and mutexes and waits for all of them under one shared time limit. Each event is
 * waited on in order first, then each mutex is tried without blocking. On failure, the mutexes
 * taken so far are released, but events already consumed stay consumed.
 */
#include "threads/wait_event_queue.h"

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"

namespace {
constexpr double kMillisecondsPerSecond = 1000.0;
}  // namespace

WaitEventQueue::WaitEventQueue() : m_events(1), m_mutexes(1) {}

int WaitEventQueue::AddEvent(WaitEvent* event) {
    return m_events.PutData(event);
}

int WaitEventQueue::AddMutex(Mutex* mutex) {
    return m_mutexes.PutData(mutex);
}

void WaitEventQueue::Empty() {
    m_events.Empty();
    m_mutexes.Empty();
}

bool WaitEventQueue::TryWaitForAll(int milliseconds) {
    // The code adds the limit in seconds, so 250 ms adds 0.25. The deadline is only consulted when
    // the limit is positive.
    double deadline = GetHighResTime() + milliseconds / kMillisecondsPerSecond;

    for (int i = 0; i < m_events.Size(); ++i) {
        if (!m_events.ValidIndex(i)) continue;
        int wait = milliseconds;
        if (milliseconds > 0) {
            double left = deadline - GetHighResTime();
            if (left <= 0.0) return false;
            // Each event gets only the time left: with 0.1 remaining, the next waits 100 ms. A
            // zero limit passes 0 to each event, and a negative one waits without limit.
            wait = static_cast<int>(left * kMillisecondsPerSecond);
        }
        WaitEvent* event = m_events[i];
        // An automatic event consumed here is gone for good if a later
        // event or lock then fails.
        if (!event->IsManualReset() && milliseconds >= 0)
            AppDebugOut("Warning in WaitEventQueue::TryWaitForAll - one of the Events is not manually reset, signals may be lost\n");
        if (!event->TryWait(wait)) return false;
    }

    for (int i = 0; i < m_mutexes.Size(); ++i) {
        if (!m_mutexes.ValidIndex(i)) continue;
        bool late = milliseconds > 0 && GetHighResTime() > deadline;
        if (late || !m_mutexes[i]->TryLock()) {
            // Slot i was not taken, so only the slots before it are released.
            UnlockTaken(i - 1);
            return false;
        }
    }
    return true;
}

bool WaitEventQueue::WaitForAll() {
    return TryWaitForAll(-1);
}

void WaitEventQueue::UnlockTaken(int lastTakenSlot) {
    for (int i = lastTakenSlot; i >= 0; --i)
        if (m_mutexes.ValidIndex(i)) m_mutexes[i]->Unlock();
}
