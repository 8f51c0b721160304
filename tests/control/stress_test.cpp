// Eight threads drive two controllers at once with every command, connections and final
// releases, while a driver thread runs the manual clock on: no call deadlocks, and every
// object is gone at the end.
#include "control/ControlFixture.h"

#include <cstdio>
#include <random>

namespace {

constexpr int kThreads = 8;
constexpr int kOperationsPerThread = 600;
constexpr auto kTimeLimit = std::chrono::seconds(3);  // real time; ends the run early

// Advances the clock only while something sleeps on it, and otherwise yields. Without it a
// playback routine asleep on the manual clock would not wake, and a call waiting for that routine
// would hang.
class ClockDriver {
public:
    ClockDriver()
        : thread_([this] {
              while (!done_.load()) {
                  if (ManualClockSleepers() > 0)
                      ManualClockAdvance(10);
                  else
                      std::this_thread::yield();
              }
          }) {}
    ~ClockDriver() {
        done_ = true;
        thread_.join();
    }

private:
    // Must stay declared before the thread, which reads it as soon as it starts; members are
    // initialised in this order.
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The lock guards the two controller slots. The segment list is filled before the threads start
// and only read after that, so it needs no lock.
struct Shared {
    std::mutex lock;
    ComPtr<IFlyControl> controls[2];
    ScriptedCamera cameras[2];
    std::vector<ComPtr<IFlySegment>> segments;

    // The copy takes its reference under the lock, so the controller outlives the caller's
    // operation even if another thread replaces it meanwhile.
    ComPtr<IFlyControl> Pick(unsigned which) {
        std::lock_guard guard(lock);
        return controls[which % 2];
    }
    // The old controller's final release happens wherever its last reference goes.
    void Replace(unsigned which) {
        // Declared before the guard, so it is destroyed after the lock is let go. After the swap
        // it holds the old controller, whose release may be the final one and must not block the
        // other threads' Pick.
        ComPtr<IFlyControl> fresh = CreateComponent<IFlyControl>(CLSID_FlyControl);
        std::lock_guard guard(lock);
        controls[which % 2].Swap(fresh);
    }
};

void RunOperations(Shared& shared, unsigned seed, std::atomic<long>& operations,
                   std::chrono::steady_clock::time_point deadline) {
    std::minstd_rand random(seed);
    ComPtr<RecordingSink> sink = RecordingSink::Create();
    std::vector<std::pair<ComPtr<IConnectionPoint>, DWORD>> connections;
    // The deadline is looked at only between operations, so it cannot cut short a call that
    // blocks.
    for (int i = 0; i < kOperationsPerThread && std::chrono::steady_clock::now() < deadline; ++i) {
        const auto which = static_cast<unsigned>(random());
        ComPtr<IFlyControl> control = shared.Pick(which);
        IFlySegment* segment = shared.segments[random() % shared.segments.size()].Get();
        double position = 0;
        // Results are mostly ignored: a command may well be refused in the state another thread
        // has left. Cases 0 to 11 are commands and connections; the remaining value, 12, replaces
        // the controller.
        switch (random() % 13) {
        case 0:
            control->Start(static_cast<double>(random() % 3));
            break;
        case 1:
            control->Pause(&position);
            break;
        case 2:
            control->Resume();
            break;
        case 3:
            control->Stop(&position);
            break;
        case 4:
            control->put_Speed(50.0 + static_cast<double>(random() % 500));
            break;
        case 5:
            control->AddSegment(segment);
            break;
        case 6: {
            VARIANT item;
            VariantInit(&item);
            if (random() % 2) {
                item.vt = VT_I4;
                item.lVal = static_cast<LONG>(random() % 4);
            } else {
                item.vt = VT_UNKNOWN;
                // The variant borrows the pointer without a reference of its own, so it must not
                // be cleared afterwards.
                item.punkVal = segment;
            }
            control->RemoveSegment(item);
            break;
        }
        case 7:
            control->SetSegment(static_cast<LONG>(random() % 3), segment);
            break;
        case 8: {
            const auto pick = static_cast<unsigned>(random() % 3);
            control->put_Camera(pick == 2 ? nullptr : &shared.cameras[pick]);
            break;
        }
        case 9: {
            ComPtr<IConnectionPointContainer> container =
                Query<IConnectionPointContainer>(control.Get());
            ComPtr<IConnectionPoint> point;
            container->FindConnectionPoint(DIID__IFlyControlEvents, point.ReleaseAndGetAddressOf());
            DWORD cookie = 0;
            if (SUCCEEDED(point->Advise(sink.Get(), &cookie)))
                connections.emplace_back(point, cookie);
            break;
        }
        case 10:
            if (!connections.empty()) {
                // The point may belong to a controller that has been replaced since the Advise.
                connections.back().first->Unadvise(connections.back().second);
                connections.pop_back();
            }
            break;
        case 11:
            control->put_TimeInterval(static_cast<LONG>(random() % 50));
            break;
        default:
            // This thread's reference goes first, so that the one in the slot can be the last and
            // the final release can happen inside Replace.
            control.Reset();
            shared.Replace(which);
            break;
        }
        ++operations;
    }
    for (auto& [point, cookie] : connections) point->Unadvise(cookie);
}

TEST(ControlStress, eight_threads_issue_every_command_without_deadlock_and_leave_nothing) {
    ManualClockScope clock(0);
    std::atomic<long> operations{0};
    double seconds = 0;
    {
        // The inner block destroys the controllers and segments before the unload check at the
        // end.
        Shared shared;
        for (ScriptedCamera& camera : shared.cameras) {
            camera.KeepRecord(false);
            camera.ArriveAtOnce();
        }
        for (int i = 0; i < 6; ++i) {
            ComPtr<ILineFlySegment> line = CreateComponent<ILineFlySegment>(CLSID_LineFlySegment);
            ASSERT_TRUE(line);
            line->SetStartPoint(0.001 * i, 0.0, 100.0);
            // Speeds of 50 to 549 km/h cross this line in about 2.4 to 0.2 s of clock time, so
            // playback can reach the end of a list during the run.
            line->SetEndPoint(0.001 * i + 0.0003, 0.0, 100.0);  // about 33 m
            shared.segments.push_back(Query<IFlySegment>(line.Get()));
        }
        shared.Replace(0);
        shared.Replace(1);
        // Declared after the shared objects, so it stops before they are destroyed.
        ClockDriver driver;
        const auto begin = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(RunOperations, std::ref(shared), 1234u + t, std::ref(operations),
                                 begin + kTimeLimit);
        for (std::thread& thread : threads) thread.join();
        std::lock_guard guard(shared.lock);
        // Left to the destructor, the controllers would go after the cameras they may still use,
        // and after the clock driver had stopped. Here both are still there for any playback that
        // has to end.
        for (ComPtr<IFlyControl>& control : shared.controls) control.Reset();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    std::printf("[ stress   ] %d threads, %ld operations, %.2f s\n", kThreads, operations.load(),
                seconds);
    // More than 80 of at most 4,800 operations: low enough for a slow machine, yet it shows that
    // the deadline did not end the run almost at once.
    EXPECT_GT(operations.load(), kThreads * 10L);
    EXPECT_HR(S_OK, DllCanUnloadNow()) << "every controller and segment is gone";
}

}  // namespace
