// Internal to the platform: the one lock and condition that every kernel wait shares.
// Events, thread ends and the manual clock change state under the lock and wake all
// waiters, so a wait on several handles, or on a handle with a simulated timeout, needs no
// registration with each source and cannot miss a change.
#pragma once

#include "platform/WinTypes.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

std::mutex& KernelLock();
std::condition_variable& KernelChanged();

// A thread in a wait with a deadline on the manual clock; a node of the clock's list.
struct ManualSleeper {
    uint64_t deadline;
    ManualSleeper* next;
};

// The manual clock as waits see it; read and changed under the kernel lock.
struct ManualTime {
    bool installed = false;
    uint64_t epoch = 0;     // counts installs and uninstalls
    uint64_t elapsed = 0;   // milliseconds advanced since the process began, never wrapping
    ManualSleeper* sleepers = nullptr;

    // Threads whose deadline is still ahead: one whose deadline has passed is waking up and
    // no longer counts, so a driver that advances the clock and then waits for the thread
    // to sleep again sees its next sleep, not the old one.
    DWORD Sleeping() const {
        DWORD count = 0;
        for (const ManualSleeper* s = sleepers; s != nullptr; s = s->next)
            if (s->deadline > elapsed) ++count;
        return count;
    }
};
ManualTime& ManualTimeState();

// With the kernel lock held and the manual clock installed: waits until ready() holds, the
// clock has been advanced by `milliseconds`, or the clock is uninstalled. Returns whether
// ready() held.
template <class Ready>
bool WaitOnManualClock(std::unique_lock<std::mutex>& guard, DWORD milliseconds, Ready ready) {
    ManualTime& clock = ManualTimeState();
    ManualSleeper self{clock.elapsed + milliseconds, clock.sleepers};
    clock.sleepers = &self;
    const uint64_t epoch = clock.epoch;
    KernelChanged().notify_all();  // a driver may be waiting for this sleeper
    bool done = ready();
    while (!done && clock.epoch == epoch && clock.elapsed < self.deadline) {
        KernelChanged().wait(guard);
        done = ready();
    }
    for (ManualSleeper** link = &clock.sleepers; *link != nullptr; link = &(*link)->next) {
        if (*link == &self) {
            *link = self.next;
            break;
        }
    }
    return done;
}
