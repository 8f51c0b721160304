// The system's millisecond timer and local calendar clock.
#pragma once

#include "platform/WinTypes.h"

// Milliseconds since an arbitrary start (the first call in the process), wrapping at
// 2^32 as the Win32 timer does. While the manual clock (ManualClock.h) is installed, its
// value instead.
DWORD timeGetTime();

// The local calendar date and time; while the manual clock is installed, the manual
// calendar's (ManualClock.h).
void GetLocalTime(SYSTEMTIME* time);

// Our additions once declared here, kept reachable for code written before they had headers
// of their own. The component includes them itself and builds with DAPLATFORM_SURFACE_ONLY,
// so a Windows build can put the system's header in this one's place.
#ifndef DAPLATFORM_SURFACE_ONLY
#include "platform/ManualClock.h"
#endif
