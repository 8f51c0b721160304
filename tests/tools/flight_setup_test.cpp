// Deciding a flight before it starts: unfit option and route pairs, the camera's first
// view and the frame limit.
#include "tools/FlightSetup.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

FlyPoint3D Point(double longitude, double latitude, double speed, double heading = 0) {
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
    route.points = {Point(10, 40, 0, 90), Point(11, 40, 0, 180)};
    return route;
}

RouteSnapshot PointFlight(double speed) {
    RouteSnapshot route;
    route.mode = FMD_PointFly;
    route.flyPoint = {114, 30, 1500, 45, 20, 0, speed};
    return route;
}

FlyOptions With(std::function<void(FlyOptions&)> set) {
    FlyOptions options;
    options.routePath = "r.xml";
    set(options);
    return options;
}

struct UnfitCase {
    RouteSnapshot route;
    FlyOptions options;
    OwnValues own;
    const char* reason;  // empty: fit to fly
};

TEST(FlightSetup, tells_which_options_and_routes_cannot_fly) {
    const auto none = [](FlyOptions&) {};
    const RouteSnapshot tour = Path({Point(10, 40, 0.2), Point(11, 40, 0.3), Point(11, 41, 0)});
    RouteSnapshot hover = tour;
    hover.mode = 7;
    OwnValues backwards;
    backwards.speed = -0.2;
    const UnfitCase cases[] = {
        {tour, With(none), {}, ""},
        {tour, With([](FlyOptions& o) { o.loop = 3; }), {}, ""},
        {Path({Point(10, 40, 0.2)}), With(none), {}, "at least two route points"},
        {Path({Point(10, 40, 0.2), Point(11, 40, -1), Point(12, 40, 0.2)}), With(none), {},
         "route point 2 has speed -1"},
        {Path({Point(10, 40, -1), Point(11, 40, 0.2)}), With([](FlyOptions& o) { o.speed = 0.3; }),
         {}, ""},  // own values replace the route's speeds
        {tour, With([](FlyOptions& o) { o.speed = -0.2; }), backwards, "--speed must be positive"},
        {hover, With(none), {}, "fly mode 7 does not fly"},
        {Slide(), With(none), {}, ""},
        {Slide(), With([](FlyOptions& o) { o.loop = 2; }), {}, "--loop applies to path flights only"},
        {Slide(), With([](FlyOptions& o) { o.heading = 10; }), {}, "do not apply to a slide flight"},
        {RouteSnapshot{FMD_SlideFly, {}, {}, 10}, With(none), {}, "at least one route point"},
        {PointFlight(0.5), With(none), {}, ""},
        {PointFlight(0), With(none), {}, "never ends: give --frames N"},
        {PointFlight(0), With([](FlyOptions& o) { o.frames = 10; }), {}, ""},
        {PointFlight(0.5), With([](FlyOptions& o) { o.loop = 2; }), {}, "--loop applies"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const UnfitCase& c = cases[i];
        const auto reason = FlightUnfit(c.route, c.options, c.own);
        if (std::string(c.reason).empty()) {
            EXPECT_EQ(std::nullopt, reason) << "case " << i;
        } else {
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
    EXPECT_NEAR(90 + 15, path.heading, 0.01);  // the course east plus the point's offset

    OwnValues own;
    own.altitude = 800;
    own.tilt = 10;
    own.heading = -100;
    const CameraPose ownPath = StartView(east, With([](FlyOptions& o) { o.altitude = 800; }), own);
    EXPECT_EQ(800, ownPath.altitude);
    EXPECT_EQ(10, ownPath.tilt);
    EXPECT_NEAR(350, ownPath.heading, 0.01);  // folded into [0, 360)

    const CameraPose slide = StartView(Slide(), With([](FlyOptions&) {}), {});
    EXPECT_EQ(90, slide.heading);  // a slide point's heading is the heading itself

    const CameraPose point = StartView(PointFlight(0.5), With([](FlyOptions&) {}), {});
    EXPECT_EQ(114, point.longitude);
    EXPECT_EQ(1500, point.altitude);
    EXPECT_EQ(20, point.heading);
    const CameraPose turned = StartView(PointFlight(0.5), With([](FlyOptions& o) { o.heading = 75; }), own);
    EXPECT_EQ(75, turned.heading);  // the motion takes the camera's heading with own values
    EXPECT_EQ(800, turned.altitude);
}

TEST(FlightSetup, limits_frames_to_a_full_turn_of_a_point_flight) {
    EXPECT_EQ(720, FrameLimit(PointFlight(0.5), With([](FlyOptions&) {}), {}));
    EXPECT_EQ(1200, FrameLimit(PointFlight(-0.3), With([](FlyOptions&) {}), {}));
    EXPECT_EQ(50, FrameLimit(PointFlight(0.5), With([](FlyOptions& o) { o.frames = 50; }), {}));
    OwnValues slow;
    slow.speed = 1e-12;
    EXPECT_GT(FrameLimit(PointFlight(0.5), With([](FlyOptions& o) { o.tilt = 1; }), slow), 3e14);
}

}  // namespace
