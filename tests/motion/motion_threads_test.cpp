// A motion stepped on one thread while others command it and change its settings: clean
// under ThreadSanitizer, every status one the interface promises, and still flying right
// afterwards.
#include "motion/MotionFixture.h"

#include <atomic>
#include <thread>

namespace {

// The stepper's fixed number of steps sets the length of the run, since the other threads loop
// until it clears `stepping`. Statuses are counted on the threads and compared once after the
// joins. The joins must come before the locals go out of scope, because the lambdas capture them
// by reference.
TEST(MotionThreads, steps_while_other_threads_command_it_and_change_its_settings) {
    ComPtr<IFlyMotion> motion = CreateComponent<IFlyMotion>(CLSID_FlyMotion);
    ASSERT_TRUE(motion);
    const FlyPoint3D a = Point(114, 30, 1000), b = Point(114, 30.001), c = Point(114.001, 30.001);
    ComPtr<IFlyRoute> path = MakeRoute(FMD_PathFly, {a, b, c, a});
    ComPtr<IFlyRoute> slide = MakeRoute(FMD_SlideFly, {a, b, c});
    ComPtr<IFlyRoute> point = MakeRoute(FMD_PointFly, {});
    ScriptedCamera camera;
    // Nothing reads the calls of the threaded part, so recording stays off until the last flight.
    camera.KeepRecord(false);
    camera.ArriveAtOnce();
    ASSERT_HR(S_OK, motion->put_Route(path.Get()));
    // With the loop on, a path flight goes round again instead of ending, so the steps keep
    // finding work.
    ASSERT_HR(S_OK, motion->put_Loop(VARIANT_TRUE));
    ASSERT_HR(S_OK, motion->put_Camera(&camera));
    ASSERT_HR(S_OK, motion->Start());

    constexpr int kSteps = 20000;
    std::atomic<bool> stepping{true};
    std::atomic<int> unexpected{0};
    auto check = [&](HRESULT hr) {
        if (hr != S_OK && hr != S_FALSE) ++unexpected;
    };
    std::thread stepper([&] {
        for (int i = 0; i < kSteps; ++i) check(motion->Step());
        stepping = false;
    });
    std::thread commander([&] {
        // Pass 7 starts, sets speed 0.2 and turns own values on; pass 14 turns them off again. The
        // Stop of pass 50 is followed by a Pause in pass 51 and a Start in pass 52, so flying
        // resumes.
        for (int i = 0; stepping; ++i) {
            check(i % 3 == 0 ? motion->Pause() : motion->Start());
            check(motion->put_Speed(i % 2 ? 0.2 : 0.15));
            if (i % 50 == 0) check(motion->Stop());
            if (i % 7 == 0) check(motion->put_UseOwnValues(i % 14 ? VARIANT_TRUE : VARIANT_FALSE));
        }
    });
    std::thread setter([&] {
        for (int i = 0; stepping; ++i) {
            const double v = i % 100;
            check(motion->put_Tilt(v));
            check(motion->put_Heading(v));
            check(motion->put_Altitude(1000 + v));
            check(motion->put_FlyPoint(Point(114, 30, v, v, v, 0.5)));
            check(motion->put_TimeInterval(0.001 * v));
            check(motion->put_Loop(VARIANT_TRUE));
            double value = 0;
            FlyPoint3D fly{};
            LONG state = 0;
            VARIANT_BOOL flag = 0;
            check(motion->get_Tilt(&value));
            check(motion->get_Speed(&value));
            check(motion->get_FlyPoint(&fly));
            check(motion->get_State(&state));
            check(motion->get_UseOwnValues(&flag));
            // A range check, which relies on Flying being the lowest state value and Stopped the
            // highest.
            if (state < Flying || state > Stopped) ++unexpected;
        }
    });
    std::thread switcher([&] {
        IFlyRoute* routes[] = {path.Get(), slide.Get(), path.Get(), point.Get()};
        for (int i = 0; stepping; ++i) {
            check(motion->put_Route(routes[i % 4]));
            std::this_thread::yield();
        }
    });
    stepper.join();
    commander.join();
    setter.join();
    switcher.join();
    EXPECT_EQ(0, unexpected.load());

    // Afterwards it flies a path route from its start to its end as ever.
    ComPtr<IFlyRoute> last = MakeRoute(FMD_PathFly, {a, b});
    ASSERT_HR(S_OK, motion->put_Route(last.Get()));
    // The threads may have left own values on and the motion in a state that depends on their
    // timing. Loop must be off for the flight to end, and Stop before Start makes it begin at the
    // route's first point.
    ASSERT_HR(S_OK, motion->put_UseOwnValues(VARIANT_FALSE));
    ASSERT_HR(S_OK, motion->put_Loop(VARIANT_FALSE));
    ASSERT_HR(S_OK, motion->Stop());
    ASSERT_HR(S_OK, motion->Start());
    camera.KeepRecord(true);
    // The limit turns a flight that does not end into a failed check below instead of a hang.
    for (int i = 0; i < 1000 && StateOf(motion.Get()) == Flying; ++i) motion->Step();
    EXPECT_EQ(Stopped, StateOf(motion.Get()));
    const std::vector<ScriptedCall> calls = camera.TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(ScriptedCall({"FlightEnded", {-1}}), calls.back());
}

}  // namespace
