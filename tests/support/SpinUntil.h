// A bounded wait without sleeping, for tests of threads on the manual clock: their threads
// sleep on the clock, so the test itself must not.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Real milliseconds that any one wait of a test may take before it fails. Under Wine on a
// busy machine a spinning test and the thread it waits for share few cores, and Wine's
// yield gives way less readily: such a wait has taken over ten seconds there.
#ifdef _WIN32
inline constexpr unsigned kPatience = 30000;
#else
inline constexpr unsigned kPatience = 5000;
#endif

// Spins, yielding, until done() holds; false once kPatience real milliseconds have passed.
inline bool SpinUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatience);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}
