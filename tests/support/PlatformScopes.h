// Scopes for process-wide platform state that a test changes: the manual clock and host
// windows are undone at the end of the test, also when an assertion ends it early.
#pragma once

#include "platform/Timer.h"
#include "platform/Window.h"

class ManualClockScope {
public:
    explicit ManualClockScope(DWORD start) { ManualClockInstall(start); }
    ~ManualClockScope() { ManualClockUninstall(); }
    ManualClockScope(const ManualClockScope&) = delete;
    ManualClockScope& operator=(const ManualClockScope&) = delete;
};

class ScopedWindow {
public:
    explicit ScopedWindow(LPCWSTR title, LPCWSTR className = nullptr)
        : handle_(CreateHostWindow(title, className)) {}
    ~ScopedWindow() { DestroyWindow(handle_); }
    ScopedWindow(const ScopedWindow&) = delete;
    ScopedWindow& operator=(const ScopedWindow&) = delete;
    HWND get() const { return handle_; }

private:
    HWND handle_;
};
