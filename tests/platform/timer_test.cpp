#include "support/ComTestSupport.h"
#include "support/ManualClockScope.h"

#include "platform/Sync.h"
#include "platform/Timer.h"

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
    const DWORD faraway = real + 0x80000000u;
    {
        ManualClockScope clock(faraway);
        EXPECT_EQ(faraway, timeGetTime());
        Sleep(5);
        EXPECT_EQ(faraway, timeGetTime()) << "the manual clock only moves when told";
        ManualClockAdvance(250);
        EXPECT_EQ(faraway + 250, timeGetTime());
        ManualClockSet(7);
        EXPECT_EQ(7u, timeGetTime());
    }
    EXPECT_LT(timeGetTime() - real, 60000u) << "uninstalling returns to the system clock";
}

TEST(ManualClock, wraps_around_at_two_to_the_32) {
    ManualClockScope clock(0xFFFFFFF0u);
    ManualClockAdvance(0x20);
    EXPECT_EQ(0x10u, timeGetTime());
    // A duration measured across the wrap is still the unsigned difference.
    EXPECT_EQ(0x20u, timeGetTime() - 0xFFFFFFF0u);
}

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

}  // namespace
