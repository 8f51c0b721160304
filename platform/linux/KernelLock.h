// Internal to the platform: the one lock and condition that every kernel wait shares.
// Events and thread ends change state under the lock and wake all waiters, so a wait on
// several handles needs no registration with each source and cannot miss a change. A wait
// with a deadline on the manual clock has a condition of its own besides, which the clock
// wakes only once the deadline has passed.
#pragma once

#include "platform/Mutex.h"
#include "platform/ThreadAnnotations.h"
#include "platform/WinTypes.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

// The kernel lock; fields and functions name it in their annotations as KernelLock().
CMutex& KernelLock();
std::condition_variable& KernelChanged();

// A thread in a wait with a deadline on the manual clock; a node of the clock's list. Each
// sleeper is woken on its own condition, so that moving the clock wakes only the sleepers
// whose deadline it passes, not every thread that waits on the kernel.
struct ManualSleeper {
    uint64_t deadline;
    ManualSleeper* next;
    std::condition_variable& wake;  // the thread's own (ManualSleeperCondition)
};

// The calling thread's condition for its waits on the manual clock: a thread waits once at
// a time, so one made when it first waits serves all of them.
std::condition_variable& ManualSleeperCondition();

// The manual clock as waits see it; read and changed under the kernel lock.
struct ManualTime {
    bool installed DA_GUARDED_BY(KernelLock()) = false;
    uint64_t epoch DA_GUARDED_BY(KernelLock()) = 0;  // counts installs and uninstalls
    // Milliseconds advanced since the process began, never wrapping.
    uint64_t elapsed DA_GUARDED_BY(KernelLock()) = 0;
    ManualSleeper* sleepers DA_GUARDED_BY(KernelLock()) = nullptr;

    // Threads whose deadline is still ahead: one whose deadline has passed is waking up and
    // no longer counts, so a driver that advances the clock and then waits for the thread
    // to sleep again sees its next sleep, not the old one.
    DWORD Sleeping() const DA_REQUIRES(KernelLock()) {
        DWORD count = 0;
        for (const ManualSleeper* s = sleepers; s != nullptr; s = s->next)
            if (s->deadline > elapsed) ++count;
        return count;
    }
};
ManualTime& ManualTimeState();

// With the kernel lock held: tells every waiter that a kernel object changed (an event was
// set, a thread ended), the manual clock's sleepers among them.
void NotifyKernelChanged() DA_REQUIRES(KernelLock());

// How a sleeper on the manual clock first looks for a change without blocking: with the
// kernel lock held, read the count of changes; then let the lock go, spin briefly until
// the count differs from `seen`, and take the lock back (Timer.cpp).
uint64_t ManualWakeCount();
void SpinForManualWake(std::unique_lock<std::mutex>& guard, uint64_t seen)
    DA_REQUIRES(KernelLock());
// With the kernel lock held: a sleeper has joined the list, or left it.
void ManualSleeperAdded() DA_REQUIRES(KernelLock());
void ManualSleeperLeft() DA_REQUIRES(KernelLock());

// With the kernel lock held and the manual clock installed: waits until ready() holds, the
// clock has been advanced by `milliseconds`, or the clock is uninstalled. Returns whether
// ready() held. A hand-over between the thread that drives the clock and the sleeper is
// the cost of every simulated tick, so the sleeper first spins briefly, without the lock,
// for a sign of change before it blocks.
template <class Ready>
bool WaitOnManualClock(std::unique_lock<std::mutex>& guard, DWORD milliseconds, Ready ready)
    DA_REQUIRES(KernelLock()) {
    ManualTime& clock = ManualTimeState();
    ManualSleeper self{clock.elapsed + milliseconds, clock.sleepers, ManualSleeperCondition()};
    clock.sleepers = &self;
    const uint64_t epoch = clock.epoch;
    ManualSleeperAdded();  // a driver may be waiting for this sleeper
    auto waiting = [&]() DA_REQUIRES(KernelLock()) {
        return clock.epoch == epoch && clock.elapsed < self.deadline;
    };
    bool done = ready();
    if (!done && waiting()) {
        SpinForManualWake(guard, ManualWakeCount());
        done = ready();
    }
    while (!done && waiting()) {
        self.wake.wait(guard);
        done = ready();
    }
    for (ManualSleeper** link = &clock.sleepers; *link != nullptr; link = &(*link)->next) {
        if (*link == &self) {
            *link = self.next;
            break;
        }
    }
    ManualSleeperLeft();
    return done;
}
