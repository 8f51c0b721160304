/*
 * Runs the event, wait, thread and critical-section calls through short sequences and checks their
 * Win32 results. A wait with a zero timeout serves as a probe: WAIT_OBJECT_0 means signalled,
 * WAIT_TIMEOUT not, and on an auto-reset event a successful probe also uses the signal up. Where a
 * second thread takes part, events order the steps or the outcome holds in either order, and waits
 * have a limit so that a lost signal fails the test instead of hanging it. Tests join or wait for
 * their thread before they read its result.
 */
#include "support/ComTestSupport.h"

#include "platform/LastError.h"
#include "platform/Sync.h"
#include "platform/ThreadAnnotations.h"

#include <thread>

namespace {

TEST(Event, manual_reset_stays_signalled_until_reset) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, event);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 0));
    SetEvent(event);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));
    // The second wait succeeds as well because the first did not use up the signal; that takes
    // ResetEvent.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));
    ResetEvent(event);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 10));
    CloseHandle(event);
}

// Created signalled. The first wait takes the signal and resets the event, so the second finds
// nothing.
TEST(Event, auto_reset_releases_one_wait) {
    HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 0));
    CloseHandle(event);
}

TEST(Event, wakes_a_waiter_on_another_thread_and_reports_which_handle) {
    HANDLE events[2] = {CreateEventW(nullptr, FALSE, FALSE, nullptr),
                        CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    std::thread setter([&] {
        // Gives the main thread time to start waiting. The result does not depend on it, since an
        // auto-reset event stays signalled until a wait takes it.
        Sleep(5);
        SetEvent(events[1]);
    });
    // With FALSE for "wait for all", one signalled handle is enough, and its index is added to the
    // result: events[1] gives WAIT_OBJECT_0 + 1.
    EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, events, FALSE, 5000));
    // Joined before the handles are closed, as the setter may still be inside SetEvent when the
    // wait returns.
    setter.join();
    CloseHandle(events[0]);
    CloseHandle(events[1]);
}

TEST(Event, invalid_handles_fail_the_wait) {
    // A valid address that is no handle: the wait has to recognise this without treating the
    // memory as an event.
    int notAnEvent = 0;
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(&notAnEvent, 0));
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(nullptr, 0));
}

TEST(Handle, used_after_close_fails_with_invalid_handle_even_once_its_slot_is_reused) {
    // Both events are manual-reset and signalled, so a stale handle that reached the new event
    // would succeed visibly instead of timing out.
    HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(nullptr, event);
    ASSERT_TRUE(CloseHandle(event));
    HANDLE next = CreateEventW(nullptr, TRUE, TRUE, nullptr);  // may take the same slot
    ASSERT_NE(nullptr, next);
    EXPECT_NE(event, next);
    struct Use {
        const char* name;
        bool failed;
    };
    const Use uses[] = {
        {"WaitForSingleObject", WaitForSingleObject(event, 0) == WAIT_FAILED},
        {"WaitForMultipleObjects",
         [&] {
             // The live, signalled event comes first, so a wait that stopped at the first
             // signalled handle would miss the closed one behind it.
             const HANDLE both[2] = {next, event};
             return WaitForMultipleObjects(2, both, FALSE, 0) == WAIT_FAILED;
         }()},
        {"SetEvent", SetEvent(event) == FALSE},
        {"ResetEvent", ResetEvent(event) == FALSE},
        {"CloseHandle", CloseHandle(event) == FALSE},
    };
    for (const Use& use : uses) {
        EXPECT_TRUE(use.failed) << use.name;
    }
    // Cleared first, so the error read below must come from this wait.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(event, 0));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
    // Still signalled and open, although ResetEvent and CloseHandle were both called with the old
    // handle.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(next, 0)) << "the new event is untouched";
    CloseHandle(next);
}

TEST(Handle, closing_an_event_that_another_thread_waits_on_leaves_the_wait_intact) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE closer = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DWORD result = 0;
    std::thread waiter([&] {
        SetEvent(closer);
        result = WaitForSingleObject(event, 200);  // times out: nobody can set it any more
    });
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(closer, 5000));
    EXPECT_TRUE(CloseHandle(event));
    waiter.join();
    // The waiter signals just before it waits, so the close may come first. Then the wait fails;
    // otherwise it runs into its 200 ms timeout.
    EXPECT_TRUE(result == WAIT_TIMEOUT || result == WAIT_FAILED);
    CloseHandle(closer);
}

// Holds the thread until the gate opens, so the test can look at it while it surely runs. The
// limit lets it end even if the gate stays shut.
DWORD ReturnParameter(void* parameter) {
    auto* gate = static_cast<HANDLE*>(parameter);
    WaitForSingleObject(*gate, 5000);
    return 42;
}

TEST(Thread, handle_is_signalled_when_the_routine_returns_and_keeps_its_exit_code) {
    HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &ReturnParameter, &gate, 0, &id);
    ASSERT_NE(nullptr, thread);
    EXPECT_NE(GetCurrentThreadId(), id);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(STILL_ACTIVE, code);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, 0));
    EXPECT_FALSE(SetEvent(thread)) << "a thread is not an event";
    SetEvent(gate);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(42u, code);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 0)) << "stays signalled";
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_FALSE(GetExitCodeThread(thread, &code));
    CloseHandle(gate);
}

// Enters the section twice and leaves it twice; whether the second entry succeeded. The
// lock analysis does not count re-entries: it is told to leave this alone.
bool EnterTwice(CRITICAL_SECTION* section) DA_NO_THREAD_SAFETY_ANALYSIS {
    EnterCriticalSection(section);
    // Tries instead of entering, so a section that refused re-entry would give false rather than
    // block the thread on itself.
    const bool again = TryEnterCriticalSection(section) != FALSE;
    // Each successful entry needs its own leave; a failed try must not be followed by one.
    if (again) LeaveCriticalSection(section);
    LeaveCriticalSection(section);
    return again;
}

TEST(CriticalSection, is_re_entrant) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EXPECT_TRUE(EnterTwice(&section));
    DeleteCriticalSection(&section);
}

}  // namespace
