#include "platform/Timer.h"

#include "platform/CivilDate.h"
#include "platform/KernelLock.h"
#include "platform/ManualClock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace {

std::atomic<bool> gManualInstalled{false};
std::atomic<DWORD> gManualNow{0};

// The manual calendar, under the kernel lock: a local time in milliseconds since
// 1970-01-01 (no time zone) at the clock's `elapsed` value `calendarBase`.
int64_t gCalendarMilliseconds = 0;
uint64_t gCalendarBase = 0;

constexpr int64_t kMillisecondsPerDay = 86'400'000;
constexpr CivilDate kManualCalendarStart{2026, 1, 1};

std::chrono::steady_clock::time_point ProcessStart() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

// Called with the kernel lock held.
void AdvanceManualClock(DWORD milliseconds) {
    ManualTimeState().elapsed += milliseconds;
    gManualNow.fetch_add(milliseconds);  // unsigned arithmetic wraps at 2^32, as the timer
    KernelChanged().notify_all();
}

int64_t LocalMilliseconds(const SYSTEMTIME& t) {
    const int64_t days = DaysFromCivil({t.wYear, t.wMonth, t.wDay});
    return days * kMillisecondsPerDay +
           ((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * int64_t{1000} + t.wMilliseconds;
}

SYSTEMTIME FromLocalMilliseconds(int64_t ms) {
    const int64_t days = (ms >= 0 ? ms : ms - (kMillisecondsPerDay - 1)) / kMillisecondsPerDay;
    const int64_t ofDay = ms - days * kMillisecondsPerDay;
    const CivilDate date = CivilFromDays(days);
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(date.year);
    t.wMonth = static_cast<WORD>(date.month);
    t.wDay = static_cast<WORD>(date.day);
    // 1970-01-01 was a Thursday.
    t.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);
    t.wHour = static_cast<WORD>(ofDay / 3'600'000);
    t.wMinute = static_cast<WORD>(ofDay / 60'000 % 60);
    t.wSecond = static_cast<WORD>(ofDay / 1000 % 60);
    t.wMilliseconds = static_cast<WORD>(ofDay % 1000);
    return t;
}

SYSTEMTIME SystemLocalTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        now.time_since_epoch()).count() % 1000;
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(local.tm_year + 1900);
    t.wMonth = static_cast<WORD>(local.tm_mon + 1);
    t.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    t.wDay = static_cast<WORD>(local.tm_mday);
    t.wHour = static_cast<WORD>(local.tm_hour);
    t.wMinute = static_cast<WORD>(local.tm_min);
    t.wSecond = static_cast<WORD>(local.tm_sec);  // a leap second reads 60, as on Windows
    t.wMilliseconds = static_cast<WORD>(ms < 0 ? 0 : ms);
    return t;
}

}  // namespace

// Never destroyed: a thread may still end, and so signal its handle, while the process
// runs its exit handlers.
std::mutex& KernelLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::condition_variable& KernelChanged() {
    static auto* changed = new std::condition_variable;
    return *changed;
}

ManualTime& ManualTimeState() {
    static auto* state = new ManualTime;
    return *state;
}

DWORD timeGetTime() {
    if (gManualInstalled.load()) return gManualNow.load();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - ProcessStart());
    // A steady clock never runs backwards, so the count is not negative; keeping the low
    // 32 bits is the wrap-around of the Win32 timer.
    return static_cast<DWORD>(static_cast<uint64_t>(elapsed.count()) & 0xFFFFFFFFu);
}

void GetLocalTime(SYSTEMTIME* time) {
    if (time == nullptr) return;
    {
        std::lock_guard<std::mutex> guard(KernelLock());
        const ManualTime& clock = ManualTimeState();
        if (clock.installed) {
            const auto advanced = static_cast<int64_t>(clock.elapsed - gCalendarBase);
            *time = FromLocalMilliseconds(gCalendarMilliseconds + advanced);
            return;
        }
    }
    *time = SystemLocalTime();
}

void ManualClockInstall(DWORD start) {
    std::lock_guard<std::mutex> guard(KernelLock());
    ManualTime& clock = ManualTimeState();
    gManualNow.store(start);
    gCalendarMilliseconds = DaysFromCivil(kManualCalendarStart) * kMillisecondsPerDay;
    gCalendarBase = clock.elapsed;
    clock.installed = true;
    ++clock.epoch;
    gManualInstalled.store(true);
    KernelChanged().notify_all();
}

void ManualClockAdvance(DWORD milliseconds) {
    std::lock_guard<std::mutex> guard(KernelLock());
    AdvanceManualClock(milliseconds);
}

void ManualClockSet(DWORD now) {
    std::lock_guard<std::mutex> guard(KernelLock());
    AdvanceManualClock(now - gManualNow.load());
}

void ManualClockUninstall() {
    std::lock_guard<std::mutex> guard(KernelLock());
    ManualTime& clock = ManualTimeState();
    clock.installed = false;
    ++clock.epoch;  // sleepers return at once
    gManualInstalled.store(false);
    KernelChanged().notify_all();
}

DWORD ManualClockSleepers() {
    std::lock_guard<std::mutex> guard(KernelLock());
    return ManualTimeState().Sleeping();
}

BOOL ManualClockWaitForSleepers(DWORD count, DWORD timeoutMilliseconds) {
    std::unique_lock<std::mutex> guard(KernelLock());
    const ManualTime& clock = ManualTimeState();
    const bool reached = KernelChanged().wait_for(
        guard, std::chrono::milliseconds(timeoutMilliseconds),
        [&] { return clock.Sleeping() >= count; });
    return reached ? TRUE : FALSE;
}

void ManualClockSetLocalTime(const SYSTEMTIME& local) {
    const bool valid = local.wMonth >= 1 && local.wMonth <= 12 && local.wDay >= 1 &&
                       local.wDay <= DaysInMonth(local.wYear, local.wMonth) &&
                       local.wHour < 24 && local.wMinute < 60 && local.wSecond < 60 &&
                       local.wMilliseconds < 1000;
    if (!valid) return;
    std::lock_guard<std::mutex> guard(KernelLock());
    gCalendarMilliseconds = LocalMilliseconds(local);
    gCalendarBase = ManualTimeState().elapsed;
}
