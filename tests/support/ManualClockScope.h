// Installs the manual clock for a scope, and uninstalls it also when an assertion ends the
// test early.
#pragma once

#include "platform/ManualClock.h"
#include "platform/Timer.h"

class ManualClockScope {
public:
    explicit ManualClockScope(DWORD start) { ManualClockInstall(start); }
    ~ManualClockScope() { ManualClockUninstall(); }
    ManualClockScope(const ManualClockScope&) = delete;
    ManualClockScope& operator=(const ManualClockScope&) = delete;
};
