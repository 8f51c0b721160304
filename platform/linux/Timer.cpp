#include "platform/Timer.h"

#include "platform/CivilDate.h"
#include "platform/KernelLock.h"
#include "platform/ManualClock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

// Each side of a hand-over spins on a line of its own, which only the other side writes,
// and only once a tick: the clock's other counters would bring it back and forth more.
constexpr size_t kCacheLine = 64;

std::atomic<bool> gManualInstalled{false};
alignas(kCacheLine) std::atomic<DWORD> gManualNow{0};

// The manual calendar, under the kernel lock: a local time in milliseconds since
// 1970-01-01 (no time zone) at the clock's `elapsed` value `calendarBase`.
int64_t gCalendarMilliseconds DA_GUARDED_BY(KernelLock()) = 0;
uint64_t gCalendarBase DA_GUARDED_BY(KernelLock()) = 0;

// Counts the changes a manual sleeper may wait for (the clock moved, installed or
// uninstalled, a kernel object changed); bumped under the kernel lock (for an advance just
// after it), read without it.
alignas(kCacheLine) std::atomic<uint64_t> gManualWakes{0};
// ManualTime::Sleeping(), kept under the kernel lock whenever the list or the clock changes,
// so that a driver waiting for a sleeper sees it without taking the lock.
alignas(kCacheLine) std::atomic<DWORD> gSleeping{0};

// How long a thread looks for a change before it blocks on the kernel: first spinning,
// then yielding its processor to any other thread that is ready, the one it waits for
// among them on a busy machine. A simulated tick hands over from the driver to the sleeper
// and back in far less; a longer sleep costs this much processor time and then blocks.
constexpr auto kSpinning = std::chrono::microseconds(5);
constexpr auto kLookingBeforeBlocking = std::chrono::microseconds(50);

constexpr int64_t kMillisecondsPerDay = 86'400'000;
constexpr CivilDate kManualCalendarStart{2026, 1, 1};

std::chrono::steady_clock::time_point ProcessStart() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

std::condition_variable& SleepersChanged() {
    static auto* changed = new std::condition_variable;  // never destroyed, as the lock
    return *changed;
}

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Looks until done() holds, at most kLookingBeforeBlocking; whether it did.
template <class Done>
bool SpinUntil(Done done) {
    const auto start = std::chrono::steady_clock::now();
    for (unsigned i = 1;; ++i) {
        if (done()) return true;
        if (i % 32 != 0) {
            CpuRelax();
            continue;
        }
        const auto looked = std::chrono::steady_clock::now() - start;
        if (looked > kLookingBeforeBlocking) return false;
        if (looked > kSpinning) std::this_thread::yield();
    }
}

// Takes the kernel lock back after a spin. The change the spin saw was made under the lock,
// whose holder lets it go a moment later; a few tries spare both threads a trip through
// the kernel.
void RelockAfterSpin(std::unique_lock<std::mutex>& guard) {
    constexpr int kTries = 256;
    for (int i = 0; i < kTries; ++i) {
        if (guard.try_lock()) return;
        CpuRelax();
    }
    guard.lock();
}

// Called with the kernel lock held: every sleeper is to look again (an install or
// uninstall, or a change of a kernel object one of them may wait for).
void WakeEverySleeper() DA_REQUIRES(KernelLock()) {
    gManualWakes.fetch_add(1, std::memory_order_release);
    for (ManualSleeper* s = ManualTimeState().sleepers; s != nullptr; s = s->next)
        s->wake.notify_one();
}

void CountSleeping() DA_REQUIRES(KernelLock()) {
    // Stored only when it changes: the driver spinning on it keeps its copy until then.
    const DWORD sleeping = ManualTimeState().Sleeping();
    if (gSleeping.load(std::memory_order_relaxed) != sleeping)
        gSleeping.store(sleeping, std::memory_order_release);
}

// Called with the kernel lock held. Only the sleepers whose deadline this passes wake.
void AdvanceManualClock(DWORD milliseconds) DA_REQUIRES(KernelLock()) {
    ManualTime& clock = ManualTimeState();
    clock.elapsed += milliseconds;
    gManualNow.fetch_add(milliseconds);  // unsigned arithmetic wraps at 2^32, as the timer
    for (ManualSleeper* s = clock.sleepers; s != nullptr; s = s->next)
        if (s->deadline <= clock.elapsed) s->wake.notify_one();
    CountSleeping();
}

// After an advance, once the lock is let go: tells spinning sleepers to look, so that they
// find the lock free. A sleeper that blocks instead rechecks the clock under the lock and
// is woken there, so this count need not move under it.
void AnnounceAdvance() { gManualWakes.fetch_add(1, std::memory_order_release); }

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
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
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
CMutex& KernelLock() {
    static auto* lock = new CMutex;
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

void NotifyKernelChanged() {
    KernelChanged().notify_all();
    WakeEverySleeper();
}

uint64_t ManualWakeCount() { return gManualWakes.load(std::memory_order_acquire); }

// The analysis sees the lock held throughout: it is let go only for the spin.
void SpinForManualWake(std::unique_lock<std::mutex>& guard, uint64_t seen) {
    guard.unlock();
    SpinUntil([seen] { return gManualWakes.load(std::memory_order_acquire) != seen; });
    RelockAfterSpin(guard);
}

std::condition_variable& ManualSleeperCondition() {
    thread_local std::condition_variable wake;
    return wake;
}

void ManualSleeperAdded() {
    CountSleeping();
    SleepersChanged().notify_all();
}

void ManualSleeperLeft() { CountSleeping(); }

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
        CMutexLock guard(KernelLock());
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
    CMutexLock guard(KernelLock());
    ManualTime& clock = ManualTimeState();
    gManualNow.store(start);
    gCalendarMilliseconds = DaysFromCivil(kManualCalendarStart) * kMillisecondsPerDay;
    gCalendarBase = clock.elapsed;
    clock.installed = true;
    ++clock.epoch;
    gManualInstalled.store(true);
    KernelChanged().notify_all();
    WakeEverySleeper();
}

void ManualClockAdvance(DWORD milliseconds) {
    {
        CMutexLock guard(KernelLock());
        AdvanceManualClock(milliseconds);
    }
    AnnounceAdvance();
}

void ManualClockSet(DWORD now) {
    {
        CMutexLock guard(KernelLock());
        AdvanceManualClock(now - gManualNow.load());
    }
    AnnounceAdvance();
}

void ManualClockUninstall() {
    CMutexLock guard(KernelLock());
    ManualTime& clock = ManualTimeState();
    clock.installed = false;
    ++clock.epoch;  // sleepers return at once
    gManualInstalled.store(false);
    KernelChanged().notify_all();
    WakeEverySleeper();
    SleepersChanged().notify_all();
}

DWORD ManualClockSleepers() {
    CMutexLock guard(KernelLock());
    return ManualTimeState().Sleeping();
}

BOOL ManualClockWaitForSleepers(DWORD count, DWORD timeoutMilliseconds) {
    // The sleeper is usually a moment away: look for it without the lock first.
    auto counted = [count] { return gSleeping.load(std::memory_order_acquire) >= count; };
    if (counted()) return TRUE;
    if (timeoutMilliseconds == 0) return FALSE;
    if (SpinUntil(counted)) return TRUE;
    CMutexUniqueLock guard(KernelLock());
    const ManualTime& clock = ManualTimeState();
    // Runs under the lock, also inside the wait, which the analysis cannot see into.
    auto reached = [&]() DA_REQUIRES(KernelLock()) { return clock.Sleeping() >= count; };
    const bool done = SleepersChanged().wait_for(
        guard.Native(), std::chrono::milliseconds(timeoutMilliseconds), reached);
    return done ? TRUE : FALSE;
}

void ManualClockSetLocalTime(const SYSTEMTIME& local) {
    const bool valid = local.wMonth >= 1 && local.wMonth <= 12 && local.wDay >= 1 &&
                       local.wDay <= DaysInMonth(local.wYear, local.wMonth) && local.wHour < 24 &&
                       local.wMinute < 60 && local.wSecond < 60 && local.wMilliseconds < 1000;
    if (!valid) return;
    CMutexLock guard(KernelLock());
    gCalendarMilliseconds = LocalMilliseconds(local);
    gCalendarBase = ManualTimeState().elapsed;
}
