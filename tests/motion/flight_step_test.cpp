// The flight step on a camera scripted exactly: path flights with their approach, legs,
// end and loop; point flights; slide flights with their dwell on the manual clock.
#include "motion/MotionFixture.h"
#include "motion/ReferencePath.h"
#include "support/ManualClockScope.h"

#include <cmath>
#include <functional>
#include <utility>

namespace {

using Calls = std::vector<ScriptedCall>;

const Calls kPathRead = {{"GetPosition", {}}, {"get_Altitude", {}}};

Calls Concat(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PathFlight : public MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        AttachCamera();
        camera.TakeCalls();
    }
    // Starts and completes the approach; the camera then is at the first position.
    void StartAndArrive() {
        ASSERT_HR(S_OK, motion->Start());
        ASSERT_FALSE(Path().empty());
        camera.ReportPosition(Path().front());
        ASSERT_HR(S_OK, motion->Step());
        camera.TakeCalls();
    }
    // Steps until the flight stops; the calls made.
    Calls FlyToTheEnd(int bound = 100000) {
        Calls calls;
        for (int i = 0; i < bound && State() == Flying; ++i) {
            EXPECT_HR(S_OK, motion->Step());
            calls = Concat(calls, camera.TakeCalls());
        }
        EXPECT_EQ(Stopped, State());
        return calls;
    }
};

const FlyPoint3D kA = Point(114, 30, 1000, 10, 2);
const FlyPoint3D kB = Point(114, 30.001, 1100, 20, -2);  // 27 positions
const FlyPoint3D kC = Point(114.001, 30.002, 1200);

TEST_F(PathFlight, approaches_the_first_position_then_sends_one_position_per_step) {
    Attach(MakeRoute(FMD_PathFly, {kA, kB}));
    ASSERT_HR(S_OK, motion->Start());
    const std::vector<FlyPoint3D> path = Path();
    ASSERT_EQ(27u, path.size());

    // Away by 0.001 degrees: the view is sent once, then only read.
    camera.ReportPosition(path[0].Longitude + 0.001, path[0].Latitude, path[0].Altitude);
    EXPECT_HR(S_OK, motion->Step());
    EXPECT_EQ(Concat(ViewCalls(path[0]), kPathRead), camera.TakeCalls());
    EXPECT_HR(S_OK, motion->Step());
    EXPECT_EQ(kPathRead, camera.TakeCalls());
    EXPECT_EQ(Flying, State());

    // Within 0.0001 degrees but 100 metres too high: not there yet either.
    camera.ReportPosition(path[0].Longitude + 0.00009, path[0].Latitude - 0.00009,
                          path[0].Altitude + 100);
    EXPECT_HR(S_OK, motion->Step());
    EXPECT_EQ(kPathRead, camera.TakeCalls());

    camera.ReportPosition(path[0].Longitude + 0.00009, path[0].Latitude - 0.00009,
                          path[0].Altitude + 99);
    EXPECT_HR(S_OK, motion->Step());
    EXPECT_EQ(kPathRead, camera.TakeCalls()) << "arrival sends nothing yet";

    for (size_t j = 1; j < path.size(); ++j) {
        EXPECT_EQ(Flying, State());
        EXPECT_HR(S_OK, motion->Step());
        const Calls expected = j + 1 < path.size()
                                   ? ViewCalls(path[j])
                                   : Concat(ViewCalls(path[j]), {{"FlightEnded", {-1}}});
        EXPECT_EQ(expected, camera.TakeCalls()) << "position " << j;
    }
    EXPECT_EQ(Stopped, State());
    EXPECT_HR(S_OK, motion->Step());
    EXPECT_TRUE(camera.TakeCalls().empty()) << "a stopped flight calls nothing";
}

TEST_F(PathFlight, flies_leg_after_leg_and_loops_to_the_first_without_an_approach) {
    Attach(MakeRoute(FMD_PathFly, {kA, kB, kC}));
    ASSERT_HR(S_OK, motion->put_Loop(VARIANT_TRUE));
    StartAndArrive();
    const std::vector<FlyPoint3D> leg0 = Path();
    // Position 0 of each leg is sent in the step after the one that ended the leg before.
    auto flyLeg = [&](size_t from) {
        std::vector<FlyPoint3D> sent;
        const std::vector<FlyPoint3D> leg = Path();
        for (size_t j = from; j < leg.size(); ++j) {
            EXPECT_HR(S_OK, motion->Step());
            const Calls calls = camera.TakeCalls();
            EXPECT_EQ(ViewCalls(leg[j]), calls) << j;
        }
        return leg;
    };
    flyLeg(1);
    const std::vector<FlyPoint3D> leg1 = flyLeg(0);
    EXPECT_FALSE(SameRecord(leg0.front(), leg1.front()));
    EXPECT_NEAR(kB.Latitude, leg1.front().Latitude, 1e-5) << "leg 1 starts at point 1";
    for (int lap = 0; lap < 3; ++lap) {
        const std::vector<FlyPoint3D> again = flyLeg(0);
        ASSERT_EQ(leg0.size(), again.size());
        EXPECT_TRUE(SameRecord(leg0.back(), again.back())) << "leg 0 again";
        flyLeg(0);
        EXPECT_EQ(Flying, State());
    }
}

TEST_F(PathFlight, sends_own_values_with_the_heading_offset_wrapped_once) {
    struct Case {
        FlyPoint3D end;  // of a leg from kA
        double heading;  // the motion's
    };
    for (Case c : {Case{Point(114.0004, 30.001), 170}, Case{Point(113.9996, 30.001), -170},
                   Case{Point(114.0004, 29.999), 0}}) {
        motion->Stop();
        Attach(MakeRoute(FMD_PathFly, {kA, c.end}));
        ASSERT_HR(S_OK, motion->put_UseOwnValues(VARIANT_TRUE));
        ASSERT_HR(S_OK, motion->put_Altitude(777));
        ASSERT_HR(S_OK, motion->put_Tilt(33));
        ASSERT_HR(S_OK, motion->put_Heading(c.heading));
        ASSERT_HR(S_OK, motion->Start());
        const FlyPoint3D p = Path().front();
        ASSERT_EQ(WrapHeadingOnce(Course(kA, c.end)), p.Heading);
        double heading = p.Heading + c.heading;
        heading = heading > 180 ? heading - 360 : heading < -180 ? heading + 360 : heading;
        ASSERT_TRUE(heading >= -180 && heading <= 180);
        camera.ReportPosition(p.Longitude, p.Latitude, 777);  // the motion's altitude
        EXPECT_HR(S_OK, motion->Step());
        const Calls first = {{"put_Tilt", {33}},
                             {"FlyTo", {p.Longitude, p.Latitude, 777, 33, heading}}};
        EXPECT_EQ(Concat(first, kPathRead), camera.TakeCalls());
        EXPECT_HR(S_OK, motion->Step());
        const FlyPoint3D q = Path()[1];
        const double sent = WrapHeadingOnce(q.Heading + c.heading);
        EXPECT_EQ((Calls{{"put_Tilt", {33}}, {"FlyTo", {q.Longitude, q.Latitude, 777, 33, sent}}}),
                  camera.TakeCalls())
            << "arrived: the altitude compared was the motion's";
    }
}

TEST_F(PathFlight, refuses_steps_while_the_path_list_is_empty_whatever_the_state) {
    Attach(MakeRoute(FMD_PathFly, {Point(114, 30, 0, 0, 0, 0), kB}));  // speed 0: no positions
    for (auto command : {&IFlyMotion::Start, &IFlyMotion::Pause, &IFlyMotion::Stop}) {
        (motion.Get()->*command)();
        EXPECT_HR(S_FALSE, motion->Step());
    }
    EXPECT_TRUE(camera.TakeCalls().empty());
}

TEST_F(PathFlight, steps_that_are_not_flying_call_nothing) {
    Attach(MakeRoute(FMD_PathFly, {kA, kB}));
    StartAndArrive();
    for (auto command : {&IFlyMotion::Pause, &IFlyMotion::Stop}) {
        (motion.Get()->*command)();
        EXPECT_HR(S_OK, motion->Step());
        EXPECT_TRUE(camera.TakeCalls().empty());
    }
}

TEST_F(PathFlight, does_nothing_without_a_camera) {
    motion = CreateComponent<IFlyMotion>(CLSID_FlyMotion);
    for (LONG mode : {FMD_PathFly, FMD_PointFly, FMD_SlideFly}) {
        Attach(MakeRoute(mode, {kA, kB}));
        motion->Start();
        EXPECT_HR(S_FALSE, motion->Step()) << mode;
        EXPECT_EQ(Flying, State());
    }
}

TEST_F(PathFlight, resumes_a_paused_flight_where_it_was) {
    Attach(MakeRoute(FMD_PathFly, {kA, kB}));
    StartAndArrive();
    for (int i = 0; i < 5; ++i) motion->Step();
    camera.TakeCalls();
    motion->Pause();
    motion->Step();
    ASSERT_HR(S_OK, motion->Start());
    EXPECT_HR(S_OK, motion->Step());
    EXPECT_EQ(ViewCalls(Path()[6]), camera.TakeCalls());

    motion->Stop();
    ASSERT_HR(S_OK, motion->Start());
    EXPECT_HR(S_OK, motion->Step());
    EXPECT_EQ(Concat(ViewCalls(Path()[0]), kPathRead), camera.TakeCalls())
        << "after a stop: from the start, with the approach";
}

// A new speed carries the flight on at the same fraction of the rebuilt leg.
TEST_F(PathFlight, rebuilds_the_leg_at_the_same_fraction_when_the_speed_changes) {
    const FlyPoint3D end = Point(114, 30.002);
    ASSERT_HR(S_OK, motion->put_UseOwnValues(VARIANT_TRUE));
    Attach(MakeRoute(FMD_PathFly, {kA, end}));
    // A leg of 21 positions at the first speed, 101 at the second.
    const double legFactor = (kGlobeRadius + 2000) * CentralAngleOf(kA, end) * 50 / 1000;
    ASSERT_HR(S_OK, motion->put_Speed(legFactor / 21.5));
    StartAndArrive();
    ASSERT_EQ(21u, Path().size());
    for (int i = 0; i < 10; ++i) motion->Step();  // sends positions 1 to 10: progress 10/20
    camera.TakeCalls();

    ASSERT_HR(S_OK, motion->put_Speed(legFactor / 101.5));
    ASSERT_EQ(101u, Path().size());
    EXPECT_HR(S_OK, motion->Step());
    const FlyPoint3D p = Path()[50];
    EXPECT_EQ((Calls{{"put_Tilt", {0}}, {"FlyTo", {p.Longitude, p.Latitude, 2000, 0, p.Heading}}}),
              camera.TakeCalls());
    for (int i = 0; i < 35; ++i) motion->Step();  // sends 51 to 85: progress 0.85
    ASSERT_HR(S_OK, motion->put_Speed(legFactor / 21.5));
    EXPECT_EQ(21u, Path().size()) << "at a progress of 0.85 the speed is taken";
    for (int i = 0; i < 3; ++i) motion->Step();  // sends 17 to 19: progress 0.95
    camera.TakeCalls();
    EXPECT_EQ(Flying, State());
    double speed = 0;
    motion->get_Speed(&speed);
    ASSERT_HR(S_OK, motion->put_Speed(speed * 2));
    double kept = 0;
    motion->get_Speed(&kept);
    EXPECT_EQ(speed, kept) << "late in the leg the new speed is dropped";
    EXPECT_EQ(21u, Path().size());
}

// Between the step that ends a leg and the next one the progress is 1: the rebuilt leg
// then starts at its first position instead of one past its last.
TEST_F(PathFlight, a_speed_change_right_after_a_leg_ended_starts_the_new_leg) {
    ASSERT_HR(S_OK, motion->put_UseOwnValues(VARIANT_TRUE));
    Attach(MakeRoute(FMD_PathFly, {kA, kB, kC}));
    StartAndArrive();
    while (Path().front().Latitude < kB.Latitude - 1e-5) motion->Step();  // leg 1 is built
    camera.TakeCalls();
    ASSERT_HR(S_OK, motion->put_Speed(0.1));
    EXPECT_HR(S_OK, motion->Step());
    const FlyPoint3D first = Path().front();
    EXPECT_EQ((Calls{{"put_Tilt", {0}},
                     {"FlyTo", {first.Longitude, first.Latitude, 2000, 0, first.Heading}}}),
              camera.TakeCalls());
    const Calls rest = FlyToTheEnd(static_cast<int>(Path().size()) + 1);
    EXPECT_EQ(ScriptedCall({"FlightEnded", {-1}}), rest.back());
}

TEST_F(PathFlight, a_leg_too_short_for_two_positions_takes_two_steps) {
    Attach(MakeRoute(FMD_PathFly, {kA, Point(114, 30.00001)}));
    ASSERT_HR(S_OK, motion->Start());
    ASSERT_EQ(1u, Path().size());
    camera.ReportPosition(kA);
    EXPECT_HR(S_OK, motion->Step());
    EXPECT_EQ(Concat(ViewCalls(kA), kPathRead), camera.TakeCalls()) << "the raw route point";
    EXPECT_HR(S_OK, motion->Step());
    EXPECT_EQ((Calls{{"FlightEnded", {-1}}}), camera.TakeCalls());
    EXPECT_EQ(Stopped, State());
}

// The route shrank under a flight: a rebuilt leg finds no point to turn towards, and the
// legs that cannot be read have no positions.
TEST_F(PathFlight, stops_sending_when_the_route_shrinks_under_the_flight) {
    Attach(MakeRoute(FMD_PathFly, {kA, kB, kC}));
    StartAndArrive();
    route->RemovePoint(2);
    EXPECT_HR(S_OK, motion->put_Speed(0.25));  // rebuilds leg 0 from the route as it is now
    ComPtr<IFlyMotion> straight = CreateComponent<IFlyMotion>(CLSID_FlyMotion);
    ComPtr<IFlyRoute> oneLeg = MakeRoute(FMD_PathFly, {kA, kB});
    straight->put_Route(oneLeg.Get());
    straight->Start();
    const std::vector<FlyPoint3D> expected = PathListOf(straight.Get());
    ASSERT_EQ(expected.size(), Path().size());
    EXPECT_TRUE(SameRecord(expected.back(), Path().back())) << "no turn towards point 2";

    for (size_t j = 0; j <= expected.size() && !Path().empty(); ++j) motion->Step();
    camera.TakeCalls();
    EXPECT_TRUE(Path().empty()) << "leg 1 cannot be read";
    EXPECT_EQ(Flying, State());
    EXPECT_HR(S_FALSE, motion->Step());
    EXPECT_TRUE(camera.TakeCalls().empty());
}

// Long legs: positions made across many windows and angle blocks, the following leg made
// ready during the current one, and a speed change that moves the flight into a rebuilt
// leg. What the camera is sent is still the formula's positions, view by view.
class LongLegs : public PathFlight {
protected:
    // The fly-tos of the steps from here until the flight stops (or `bound` steps).
    std::vector<std::vector<double>> FlyTos(long bound = 100000) {
        std::vector<std::vector<double>> sent;
        for (long i = 0; i < bound && State() == Flying; ++i) {
            motion->Step();
            for (const ScriptedCall& call : camera.TakeCalls())
                if (call.method == "FlyTo") sent.push_back(call.args);
        }
        return sent;
    }
    // The views of a leg's positions from `from` on, as the flight sends them.
    static void AddViews(std::vector<FlyPoint3D>& views, const ReferenceLeg& leg, long from) {
        const ReferencePath path = ComputeReferencePath(leg);
        views.insert(views.end(), path.positions.begin() + from, path.positions.end());
    }
    static void ExpectSameViews(const std::vector<FlyPoint3D>& expected,
                                const std::vector<std::vector<double>>& sent, double altitude) {
        ASSERT_EQ(expected.size(), sent.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            const FlyPoint3D& e = expected[i];
            ASSERT_NEAR(0, std::remainder(e.Longitude - sent[i][0], 360.0), 1e-9) << i;
            ASSERT_NEAR(e.Latitude, sent[i][1], 1e-9) << i;
            ASSERT_NEAR(altitude < 0 ? e.Altitude : altitude, sent[i][2], 1e-6) << i;
            ASSERT_NEAR(e.Tilt, sent[i][3], 1e-9) << i;
            ASSERT_NEAR(e.Heading, sent[i][4], 1e-9) << i;
        }
    }
    // Flies a to b in 3,100 positions, then b to c in 900; returns the first two points.
    std::pair<FlyPoint3D, FlyPoint3D> AttachLongThenShortLeg() {
        FlyPoint3D p0 = a, p1 = b;
        p0.Speed = SpeedForPositions(a, b, 3100);
        p1.Speed = SpeedForPositions(b, c, 900);
        Attach(MakeRoute(FMD_PathFly, {p0, p1, c}));
        camera.ArriveAtOnce();
        return {p0, p1};
    }

    const FlyPoint3D a = Point(114, 30, 1000, 10, 5), b = Point(114.05, 30.06, 3000, 30, -5);
    const FlyPoint3D c = Point(114.12, 30.08, 0, 0, 20), d = Point(114.2, 30.02, 500);
};

TEST_F(LongLegs, sends_the_formulas_positions_leg_after_leg) {
    FlyPoint3D p0 = a, p1 = b, p2 = c;
    p0.Speed = SpeedForPositions(a, b, 3100);
    p1.Speed = SpeedForPositions(b, c, 2900);
    p2.Speed = SpeedForPositions(c, d, 700);
    Attach(MakeRoute(FMD_PathFly, {p0, p1, p2, d}));
    camera.ArriveAtOnce();
    ASSERT_HR(S_OK, motion->Start());
    std::vector<FlyPoint3D> expected;
    AddViews(expected, {p0, p1, &p2}, 0);  // the approach sends position 0
    AddViews(expected, {p1, p2, &d}, 0);
    AddViews(expected, {p2, d, nullptr}, 0);
    ASSERT_EQ(3100u + 2900 + 700, expected.size());
    ExpectSameViews(expected, FlyTos(), -1);
    EXPECT_EQ(Stopped, State());
}

TEST_F(LongLegs, sends_the_rebuilt_legs_positions_after_a_speed_change) {
    ASSERT_HR(S_OK, motion->put_UseOwnValues(VARIANT_TRUE));
    ASSERT_HR(S_OK, motion->put_Altitude(700));
    ASSERT_HR(S_OK, motion->put_Tilt(12));
    ASSERT_HR(S_OK, motion->put_Speed(0.04));
    Attach(MakeRoute(FMD_PathFly, {a, b, c}));
    camera.ArriveAtOnce();
    ASSERT_HR(S_OK, motion->Start());
    const ReferenceLeg first{a, b, &c, true, 700, 12, 0.04};
    const long n = ComputeReferencePath(first).count;
    ASSERT_GT(n, 2000);
    std::vector<FlyPoint3D> expected;
    AddViews(expected, first, 0);
    expected.resize(1301);  // positions 0 to 1300, then the new speed
    const std::vector<std::vector<double>> before = FlyTos(1301);
    const ReferenceLeg rebuilt{a, b, &c, true, 700, 12, 0.052};
    const long m = ComputeReferencePath(rebuilt).count;
    ASSERT_HR(S_OK, motion->put_Speed(0.052));
    // The step that sent position 1300 set the progress the rebuilt leg goes on at.
    const double progress = 1300 / (static_cast<double>(n) - 1.0);
    const long from = static_cast<long>(std::trunc(static_cast<double>(m) * progress));
    AddViews(expected, rebuilt, from);
    AddViews(expected, {b, c, nullptr, true, 700, 12, 0.052}, 0);
    std::vector<std::vector<double>> sent = before;
    const std::vector<std::vector<double>> after = FlyTos();
    sent.insert(sent.end(), after.begin(), after.end());
    ExpectSameViews(expected, sent, 700);
    EXPECT_EQ(Stopped, State());
}

// The following leg is made ready during the one before; a route point moved after that
// still moves the following leg. The current leg keeps the turn it was taken up with.
TEST_F(LongLegs, a_point_moved_late_in_a_leg_moves_the_following_leg) {
    const auto [p0, p1] = AttachLongThenShortLeg();
    ASSERT_HR(S_OK, motion->Start());
    std::vector<FlyPoint3D> expected;
    AddViews(expected, {p0, p1, &c}, 0);
    AddViews(expected, {p1, d, nullptr}, 0);
    std::vector<std::vector<double>> sent = FlyTos(3050);
    ASSERT_HR(S_OK, route->SetPoint(2, d));
    const std::vector<std::vector<double>> rest = FlyTos();
    sent.insert(sent.end(), rest.begin(), rest.end());
    ExpectSameViews(expected, sent, -1);
}

// A Start after a flight flies the first leg again, from the leg kept ready for it, as the
// route and the settings give it at that Start.
TEST_F(LongLegs, a_restart_flies_the_first_leg_as_the_route_gives_it_then) {
    const auto [p0, p1] = AttachLongThenShortLeg();
    FlyPoint3D moved = p0;
    moved.Latitude += 0.01;
    struct Restart {
        const char* what;
        std::function<void()> change;
        ReferenceLeg leg;
    };
    const Restart restarts[] = {
        {"as before", [] {}, {p0, p1, &c}},
        {"point 0 moved", [&] { ASSERT_HR(S_OK, route->SetPoint(0, moved)); }, {moved, p1, &c}},
        {"own values",
         [&] { ASSERT_HR(S_OK, motion->put_UseOwnValues(VARIANT_TRUE)); },
         {moved, p1, &c, true, 2000, 0, 0.2}},
    };
    for (const Restart& restart : restarts) {
        SCOPED_TRACE(restart.what);
        ASSERT_HR(S_OK, motion->Start());
        FlyTos(1500);  // the first leg is made ready again meanwhile
        ASSERT_HR(S_OK, motion->Stop());
        restart.change();
        ASSERT_HR(S_OK, motion->Start());
        std::vector<FlyPoint3D> expected;
        AddViews(expected, restart.leg, 0);
        expected.resize(std::min<size_t>(expected.size(), 600));
        ExpectSameViews(expected, FlyTos(static_cast<long>(expected.size())),
                        restart.leg.ownValues ? 2000 : -1);
        ASSERT_HR(S_OK, motion->Stop());
    }
}

// A leg flown slowly enough to take almost 2^31 steps holds no list of them: it starts at
// once and flies its positions like any other leg. Beyond 2^31 a leg has no positions.
TEST_F(LongLegs, flies_a_leg_of_almost_two_billion_positions) {
    FlyPoint3D from = Point(-70, -30, 0, 0, 0, 0.00033);  // 2.0e9 positions
    const FlyPoint3D to = Point(30, 50, 10000);
    Attach(MakeRoute(FMD_PathFly, {from, to}));
    camera.ArriveAtOnce();
    ASSERT_HR(S_OK, motion->Start());
    ReferenceLeg leg{from, to, nullptr};
    leg.limit = 3000;
    const ReferencePath path = ComputeReferencePath(leg);
    ASSERT_GT(path.count, 1990000000);
    ExpectSameViews(path.positions, FlyTos(3000), -1);
    EXPECT_EQ(Flying, State());

    from.Speed = 0.0003;  // 2.2e9 positions
    route->SetPoint(0, from);
    motion->Stop();
    ASSERT_HR(S_OK, motion->Start());
    EXPECT_HR(S_FALSE, motion->Step());
    EXPECT_TRUE(camera.TakeCalls().empty());
}

// ---- Point flight ----

class PointFlight : public PathFlight {};

TEST_F(PointFlight, flies_to_the_fly_point_once_and_turns_in_every_step) {
    ComPtr<IFlyRoute> pointRoute = MakeRoute(FMD_PointFly, {});
    const FlyPoint3D fly{120, 35, 1500, 40, 90, 0, 0.5};
    pointRoute->put_FlyPoint(fly);
    Attach(pointRoute);
    ASSERT_HR(S_OK, motion->Start());
    const Calls turn = {{"put_Tilt", {40}}, {"Turn", {0, 0, 0.5}}};
    EXPECT_HR(S_OK, motion->Step());
    EXPECT_EQ(Concat({{"FlyTo", {120, 35, 1500, 40, 90}}}, turn), camera.TakeCalls());
    for (int i = 0; i < 3; ++i) {
        EXPECT_HR(S_OK, motion->Step());
        EXPECT_EQ(turn, camera.TakeCalls());
    }
    ASSERT_HR(S_OK, motion->Start());
    EXPECT_HR(S_OK, motion->Step());
    EXPECT_EQ(Concat({{"FlyTo", {120, 35, 1500, 40, 90}}}, turn), camera.TakeCalls())
        << "Start sends the fly-to again";
    EXPECT_EQ(Flying, State());
}

TEST_F(PointFlight, with_own_values_keeps_the_cameras_heading) {
    ComPtr<IFlyRoute> pointRoute = MakeRoute(FMD_PointFly, {});
    pointRoute->put_FlyPoint({120, 35, 1500, 40, 90, 0, 0.5});
    Attach(pointRoute);
    ASSERT_HR(S_OK, motion->put_UseOwnValues(VARIANT_TRUE));
    motion->put_Altitude(800);
    motion->put_Tilt(12);
    motion->put_Speed(-1.5);
    camera.ReportHeading(245);
    ASSERT_HR(S_OK, motion->Start());
    EXPECT_HR(S_OK, motion->Step());
    const Calls turn = {{"put_Tilt", {12}}, {"Turn", {0, 0, -1.5}}};
    EXPECT_EQ(Concat({{"get_Heading", {}}, {"FlyTo", {120, 35, 800, 12, 245}}}, turn),
              camera.TakeCalls());
    double heading = 0;
    motion->get_Heading(&heading);
    EXPECT_EQ(245.0, heading);
    EXPECT_HR(S_OK, motion->Step());
    EXPECT_EQ(turn, camera.TakeCalls());

    ASSERT_HR(S_OK, motion->put_UseOwnValues(VARIANT_FALSE));
    EXPECT_HR(S_OK, motion->Step());
    EXPECT_EQ(
        (Calls{{"FlyTo", {120, 35, 1500, 40, 90}}, {"put_Tilt", {40}}, {"Turn", {0, 0, 0.5}}}),
        camera.TakeCalls())
        << "changing the flag flies there again";
}

// ---- Slide flight ----

class SlideFlight : public PathFlight {
protected:
    const FlyPoint3D p0 = Point(114, 30, 1000, 5, 10);
    const FlyPoint3D p1 = Point(115, 31, 2000, 6, 20);
    const FlyPoint3D p2 = Point(116, 32, 3000, 7, 30);
    ManualClockScope clock{1000};

    void AttachSlide(std::initializer_list<FlyPoint3D> points, double interval = 2.0) {
        ComPtr<IFlyRoute> slide = MakeRoute(FMD_SlideFly, points);
        slide->put_TimeInterval(interval);
        Attach(slide);
    }
    Calls StepOnce() {
        EXPECT_HR(S_OK, motion->Step());
        return camera.TakeCalls();
    }
};

const Calls kSlideRead = {{"GetPosition", {}}};

TEST_F(SlideFlight, visits_the_points_in_turn_and_dwells_between_them) {
    AttachSlide({p0, p1, p2});
    ASSERT_HR(S_OK, motion->Start());
    camera.ReportPosition(0, 0, 0);
    EXPECT_EQ(ViewCalls(p0), StepOnce()) << "loads the route and flies to point 0";
    EXPECT_EQ(kSlideRead, StepOnce());

    camera.ReportPosition(p0.Longitude + 0.00009, p0.Latitude, 0);  // altitude not compared
    EXPECT_EQ(kSlideRead, StepOnce()) << "arrived: the dwell starts";
    ManualClockAdvance(1999);
    EXPECT_EQ(kSlideRead, StepOnce());
    ManualClockAdvance(2);
    EXPECT_EQ(Concat(ViewCalls(p1), kSlideRead), StepOnce()) << "two seconds later";
    EXPECT_EQ(kSlideRead, StepOnce());
    ManualClockAdvance(2001);
    EXPECT_EQ(Concat(ViewCalls(p1), kSlideRead), StepOnce()) << "not there: sent again";

    camera.ReportPosition(p1);
    EXPECT_EQ(kSlideRead, StepOnce()) << "arrived at point 1";
    EXPECT_TRUE(StepOnce().empty()) << "the dwell starts";
    ManualClockAdvance(2001);
    EXPECT_EQ(Concat(ViewCalls(p2), kSlideRead), StepOnce());
    EXPECT_EQ(Flying, State());
    camera.ReportPosition(p2);
    EXPECT_EQ(kSlideRead, StepOnce());
    EXPECT_EQ(Stopped, State()) << "at the last point at once, without a notice";
    EXPECT_TRUE(StepOnce().empty());
}

TEST_F(SlideFlight, stops_at_once_without_points_and_on_reaching_a_single_point) {
    AttachSlide({});
    ASSERT_HR(S_OK, motion->Start());
    EXPECT_TRUE(StepOnce().empty());
    EXPECT_EQ(Stopped, State());

    AttachSlide({p1});
    ASSERT_HR(S_OK, motion->Start());
    EXPECT_EQ(ViewCalls(p1), StepOnce());
    EXPECT_EQ(kSlideRead, StepOnce());
    EXPECT_EQ(Flying, State());
    camera.ReportPosition(p1);
    EXPECT_EQ(kSlideRead, StepOnce());
    EXPECT_EQ(Stopped, State());
}

TEST_F(SlideFlight, every_start_loads_the_route_and_flies_to_its_first_point) {
    AttachSlide({p0, p1});
    ASSERT_HR(S_OK, motion->Start());
    StepOnce();
    route->SetPoint(0, p2);
    for (auto interrupt : {&IFlyMotion::Pause, &IFlyMotion::Stop}) {
        (motion.Get()->*interrupt)();
        ASSERT_HR(S_OK, motion->Start());
        EXPECT_EQ(ViewCalls(p2), StepOnce());
    }
    camera.ReportPosition(p2);
    StepOnce();
    ManualClockAdvance(2001);
    EXPECT_EQ(Concat(ViewCalls(p1), kSlideRead), StepOnce());
}

TEST_F(SlideFlight, measures_a_dwell_across_the_timers_wrap_around) {
    ManualClockSet(0xFFFFFFFFu - 500);
    AttachSlide({p0, p1});
    ASSERT_HR(S_OK, motion->Start());
    camera.ReportPosition(p0);
    StepOnce();
    StepOnce();
    ManualClockAdvance(1999);  // now 1498 after the wrap
    EXPECT_EQ(kSlideRead, StepOnce());
    ManualClockAdvance(2);
    EXPECT_EQ(Concat(ViewCalls(p1), kSlideRead), StepOnce());
}

// A path route attached during the slide flight rebuilt the list: the slide point to go
// on to is not there, and the flight stops rather than read past the list.
TEST_F(SlideFlight, stops_when_the_slide_index_lies_past_the_list) {
    AttachSlide({p0, p1, p2});
    ASSERT_HR(S_OK, motion->Start());
    StepOnce();
    camera.ReportPosition(p0);
    StepOnce();  // at point 0; slide index 1
    ComPtr<IFlyRoute> slide = route;
    Attach(MakeRoute(FMD_PathFly, {p0, Point(114, 30.000001)}));
    ASSERT_HR(S_OK, motion->put_Speed(0.5));
    ASSERT_EQ(1u, Path().size());
    Attach(slide);
    ManualClockAdvance(5000);
    EXPECT_TRUE(StepOnce().empty());
    EXPECT_EQ(Stopped, State());
}

}  // namespace
