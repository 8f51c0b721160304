// The time a play runs on. Simulated: the platform's manual clock, which the tool moves on
// only when the controller's playback thread sleeps on it, so a play runs as fast as the
// machine allows and every run of a plan ticks the same. Real: the wall clock, the playback
// thread sleeping for real and the tool looking in on it.
#pragma once

#include "platform/WinTypes.h"
#include "viewer/ClockDriver.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

class CPlayClock {
public:
    explicit CPlayClock(bool simulated);

    bool Simulated() const { return simulated_; }
    // Milliseconds since the clock was made; safe on any thread.
    int64_t Now() const;

    // Waits until the playback thread sleeps on the clock or `ended` holds, at most
    // kPatience real milliseconds; false when neither came. In real time: one short real
    // sleep, then true.
    bool WaitForSleeper(const std::function<bool()>& ended) const;
    // Lets simulated time run on by `milliseconds`; nothing in real time.
    void Advance(DWORD milliseconds);

    // Runs call on a helper thread and, until it returns, moves simulated time on 10 ms
    // whenever a thread sleeps on the clock (CClockDriver::DriveDuring): the controller's
    // Stop and a paused playback routine poll the clock. In real time it just makes the
    // call. False when the call did not return within kPatience real milliseconds (it is
    // then waited for on real time).
    // `mayAdvance` as CClockDriver::DriveHooks has it.
    bool DriveDuring(const std::function<void()>& call,
                     const std::function<bool()>& mayAdvance = nullptr);

    static constexpr DWORD kPatience = 10000;

private:
    bool simulated_;
    CClockDriver driver_{kPatience};
    std::atomic<int64_t> simulatedNow_{0};
    std::chrono::steady_clock::time_point start_;
};
