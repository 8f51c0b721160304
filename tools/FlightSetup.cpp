/*
 * Decides a flight from three inputs: the route snapshot, the command's options and the own values
 * the motion holds. FlightUnfit has to pass first, because StartView takes the first route point
 * and FrameLimit divides by the turn speed without checking either again. FlightUnfit and
 * FrameLimit both get a point flight's turn speed from TurnSpeed, so the check and the division
 * see the same number.
 */
#include "tools/FlightSetup.h"

#include "tools/GlobeDistance.h"
#include "tools/TextFormat.h"

#include <cmath>

namespace {

// Own values replace the route's speed as a whole: once UsesOwnValues() holds, own.speed counts
// even if --speed itself was not given.
double TurnSpeed(const RouteSnapshot& route, const FlyOptions& options, const OwnValues& own) {
    return options.UsesOwnValues() ? own.speed : route.flyPoint.Speed;
}

// fmod keeps the sign of its dividend, so a negative remainder is moved up by one turn: -30
// becomes 330, while 725 becomes 5.
double FoldedHeading(double degrees) {
    const double folded = std::fmod(degrees, 360.0);
    return folded < 0 ? folded + 360 : folded;
}

}  // namespace

std::optional<std::string> FlightUnfit(const RouteSnapshot& route, const FlyOptions& options,
                                       const OwnValues& own) {
    const std::string mode = ModeName(route.mode);
    if (route.mode != FMD_PathFly && route.mode != FMD_PointFly && route.mode != FMD_SlideFly)
        return "the route's fly mode " + std::to_string(route.mode) + " does not fly";
    if (options.loop && route.mode != FMD_PathFly)
        return "--loop applies to path flights only, and this is a " + mode;
    if (options.UsesOwnValues() && route.mode == FMD_SlideFly)
        return "--altitude, --tilt, --speed and --heading do not apply to a slide flight";
    if (route.mode == FMD_PathFly) {
        if (route.points.size() < 2) return "a path flight needs at least two route points";
        if (options.UsesOwnValues()) {
            // Written as a negated comparison so that NaN is refused together with zero and
            // negative speeds.
            if (!(own.speed > 0)) return "--speed must be positive for a path flight";
        } else {
            // A leg flies at the speed of its first point; the last point's is never used.
            for (size_t i = 0; i + 1 < route.points.size(); ++i)
                if (!(route.points[i].Speed > 0))
                    return "route point " + std::to_string(i + 1) + " has speed " +
                           Trimmed(route.points[i].Speed, 6) +
                           ", and a path flight needs positive speeds";
        }
    }
    if (route.mode == FMD_SlideFly && route.points.empty())
        return "a slide flight needs at least one route point";
    // Below this threshold FrameLimit would divide 360 by almost nothing. With --frames that
    // division is not reached, so a still camera is allowed.
    if (route.mode == FMD_PointFly && !options.frames &&
        !(std::abs(TurnSpeed(route, options, own)) > 1e-9))
        return "this point flight does not turn, so it never ends: give --frames N";
    return std::nullopt;
}

CameraPose StartView(const RouteSnapshot& route, const FlyOptions& options, const OwnValues& own) {
    const bool ownValues = options.UsesOwnValues();
    if (route.mode == FMD_PointFly) {
        const FlyPoint3D& f = route.flyPoint;
        if (!ownValues) return {f.Longitude, f.Latitude, f.Altitude, f.Tilt, f.Heading};
        // The heading comes from the option, not from own.heading, because the motion keeps a
        // heading in path flight only.
        return {f.Longitude, f.Latitude, own.altitude, own.tilt, options.heading.value_or(0)};
    }
    // Needs a non-empty list; FlightUnfit guarantees two points for a path flight and one for a
    // slide.
    const FlyPoint3D& first = route.points.front();
    if (route.mode == FMD_SlideFly || route.points.size() < 2)
        return {first.Longitude, first.Latitude, first.Altitude, first.Tilt, first.Heading};
    // A path flight looks along its first leg, offset as every position of the leg is.
    const FlyPoint3D& second = route.points[1];
    const double course =
        InitialCourse(first.Longitude, first.Latitude, second.Longitude, second.Latitude);
    // A heading here is an offset from the course, so a course of 350 with a heading of 20 looks
    // towards 10.
    if (!ownValues)
        return {first.Longitude, first.Latitude, first.Altitude, first.Tilt,
                FoldedHeading(course + first.Heading)};
    return {first.Longitude, first.Latitude, own.altitude, own.tilt,
            FoldedHeading(course + own.heading)};
}

int64_t FrameLimit(const RouteSnapshot& route, const FlyOptions& options, const OwnValues& own) {
    if (options.frames) return *options.frames;
    if (route.mode != FMD_PointFly) return kMaxFlightFrames;
    const double turn = std::abs(TurnSpeed(route, options, own));
    // Rounded up so that the last frame completes the turn: at 0.7 degrees a frame, 514.3 becomes
    // 515 frames. Very slow turns are cut at kMaxFlightFrames.
    const double frames = std::ceil(360.0 / turn);
    return frames < static_cast<double>(kMaxFlightFrames) ? static_cast<int64_t>(frames)
                                                          : kMaxFlightFrames;
}
