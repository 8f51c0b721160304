// Runs a scenario once for every allocation it makes, failing that allocation alone, in the
// manner of a malloc-failure test: N = 1, 2, ... until a run no longer reaches the Nth.
// Before each run `prepare` puts the files and the process back as they were; after it,
// `check` judges what the run reported and left, and the blocks held must be those held
// before it (prepare runs again first, so that a kept cache holds the same thing).
#pragma once

#include "AllocationFaults.h"
#include "support/SpinUntil.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <functional>

// The threads of the process now (read without operator new, so without counting).
inline int ThreadCount() {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
    return count;
}

// Waits until the threads a run started have ended (and so let go of what they held).
inline void AwaitThreads(int count) {
    EXPECT_TRUE(SpinUntil([&] { return ThreadCount() <= count; })) << "a thread outlived its run";
}

template <class Result>
struct FaultScenario {
    std::function<void()> prepare = [] {};
    std::function<Result()> run;
    // `failed`: whether the chosen allocation failed during the run.
    std::function<void(const Result& result, bool failed)> check;
    // A library that is not safe against exceptions: an allocation failing inside it may
    // lose what it was building, which no caller can free. Such runs skip the leak check.
    const char* unsafeLibrary = nullptr;
};

// The number of runs with a failed allocation.
template <class Result>
int64_t RunWithEveryAllocationFailing(const FaultScenario<Result>& scenario) {
    // A first, unfailed run makes what the process makes once (statics, capacities).
    const int threads = ThreadCount();
    scenario.prepare();
    FailAllocation(0);
    scenario.check(scenario.run(), false);
    AwaitThreads(threads);
    constexpr int64_t kMostRuns = 200000;
    int64_t n = 1;
    for (; n < kMostRuns && !::testing::Test::HasFailure(); ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        scenario.prepare();
        const int64_t held = BlocksHeld();
        bool failed = false;
        bool inUnsafeLibrary = false;
        {
            FailAllocation(n);
            const Result result = scenario.run();
            failed = AllocationFailed();
            inUnsafeLibrary = failed && scenario.unsafeLibrary != nullptr &&
                              FailedAllocationWasIn(scenario.unsafeLibrary);
            FailAllocation(0);
            scenario.check(result, failed);
        }  // the result's own blocks go
        AwaitThreads(threads);
        scenario.prepare();
        // A failure already reported holds the test framework's record of it.
        if (!inUnsafeLibrary && !::testing::Test::HasFailure()) {
            EXPECT_EQ(held, BlocksHeld()) << "blocks leaked";
        }
        if (!failed) break;
    }
    EXPECT_LT(n, kMostRuns) << "the scenario never ran out of allocations to fail";
    return n - 1;
}
