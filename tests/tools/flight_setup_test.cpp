// Deciding a flight before it starts: unfit option and route pairs, the camera's first
// view and the frame limit.
#include "tools/flight/FlightSetup.h"
#include "tools/flight/GlobeDistance.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Checks what is decided between reading a route and flying it: whether route and options go
// together, where the camera starts, how many frames the flight should take, when it is cut off
// and what the user is warned of. The functions under test take a route snapshot, the options and
// the own values. The last two travel apart: the options tell what was given, and OwnValues
// carries numbers to fly with. Path, Slide and PointFlight build a route for each fly mode, With
// builds the options, and Example reads a real route for the frame counts.
FlyPoint3D Point(double longitude, double latitude, double speed, double heading = 0) {
    // Altitude 1000 and tilt 30 are the same for all points built here; the start view test
    // expects these numbers.
    return {longitude, latitude, 1000, 30, heading, 0, speed};
}

RouteSnapshot Path(std::vector<FlyPoint3D> points) {
    RouteSnapshot route;
    route.mode = FMD_PathFly;
    route.points = std::move(points);
    return route;
}

RouteSnapshot Slide() {
    RouteSnapshot route;
    route.mode = FMD_SlideFly;
    // Both speeds are 0, which is fit for a slide. The headings differ so that a start view taken
    // from the second point would show.
    route.points = {Point(10, 40, 0, 90), Point(11, 40, 0, 180)};
    return route;
}

RouteSnapshot PointFlight(double speed) {
    RouteSnapshot route;
    route.mode = FMD_PointFly;
    // The list of points stays empty: a point flight is described by this one point, whose speed
    // is in degrees of turn a frame.
    route.flyPoint = {114, 30, 1500, 45, 20, 0, speed};
    return route;
}

// Hands default options with a route path to the caller's function, so a row spells out just the
// settings it changes.
FlyOptions With(std::function<void(FlyOptions&)> set) {
    FlyOptions options;
    options.routePath = "r.xml";
    set(options);
    return options;
}

// `own` is passed on as it stands and is not worked out from `options`, so a row about own values
// has to choose both.
struct UnfitCase {
    RouteSnapshot route;
    FlyOptions options;
    OwnValues own;
    const char* reason;  // empty: fit to fly
};

TEST(FlightSetup, tells_which_options_and_routes_cannot_fly) {
    const auto none = [](FlyOptions&) {};
    // The last point has speed 0 and the route is still fit: a leg is flown at the speed of the
    // point it starts from, and no leg starts at the last one.
    const RouteSnapshot tour = Path({Point(10, 40, 0.2), Point(11, 40, 0.3), Point(11, 41, 0)});
    RouteSnapshot hover = tour;
    hover.mode = 7;
    OwnValues backwards;
    backwards.speed = -0.2;
    // Reasons count points from 1, so a bad second entry is "route point 2". Latitudes of exactly
    // -90 and 90 are fit. A point flight at speed 0 becomes fit once a number of frames is given,
    // as that is what ends it.
    const UnfitCase cases[] = {
        {tour, With(none), {}, ""},
        {tour, With([](FlyOptions& o) { o.loop = 3; }), {}, ""},
        {Path({Point(10, 40, 0.2)}), With(none), {}, "at least two route points"},
        {Path({Point(10, 40, 0.2), Point(11, 40, -1), Point(12, 40, 0.2)}),
         With(none),
         {},
         "route point 2 has speed -1"},
        {Path({Point(10, 40, -1), Point(11, 40, 0.2)}),
         With([](FlyOptions& o) { o.speed = 0.3; }),
         {},
         ""},  // own values replace the route's speeds
        {tour, With([](FlyOptions& o) { o.speed = -0.2; }), backwards, "--speed must be positive"},
        {hover, With(none), {}, "fly mode 7 does not fly"},
        {Slide(), With(none), {}, ""},
        {Slide(),
         With([](FlyOptions& o) { o.loop = 2; }),
         {},
         "--loop applies to path flights only"},
        {Slide(),
         With([](FlyOptions& o) { o.heading = 10; }),
         {},
         "do not apply to a slide flight"},
        {RouteSnapshot{FMD_SlideFly, {}, {}, 10}, With(none), {}, "at least one route point"},
        {PointFlight(0.5), With(none), {}, ""},
        {PointFlight(0), With(none), {}, "never ends: give --frames N"},
        {PointFlight(0), With([](FlyOptions& o) { o.frames = 10; }), {}, ""},
        {PointFlight(0.5), With([](FlyOptions& o) { o.loop = 2; }), {}, "--loop applies"},
        // Beyond a pole; a longitude beyond 180 is only another way to name one.
        {Path({Point(190, 40, 0.2), Point(11, 95, 0.2)}),
         With(none),
         {},
         "route point 2 has latitude 95, outside -90 to 90"},
        {Path({Point(190, -90, 0.2), Point(-200, 90, 0.2)}), With(none), {}, ""},
        {RouteSnapshot{FMD_SlideFly, {Point(10, -90.5, 0)}, {}, 10},
         With(none),
         {},
         "route point 1 has latitude -90.5"},
        {RouteSnapshot{FMD_PointFly, {}, {114, 91, 1500, 45, 20, 0, 0.5}, 10},
         With(none),
         {},
         "the fly point has latitude 91"},
    };
    // The rows have no names, so the index, counted from 0, tells which one failed.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const UnfitCase& c = cases[i];
        const auto reason = FlightUnfit(c.route, c.options, c.own);
        if (std::string(c.reason).empty()) {
            EXPECT_EQ(std::nullopt, reason) << "case " << i;
        } else {
            // The reason is dereferenced on the next line, so the test has to stop here when there
            // is none.
            ASSERT_TRUE(reason.has_value()) << "case " << i;
            EXPECT_NE(std::string::npos, reason->find(c.reason)) << "case " << i << ": " << *reason;
        }
    }
}

TEST(FlightSetup, starts_the_camera_at_the_first_view_the_motion_sends) {
    const RouteSnapshot east = Path({Point(10, 0.5, 0.2, 15), Point(11, 0.5, 0.2)});
    const CameraPose path = StartView(east, With([](FlyOptions&) {}), {});
    EXPECT_EQ(10, path.longitude);
    EXPECT_EQ(1000, path.altitude);
    EXPECT_EQ(30, path.tilt);
    // A great circle between two points at latitude 0.5, one degree of longitude apart, sets out
    // about 0.004 degrees north of due east (0.5 times the sine of 0.5 degrees), hence the
    // tolerance.
    EXPECT_NEAR(90 + 15, path.heading, 0.01);  // the course east plus the point's offset

    OwnValues own;
    own.altitude = 800;
    own.tilt = 10;
    own.heading = -100;
    // Altitude is the one value the options name, yet tilt and heading come from `own` as well: a
    // single own value brings in all of them.
    const CameraPose ownPath = StartView(east, With([](FlyOptions& o) { o.altitude = 800; }), own);
    EXPECT_EQ(800, ownPath.altitude);
    EXPECT_EQ(10, ownPath.tilt);
    // The course of 90 plus the own offset of -100 gives -10, which is the same direction as 350.
    EXPECT_NEAR(350, ownPath.heading, 0.01);  // folded into [0, 360)

    const CameraPose slide = StartView(Slide(), With([](FlyOptions&) {}), {});
    EXPECT_EQ(90, slide.heading);  // a slide point's heading is the heading itself

    const CameraPose point = StartView(PointFlight(0.5), With([](FlyOptions&) {}), {});
    EXPECT_EQ(114, point.longitude);
    EXPECT_EQ(1500, point.altitude);
    EXPECT_EQ(20, point.heading);
    // `own` still holds heading -100 from above, so a result of 75 shows that the heading came
    // from the options, while the altitude of 800 came from `own`.
    const CameraPose turned =
        StartView(PointFlight(0.5), With([](FlyOptions& o) { o.heading = 75; }), own);
    EXPECT_EQ(75, turned.heading);  // the motion takes the camera's heading with own values
    EXPECT_EQ(800, turned.altitude);
}

// An example route as the route object would hold it (attributes missing from the file
// are zero).
RouteSnapshot Example(const std::string& name) {
    // Without the variable the examples are looked for below the current directory.
    const char* source = std::getenv("DADUVOVO_TEST_SOURCE_DIR");
    TiXmlDocument document(
        (std::string(source != nullptr ? source : ".") + "/examples/" + name).c_str());
    RouteSnapshot route;
    // A file that does not load gives a route without points, which the caller checks for before
    // using it.
    if (!document.LoadFile()) return route;
    // An example must have a FlyRoute element directly under its root, with a Mode attribute.
    const TiXmlElement* flyRoute = document.RootElement()->FirstChildElement("FlyRoute");
    const std::string mode = flyRoute->Attribute("Mode");
    // A mode with another name is read as a path flight.
    route.mode = mode == "FMD_SlideFly"   ? FMD_SlideFly
                 : mode == "FMD_PointFly" ? FMD_PointFly
                                          : FMD_PathFly;
    // Children other than FlyTimeInterval are read as route points whatever they are called; the
    // interval skips the rest of the loop so that it does not become a point at 0, 0.
    for (const TiXmlElement* e = flyRoute->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (e->ValueStr() == "FlyTimeInterval") {
            e->QueryDoubleAttribute("TimeInterval", &route.timeInterval);
            continue;
        }
        // The braces set all fields to zero, and a query for a missing attribute leaves its target
        // as it was.
        FlyPoint3D p{};
        e->QueryDoubleAttribute("Longitude", &p.Longitude);
        e->QueryDoubleAttribute("Latitude", &p.Latitude);
        e->QueryDoubleAttribute("Altitude", &p.Altitude);
        e->QueryDoubleAttribute("Tilt", &p.Tilt);
        e->QueryDoubleAttribute("Heading", &p.Heading);
        e->QueryDoubleAttribute("Speed", &p.Speed);
        route.points.push_back(p);
    }
    return route;
}

struct FramesCase {
    const char* example;
    FlyOptions options;
    double flown;  // frames the tool flies, from its summary
};

TEST(FlightSetup, tells_the_frames_a_flight_takes_from_its_route) {
    // An animation of 30 frames adds 29 to the tour, from 4560 to 4589, and two rounds take 9119
    // frames, one less than twice 4560.
    const FramesCase cases[] = {
        {"tour.xml", With([](FlyOptions&) {}), 4560},
        {"tour.xml", With([](FlyOptions& o) { o.animationFrames = 30; }), 4589},
        {"tour.xml", With([](FlyOptions& o) { o.loop = 2; }), 9119},
        {"slide.xml", With([](FlyOptions&) {}), 547},
        {"slide.xml", With([](FlyOptions& o) {
             o.frameRate = 30;
             o.animationFrames = 90;
         }),
         634},
    };
    for (const FramesCase& c : cases) {
        const RouteSnapshot route = Example(c.example);
        ASSERT_FALSE(route.points.empty()) << c.example;
        // One percent of 4560 is 45.6 frames, so the tour's 29 extra frames lie within the
        // tolerance. The slide's do not: 634 against 547, with 6.34 allowed.
        EXPECT_NEAR(c.flown, ExpectedFrames(route, c.options, {}), 0.01 * c.flown) << c.example;
        // Cut only well past that.
        EXPECT_GT(FrameLimit(route, c.options, {}), 1.5 * c.flown) << c.example;
    }
}

TEST(FlightSetup, lets_a_long_flight_run_past_a_million_frames) {
    // Two legs of about 220 km at 0.01 (0.2 m a frame): over two million frames.
    const RouteSnapshot slow = Path({Point(10, 40, 0.01), Point(10, 42, 0.01), Point(10, 44, 0)});
    const double expected = ExpectedFrames(slow, With([](FlyOptions&) {}), {});
    // Four degrees at 111195 m each and 0.2 m a frame make 2223900 frames, slightly more at
    // altitude 1000. A degree on this globe is 111319.49 m, about 0.11 percent longer, which the
    // tolerance of 0.2 percent takes in.
    EXPECT_NEAR(2 * 2 * 111195 * (kGlobeRadius + 1000) / kGlobeRadius / 0.2, expected,
                2e-3 * expected);
    EXPECT_GE(FrameLimit(slow, With([](FlyOptions&) {}), {}), static_cast<int64_t>(2 * expected));
    // A number of frames given by the user wins over the estimate, even far below it.
    EXPECT_EQ(7, FrameLimit(slow, With([](FlyOptions& o) { o.frames = 7; }), {}));
}

struct WarningCase {
    RouteSnapshot route;
    FlyOptions options;
    OwnValues own;
    const char* warning;  // empty: none
};

TEST(FlightSetup, warns_of_a_leg_too_short_to_be_flown_at_its_speed) {
    // 78.73 km along the equator.
    const double degrees = 78730 / (kGlobeRadius * 3.14159265358979 / 180);
    // One unit of speed is 20 m a frame, so two steps take 78.76 km at 1969 and 78.72 km at 1968,
    // on either side of the leg. Raised to altitude 1000 the leg is 78742.3 m; divided by 40 that
    // gives about 1968.559, and the message rounds it down because 1968.56 would already be too
    // fast.
    const RouteSnapshot fast = Path({Point(0, 0, 1969), Point(degrees, 0, 0.2)});
    const RouteSnapshot slower = Path({Point(0, 0, 1968), Point(degrees, 0, 0.2)});
    OwnValues ownFast;
    ownFast.speed = 1969;
    ownFast.altitude = 1000;
    // The third row starts from the slower route, so its warning can come from the own speed
    // alone. In the last row leg 2 is about 1.1 m long against two steps of 4 m, while leg 1 is
    // long enough and must not be reported.
    const WarningCase cases[] = {
        {fast,
         With([](FlyOptions&) {}),
         {},
         "leg 1 (78.73 km) is shorter than two steps at speed 1969 (2 x 39.38 km), so the camera "
         "does not fly it and stays at its start; it is flown at speed 1968.55 or less"},
        {slower, With([](FlyOptions&) {}), {}, ""},
        {slower, With([](FlyOptions& o) { o.speed = 1969; }), ownFast, "leg 1 (78.73 km)"},
        {Path({Point(0, 0, 0.2), Point(1, 0, 0.2), Point(1.00001, 0, 0.2)}),
         With([](FlyOptions&) {}),
         {},
         "leg 2 (0.00 km) is shorter than two steps at speed 0.2"},
    };
    for (const WarningCase& c : cases) {
        const auto warnings = FlightWarnings(c.route, c.options, c.own);
        if (std::string(c.warning).empty()) {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        } else {
            // Exactly one warning may come back, so a warning about a leg that is long enough
            // fails too.
            ASSERT_EQ(1u, warnings.size()) << c.warning;
            // Compares the start of the warning; a row may leave out its end.
            EXPECT_EQ(0u, warnings.front().rfind(c.warning, 0)) << warnings.front();
        }
    }
}

TEST(FlightSetup, limits_frames_to_a_full_turn_of_a_point_flight) {
    EXPECT_EQ(720, FrameLimit(PointFlight(0.5), With([](FlyOptions&) {}), {}));
    // The sign of the speed is the direction of the turn and does not count here: 360 / 0.3 is
    // 1200 frames, as 360 / 0.5 is 720 above.
    EXPECT_EQ(1200, FrameLimit(PointFlight(-0.3), With([](FlyOptions&) {}), {}));
    EXPECT_EQ(50, FrameLimit(PointFlight(0.5), With([](FlyOptions& o) { o.frames = 50; }), {}));
    OwnValues slow;
    // A turn at this speed takes 360 / 1e-12 = 3.6e14 frames, far more than 32 bits hold. Setting
    // the tilt option puts the own values in force; at the route's speed of 0.5 the limit would be
    // 720.
    slow.speed = 1e-12;
    EXPECT_GT(FrameLimit(PointFlight(0.5), With([](FlyOptions& o) { o.tilt = 1; }), slow), 3e14);
}

}  // namespace
