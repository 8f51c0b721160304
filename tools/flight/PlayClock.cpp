/*
 * Gives a play its time in milliseconds, either from the steady clock or from a counter moved on
 * by hand. In simulated mode the waiting is left to the clock driver, while Advance and the
 * driver's hook add to the counter that Now reads.
 */
#include "tools/flight/PlayClock.h"

#include "platform/ManualClock.h"

#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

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
    return driver_.WaitForSleeper(ended);
}

void CPlayClock::Advance(DWORD milliseconds) {
    if (!simulated_) return;
    // The manual clock and the counter must move by the same amount, or Now would drift from the
    // time that sleeping threads see.
    ManualClockAdvance(milliseconds);
    simulatedNow_ += milliseconds;
}

bool CPlayClock::DriveDuring(const std::function<void()>& call,
                             const std::function<bool()>& mayAdvance) {
    if (!simulated_) {
        call();
        return true;
    }
    return driver_.DriveDuring(
        call, {mayAdvance, [this](DWORD milliseconds) { simulatedNow_ += milliseconds; }});
}
