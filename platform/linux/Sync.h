// Interlocked arithmetic, critical sections, events, threads and sleeping, with Win32 names.
//
// Handles name entries of one process-wide table: a handle used after CloseHandle (or one
// that was never issued) fails with ERROR_INVALID_HANDLE instead of reaching freed memory.
// A waiter keeps the object it waits on, so closing a handle during a wait is harmless.
//
// Sleep and waits with a timeout read the platform clock: while the manual clock is
// installed (platform/Timer.h) they block until it has been advanced past their deadline.
#pragma once

#include "platform/ThreadAnnotations.h"
#include "platform/WinTypes.h"

#include <mutex>

// Sequentially consistent, as the Win32 functions are full barriers.
inline LONG InterlockedIncrement(LONG* value) {
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(LONG* value) {
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(LONG* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG* target, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return comparand;
}

// Re-entrant, as a Win32 critical section is; a lock to clang's thread-safety analysis.
struct DA_CAPABILITY("critical section") CRITICAL_SECTION {
    std::recursive_mutex mutex;
};

inline void InitializeCriticalSection(CRITICAL_SECTION*) {}
inline BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION*, DWORD) { return TRUE; }
inline void DeleteCriticalSection(CRITICAL_SECTION*) {}
// The analysis sees the section taken and let go; the standard mutex inside is not annotated.
inline void EnterCriticalSection(CRITICAL_SECTION* section)
    DA_ACQUIRE(*section) DA_NO_THREAD_SAFETY_ANALYSIS {
    section->mutex.lock();
}
inline void LeaveCriticalSection(CRITICAL_SECTION* section)
    DA_RELEASE(*section) DA_NO_THREAD_SAFETY_ANALYSIS {
    section->mutex.unlock();
}
inline BOOL TryEnterCriticalSection(CRITICAL_SECTION* section)
    DA_TRY_ACQUIRE(TRUE, *section) DA_NO_THREAD_SAFETY_ANALYSIS {
    return section->mutex.try_lock() ? TRUE : FALSE;
}

// Events: manual- or auto-reset, waited on with WaitForSingleObject / WaitForMultipleObjects.
// Null when the table cannot grow.
// Security descriptors are not modelled: callers pass null.
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState,
                    LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Any handle of the table; the object goes once no waiter holds it.
BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
// Returns WAIT_OBJECT_0 + index of a signalled handle, WAIT_TIMEOUT, or WAIT_FAILED (with
// ERROR_INVALID_HANDLE for a handle that is not open, ERROR_INVALID_PARAMETER for more than
// MAXIMUM_WAIT_OBJECTS handles). It never allocates.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// Threads: the handle is signalled once the start routine has returned; closing it does not
// end the thread. The thread starts at once (no creation flag is supported) with the
// system's stack size. Null when the thread cannot be started.
using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);
inline constexpr DWORD STILL_ACTIVE = 259;
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, size_t stackSize, LPTHREAD_START_ROUTINE start,
                    void* parameter, DWORD creationFlags, DWORD* threadId);
// STILL_ACTIVE while the thread runs, then its start routine's result.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

void Sleep(DWORD milliseconds);
DWORD GetCurrentThreadId();
