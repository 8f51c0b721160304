// The controller among hostile client objects: a camera or a sink that lets the last
// reference to the controller go, or clears its camera, from inside the controller's call,
// and a camera that reports no numbers.
#include "control/ControlFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

using HostileHost = ControlTest;

// Runs call on a helper thread, driving the clock for the polls of Stop and of a paused
// routine. A call that does not return is a deadlock, which nothing can end: the run fails.
void ReturnsOrDie(const std::function<void()>& call, const char* what) {
    std::atomic<bool> done{false};
    std::thread caller([&] {
        call();
        done = true;
    });
    const bool finished = SpinUntil([&] {
        if (ManualClockSleepers() > 0) ManualClockAdvance(10);
        return done.load();
    });
    if (!finished) {
        std::fprintf(stderr, "%s did not return: deadlock\n", what);
        std::fflush(stderr);
        std::_Exit(1);
    }
    caller.join();
}

// The controller is gone once its list has let the segment go.
bool Gone(FakeSegment* fake) {
    return SpinUntil([&] { return fake->References() == 1; });
}

TEST_F(HostileHost, the_last_release_inside_a_camera_call_on_the_playback_thread) {
    // get_Heading comes first in the routine's set-up; the others inside a tick.
    for (const char* method : {"get_Heading", "get_Tilt", "SetPosition", "Turn", "put_Tilt"}) {
        SCOPED_TRACE(method);
        control = CreateComponent<IFlyControl>(CLSID_FlyControl);
        AddFakes({1000});
        control->EnableAttitudeControl(0, VARIANT_TRUE);
        control->EnableAttitudeControl(1, VARIANT_TRUE);
        IFlyControl* last = control.Detach();
        std::atomic<bool> released{false};
        camera.OnCall([&, method](const std::string& called) {
            if (called == method && !released.exchange(true)) last->Release();
        });
        ASSERT_HR(S_OK, last->put_Camera(&camera));
        ASSERT_HR(S_OK, last->Start(0.0));
        ASSERT_TRUE(SpinUntil([&] { return released.load(); }));
        EXPECT_TRUE(Gone(fakes.back())) << "the controller went with the routine's hold";
        camera.OnCall(nullptr);
    }
    segments.clear();
    EXPECT_HR(S_OK, DllCanUnloadNow());
}

// A final release on a client thread while the routine is inside a camera call stops the
// playback and waits for the routine: once it returns, nothing calls the camera and the list
// is let go. The camera call waits until it sees the release either return (too early) or
// stop the playback (the controller's FinalRelease, which goes on to wait for the routine).
TEST_F(HostileHost, a_final_release_elsewhere_during_a_camera_call_waits_for_the_routine) {
    AddFakes({1000});
    IFlyControl* last = control.Detach();
    std::atomic<bool> inCall{false}, releaseReturned{false}, returnedDuringCall{false};
    std::atomic<bool> once{false};
    camera.OnCall([&](const std::string& called) {
        if (called != "SetPosition" || once.exchange(true)) return;
        inCall = true;
        SpinUntil([&] {
            LONG state = FST_Playing;
            last->get_State(&state);  // the object is alive until the routine returns
            return releaseReturned.load() || state == FST_Stopping;
        });
        returnedDuringCall = releaseReturned.load();
        inCall = false;
    });
    ASSERT_HR(S_OK, last->put_Camera(&camera));
    ASSERT_HR(S_OK, last->Start(0.0));
    ASSERT_TRUE(SpinUntil([&] { return inCall.load(); }));
    ReturnsOrDie(
        [&] {
            last->Release();
            releaseReturned = true;
        },
        "the final release");
    EXPECT_FALSE(returnedDuringCall.load()) << "the release returned while the camera was called";
    EXPECT_EQ(1, fakes.back()->References()) << "the list is let go before the release returns";
    camera.OnCall(nullptr);
}

// Inside an aggregate the outer object's release of the inner unknown is the final one.
TEST_F(HostileHost, the_outer_objects_release_inside_a_camera_call_on_the_playback_thread) {
    control.Reset();  // only the aggregate lives
    FakeOuter outer;
    ComPtr<IClassFactory> factory = FactoryOf(CLSID_FlyControl);
    ASSERT_TRUE(factory);
    ASSERT_HR(S_OK, factory->CreateInstance(&outer, IID_IUnknown,
                                            reinterpret_cast<void**>(&outer.inner)));
    IFlyControl* aggregated = nullptr;  // its references are the outer object's
    ASSERT_HR(S_OK,
              outer.inner->QueryInterface(IID_IFlyControl, reinterpret_cast<void**>(&aggregated)));
    FakeSegment* fake = nullptr;
    ComPtr<IFlySegment> segment = FakeSegment::Create(1000, 0.0, &fake);
    ASSERT_HR(S_OK, aggregated->AddSegment(segment.Get()));
    std::atomic<bool> released{false};
    camera.OnCall([&](const std::string& called) {
        if (called == "SetPosition" && !released.exchange(true)) outer.inner->Release();
    });
    ASSERT_HR(S_OK, aggregated->put_Camera(&camera));
    ASSERT_HR(S_OK, aggregated->Start(0.0));
    ASSERT_TRUE(SpinUntil([&] { return released.load(); }));
    EXPECT_TRUE(Gone(fake)) << "the inner object went with the routine's hold";
    camera.OnCall(nullptr);
    segment.Reset();
    factory.Reset();
    EXPECT_HR(S_OK, DllCanUnloadNow());
}

TEST_F(HostileHost, the_camera_cleared_inside_its_heading_call_ends_playback) {
    AddFakes({1000});
    int headings = 0;  // the routine's calls, on its thread alone
    camera.OnCall([&](const std::string& called) {
        // The first is the set-up's; the second the first sample's, before its tilt.
        if (called == "get_Heading" && ++headings == 2) control->put_Camera(nullptr);
    });
    ASSERT_HR(S_OK, control->put_Camera(&camera));
    ASSERT_HR(S_OK, control->Start(0.0));
    EXPECT_TRUE(RunToEnd(40, 3));
    camera.OnCall(nullptr);
    const std::vector<ScriptedCall> calls = camera.TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("get_Tilt", calls.back().method) << "the sample's own camera was asked on";
}

// The controller's methods that fire an event, each run with a sink that lets the last
// reference go inside the event.
struct FiringCall {
    const char* name;
    bool paused;  // the call is made on paused playback
    std::function<void(IFlyControl*)> call;
};

TEST_F(HostileHost, the_last_release_inside_an_event_sink) {
    const FiringCall calls[] = {
        {"Start", false, [](IFlyControl* c) { c->Start(0.0); }},
        {"put_Speed", false, [](IFlyControl* c) { c->put_Speed(90.0); }},
        {"put_UserValue", false, [](IFlyControl* c) { c->put_UserValue(1.0); }},
        {"put_TimeInterval", false, [](IFlyControl* c) { c->put_TimeInterval(20); }},
        {"SetAttitudeTarget", false, [](IFlyControl* c) { c->SetAttitudeTarget(1, 5.0); }},
        {"EnableAttitudeControl", false,
         [](IFlyControl* c) { c->EnableAttitudeControl(0, VARIANT_TRUE); }},
        {"Pause", false,
         [](IFlyControl* c) {
             double at = 0;
             c->Pause(&at);
         }},
        {"Resume", true, [](IFlyControl* c) { c->Resume(); }},
        {"Stop", false,
         [](IFlyControl* c) {
             double at = 0;
             c->Stop(&at);
         }},
    };
    for (const FiringCall& firing : calls) {
        SCOPED_TRACE(firing.name);
        control = CreateComponent<IFlyControl>(CLSID_FlyControl);
        AddFakes({1e6});
        if (std::string(firing.name) != "Start") StartAndShowFirst();
        if (firing.paused) {
            double at = 0;
            ASSERT_HR(S_OK, control->Pause(&at));
        }
        ComPtr<RecordingSink> sink = RecordingSink::Create();
        Connect(sink.Get());
        IFlyControl* last = control.Detach();
        std::atomic<bool> released{false};
        sink->onInvoke = [&] {
            if (!released.exchange(true)) last->Release();
        };
        ASSERT_HR(S_OK, last->put_Camera(&camera));
        ReturnsOrDie([&] { firing.call(last); }, firing.name);
        EXPECT_TRUE(released.load());
        EXPECT_TRUE(Gone(fakes.back()));
        // The last release may fall to the playback thread, which is let go on its own.
        EXPECT_TRUE(SpinUntil([&] { return sink->References() == 1; }))
            << "the controller let its sink go";
    }
    segments.clear();
    EXPECT_HR(S_OK, DllCanUnloadNow());
}

// A free segment steers by the camera's heading and climbs by its tilt, so a camera that
// reports no number would, unchecked, have its position and its turns computed from it.
TEST_F(HostileHost, a_camera_reporting_no_number_is_sent_none) {
    const double kNotFinite[] = {std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity()};
    for (const double reported : kNotFinite) {
        for (const bool heading : {true, false}) {
            SCOPED_TRACE(std::to_string(reported) + (heading ? " heading" : " tilt"));
            control = CreateComponent<IFlyControl>(CLSID_FlyControl);
            ComPtr<IFreeFlySegment> free = CreateComponent<IFreeFlySegment>(CLSID_FreeFlySegment);
            ComPtr<IFlySegment> segment = Query<IFlySegment>(free.Get());
            segment->SetStartPoint(10.0, 45.0, 1000.0);
            ASSERT_HR(S_OK, control->AddSegment(segment.Get()));
            control->EnableAttitudeControl(0, VARIANT_TRUE);
            control->EnableAttitudeControl(1, VARIANT_TRUE);
            control->SetAttitudeTarget(1, 45.0);
            camera.ReportHeading(heading ? reported : 30.0);
            camera.ReportTilt(heading ? 60.0 : reported);
            camera.TakeCalls();
            StartAndShowFirst();
            for (int tick = 0; tick < 5; ++tick) ShowNext();
            for (const ScriptedCall& call : camera.TakeCalls())
                for (const double arg : call.args)
                    EXPECT_TRUE(std::isfinite(arg)) << call.method << " got " << arg;
            ReleaseControl();
        }
    }
}

}  // namespace
