// The millisecond timer and the local calendar clock, read through the clock seam.
#pragma once

#include "platform/ClockSeam.h"

#include <mmsystem.h>

#define timeGetTime ClockTimeGetTime
#define GetLocalTime ClockGetLocalTime
