// Drives the platform's manual clock (platform/ManualClock.h) for threads that sleep on
// it, so that a host, a test or the flight tool steps a threaded flight deterministically
// and as fast as the machine allows: it waits until the thread it drives sleeps, then moves
// the clock past that thread's deadline. Every wait is bounded in real time by the
// driver's patience, and nothing sleeps for real.
//
//     CClockDriver driver(5000);
//     control->Start(0.0);
//     while (driver.WaitForSleeper(stopped) && !stopped()) ManualClockAdvance(interval);
//     driver.DriveDuring([&] { control->Stop(&position); });
#pragma once

#include "viewer/ViewerApi.h"

#include "platform/WinTypes.h"

#include <functional>

class DAVIEWER_API CClockDriver {
public:
    // Real milliseconds that any one wait may take.
    explicit CClockDriver(DWORD patienceMilliseconds) : patience_(patienceMilliseconds) {}

    DWORD Patience() const { return patience_; }

    // Waits until a thread sleeps on the clock with its deadline ahead, or ended() holds
    // (ended may be null). False when neither came within the patience.
    bool WaitForSleeper(const std::function<bool()>& ended) const;

    // What DriveDuring may be told: when it may begin to advance the clock (by default at
    // once), and who hears of each advance.
    struct DriveHooks {
        // Holds once the call has put things where the clock is to move on, say once a
        // Stop has marked the controller stopping: an advance before that would let a
        // paused routine poll on for as long as the helper thread takes to start.
        std::function<bool()> mayAdvance;
        std::function<void(DWORD)> advanced;
    };

    // Runs call on a helper thread and, once it has begun and until it returns, advances
    // the clock kPoll milliseconds whenever a thread sleeps on it: a caller that waits for a thread
    // which polls the clock (a stopping or paused controller) gets its answer. False when the call
    // did not return within the patience; the clock is then uninstalled, so that every sleeper
    // wakes and the call still ends, on real time.
    bool DriveDuring(const std::function<void()>& call, const DriveHooks& hooks = {}) const;

    // The step of DriveDuring: the period of the component's polls.
    static constexpr DWORD kPoll = 10;

private:
    DWORD patience_;
};
