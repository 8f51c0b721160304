// The clock seam over the system: timeGetTime, GetLocalTime, Sleep and timed waits read the
// system's clock until a manual one is installed, then its time. A sleeper under the manual
// clock waits on an event of its own, which an advance past its deadline (or the uninstall)
// sets, so no thread wakes on real time.
#include "platform/ClockSeam.h"
#include "platform/ManualClock.h"

#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

// 2026-01-01 00:00:00, where every install starts the manual calendar.
constexpr SYSTEMTIME kCalendarStart = {2026, 1, 4, 1, 0, 0, 0, 0};

struct Sleeper {
    uint64_t deadline;  // on the clock's 64-bit count since install
    HANDLE wake;
};

struct ManualClockState {
    std::mutex lock;
    std::condition_variable sleepersChanged;
    bool installed = false;
    DWORD start = 0;
    uint64_t elapsed = 0;       // milliseconds advanced since install
    uint64_t calendarBase = 0;  // FILETIME of the calendar at calendarElapsed, in ms
    uint64_t calendarElapsed = 0;
    std::vector<Sleeper*> sleepers;
};

ManualClockState& Clock() {
    static ManualClockState clock;
    return clock;
}

uint64_t MillisecondsOf(const SYSTEMTIME& time) {
    FILETIME file{};
    if (!SystemTimeToFileTime(&time, &file)) return 0;
    const uint64_t ticks = (uint64_t{file.dwHighDateTime} << 32) | file.dwLowDateTime;
    return ticks / 10000;
}

SYSTEMTIME SystemTimeOf(uint64_t milliseconds) {
    const uint64_t ticks = milliseconds * 10000;
    FILETIME file{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME time{};
    FileTimeToSystemTime(&file, &time);
    return time;
}

// Sleepers whose deadline the clock has not reached. Called under the clock's lock.
DWORD Asleep(const ManualClockState& clock) {
    DWORD asleep = 0;
    for (const Sleeper* sleeper : clock.sleepers)
        if (sleeper->deadline > clock.elapsed) ++asleep;
    return asleep;
}

// Wakes the sleepers whose deadline the clock has reached (all of them once uninstalled).
// Called under the clock's lock.
void WakeDue(ManualClockState& clock) {
    for (Sleeper* sleeper : clock.sleepers)
        if (!clock.installed || sleeper->deadline <= clock.elapsed) SetEvent(sleeper->wake);
    clock.sleepersChanged.notify_all();
}

// Waits for `handles` (none for a plain sleep) until they are signalled or the manual clock
// reaches the deadline; WAIT_TIMEOUT when it does, or when the clock goes away meanwhile.
DWORD WaitOnManualClock(std::unique_lock<std::mutex>& held, DWORD count, const HANDLE* handles,
                        BOOL waitAll, DWORD milliseconds) {
    ManualClockState& clock = Clock();
    if (count >= MAXIMUM_WAIT_OBJECTS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    Sleeper sleeper{clock.elapsed + milliseconds, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    if (sleeper.wake == nullptr) return WAIT_FAILED;
    clock.sleepers.push_back(&sleeper);
    clock.sleepersChanged.notify_all();
    held.unlock();

    DWORD result = WAIT_TIMEOUT;
    if (waitAll && count > 0) {
        // All of them, or the deadline: the handles are waited together, then the wake.
        std::vector<HANDLE> all(handles, handles + count);
        for (;;) {
            result = ::WaitForMultipleObjects(count, all.data(), TRUE, 0);
            if (result != WAIT_TIMEOUT) break;
            if (::WaitForSingleObject(sleeper.wake, 1) == WAIT_OBJECT_0) break;
        }
    } else {
        std::vector<HANDLE> any(handles, handles + count);
        any.push_back(sleeper.wake);
        const DWORD woke = ::WaitForMultipleObjects(count + 1, any.data(), FALSE, INFINITE);
        result = woke == WAIT_OBJECT_0 + count ? WAIT_TIMEOUT : woke;
    }

    held.lock();
    clock.sleepers.erase(std::find(clock.sleepers.begin(), clock.sleepers.end(), &sleeper));
    clock.sleepersChanged.notify_all();
    CloseHandle(sleeper.wake);
    return result;
}

DWORD Wait(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    ManualClockState& clock = Clock();
    std::unique_lock<std::mutex> held(clock.lock);
    if (clock.installed && milliseconds != INFINITE && milliseconds != 0)
        return WaitOnManualClock(held, count, handles, waitAll, milliseconds);
    held.unlock();
    if (count == 0) {
        ::Sleep(milliseconds);
        return WAIT_TIMEOUT;
    }
    return ::WaitForMultipleObjects(count, handles, waitAll, milliseconds);
}

}  // namespace

DWORD ClockTimeGetTime() {
    ManualClockState& clock = Clock();
    std::lock_guard<std::mutex> guard(clock.lock);
    if (!clock.installed) return ::timeGetTime();
    return clock.start + static_cast<DWORD>(clock.elapsed);
}

void ClockGetLocalTime(SYSTEMTIME* time) {
    ManualClockState& clock = Clock();
    std::lock_guard<std::mutex> guard(clock.lock);
    if (!clock.installed) return ::GetLocalTime(time);
    *time = SystemTimeOf(clock.calendarBase + (clock.elapsed - clock.calendarElapsed));
}

void ClockSleep(DWORD milliseconds) { Wait(0, nullptr, FALSE, milliseconds); }

DWORD ClockWaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return Wait(1, &handle, FALSE, milliseconds);
}

DWORD ClockWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                  DWORD milliseconds) {
    return Wait(count, handles, waitAll, milliseconds);
}

void ManualClockInstall(DWORD start) {
    ManualClockState& clock = Clock();
    std::lock_guard<std::mutex> guard(clock.lock);
    clock.installed = true;
    clock.start = start;
    clock.elapsed = 0;
    clock.calendarBase = MillisecondsOf(kCalendarStart);
    clock.calendarElapsed = 0;
}

void ManualClockAdvance(DWORD milliseconds) {
    ManualClockState& clock = Clock();
    std::lock_guard<std::mutex> guard(clock.lock);
    clock.elapsed += milliseconds;
    WakeDue(clock);
}

void ManualClockSet(DWORD now) {
    ManualClockState& clock = Clock();
    std::lock_guard<std::mutex> guard(clock.lock);
    const DWORD current = clock.start + static_cast<DWORD>(clock.elapsed);
    clock.elapsed += static_cast<DWORD>(now - current);
    WakeDue(clock);
}

void ManualClockUninstall() {
    ManualClockState& clock = Clock();
    std::lock_guard<std::mutex> guard(clock.lock);
    clock.installed = false;
    WakeDue(clock);
}

DWORD ManualClockSleepers() {
    ManualClockState& clock = Clock();
    std::lock_guard<std::mutex> guard(clock.lock);
    return Asleep(clock);
}

BOOL ManualClockWaitForSleepers(DWORD count, DWORD timeoutMilliseconds) {
    ManualClockState& clock = Clock();
    std::unique_lock<std::mutex> held(clock.lock);
    const auto enough = [&] { return Asleep(clock) >= count; };
    return clock.sleepersChanged.wait_for(held, std::chrono::milliseconds(timeoutMilliseconds),
                                          enough)
               ? TRUE
               : FALSE;
}

void ManualClockSetLocalTime(const SYSTEMTIME& local) {
    SYSTEMTIME checked = local;
    checked.wDayOfWeek = 0;
    const uint64_t at = MillisecondsOf(checked);
    if (at == 0) return;
    ManualClockState& clock = Clock();
    std::lock_guard<std::mutex> guard(clock.lock);
    clock.calendarBase = at;
    clock.calendarElapsed = clock.elapsed;
}
