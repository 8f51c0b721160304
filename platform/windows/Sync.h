// Interlocked calls, critical sections, events and threads from the system; sleeping and
// timed waits go through the clock seam.
#pragma once

#include "platform/ClockSeam.h"

#define Sleep ClockSleep
#define WaitForSingleObject ClockWaitForSingleObject
#define WaitForMultipleObjects ClockWaitForMultipleObjects
