// Flights on the simulated viewer, frame by frame as a host runs them: path flights from
// Start to their end or round their loop, a point flight, slide flights on the manual clock.
#include "motion/MotionFixture.h"
#include "support/ManualClockScope.h"
#include "viewer/SimViewer.h"

#include <algorithm>

namespace {

// The simulated camera needs this many frames to complete a fly-to. The frame and call counts
// expected below are derived from it, so they follow if it changes.
constexpr UINT kFlyFrames = 4;

SimViewerOptions Viewer(std::optional<std::u16string> title = kVoyagerWindowTitle) {
    SimViewerOptions options;
    options.flyFrames = kFlyFrames;
    options.windowTitle = std::move(title);
    return options;
}

// A camera call as these tests compare it: reads without the values they reported.
struct Call {
    CameraOp op;
    std::vector<double> args;
    // Arguments are compared as exact doubles, so expected calls must be built from the very
    // values the flight passes on, such as those in its path list.
    friend bool operator==(const Call&, const Call&) = default;
};

// GoogleTest finds this overload through the namespace of Call and uses it to print readable calls
// when a comparison fails.
void PrintTo(const Call& call, std::ostream* out) {
    *out << CameraOpName(call.op) << "(";
    for (size_t i = 0; i < call.args.size(); ++i) *out << (i ? ", " : "") << call.args[i];
    *out << ")";
}

// Turns the viewer's log into a list that can be compared whole. SetFlyMotion is left out because
// it comes from attaching the camera, not from flying. Values reported by reads are dropped, so a
// test states only that a read took place and where in the sequence.
std::vector<Call> Flown(const CSimViewer& viewer) {
    std::vector<Call> calls;
    for (const CameraCall& c : viewer.Calls().Snapshot()) {
        if (c.op == CameraOp::SetFlyMotion) continue;
        const bool read = c.op == CameraOp::GetPosition || c.op == CameraOp::get_Altitude ||
                          c.op == CameraOp::get_Heading;
        // Only the first argCount entries of args belong to the call, so the rest must stay out of
        // the comparison.
        calls.push_back(
            {c.op, read ? std::vector<double>{}
                        : std::vector<double>(c.args.begin(), c.args.begin() + c.argCount)});
    }
    return calls;
}

// A path position reaches the camera as two calls, and the tilt is in both: a tilt of 10 gives
// put_Tilt(10), then a FlyTo with 10 as its fourth argument.
void AddView(std::vector<Call>& calls, const FlyPoint3D& p) {
    calls.push_back({CameraOp::put_Tilt, {p.Tilt}});
    calls.push_back({CameraOp::FlyTo, {p.Longitude, p.Latitude, p.Altitude, p.Tilt, p.Heading}});
}

// Each approach step reads the position and then the altitude, but not the heading.
void AddPathReads(std::vector<Call>& calls, UINT steps) {
    for (UINT i = 0; i < steps; ++i) {
        calls.push_back({CameraOp::GetPosition, {}});
        calls.push_back({CameraOp::get_Altitude, {}});
    }
}

// FlyTo carries five values, so the last two fields are set to 0. Comparing whole records with
// these targets therefore works only for positions where those fields are 0 too.
std::vector<FlyPoint3D> FlyToTargets(const CSimViewer& viewer) {
    std::vector<FlyPoint3D> targets;
    for (const CameraCall& c : viewer.Calls().Snapshot(CameraOp::FlyTo))
        targets.push_back({c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], 0, 0});
    return targets;
}

const FlyPoint3D kA = Point(114, 30, 1000, 10, 2);
const FlyPoint3D kB = Point(114, 30.001, 1100, 20, -2);  // 27 positions
const FlyPoint3D kC = Point(114.001, 30.002, 1200);

class ViewerFlight : public ::testing::Test {
protected:
    // Start comes last because it builds the path list from the route attached by then. The route
    // is also kept in the fixture, so a test can edit it after the flight has begun.
    void Fly(CSimViewer& viewer, const ComPtr<IFlyRoute>& flown) {
        route = flown;
        ASSERT_HR(S_OK, motion->put_Route(route.Get()));
        ASSERT_HR(S_OK, motion->put_Camera(viewer.Camera()));
        ASSERT_HR(S_OK, motion->Start());
    }
    std::vector<FlyPoint3D> Path() { return PathListOf(motion.Get()); }

    ComPtr<IFlyMotion> motion = CreateComponent<IFlyMotion>(CLSID_FlyMotion);
    ComPtr<IFlyRoute> route;
};

TEST_F(ViewerFlight, a_path_flight_approaches_flies_each_position_and_ends_once) {
    CSimViewer viewer(Viewer());
    Fly(viewer, MakeRoute(FMD_PathFly, {kA, kB}));
    // The list is copied before any frame runs, since it holds the current leg only and changes as
    // a flight moves on.
    const std::vector<FlyPoint3D> path = Path();
    ASSERT_EQ(27u, path.size());
    ASSERT_TRUE(viewer.RunUntil([&] { return StateOf(motion.Get()) == Stopped; }, 1000));

    // The approach: one fly-to, then a read per frame until the camera has arrived, which
    // the step flyFrames after the fly-to sees.
    std::vector<Call> expected;
    AddView(expected, path[0]);
    AddPathReads(expected, kFlyFrames + 1);
    for (size_t j = 1; j < path.size(); ++j) AddView(expected, path[j]);
    expected.push_back({CameraOp::FlightEnded, {-1}});
    EXPECT_EQ(expected, Flown(viewer));
    EXPECT_EQ(1u, viewer.FlightsEnded());
    // With 4 fly frames and 27 positions this is 31: five approach steps, then the other 26
    // positions at one per frame.
    EXPECT_EQ(kFlyFrames + path.size(), viewer.FrameCount()) << "one position per frame";

    viewer.RunFrames(10);
    EXPECT_EQ(1u, viewer.FlightsEnded()) << "ended once";
    EXPECT_EQ(expected.size(), Flown(viewer).size());
}

TEST_F(ViewerFlight, a_route_filled_after_it_was_attached_flies_all_its_legs) {
    CSimViewer viewer(Viewer());
    // One point is too few to start a path flight, so this flight can only work if the points are
    // read at Start and not when the route is attached.
    ComPtr<IFlyRoute> filledLater = MakeRoute(FMD_PathFly, {kA});
    ASSERT_HR(S_OK, motion->put_Route(filledLater.Get()));
    filledLater->AddPoint(kB);
    filledLater->AddPoint(kC);
    ASSERT_HR(S_OK, motion->put_Camera(viewer.Camera()));
    ASSERT_HR(S_OK, motion->Start());
    ASSERT_TRUE(viewer.RunUntil([&] { return StateOf(motion.Get()) == Stopped; }, 1000));
    EXPECT_EQ(1u, viewer.FlightsEnded());
    const std::vector<FlyPoint3D> targets = FlyToTargets(viewer);
    ASSERT_FALSE(targets.empty());
    // The tolerance is about a metre, while kB and kC lie 0.001 degrees apart on both axes, so a
    // flight that ended at kB would fail.
    EXPECT_NEAR(kC.Longitude, targets.back().Longitude, 1e-5) << "the last leg was flown";
    EXPECT_NEAR(kC.Latitude, targets.back().Latitude, 1e-5);
}

TEST_F(ViewerFlight, the_end_of_a_path_flight_is_posted_to_the_first_host_window_found) {
    struct Case {
        const char* name;
        std::optional<std::u16string> viewerWindow;
        bool lumenToo;  // a second host window titled "Orvelle Lumen"
        const char16_t* receiver;
    };
    const Case cases[] = {
        {"Voyager first", kVoyagerWindowTitle, true, kVoyagerWindowTitle},
        {"else Lumen", kLumenWindowTitle, false, kLumenWindowTitle},
        {"else none", std::nullopt, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        motion = CreateComponent<IFlyMotion>(CLSID_FlyMotion);
        CSimViewer viewer(Viewer(c.viewerWindow));
        // This title is only the beginning of "Orvelle Lumen", so the window would receive the
        // message if a partial match were enough.
        CHostWindow stranger(u"Orvelle");
        std::unique_ptr<CHostWindow> lumen;
        if (c.lumenToo) lumen = std::make_unique<CHostWindow>(kLumenWindowTitle);
        Fly(viewer, MakeRoute(FMD_PathFly, {kA, kB}));
        // The wait is for the viewer's own count, which rises even in the case where no window
        // receives a message.
        ASSERT_TRUE(viewer.RunUntil([&] { return viewer.FlightsEnded() > 0; }, 1000));
        // The extra frames give a second, unwanted message time to appear before the queue is
        // read.
        viewer.RunFrames(5);

        const std::vector<MSG> messages = viewer.TakeMessages();
        if (c.receiver != nullptr) {
            ASSERT_EQ(1u, messages.size());
            EXPECT_EQ(1026u, messages[0].message);
            EXPECT_EQ(2u, messages[0].wParam);
            EXPECT_EQ(0, messages[0].lParam);
            EXPECT_EQ(viewer.MainWindow(), messages[0].hwnd);
        }
        // Without a receiver this demands an empty queue. In the other cases the count was already
        // checked above.
        EXPECT_TRUE(messages.empty() || c.receiver != nullptr);
        if (lumen) {
            EXPECT_TRUE(lumen->TakeMessages().empty()) << "Voyager comes first";
        }
        EXPECT_TRUE(stranger.TakeMessages().empty());
    }
}

TEST_F(ViewerFlight, a_looping_path_flight_runs_into_leg_0_again_without_an_approach) {
    CSimViewer viewer(Viewer());
    Fly(viewer, MakeRoute(FMD_PathFly, {kA, kB, kC}));
    // Loop is switched on after Start, so the running flight must consult it when its last leg
    // ends.
    ASSERT_HR(S_OK, motion->put_Loop(VARIANT_TRUE));
    const std::vector<FlyPoint3D> leg0 = Path();
    // Leg 0 begins at latitude 30 and leg 1 near 30.001, so a first position north of kA means
    // that leg 1 has been loaded.
    viewer.RunUntil([&] { return Path().front().Latitude > kA.Latitude; }, 1000);
    const std::vector<FlyPoint3D> leg1 = Path();
    // At one position per frame this covers exactly three rounds of both legs, so the log ends on
    // the last position of leg 0.
    viewer.RunFrames(3 * (leg0.size() + leg1.size()));

    // Leg 0 with its approach, then leg 1 and leg 0 again, frame after frame.
    std::vector<FlyPoint3D> expected(leg0.begin(), leg0.end());
    for (int lap = 0; lap < 3; ++lap) {
        expected.insert(expected.end(), leg1.begin(), leg1.end());
        expected.insert(expected.end(), leg0.begin(), leg0.end());
    }
    const std::vector<FlyPoint3D> flown = FlyToTargets(viewer);
    ASSERT_EQ(expected.size(), flown.size());
    for (size_t i = 0; i < flown.size(); ++i) ASSERT_TRUE(SameRecord(expected[i], flown[i])) << i;
    // Five GetPosition and five get_Altitude calls make 10. A new approach on a later lap would
    // add to them.
    EXPECT_EQ(2 * (kFlyFrames + 1), viewer.Calls().Snapshot(CameraOp::GetPosition).size() +
                                        viewer.Calls().Snapshot(CameraOp::get_Altitude).size())
        << "the camera is read during the approach only";
    EXPECT_EQ(0u, viewer.FlightsEnded());
    EXPECT_EQ(Flying, StateOf(motion.Get()));
}

TEST_F(ViewerFlight, a_point_flight_flies_there_and_keeps_turning) {
    CSimViewer viewer(Viewer());
    ComPtr<IFlyRoute> pointRoute = MakeRoute(FMD_PointFly, {});
    // The first five values become the FlyTo arguments, and the last, 0.5, is what each Turn
    // receives.
    pointRoute->put_FlyPoint({120, 35, 1500, 40, 90, 0, 0.5});
    Fly(viewer, pointRoute);
    viewer.RunFrames(10);

    // The turning does not wait for arrival: the fly-to takes 4 frames, yet all ten frames carry a
    // put_Tilt and a Turn. The heading thus ends at 90 + 10 * 0.5 = 95.
    std::vector<Call> expected = {{CameraOp::FlyTo, {120, 35, 1500, 40, 90}}};
    for (int frame = 0; frame < 10; ++frame) {
        expected.push_back({CameraOp::put_Tilt, {40}});
        expected.push_back({CameraOp::Turn, {0, 0, 0.5}});
    }
    EXPECT_EQ(expected, Flown(viewer));
    const CameraView view = viewer.View();
    EXPECT_EQ(120.0, view.longitude);
    EXPECT_EQ(35.0, view.latitude);
    EXPECT_NEAR(95.0, view.heading, 1e-9) << "turned half a degree per frame";
    EXPECT_EQ(Flying, StateOf(motion.Get()));
}

class ViewerSlide : public ViewerFlight {
protected:
    static SimViewerOptions Options() {
        SimViewerOptions options = Viewer();
        options.advanceManualClock = true;  // 60 frames per second
        return options;
    }
    // The interval is set before the route is handed to the motion, because put_Route copies it at
    // that moment.
    ComPtr<IFlyRoute> SlideRoute(std::initializer_list<FlyPoint3D> points) {
        ComPtr<IFlyRoute> slide = MakeRoute(FMD_SlideFly, points);
        slide->put_TimeInterval(0.1);  // six frames
        return slide;
    }

    // Members are built in order of declaration and destroyed in reverse, so the manual clock is
    // in place for the whole life of the viewer that advances it.
    ManualClockScope clock{5000};
    CSimViewer viewer{Options()};
    const FlyPoint3D p0 = Point(114, 30, 1000, 5, 10);
    const FlyPoint3D p1 = Point(114.5, 30.5, 2000, 6, 20);
    const FlyPoint3D p2 = Point(115, 31, 3000, 7, 30);
};

TEST_F(ViewerSlide, visits_three_points_dwelling_the_interval_between_them) {
    Fly(viewer, SlideRoute({p0, p1, p2}));
    ASSERT_TRUE(viewer.RunUntil([&] { return StateOf(motion.Get()) == Stopped; }, 1000));

    const std::vector<CameraCall> flyTo = viewer.Calls().Snapshot(CameraOp::FlyTo);
    ASSERT_EQ(3u, flyTo.size());
    const FlyPoint3D* points[] = {&p0, &p1, &p2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(points[i]->Longitude, flyTo[i].args[0]);
        EXPECT_EQ(points[i]->Latitude, flyTo[i].args[1]);
        EXPECT_EQ(points[i]->Heading, flyTo[i].args[4]);
    }
    // Point 0 is reached kFlyFrames after its fly-to, and the dwell starts there; at point
    // 1 it starts a frame after arrival. A dwell ends once more than 0.1 s has passed.
    const uint64_t firstDwell = flyTo[1].frame - (flyTo[0].frame + kFlyFrames);
    // If the fly-to to point 1 is issued in frame f, this dwell counts from f + 5.
    const uint64_t secondDwell = flyTo[2].frame - (flyTo[1].frame + kFlyFrames + 1);
    // Six frames at 60 per second come to 0.1 s, and the dwell must exceed that, so the range
    // allows for the clock rounding either way.
    for (uint64_t dwell : {firstDwell, secondDwell}) {
        EXPECT_GE(dwell, 6u);
        EXPECT_LE(dwell, 7u);
    }
    EXPECT_EQ(flyTo[2].frame + kFlyFrames, viewer.FrameCount()) << "stops on arrival";
    // Unlike a path flight, a slide flight stops without reporting FlightEnded or posting a
    // message.
    EXPECT_EQ(0u, viewer.FlightsEnded());
    EXPECT_TRUE(viewer.TakeMessages().empty());
}

TEST_F(ViewerSlide, a_one_point_route_stops_on_arrival_and_an_empty_one_at_once) {
    Fly(viewer, SlideRoute({p1}));
    ASSERT_TRUE(viewer.RunUntil([&] { return StateOf(motion.Get()) == Stopped; }, 100));
    // The first frame issues the fly-to and the camera arrives 4 frames later, which makes 5. No
    // interval is waited out after the last point.
    EXPECT_EQ(1 + kFlyFrames, viewer.FrameCount());
    EXPECT_EQ(1u, viewer.Calls().Snapshot(CameraOp::FlyTo).size());

    // Clearing the log leaves only calls made by the second flight, so the final check can demand
    // that there are none.
    viewer.Calls().Clear();
    // The motion still holds this same route, so emptying it here is enough, and Start returns
    // S_OK on it. The state is checked after one frame has run.
    route->ClearPoints();
    ASSERT_HR(S_OK, motion->Start());
    viewer.RunFrame();
    EXPECT_EQ(Stopped, StateOf(motion.Get()));
    EXPECT_TRUE(viewer.Calls().Snapshot().empty());
}

}  // namespace
