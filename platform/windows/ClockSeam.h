// The seam through which the component reads time on Windows: the calls it makes by their
// system names (platform/Timer.h and platform/Sync.h map the names here), which go to the
// system while no manual clock is installed and to the manual clock (ManualClock.h) while
// one is, so tests step timed behaviour without real sleeping.
#pragma once

#include "platform/WinTypes.h"

DWORD ClockTimeGetTime();
void ClockGetLocalTime(SYSTEMTIME* time);
void ClockSleep(DWORD milliseconds);
DWORD ClockWaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD ClockWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                  DWORD milliseconds);
