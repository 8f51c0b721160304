// The system's millisecond timer, and a manual clock that tests put in its place so that
// timed behaviour runs instantly and deterministically.
#pragma once

#include "platform/WinTypes.h"

// Milliseconds since an arbitrary start (the first call in the process), wrapping at
// 2^32 as the Win32 timer does. While the manual clock is installed, its value instead.
DWORD timeGetTime();

// The manual clock is process-wide. Install gives it a start value and makes timeGetTime
// read it; Advance and Set change it (wrapping at 2^32) whether or not it is installed;
// Uninstall returns timeGetTime to the system clock. Every call is safe on any thread.
void ManualClockInstall(DWORD start);
void ManualClockAdvance(DWORD milliseconds);
void ManualClockSet(DWORD now);
void ManualClockUninstall();
