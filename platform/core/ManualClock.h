// A manual clock that tests and the flight tool put in place of the system's, so that timed
// behaviour runs instantly and deterministically. Ours: Windows has no such seam.
#pragma once

#include "platform/WinTypes.h"

// The manual clock is process-wide. Install gives it a start value and makes timeGetTime
// read it; Advance and Set move it (wrapping at 2^32) whether or not it is installed;
// Uninstall returns timeGetTime to the system clock. While it is installed, Sleep and waits
// with a timeout (platform/Sync.h) block until the clock has been advanced past their
// deadline (or it is uninstalled), so a test steps sleeping threads one deadline at a time:
// it waits until the threads it expects sleep on the clock, then advances it. Every call is
// safe on any thread.
void ManualClockInstall(DWORD start);
void ManualClockAdvance(DWORD milliseconds);
// Moves the clock forward to read `now` (a value below the current one lies past the wrap).
void ManualClockSet(DWORD now);
void ManualClockUninstall();

// Threads now asleep on the manual clock (in Sleep or a wait with a finite timeout) whose
// deadline the clock has not reached yet.
DWORD ManualClockSleepers();
// Waits, for at most `timeoutMilliseconds` of real time, until at least `count` threads
// sleep on the manual clock. TRUE when they do, FALSE on the timeout.
BOOL ManualClockWaitForSleepers(DWORD count, DWORD timeoutMilliseconds);

// The manual calendar: the local date and time GetLocalTime reports while the manual clock
// is installed, moving on as the clock is advanced. Each install starts it at
// 2026-01-01 00:00:00; this sets it to `local` (its day of the week is recomputed). A
// time with a field out of range is ignored.
void ManualClockSetLocalTime(const SYSTEMTIME& local);
