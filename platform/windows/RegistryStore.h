// A whole registration as one change: the system's registry has no lock around several
// calls, so registration takes one of its own.
#pragma once

#include "platform/WinTypes.h"

// Holds a machine-wide named mutex from construction to destruction, so that two
// registrations never interleave. Re-entrant within a thread.
class CRegistryWriteLock {
public:
    CRegistryWriteLock();
    ~CRegistryWriteLock();
    CRegistryWriteLock(const CRegistryWriteLock&) = delete;
    CRegistryWriteLock& operator=(const CRegistryWriteLock&) = delete;
    // ERROR_SUCCESS while the lock is held; otherwise why it could not be taken.
    DWORD Status() const { return status_; }
    // The system writes each change as it is made: nothing is left to write.
    DWORD Commit() { return status_; }

private:
    HANDLE mutex_ = nullptr;
    DWORD status_ = ERROR_SUCCESS;
};
