#pragma once

#include <pthread.h>

// A plain, non-recursive lock: a thread never takes it twice.
class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Both return the platform's result, 0 on success.
    int Lock();
    int Unlock();
    // True when the lock was free and is now held; never blocks.
    bool TryLock();

private:
    // A wait event sleeps on its condition variable with this lock.
    friend class WaitEvent;
    pthread_mutex_t m_mutex;
};

// Holds a Mutex for the life of the scope.
class MutexLock {
public:
    explicit MutexLock(Mutex* mutex);
    ~MutexLock();
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex* m_mutex;
};
