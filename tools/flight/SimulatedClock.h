// Simulated time for a command: the platform's manual clock in place of the wall clock for
// as long as the object lives, so that timers, sleeps and timed waits follow the frames or
// ticks the tool runs rather than real time.
#pragma once

#include "platform/ManualClock.h"

class CSimulatedClock {
public:
    explicit CSimulatedClock(bool install) : installed_(install) {
        if (installed_) ManualClockInstall(0);
    }
    ~CSimulatedClock() {
        if (installed_) ManualClockUninstall();
    }
    CSimulatedClock(const CSimulatedClock&) = delete;
    CSimulatedClock& operator=(const CSimulatedClock&) = delete;

private:
    bool installed_;
};
