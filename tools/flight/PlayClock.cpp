#include "tools/flight/PlayClock.h"

#include "platform/ManualClock.h"

#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

bool Expired(Clock::time_point since) {
    return Clock::now() - since > std::chrono::milliseconds(CPlayClock::kPatience);
}

}  // namespace

CPlayClock::CPlayClock(bool simulated) : simulated_(simulated), start_(Clock::now()) {}

int64_t CPlayClock::Now() const {
    if (simulated_) return simulatedNow_.load();
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
}

bool CPlayClock::WaitForSleeper(const std::function<bool()>& ended) const {
    if (!simulated_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    const Clock::time_point since = Clock::now();
    while (ManualClockSleepers() == 0 && !ended()) {
        if (Expired(since)) return false;
        ManualClockWaitForSleepers(1, 1);
    }
    return true;
}

void CPlayClock::Advance(DWORD milliseconds) {
    if (!simulated_) return;
    ManualClockAdvance(milliseconds);
    simulatedNow_ += milliseconds;
}

bool CPlayClock::DriveDuring(const std::function<void()>& call) {
    if (!simulated_) {
        call();
        return true;
    }
    std::atomic<bool> done{false};
    std::thread caller([&] {
        call();
        done = true;
    });
    const Clock::time_point since = Clock::now();
    bool returned = true;
    while (!done) {
        if (Expired(since)) {
            returned = false;
            break;
        }
        if (ManualClockSleepers() > 0)
            Advance(10);
        else
            std::this_thread::yield();
    }
    // A call that hangs on the clock is let go on real time, so the tool still ends.
    if (!returned) ManualClockUninstall();
    caller.join();
    return returned;
}
