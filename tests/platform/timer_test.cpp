/*
 * Checks the time calls on the system clock and on a manual clock that moves when a test tells it
 * to. While a ManualClockScope lives, timeGetTime, Sleep, timed waits and GetLocalTime follow the
 * manual clock, which is shared by all threads. Tests with a sleeping thread keep one order: start
 * the thread, let ManualClockWaitForSleepers see it, then advance. An earlier advance would be
 * missing from the sleeper's deadline and leave it asleep. The remaining tests cover the
 * conversion from calendar fields to day counts.
 */
#include "support/ComTestSupport.h"
#include "support/ManualClockScope.h"
#include "support/SpinUntil.h"

#include "platform/Automation.h"
#include "platform/OleDateTime.h"
#include "platform/Sync.h"
#include "platform/ManualClock.h"
#include "platform/Timer.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(timeGetTime, follows_the_system_clock) {
    const DWORD before = timeGetTime();
    Sleep(20);
    // Unsigned difference: correct across the wrap-around too. Milliseconds are truncated.
    EXPECT_GE(timeGetTime() - before, 19u);
}

TEST(ManualClock, replaces_the_system_clock_while_installed) {
    const DWORD real = timeGetTime();
    // Half the 32-bit range away from the real time, so a reading shows clearly which clock it
    // came from.
    const DWORD faraway = real + 0x80000000u;
    {
        ManualClockScope clock(faraway);
        EXPECT_EQ(faraway, timeGetTime());
        Sleep(0);  // a zero sleep returns at once, also under the manual clock
        EXPECT_EQ(faraway, timeGetTime()) << "the manual clock only moves when told";
        ManualClockAdvance(250);
        EXPECT_EQ(faraway + 250, timeGetTime());
        ManualClockSet(7);
        EXPECT_EQ(7u, timeGetTime());
    }
    // A minute is ample for the test and still tiny against the offset of 0x80000000 used above.
    EXPECT_LT(timeGetTime() - real, 60000u) << "uninstalling returns to the system clock";
}

TEST(ManualClock, wraps_around_at_two_to_the_32) {
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which 32 bits keep 0x10. Subtracting the start from
    // that gives 0x20 again, modulo 2 to the 32.
    ManualClockScope clock(0xFFFFFFF0u);
    ManualClockAdvance(0x20);
    EXPECT_EQ(0x10u, timeGetTime());
    // A duration measured across the wrap is still the unsigned difference.
    EXPECT_EQ(0x20u, timeGetTime() - 0xFFFFFFF0u);
}

// Four threads advance 5000 steps each, so the clock must end at 1000 + 20000 = 21000. An update
// lost between a read and a write would leave it lower.
TEST(ManualClock, advances_from_several_threads_lose_no_step) {
    ManualClockScope clock(1000);
    constexpr int kThreads = 4;
    constexpr int kSteps = 5000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < kSteps; ++i) {
                ManualClockAdvance(1);
                (void)timeGetTime();
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(1000u + kThreads * kSteps, timeGetTime());
}

TEST(ManualClock, sleep_returns_only_once_the_clock_passes_its_deadline) {
    ManualClockScope clock(1000);
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        Sleep(40);
        woke = true;
    });
    // Without this the advance could come before the sleep begins: a Sleep(40) started at 1039
    // would have the deadline 1079, which this test does not reach.
    ASSERT_TRUE(ManualClockWaitForSleepers(1, kPatience));
    // The deadline is 1000 + 40 = 1040. At 1039 the sleeper still counts, and the one further step
    // to exactly 1040 wakes it.
    ManualClockAdvance(39);
    EXPECT_EQ(1u, ManualClockSleepers());
    EXPECT_FALSE(woke.load());
    ManualClockAdvance(1);
    sleeper.join();
    EXPECT_TRUE(woke.load());
    EXPECT_EQ(0u, ManualClockSleepers());
}

TEST(ManualClock, a_timed_wait_times_out_on_the_clock_and_is_ended_early_by_its_event) {
    ManualClockScope clock(0);
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DWORD result = 0;
    std::thread waiter([&] { result = WaitForSingleObject(event, 100); });
    ASSERT_TRUE(ManualClockWaitForSleepers(1, kPatience));
    ManualClockAdvance(99);
    EXPECT_EQ(1u, ManualClockSleepers());
    ManualClockAdvance(1);
    waiter.join();
    EXPECT_EQ(WAIT_TIMEOUT, result);

    // The thread object may be assigned again because it was joined. The clock stands at 100, so
    // this wait would end at 200; the event ends it first, and the clock is still at 100
    // afterwards.
    waiter = std::thread([&] { result = WaitForSingleObject(event, 100); });
    ASSERT_TRUE(ManualClockWaitForSleepers(1, kPatience));
    SetEvent(event);
    waiter.join();
    EXPECT_EQ(WAIT_OBJECT_0, result);
    EXPECT_EQ(100u, timeGetTime());
    CloseHandle(event);
}

TEST(ManualClock, uninstalling_wakes_its_sleepers) {
    // Declared outside the block so that it can be joined after the clock is gone.
    std::thread sleeper;
    {
        ManualClockScope clock(0);
        // The longest finite sleep. The clock is not advanced, so it is the uninstalling that must
        // end it, or the join would hang.
        sleeper = std::thread([] { Sleep(INFINITE - 1); });
        ASSERT_TRUE(ManualClockWaitForSleepers(1, kPatience));
    }
    sleeper.join();
    EXPECT_EQ(0u, ManualClockSleepers());
}

TEST(ManualClock, waiting_for_sleepers_counts_only_the_deadlines_still_ahead) {
    ManualClockScope clock(0);
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::thread waiter([&] { WaitForSingleObject(event, 100); });
    std::thread sleeper([] { Sleep(50); });
    ASSERT_TRUE(ManualClockWaitForSleepers(2, kPatience));
    // At 50 the sleep has reached its deadline while the wait, due at 100, has not. The count
    // drops from two to one at once, whether or not the sleeping thread has run yet.
    ManualClockAdvance(50);
    EXPECT_FALSE(ManualClockWaitForSleepers(2, 0)) << "the sleeper's deadline has passed";
    EXPECT_TRUE(ManualClockWaitForSleepers(1, 0));
    sleeper.join();
    SetEvent(event);
    waiter.join();
    EXPECT_FALSE(ManualClockWaitForSleepers(1, 0)) << "a wait its event ended no longer counts";
    EXPECT_EQ(0u, ManualClockSleepers());
    CloseHandle(event);
}

TEST(ManualClock, waiting_for_sleepers_gives_up_after_its_timeout) {
    ManualClockScope clock(0);
    // Nobody advances the manual clock here, so the timeout has to run on real time.
    EXPECT_FALSE(ManualClockWaitForSleepers(1, 1));
}

// The calendar is separate from the tick count: the clock starts at 77, yet the time reads exactly
// midnight. The third field is the day of the week; it is passed in as 0 and comes back computed.
TEST(GetLocalTime, under_the_manual_clock_reads_the_manual_calendar) {
    ManualClockScope clock(77);
    SYSTEMTIME t{};
    GetLocalTime(&t);
    EXPECT_EQ((std::vector<WORD>{2026, 1, 4, 1, 0, 0, 0, 0}),
              (std::vector<WORD>{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute,
                                 t.wSecond, t.wMilliseconds}))
        << "each install starts on a Thursday, 2026-01-01";
    ManualClockSetLocalTime({2024, 2, 0, 28, 23, 59, 59, 500});
    // 23:59:59.500 on 28 February plus 600 ms is 00:00:00.100 on the 29th, a Thursday (4).
    ManualClockAdvance(600);
    GetLocalTime(&t);
    EXPECT_EQ((std::vector<WORD>{2024, 2, 4, 29, 0, 0, 0, 100}),
              (std::vector<WORD>{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute,
                                 t.wSecond, t.wMilliseconds}))
        << "advancing crosses into the leap day";
    ManualClockSetLocalTime({2024, 2, 0, 30, 0, 0, 0, 0});  // no such day: ignored
    GetLocalTime(&t);
    EXPECT_EQ(29, t.wDay);
}

// The stand-in's conversion; on Windows the function is the system's, whose handling of
// out-of-range fields is its own (Wine accepts them).
#if !defined(_WIN32)
TEST(SystemTimeToVariantTime, counts_days_from_1899_12_30_without_milliseconds) {
    struct Case {
        SYSTEMTIME time;
        double date;
    };
    // 1 January 1900 is two days after the base date, noon adds 0.5, and the 999 ms are dropped:
    // 2.5. Before the base the day is negative and the time of day is still added to its size, so
    // 06:00 on day -1 is -1.25, not -0.75.
    const Case cases[] = {
        {{1899, 12, 0, 30, 0, 0, 0, 0}, 0.0},
        {{1900, 1, 0, 1, 12, 0, 0, 999}, 2.5},
        {{1899, 12, 0, 29, 6, 0, 0, 0}, -1.25},  // before day 0 the fraction counts away
        {{2009, 7, 0, 6, 18, 0, 0, 0}, 40000.75},
    };
    for (const Case& c : cases) {
        // A value that no case expects, so an untouched output would show.
        DATE date = -99.0;
        SYSTEMTIME time = c.time;  // the system's signature takes it non-const
        ASSERT_TRUE(SystemTimeToVariantTime(&time, &date)) << c.date;
        EXPECT_DOUBLE_EQ(c.date, date);
    }
    // 29 February outside a leap year, month 13, hour 24 and a year below 100: each has one field
    // out of range and is refused, not carried over into the next field.
    const SYSTEMTIME invalid[] = {{2023, 2, 0, 29, 0, 0, 0, 0},
                                  {2023, 13, 0, 1, 0, 0, 0, 0},
                                  {2023, 1, 0, 1, 24, 0, 0, 0},
                                  {99, 1, 0, 1, 0, 0, 0, 0}};
    for (SYSTEMTIME t : invalid) {
        DATE date = -99.0;
        EXPECT_FALSE(SystemTimeToVariantTime(&t, &date)) << t.wYear << "-" << t.wMonth;
    }
}
#endif

}  // namespace

namespace {

TEST(COleDateTime, current_time_is_the_local_calendar_to_the_whole_second) {
    ManualClockScope clock(0);
    ManualClockSetLocalTime({2026, 3, 0, 14, 12, 0, 0, 0});
    // 1999 ms after noon is 12:00:01.999. The milliseconds are cut off, not rounded, so the
    // expected second is 1.
    ManualClockAdvance(1999);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    EXPECT_EQ(COleDateTime::valid, now.GetStatus());
    SYSTEMTIME expected{2026, 3, 0, 14, 12, 0, 1, 0};
    DATE date = 0.0;
    // The expected date goes through the same conversion, which is why the two doubles can be
    // compared exactly.
    ASSERT_TRUE(SystemTimeToVariantTime(&expected, &date));
    EXPECT_EQ(date, now.m_dt) << "1.999 s past noon reads as one second past";
}

}  // namespace
