// How playback behaves where a wait could never end or a reference goes away mid-flight:
// the camera cleared or replaced, Stop during a long tick, from the playback thread or
// under the lock, the final release while playing, and COM balanced on the thread.
#include "control/ControlFixture.h"

#include "control/FlyControl.h"

#include <future>

namespace {

using PlaybackLimits = ControlTest;

LONG State(IFlyControl* control) {
    LONG state = -1;
    control->get_State(&state);
    return state;
}

TEST_F(PlaybackLimits, a_camera_cleared_mid_flight_ends_playback_and_a_new_one_is_used_next_tick) {
    AddFakes({1000});
    StartAndShowFirst();
    TakePlacements();
    ScriptedCamera other;
    ASSERT_HR(S_OK, control->put_Camera(&other));
    ShowNext();
    EXPECT_TRUE(TakePlacements().empty());
    EXPECT_EQ(1u, [&] {
        size_t placed = 0;
        for (const ScriptedCall& call : other.TakeCalls())
            placed += call.method == "SetPosition" || call.method == "FlyToPosition";
        return placed;
    }()) << "the replacement camera gets the next tick";
    ASSERT_HR(S_OK, control->put_Camera(nullptr));
    EXPECT_TRUE(RunToEnd(40, 3));
    EXPECT_EQ(FST_Stopped, State(control.Get()));
}

TEST_F(PlaybackLimits, stop_ends_a_long_tick_at_once) {
    AddFakes({1e9});
    ASSERT_HR(S_OK, control->put_TimeInterval(3'600'000));  // an hour per tick, 50 km
    StartAndShowFirst();
    const DWORD before = timeGetTime();
    double position = -1;
    DriveClockDuring([&] { EXPECT_HR(S_OK, control->Stop(&position)); });
    EXPECT_EQ(FST_Stopped, State(control.Get()));
    // The driver moves the clock on while anything sleeps on it, the routine too until it
    // wakes; had the stop not ended the tick, the clock would have run out the whole hour.
    EXPECT_LT(timeGetTime() - before, 3'600'000u);
}

TEST_F(PlaybackLimits, stop_from_a_handler_under_the_lock_returns_without_waiting) {
    AddFakes({1000});
    ASSERT_HR(S_OK, control->put_Camera(&camera));
    ComPtr<RecordingSink> sink = RecordingSink::Create();
    HRESULT stopped = E_FAIL;
    bool once = false;
    sink->onInvoke = [&] {
        if (std::exchange(once, true)) return;
        double position = 0;
        stopped = control->Stop(&position);  // Start still holds the lock
    };
    Connect(sink.Get());
    ASSERT_HR(S_OK, control->Start(0.0));
    EXPECT_HR(S_OK, stopped);
    EXPECT_EQ((std::vector<ReceivedEvent>{StateChanged(FST_Playing), StateChanged(FST_Stopping)}),
              sink->Events())
        << "the handler's Stop reports the state it found, inside Start's own event";
    EXPECT_TRUE(RunToEnd(40, 3)) << "the routine sees the stop and ends";
}

TEST_F(PlaybackLimits, stop_from_a_camera_call_on_the_playback_thread_returns_without_waiting) {
    AddFakes({1000});
    std::atomic<HRESULT> stopped{E_FAIL};
    std::atomic<bool> once{false};
    camera.OnCall([&](const std::string& method) {
        if (method != "SetPosition" || once.exchange(true)) return;
        double position = 0;
        stopped = control->Stop(&position);
    });
    ASSERT_HR(S_OK, control->put_Camera(&camera));
    ASSERT_HR(S_OK, control->Start(0.0));
    EXPECT_TRUE(SpinUntil([&] { return Stopped(); })) << "the stop also ends the tick's sleep";
    EXPECT_HR(S_OK, stopped.load());
    camera.OnCall(nullptr);
}

// Parks the playback routine at its first way out, after its last look at the state and
// before it stops the controller, until the test opens the gate. Real-time waits, bounded.
class WayOutGate {
public:
    explicit WayOutGate(IFlyControl* control) {
        FlyControlTestSeam::Playback(control).SetWayOutHook(&WayOutGate::Park, this);
    }
    bool AwaitParked() {
        return parked_.get_future().wait_for(Patience()) == std::future_status::ready;
    }
    void Open() { open_.set_value(); }

private:
    static std::chrono::milliseconds Patience() { return std::chrono::milliseconds(kPatience); }
    static void Park(void* context) {
        auto* gate = static_cast<WayOutGate*>(context);
        if (gate->ways_.fetch_add(1) != 0) return;
        gate->parked_.set_value();
        gate->openFuture_.wait_for(Patience());
    }

    std::atomic<int> ways_{0};
    std::promise<void> parked_;
    std::promise<void> open_;
    std::shared_future<void> openFuture_{open_.get_future().share()};
};

// The controller goes before the gate its routine may call.
class PlaybackWayOut : public ControlTest {
protected:
    ~PlaybackWayOut() override { ReleaseControl(); }
    WayOutGate gate{control.Get()};
};

// A Start that comes while a stopped routine is on its way out belongs to the routine's
// next run; the run it came too late for must not leave the controller stopped.
TEST_F(PlaybackWayOut, a_start_while_a_stopped_routine_ends_is_played) {
    AddFakes({1e9});
    StartAndShowFirst();
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        double at = 0;
        control->Stop(&at);
        stopped = true;
    });
    ASSERT_TRUE(gate.AwaitParked()) << "the stopped routine on its way out";
    const HRESULT started = control->Start(0.0);
    gate.Open();
    const bool returned = SpinUntil([&] {
        if (ManualClockSleepers() > 0 && !stopped) ManualClockAdvance(10);
        return stopped.load();
    });
    if (!returned) ManualClockUninstall();  // wakes the poll, so the join ends
    stopper.join();
    ASSERT_TRUE(returned) << "Stop returned";
    ASSERT_HR(S_OK, started);
    ASSERT_TRUE(SpinUntil([&] { return Stopped() || ManualClockSleepers() > 0; }));
    EXPECT_EQ(FST_Playing, State(control.Get())) << "the Start was lost";
    ShowNext();
    EXPECT_EQ(FST_Playing, State(control.Get())) << "its run plays";
}

TEST_F(PlaybackLimits, the_final_release_stops_playing_and_paused_playback) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        control = CreateComponent<IFlyControl>(CLSID_FlyControl);
        AddFakes({1000});
        StartAndShowFirst();
        if (paused) {
            double position = 0;
            ASSERT_HR(S_OK, control->Pause(&position));
        }
        ReleaseControl();
        EXPECT_EQ(1, fakes.back()->References()) << "the controller is gone with its list";
    }
    segments.clear();
    EXPECT_HR(S_OK, DllCanUnloadNow());
}

TEST_F(PlaybackLimits, com_is_initialised_once_per_run_and_balanced_at_its_end) {
    AddFakes({10, 10});
    ASSERT_HR(S_OK, control->put_Speed(360.0));
    std::vector<HRESULT> probes;  // written on the playback thread, read after it ends
    std::atomic<bool> probed{false};
    camera.OnCall([&](const std::string& method) {
        if (method != "SetPosition" || probed.exchange(true)) return;
        // With the routine's one initialisation, dropping it leaves none to repeat.
        CoUninitialize();
        probes.push_back(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    });
    for (int run = 0; run < 2; ++run) {
        probed = false;
        StartAndShowFirst(static_cast<double>(run));
        ASSERT_TRUE(RunToEnd());
    }
    camera.OnCall(nullptr);
    EXPECT_EQ((std::vector<HRESULT>{S_OK, S_OK}), probes)
        << "the second run would count two initialisations if the first left one";
}

}  // namespace
