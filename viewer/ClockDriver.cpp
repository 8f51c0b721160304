#include "viewer/ClockDriver.h"

#include "platform/ManualClock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The longest a single wait for a sleeper blocks before ended() is asked again.
constexpr DWORD kLookAgain = 1;

}  // namespace

bool CClockDriver::WaitForSleeper(const std::function<bool()>& ended) const {
    // The usual case, once every simulated tick, reads no real clock.
    if (ManualClockWaitForSleepers(1, kLookAgain)) return true;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(patience_);
    for (;;) {
        if (ended && ended()) return true;
        if (Clock::now() > deadline) return false;
        if (ManualClockWaitForSleepers(1, kLookAgain)) return true;
    }
}

bool CClockDriver::DriveDuring(const std::function<void()>& call, const DriveHooks& hooks) const {
    std::atomic<bool> started{false}, done{false};
    std::thread caller([&] {
        started = true;
        call();
        done = true;
    });
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(patience_);
    bool returned = true;
    while (!done) {
        if (Clock::now() > deadline) {
            returned = false;
            break;
        }
        // Not before the call has begun: the clock would run on while the thread starts.
        const bool may = started && (!hooks.mayAdvance || hooks.mayAdvance());
        if (may && ManualClockSleepers() > 0) {
            ManualClockAdvance(kPoll);
            if (hooks.advanced) hooks.advanced(kPoll);
        } else {
            std::this_thread::yield();
        }
    }
    if (!returned) ManualClockUninstall();
    caller.join();
    return returned;
}
