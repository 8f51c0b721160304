// A std::mutex that clang's thread-safety analysis knows as a lock, and its guards: the
// standard library's own mutex carries no annotations in libstdc++.
#pragma once

#include "platform/ThreadAnnotations.h"

#include <mutex>

class DA_CAPABILITY("mutex") CMutex {
public:
    void lock() DA_ACQUIRE() { mutex_.lock(); }
    void unlock() DA_RELEASE() { mutex_.unlock(); }
    bool try_lock() DA_TRY_ACQUIRE(true) { return mutex_.try_lock(); }
    // For condition variables, which wait on the standard type; the caller holds the lock.
    std::mutex& Native() DA_RETURN_CAPABILITY(this) { return mutex_; }

private:
    std::mutex mutex_;
};

// A std::recursive_mutex the analysis knows as a lock. The analysis does not count
// re-entries: a function that takes it while its caller holds it is a warning unless the
// two are far apart, as the registry store's nested write locks are (a script run under a
// registration's lock).
class DA_CAPABILITY("mutex") CRecursiveMutex {
public:
    void lock() DA_ACQUIRE() { mutex_.lock(); }
    void unlock() DA_RELEASE() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// Holds the mutex for a scope.
class DA_SCOPED_CAPABILITY CMutexLock {
public:
    explicit CMutexLock(CMutex& mutex) DA_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
    ~CMutexLock() DA_RELEASE() { mutex_.unlock(); }
    CMutexLock(const CMutexLock&) = delete;
    CMutexLock& operator=(const CMutexLock&) = delete;

private:
    CMutex& mutex_;
};

// Holds the mutex for a scope as a std::unique_lock, for waits on a condition variable,
// which let it go and take it back before they return: to the analysis it stays held.
class DA_SCOPED_CAPABILITY CMutexUniqueLock {
public:
    explicit CMutexUniqueLock(CMutex& mutex) DA_ACQUIRE(mutex) : lock_(mutex.Native()) {}
    ~CMutexUniqueLock() DA_RELEASE() {}
    CMutexUniqueLock(const CMutexUniqueLock&) = delete;
    CMutexUniqueLock& operator=(const CMutexUniqueLock&) = delete;

    std::unique_lock<std::mutex>& Native() { return lock_; }

private:
    std::unique_lock<std::mutex> lock_;
};
