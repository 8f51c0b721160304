// A manual clock that tests and the flight tool put in place of the system's, so that timed
// behaviour runs instantly and deterministically. Ours: Windows has no such seam.
#pragma once

#include "platform/WinTypes.h"

// The manual clock is process-wide. Install gives it a start value and makes timeGetTime
// read it; Advance and Set change it (wrapping at 2^32) whether or not it is installed;
// Uninstall returns timeGetTime to the system clock. Every call is safe on any thread.
void ManualClockInstall(DWORD start);
void ManualClockAdvance(DWORD milliseconds);
void ManualClockSet(DWORD now);
void ManualClockUninstall();
