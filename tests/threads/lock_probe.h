#pragma once

#include <thread>

#include "threads/mutex.h"

// Whether another thread could take the lock right now: the test's own
// thread may be the holder, and then its answer says nothing.
inline bool TryLockFromAnotherThread(Mutex& mutex) {
    bool taken = false;
    std::thread other([&] {
        taken = mutex.TryLock();
        if (taken) mutex.Unlock();
    });
    other.join();
    return taken;
}
