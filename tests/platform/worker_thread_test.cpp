// The worker thread: its client runs on the thread, and removal and shutdown wait for it
// as they promise. Waits with a timeout run on the manual clock.
#include "support/ComTestSupport.h"
#include "support/ManualClockScope.h"
#include "support/SpinUntil.h"

#include "platform/AtlWorkerThread.h"
#include "platform/ManualClock.h"
#include "platform/Timer.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// Records its calls; an Execute may be held at a gate until the test opens it.
class RecordingClient final : public IWorkerThreadClient {
public:
    // The gate is a manual-reset event that starts open, so an Execute passes unless a test closes
    // it. The other event resets itself, so each successful wait on it uses up one signal.
    RecordingClient()
        : gate(CreateEventW(nullptr, TRUE, TRUE, nullptr)),
          entered(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~RecordingClient() {
        CloseHandle(gate);
        CloseHandle(entered);
    }

    HRESULT Execute(DWORD_PTR param, HANDLE object) override {
        // The tests register manual-reset events. Left signalled, the event would make the worker
        // run the client again for the same signal.
        ResetEvent(object);
        lastParam = param;
        lastObject = object;
        executeThread = GetCurrentThreadId();
        // Signalled only after the fields above are stored, so a test woken by it reads the values
        // of this call.
        SetEvent(entered);
        // Counted before the gate, while the other counter moves after it: entries at 1 with
        // executed at 0 means that an Execute is being held.
        ++entries;
        if (during) during();
        WaitForSingleObject(gate, kPatience);
        ++executed;
        return S_OK;
    }
    // Only records the handle. The event stays open and belongs to the ScopedEvent that made it.
    HRESULT CloseHandle(HANDLE object) override {
        closed.push_back(object);
        return S_OK;
    }

    HANDLE gate;     // manual reset; open unless a test closes it
    HANDLE entered;  // set by each Execute as it begins
    // Runs on the worker thread without a lock, so a test sets it before it registers the handle.
    std::function<void()> during;
    std::atomic<int> entries{0};
    std::atomic<int> executed{0};
    std::atomic<DWORD_PTR> lastParam{0};
    std::atomic<HANDLE> lastObject{nullptr};
    std::atomic<DWORD> executeThread{0};
    std::vector<HANDLE> closed;  // touched by the test's thread only
};

// Owns a manual-reset event that starts unsignalled. The tests declare it, like the client, ahead
// of the worker: locals are destroyed in reverse order, so both outlive the worker that uses them.
struct ScopedEvent {
    ScopedEvent() : handle(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~ScopedEvent() { CloseHandle(handle); }
    HANDLE handle;
};

// Registers the event and signals it with the client's gate closed: the client's Execute
// is then running on the worker thread, held at its gate.
::testing::AssertionResult HoldExecuteAtGate(CWorkerThread<>& worker, RecordingClient& client,
                                             HANDLE event) {
    if (FAILED(worker.AddHandle(event, &client, 0)))
        return ::testing::AssertionFailure() << "AddHandle failed";
    // The gate has to close before the event is signalled, or the Execute could slip through. The
    // wait below expects a count of exactly 1, so the client must not have run before.
    ResetEvent(client.gate);
    SetEvent(event);
    if (!SpinUntil([&] { return client.entries.load() == 1; }))
        return ::testing::AssertionFailure() << "no Execute began";
    return ::testing::AssertionSuccess();
}

TEST(CWorkerThread, runs_the_client_of_a_signalled_handle_on_its_own_thread) {
    RecordingClient client;
    ScopedEvent first, second;
    CWorkerThread<> worker;
    ASSERT_HR(S_OK, worker.Initialize());
    EXPECT_NE(nullptr, worker.GetThreadHandle());
    // Different parameters, and only the second event signalled, show that the worker passes on
    // the handle and value that belong together.
    ASSERT_HR(S_OK, worker.AddHandle(first.handle, &client, 11));
    ASSERT_HR(S_OK, worker.AddHandle(second.handle, &client, 22));
    SetEvent(second.handle);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(client.entered, kPatience));
    EXPECT_EQ(22u, client.lastParam.load());
    EXPECT_EQ(second.handle, client.lastObject.load());
    EXPECT_EQ(worker.GetThreadId(), client.executeThread.load());
    EXPECT_NE(GetCurrentThreadId(), client.executeThread.load());
    ASSERT_HR(S_OK, worker.RemoveHandle(second.handle));
    // The client signals its entry before it counts itself as executed, so a 1 here is certain
    // only if the removal waited for the call to finish.
    EXPECT_EQ(1, client.executed.load()) << "removal returns after the Execute";
    EXPECT_HR(E_INVALIDARG, worker.RemoveHandle(second.handle));
    ASSERT_HR(S_OK, worker.Shutdown());
    // The second handle comes first because RemoveHandle dropped it; the first was still
    // registered and went with Shutdown.
    EXPECT_EQ((std::vector<HANDLE>{second.handle, first.handle}), client.closed)
        << "removal and shutdown tell the client of each handle they drop";
}

TEST(CWorkerThread, remove_handle_waits_for_an_execute_that_is_running) {
    ManualClockScope clock(0);
    RecordingClient client;
    ScopedEvent event;
    CWorkerThread<> worker;
    ASSERT_HR(S_OK, worker.Initialize());
    ASSERT_TRUE(HoldExecuteAtGate(worker, client, event.handle));
    std::atomic<bool> removing{false};
    // The -1 means that the removal has not returned. Afterwards it holds the count seen at that
    // moment: 0 would mean that it returned during the Execute, 1 that it waited.
    std::atomic<int> executedWhenRemoved{-1};
    std::thread remover([&] {
        removing = true;
        worker.RemoveHandle(event.handle);
        executedWhenRemoved = client.executed.load();
    });
    // The flag tells only that the thread is about to call RemoveHandle, not that the call has
    // begun to wait.
    ASSERT_TRUE(SpinUntil([&] { return removing.load(); }));
    ASSERT_TRUE(ManualClockWaitForSleepers(1, kPatience)) << "the Execute waits at its gate";
    EXPECT_EQ(-1, executedWhenRemoved.load());
    SetEvent(client.gate);
    remover.join();
    EXPECT_EQ(1, executedWhenRemoved.load());
}

TEST(CWorkerThread, a_client_may_remove_its_handle_from_its_own_execute) {
    RecordingClient client;
    ScopedEvent event;
    CWorkerThread<> worker;
    ASSERT_HR(S_OK, worker.Initialize());
    HRESULT removed = E_FAIL;
    // Here RemoveHandle is called on the worker thread itself. Waiting for the running Execute
    // would mean waiting for itself, so this call has to return without doing so.
    client.during = [&] { removed = worker.RemoveHandle(event.handle); };
    ASSERT_HR(S_OK, worker.AddHandle(event.handle, &client, 0));
    SetEvent(event.handle);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(client.entered, kPatience));
    // The entry event is set before the removal runs, so the result may not be there yet. Shutdown
    // waits for the thread, and only then is it sound to read it.
    ASSERT_HR(S_OK, worker.Shutdown());
    EXPECT_HR(S_OK, removed);
    EXPECT_EQ(1, client.executed.load());
}

TEST(CWorkerThread, shutdown_gives_up_after_its_timeout_and_the_thread_ends_on_its_own) {
    ManualClockScope clock(0);
    RecordingClient client;
    ScopedEvent event;
    {
        // The inner block destroys the worker while its thread is still held in Execute. The
        // client and the event live outside the block because that thread goes on using them.
        CWorkerThread<> worker;
        ASSERT_HR(S_OK, worker.Initialize());
        ASSERT_TRUE(HoldExecuteAtGate(worker, client, event.handle));
        HRESULT hr = S_OK;
        std::thread stopper([&] { hr = worker.Shutdown(100); });
        // Both waits must have begun before the clock moves. A shutdown that started its wait
        // after the advance would count its 100 ms from there, and nothing would end it.
        ASSERT_TRUE(ManualClockWaitForSleepers(2, kPatience)) << "the gate and the shutdown";
        ManualClockAdvance(100);  // ends the shutdown's wait, not the gate's longer one
        stopper.join();
        EXPECT_HR(HRESULT_FROM_WIN32(WAIT_TIMEOUT), hr);
    }
    // Still 0 although the worker object is gone, so its destruction did not wait for the Execute.
    // Opening the gate then lets the thread finish the call.
    EXPECT_EQ(0, client.executed.load());
    SetEvent(client.gate);
    EXPECT_TRUE(SpinUntil([&] { return client.executed.load() == 1; }));
}

TEST(CWorkerThread, refuses_handles_before_initialisation_and_beyond_its_wait_limit) {
    RecordingClient client;
    ScopedEvent event;
    CWorkerThread<> worker;
    EXPECT_HR(E_UNEXPECTED, worker.AddHandle(event.handle, &client, 0));
    ASSERT_HR(S_OK, worker.Initialize());
    EXPECT_HR(E_INVALIDARG, worker.AddHandle(event.handle, nullptr, 0));
    // One event may be registered many times, so a single handle fills the worker.
    // MAXIMUM_WAIT_OBJECTS is 64, so 62 registrations succeed and the next one fails.
    for (DWORD i = 0; i < MAXIMUM_WAIT_OBJECTS - 2; ++i)
        ASSERT_HR(S_OK, worker.AddHandle(event.handle, &client, i));
    EXPECT_HR(E_FAIL, worker.AddHandle(event.handle, &client, 99));
}

}  // namespace
