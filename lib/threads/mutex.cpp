/*
 * Wraps a POSIX mutex. MutexLock takes the lock in its constructor and releases it in its
 * destructor, so the Mutex must outlive it.
 */
#include "threads/mutex.h"

#include "debug/debug_utils.h"

Mutex::Mutex() {
    pthread_mutex_init(&m_mutex, nullptr);
}

Mutex::~Mutex() {
    // A successful trylock shows nobody held the lock, so it is released again before the destroy.
    if (pthread_mutex_trylock(&m_mutex) == 0)
        pthread_mutex_unlock(&m_mutex);
    else
        AppDebugOut("WARNING: Destroying Mutex that is still locked (forced to delete)\n");
    pthread_mutex_destroy(&m_mutex);
}

int Mutex::Lock() {
    return pthread_mutex_lock(&m_mutex);
}

int Mutex::Unlock() {
    return pthread_mutex_unlock(&m_mutex);
}

bool Mutex::TryLock() {
    return pthread_mutex_trylock(&m_mutex) == 0;
}

MutexLock::MutexLock(Mutex* mutex) : m_mutex(mutex) {
    m_mutex->Lock();
}

MutexLock::~MutexLock() {
    m_mutex->Unlock();
}
