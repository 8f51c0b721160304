#include "platform/Timer.h"

#include "platform/ManualClock.h"

#include <atomic>
#include <chrono>

namespace {

// Both are written under the kernel lock but are atomic, so timeGetTime can read them without
// taking it.
std::atomic<bool> gManualInstalled{false};
std::atomic<DWORD> gManualNow{0};

std::chrono::steady_clock::time_point ProcessStart() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

}  // namespace

DWORD timeGetTime() {
    if (gManualInstalled.load()) return gManualNow.load();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - ProcessStart());
    // A steady clock never runs backwards, so the count is not negative; keeping the low
    // 32 bits is the wrap-around of the Win32 timer.
    return static_cast<DWORD>(static_cast<uint64_t>(elapsed.count()) & 0xFFFFFFFFu);
}

void ManualClockInstall(DWORD start) {
    gManualNow.store(start);
    gManualInstalled.store(true);
}

// Unsigned arithmetic wraps at 2^32, as the timer does.
void ManualClockAdvance(DWORD milliseconds) { gManualNow.fetch_add(milliseconds); }

void ManualClockSet(DWORD now) { gManualNow.store(now); }

void ManualClockUninstall() { gManualInstalled.store(false); }
