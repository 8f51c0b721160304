// The motion object's properties, their guards, attaching the route and the camera, and
// the commands.
#include "motion/MotionFixture.h"

namespace {

using Motion = MotionTest;

TEST_F(Motion, starts_stopped_with_the_documented_defaults) {
    // The seed of -1 is no default, so the Tilt check passes only if the getter writes its result.
    double value = -1;
    EXPECT_HR(S_OK, motion->get_Tilt(&value));
    EXPECT_EQ(0.0, value);
    EXPECT_HR(S_OK, motion->get_Heading(&value));
    EXPECT_EQ(0.0, value);
    EXPECT_HR(S_OK, motion->get_Altitude(&value));
    EXPECT_EQ(2000.0, value);
    EXPECT_HR(S_OK, motion->get_Speed(&value));
    EXPECT_EQ(0.2, value);
    EXPECT_HR(S_OK, motion->get_TimeInterval(&value));
    EXPECT_EQ(10.0, value);
    EXPECT_EQ(Stopped, State());
    // The point starts out filled with other values, so the comparison also shows that the getter
    // overwrites the whole record.
    FlyPoint3D point = Point(1, 2, 3, 4, 5);
    EXPECT_HR(S_OK, motion->get_FlyPoint(&point));
    EXPECT_TRUE(SameRecord(FlyPoint3D{114.0, 30.0, 0, 0, 0, 0, 0}, point));
    // 7 is neither VARIANT_FALSE (0) nor VARIANT_TRUE (-1), so a flag left unwritten would fail.
    // No route is attached in this test, and both flag getters still answer S_OK.
    VARIANT_BOOL flag = 7;
    EXPECT_HR(S_OK, motion->get_Loop(&flag));
    EXPECT_EQ(VARIANT_FALSE, flag);
    EXPECT_HR(S_OK, motion->get_UseOwnValues(&flag));
    EXPECT_EQ(VARIANT_FALSE, flag);
}

TEST_F(Motion, getters_refuse_null_out_pointers) {
    EXPECT_HR(E_POINTER, motion->get_Tilt(nullptr));
    EXPECT_HR(E_POINTER, motion->get_Heading(nullptr));
    EXPECT_HR(E_POINTER, motion->get_Altitude(nullptr));
    EXPECT_HR(E_POINTER, motion->get_Speed(nullptr));
    EXPECT_HR(E_POINTER, motion->get_FlyPoint(nullptr));
    EXPECT_HR(E_POINTER, motion->get_TimeInterval(nullptr));
    EXPECT_HR(E_POINTER, motion->get_Loop(nullptr));
    EXPECT_HR(E_POINTER, motion->get_UseOwnValues(nullptr));
    EXPECT_HR(E_POINTER, motion->get_State(nullptr));
    // Null is an error for the two attaching setters as well, not a request to detach.
    EXPECT_HR(E_POINTER, motion->put_Route(nullptr));
    EXPECT_HR(E_POINTER, motion->put_Camera(nullptr));
    EXPECT_EQ(0u, camera.CallCount());
}

TEST_F(Motion, keeps_tilt_altitude_and_fly_point_in_every_mode) {
    // One motion serves all rounds. The altitude and the sixth point argument include the mode
    // number, so values left from the previous round would fail. The route is attached before the
    // fly point is set, because attaching a point route replaces the motion's fly point with the
    // route's.
    for (LONG mode : {FMD_PathFly, FMD_PointFly, FMD_SlideFly}) {
        Attach(MakeRoute(mode, {}));
        EXPECT_HR(S_OK, motion->put_Tilt(12.5));
        EXPECT_HR(S_OK, motion->put_Altitude(750 + mode));
        const FlyPoint3D fly = Point(1, 2, 3, 4, 5, 6 + mode);
        EXPECT_HR(S_OK, motion->put_FlyPoint(fly));
        double value = 0;
        motion->get_Tilt(&value);
        EXPECT_EQ(12.5, value);
        motion->get_Altitude(&value);
        EXPECT_EQ(750.0 + mode, value);
        FlyPoint3D got{};
        motion->get_FlyPoint(&got);
        EXPECT_TRUE(SameRecord(fly, got)) << "mode " << mode;
    }
}

// What each mode accepts: a refused call returns S_FALSE, changes nothing, writes nothing.
TEST_F(Motion, guards_the_mode_dependent_properties) {
    // Mode 7 shows how each guard treats a value outside the three flight modes: Heading,
    // TimeInterval and Loop take one mode each and refuse 7, while UseOwnValues refuses slide
    // flight alone and so takes 7.
    struct Case {
        LONG mode;
        bool heading, interval, loop, ownValues;  // accepted
    };
    for (Case c :
         {Case{FMD_PathFly, true, false, true, true}, Case{FMD_PointFly, false, false, false, true},
          Case{FMD_SlideFly, false, true, false, false}, Case{7, false, false, false, true}}) {
        SCOPED_TRACE(c.mode);
        // A new motion per case brings back the defaults, so a heading or flag accepted in one
        // mode cannot pass for a result of the next.
        motion = CreateComponent<IFlyMotion>(CLSID_FlyMotion);
        Attach(MakeRoute(c.mode, {}));
        double value = 0;

        // A dropped heading still returns S_OK, so a caller learns of it only by reading back: in
        // point flight 30 goes in and 0 comes out.
        EXPECT_HR(S_OK, motion->put_Heading(30));
        motion->get_Heading(&value);
        EXPECT_EQ(c.heading ? 30.0 : 0.0, value) << "dropped outside path flight";

        // The interval is read rather than taken to be the default 10, because attaching a slide
        // route replaces it with the route's own.
        double interval = 0;
        motion->get_TimeInterval(&interval);
        EXPECT_HR(c.interval ? S_OK : S_FALSE, motion->put_TimeInterval(5));
        motion->get_TimeInterval(&value);
        EXPECT_EQ(c.interval ? 5.0 : interval, value);

        VARIANT_BOOL flag = 7;
        EXPECT_HR(c.loop ? S_OK : S_FALSE, motion->put_Loop(VARIANT_TRUE));
        EXPECT_HR(c.loop ? S_OK : S_FALSE, motion->get_Loop(&flag));
        EXPECT_EQ(c.loop ? VARIANT_TRUE : 7, flag);
        EXPECT_HR(c.loop ? E_POINTER : S_FALSE, motion->get_Loop(nullptr))
            << "the guard comes before the pointer test";

        // In path flight get_Loop has just written VARIANT_TRUE here, which would satisfy the next
        // check even if get_UseOwnValues wrote nothing.
        flag = 7;
        EXPECT_HR(c.ownValues ? S_OK : S_FALSE, motion->put_UseOwnValues(VARIANT_TRUE));
        EXPECT_HR(c.ownValues ? S_OK : S_FALSE, motion->get_UseOwnValues(&flag));
        EXPECT_EQ(c.ownValues ? VARIANT_TRUE : 7, flag);
    }
}

TEST_F(Motion, reads_the_route_of_its_mode_when_attached) {
    ComPtr<IFlyRoute> point = MakeRoute(FMD_PointFly, {});
    // Each field gets its own nonzero value, so one that is skipped or swapped with another shows
    // up.
    const FlyPoint3D fly{1, 2, 3, 4, 5, 6, 7};
    point->put_FlyPoint(fly);
    Attach(point);
    FlyPoint3D got{};
    motion->get_FlyPoint(&got);
    EXPECT_TRUE(SameRecord(fly, got)) << "all seven fields";

    ComPtr<IFlyRoute> slide = MakeRoute(FMD_SlideFly, {});
    slide->put_TimeInterval(2.5);
    Attach(slide);
    double interval = 0;
    motion->get_TimeInterval(&interval);
    EXPECT_EQ(2.5, interval);

    // A path route's fly point and interval are not read.
    ComPtr<IFlyRoute> path = MakeRoute(FMD_PathFly, {Point(0, 0), Point(0, 1)});
    path->put_TimeInterval(99);
    Attach(path);
    motion->get_TimeInterval(&interval);
    EXPECT_EQ(2.5, interval);
    // The point came from the first route of this test, so it has outlived attaching both the
    // slide route and the path route.
    motion->get_FlyPoint(&got);
    EXPECT_TRUE(SameRecord(fly, got));
}

TEST_F(Motion, holds_a_reference_on_its_route_until_it_is_replaced_or_destroyed) {
    ComPtr<IFlyRoute> first = MakeRoute(FMD_PathFly, {Point(0, 0), Point(0, 0.001)});
    // Later counts are compared with this baseline, so the test need not know how many references
    // the local pointer and the helper account for.
    const ULONG alone = RefCount(first.Get());
    ASSERT_HR(S_OK, motion->put_Route(first.Get()));
    EXPECT_EQ(alone + 1, RefCount(first.Get()));

    ComPtr<IFlyRoute> second = MakeRoute(FMD_PathFly, {Point(0, 0), Point(0, 0.001)});
    ASSERT_HR(S_OK, motion->put_Route(second.Get()));
    EXPECT_EQ(alone, RefCount(first.Get())) << "the replaced route is released";

    // The caller may let go of the route it attached; the flight still reads it.
    IFlyRoute* kept = second.Get();
    // The raw pointer owns nothing. After the reset below it stays valid only through the motion's
    // reference.
    const ULONG held = RefCount(kept);
    second.Reset();
    EXPECT_EQ(held - 1, RefCount(kept));
    ASSERT_HR(S_OK, motion->Start());
    EXPECT_EQ(Flying, State());
    EXPECT_FALSE(Path().empty());

    // This extra reference keeps the route alive while the motion is destroyed, so the final
    // Release can report the count. Zero means no other reference was left.
    kept->AddRef();
    motion.Reset();
    EXPECT_EQ(0u, kept->Release()) << "the motion's reference went with it";
}

// The camera holds the motion, so a reference in the other direction would form a cycle in which
// neither count reaches zero. The price is that whoever attaches a camera must keep it alive while
// the motion may use it.
TEST_F(Motion, hands_itself_to_the_camera_without_taking_a_reference_on_it) {
    const ULONG cameraRefs = RefCount(&camera);
    const ULONG motionRefs = RefCount(motion.Get());
    AttachCamera();
    EXPECT_EQ(cameraRefs, RefCount(&camera));
    EXPECT_EQ(motion.Get(), camera.Motion().Get());
    EXPECT_EQ(motionRefs + 1, RefCount(motion.Get())) << "the camera keeps the motion";
    EXPECT_EQ((std::vector<ScriptedCall>{{"SetFlyMotion", {}}}), camera.TakeCalls());
}

TEST_F(Motion, ignores_a_speed_change_within_the_tolerance) {
    // Point flight accepts speed changes, so a speed that stays at 0.2 is due to the tolerance and
    // not to the mode.
    Attach(MakeRoute(FMD_PointFly, {}));
    for (double change : {1e-7, -1e-7, 1e-8}) {
        EXPECT_HR(S_OK, motion->put_Speed(0.2 + change));
        double speed = 0;
        motion->get_Speed(&speed);
        EXPECT_EQ(0.2, speed) << change;
    }
    EXPECT_HR(S_OK, motion->put_Speed(0.2 + 2e-7));
    double speed = 0;
    motion->get_Speed(&speed);
    EXPECT_EQ(0.2 + 2e-7, speed);
}

TEST_F(Motion, drops_a_speed_change_in_slide_flight_and_takes_it_in_point_flight) {
    struct Case {
        LONG mode;
        double expected;
    };
    // Mode 5 drops the change as slide flight does, and put_Speed returns S_OK all the same.
    // Without a new motion per case, the 0.7 taken in point flight would still be there for mode
    // 5.
    for (Case c : {Case{FMD_SlideFly, 0.2}, Case{FMD_PointFly, 0.7}, Case{5, 0.2}}) {
        motion = CreateComponent<IFlyMotion>(CLSID_FlyMotion);
        Attach(MakeRoute(c.mode, {}));
        EXPECT_HR(S_OK, motion->put_Speed(0.7));
        double speed = 0;
        motion->get_Speed(&speed);
        EXPECT_EQ(c.expected, speed) << "mode " << c.mode;
    }
}

TEST_F(Motion, starts_a_path_flight_only_on_a_route_of_two_points_or_more) {
    // Start returns S_OK even when it does not start a flight, so only the state tells the two
    // outcomes apart.
    EXPECT_HR(S_OK, motion->Start());
    EXPECT_EQ(Stopped, State()) << "no route";
    Attach(MakeRoute(FMD_PathFly, {Point(0, 0)}));
    EXPECT_HR(S_OK, motion->Start());
    EXPECT_EQ(Stopped, State()) << "one point";
    EXPECT_TRUE(Path().empty());

    // The point goes into the route already attached, with no second put_Route, so Start must read
    // the count from the route itself.
    route->AddPoint(Point(0, 0.01));
    EXPECT_HR(S_OK, motion->Start()) << "the count is asked again";
    EXPECT_EQ(Flying, State());
    EXPECT_FALSE(Path().empty());
}

TEST_F(Motion, pause_and_stop_set_the_state_in_any_mode_and_state) {
    for (LONG mode : {FMD_PathFly, FMD_PointFly, FMD_SlideFly}) {
        // Two points are the least a path flight starts on. Start follows a Pause in each round,
        // so it resumes instead of building a new path.
        Attach(MakeRoute(mode, {Point(0, 0), Point(0, 0.01)}));
        EXPECT_HR(S_OK, motion->Pause());
        EXPECT_EQ(Paused, State());
        EXPECT_HR(S_OK, motion->Start());
        EXPECT_EQ(Flying, State());
        EXPECT_HR(S_OK, motion->Pause());
        EXPECT_EQ(Paused, State());
        EXPECT_HR(S_OK, motion->Stop());
        EXPECT_EQ(Stopped, State());
        EXPECT_HR(S_OK, motion->Stop());
        EXPECT_EQ(Stopped, State());
    }
}

// A paused motion that never flew resumes without an approach and without a path list.
TEST_F(Motion, start_after_pause_on_a_stopped_motion_does_not_rebuild_the_path) {
    Attach(MakeRoute(FMD_PathFly, {Point(0, 0), Point(0, 0.01)}));
    AttachCamera();
    // This discards the SetFlyMotion call that attaching the camera recorded, so the last check
    // sees only what came after it.
    camera.TakeCalls();
    motion->Pause();
    EXPECT_HR(S_OK, motion->Start());
    EXPECT_EQ(Flying, State());
    EXPECT_TRUE(Path().empty());
    // The state is Flying but the path list is empty, so the step returns S_FALSE and leaves the
    // camera alone.
    EXPECT_HR(S_FALSE, motion->Step());
    EXPECT_TRUE(camera.TakeCalls().empty());
}

}  // namespace
