#include "platform/Sync.h"

#include <chrono>
#include <condition_variable>
#include <new>
#include <thread>

namespace {

// All events share one lock and one condition: a waiter on several handles then needs no
// registration with each of them, and set-versus-wait races cannot arise.
std::mutex& EventLock() {
    static std::mutex lock;
    return lock;
}
std::condition_variable& EventChanged() {
    static std::condition_variable changed;
    return changed;
}

constexpr uint32_t kEventTag = 0x45564E54;  // "EVNT"

struct Event {
    uint32_t tag = kEventTag;
    bool manualReset;
    bool signalled;
};

Event* AsEvent(HANDLE handle) {
    auto* event = static_cast<Event*>(handle);
    return (event != nullptr && event->tag == kEventTag) ? event : nullptr;
}

// Called with the event lock held: whether the wait is satisfied, and which handle.
bool TryConsume(DWORD count, const HANDLE* handles, bool waitAll, DWORD* index) {
    if (waitAll) {
        for (DWORD i = 0; i < count; ++i)
            if (!AsEvent(handles[i])->signalled) return false;
        for (DWORD i = 0; i < count; ++i) {
            Event* event = AsEvent(handles[i]);
            if (!event->manualReset) event->signalled = false;
        }
        *index = 0;
        return true;
    }
    for (DWORD i = 0; i < count; ++i) {
        Event* event = AsEvent(handles[i]);
        if (event->signalled) {
            if (!event->manualReset) event->signalled = false;
            *index = i;
            return true;
        }
    }
    return false;
}

}  // namespace

HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, LPCWSTR) {
    return new (std::nothrow) Event{kEventTag, manualReset != FALSE, initialState != FALSE};
}

BOOL SetEvent(HANDLE handle) {
    Event* event = AsEvent(handle);
    if (event == nullptr) return FALSE;
    {
        std::lock_guard<std::mutex> guard(EventLock());
        event->signalled = true;
    }
    EventChanged().notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    Event* event = AsEvent(handle);
    if (event == nullptr) return FALSE;
    std::lock_guard<std::mutex> guard(EventLock());
    event->signalled = false;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    Event* event = AsEvent(handle);
    if (event == nullptr) return FALSE;
    {
        // A waiter still inside TryConsume must not see the object vanish.
        std::lock_guard<std::mutex> guard(EventLock());
        event->tag = 0;
    }
    delete event;
    return TRUE;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                             DWORD milliseconds) {
    if (count == 0 || handles == nullptr) return WAIT_FAILED;
    for (DWORD i = 0; i < count; ++i)
        if (AsEvent(handles[i]) == nullptr) return WAIT_FAILED;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> guard(EventLock());
    DWORD index = 0;
    while (!TryConsume(count, handles, waitAll != FALSE, &index)) {
        if (milliseconds == INFINITE) {
            EventChanged().wait(guard);
        } else if (EventChanged().wait_until(guard, deadline) == std::cv_status::timeout) {
            if (TryConsume(count, handles, waitAll != FALSE, &index)) break;
            return WAIT_TIMEOUT;
        }
    }
    return WAIT_OBJECT_0 + index;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

void Sleep(DWORD milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}
