/*
 * Judges a route against the options, then derives the starting view, the frame limit and the
 * warnings, all from its arguments and without kept state. FlightUnfit has to pass first: the
 * later functions take the first route point and divide by speeds without testing them again. For
 * a path flight the figures run from LegSpeed and RaisedLength through LegSteps to ExpectedFrames
 * and FrameLimit. FlightWarnings reads the same LegSteps, so the estimate and the warnings agree
 * on which legs are too short.
 */
#include "tools/flight/FlightSetup.h"

#include "tools/flight/GlobeDistance.h"
#include "tools/output/TextFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// Degrees of heading per frame in a point flight. It may be negative, so both callers take its
// absolute value.
double TurnSpeed(const RouteSnapshot& route, const FlyOptions& options, const OwnValues& own) {
    return options.UsesOwnValues() ? own.speed : route.flyPoint.Speed;
}

// Path and slide flights are cut only when they run this far past the frames they take.
constexpr double kRunPastFactor = 2;
// The fixed part gives short flights room where doubling adds little: 50 expected frames give a
// limit of 1100.
constexpr double kRunPastFrames = 1000;

double LegSpeed(const RouteSnapshot& route, int leg, const FlyOptions& options,
                const OwnValues& own) {
    return options.UsesOwnValues() ? own.speed : route.points[static_cast<size_t>(leg)].Speed;
}

// Metres on the surface, altitude left out. The leg is 0-based and needs a point after it, so
// callers stop at leg + 1 < size.
double LegLength(const RouteSnapshot& route, int leg) {
    const FlyPoint3D& a = route.points[static_cast<size_t>(leg)];
    const FlyPoint3D& b = route.points[static_cast<size_t>(leg) + 1];
    return SurfaceDistance(a.Longitude, a.Latitude, b.Longitude, b.Latitude);
}

// The leg's length along the great circle raised to its mean altitude (the own altitude
// with own values), which the motion's steps of Speed x 20 metres follow.
double RaisedLength(const RouteSnapshot& route, int leg, const FlyOptions& options,
                    const OwnValues& own) {
    const FlyPoint3D& a = route.points[static_cast<size_t>(leg)];
    const FlyPoint3D& b = route.points[static_cast<size_t>(leg) + 1];
    // Ends at 1000 m and 3000 m give 2000 m; an own altitude holds for the whole leg, so the
    // points' altitudes then play no part.
    const double altitude = options.UsesOwnValues() ? own.altitude : (a.Altitude + b.Altitude) / 2;
    return LegLength(route, leg) * (kGlobeRadius + altitude) / kGlobeRadius;
}

constexpr double kMetresPerSpeed = 20;  // a step's length per unit of speed

// The positions the motion gives a leg: its raised length in steps, whole ones.
double LegSteps(const RouteSnapshot& route, int leg, const FlyOptions& options,
                const OwnValues& own) {
    // A raised length of 905 m at speed 10 is 905 / 200 = 4.525, so 4 steps. The speed must be
    // positive, which FlightUnfit ensures for path flights.
    return std::trunc(RaisedLength(route, leg, options, own) /
                      (kMetresPerSpeed * LegSpeed(route, leg, options, own)));
}

double FoldedHeading(double degrees) {
    // fmod keeps the sign of its argument, hence the correction below: -30 stays -30 and becomes
    // 330, while 370 gives 10.
    const double folded = std::fmod(degrees, 360.0);
    return folded < 0 ? folded + 360 : folded;
}

}  // namespace

// The tests run in order and the first that fails gives the message. The mode comes first, so the
// later ones deal only with the three modes that fly.
std::optional<std::string> FlightUnfit(const RouteSnapshot& route, const FlyOptions& options,
                                       const OwnValues& own) {
    const std::string mode = ModeName(route.mode);
    if (route.mode != FMD_PathFly && route.mode != FMD_PointFly && route.mode != FMD_SlideFly)
        return "the route's fly mode " + std::to_string(route.mode) + " does not fly";
    if (options.loop && route.mode != FMD_PathFly)
        return "--loop applies to path flights only, and this is a " + mode;
    if (options.UsesOwnValues() && route.mode == FMD_SlideFly)
        return "--altitude, --tilt, --speed and --heading do not apply to a slide flight";
    // The component flies any latitude it is given; no camera can be beyond a pole.
    if (route.mode == FMD_PointFly) {
        // Written as a negated <= so that NaN, for which the comparison is false, is refused too;
        // the speed tests below are negated for the same reason.
        if (!(std::abs(route.flyPoint.Latitude) <= 90))
            return "the fly point has latitude " + Trimmed(route.flyPoint.Latitude, 6) +
                   ", outside -90 to 90";
    } else {
        for (size_t i = 0; i < route.points.size(); ++i)
            if (!(std::abs(route.points[i].Latitude) <= 90))
                return "route point " + std::to_string(i + 1) + " has latitude " +
                       Trimmed(route.points[i].Latitude, 6) + ", outside -90 to 90";
    }
    if (route.mode == FMD_PathFly) {
        if (route.points.size() < 2) return "a path flight needs at least two route points";
        if (options.UsesOwnValues()) {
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
    // StartView takes the front of the list, which must not be empty.
    if (route.mode == FMD_SlideFly && route.points.empty())
        return "a slide flight needs at least one route point";
    // With --frames a still view is fine. Without it FrameLimit divides 360 by this speed, so one
    // near zero has to be refused here.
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
        return {f.Longitude, f.Latitude, own.altitude, own.tilt, options.heading.value_or(0)};
    }
    const FlyPoint3D& first = route.points.front();
    // A slide flight takes the point's heading as it stands, with no course added.
    if (route.mode == FMD_SlideFly || route.points.size() < 2)
        return {first.Longitude, first.Latitude, first.Altitude, first.Tilt, first.Heading};
    // A path flight looks along its first leg, offset as every position of the leg is.
    const FlyPoint3D& second = route.points[1];
    const double course =
        InitialCourse(first.Longitude, first.Latitude, second.Longitude, second.Latitude);
    // The heading is an offset from the course, and the sum can pass 360: course 350 with heading
    // 20 gives 10.
    if (!ownValues)
        return {first.Longitude, first.Latitude, first.Altitude, first.Tilt,
                FoldedHeading(course + first.Heading)};
    return {first.Longitude, first.Latitude, own.altitude, own.tilt,
            FoldedHeading(course + own.heading)};
}

double ExpectedFrames(const RouteSnapshot& route, const FlyOptions& options, const OwnValues& own) {
    const double moveFrames = options.animationFrames.value_or(1);
    if (route.mode == FMD_SlideFly) {
        // A dwell ends on the first frame past the interval; each move is a FlyTo.
        const double interval =
            std::isnan(route.timeInterval) ? 0 : std::max(route.timeInterval, 0.0);
        // A dwell of 10 s at 60 frames per second with one move frame takes 600 + 1 + 2 = 603
        // frames. Negative and NaN intervals count as 0, but an infinite one stays infinite.
        const double perPoint = std::floor(interval * options.frameRate) + moveFrames + 2;
        const double points = static_cast<double>(route.points.size());
        return moveFrames + 2 + std::max(points - 1, 0.0) * perPoint;
    }
    double steps = 0;
    // A leg with fewer than two steps still counts as two here.
    for (int leg = 0; leg + 1 < static_cast<int>(route.points.size()); ++leg)
        steps += std::max(LegSteps(route, leg, options, own), 2.0);
    // Legs of 100 steps and 1 step flown for 3 rounds with one move frame give (100 + 2) x 3 + 1 +
    // 1 = 308.
    return steps * options.loop.value_or(1) + moveFrames + 1;
}

int64_t FrameLimit(const RouteSnapshot& route, const FlyOptions& options, const OwnValues& own) {
    if (options.frames) return *options.frames;
    constexpr double kMostFrames = 9e18;  // within int64_t
    double frames = 0;
    // A turn speed of 0.7 or -0.7 gives 514.3, rounded up to 515 frames so that the turn is
    // completed.
    if (route.mode == FMD_PointFly)
        frames = std::ceil(360.0 / std::abs(TurnSpeed(route, options, own)));
    else
        frames = kRunPastFactor * ExpectedFrames(route, options, own) + kRunPastFrames;
    // The comparison is false for infinity and NaN as well, so both end at the cap; casting them,
    // or a value beyond int64_t, would be undefined.
    return frames < kMostFrames ? static_cast<int64_t>(frames) : static_cast<int64_t>(kMostFrames);
}

std::vector<std::string> FlightWarnings(const RouteSnapshot& route, const FlyOptions& options,
                                        const OwnValues& own) {
    std::vector<std::string> warnings;
    // Only path flights are flown in steps of speed, so only they can have legs too short for
    // them.
    if (route.mode != FMD_PathFly) return warnings;
    for (int leg = 0; leg + 1 < static_cast<int>(route.points.size()); ++leg) {
        const double steps = LegSteps(route, leg, options, own);
        if (!(steps < 2)) continue;
        // A leg needs two positions, its ends, to be flown: that is, two steps.
        const double speed = LegSpeed(route, leg, options, own);
        const double step = kMetresPerSpeed * speed;
        // The speed at which the raised length is exactly two steps, rounded down to hundredths
        // because rounding up could name a speed still too fast: 57 m gives 57 / 40 = 1.425, shown
        // as 1.42.
        const double fastest =
            std::floor(RaisedLength(route, leg, options, own) / (2 * kMetresPerSpeed) * 100) / 100;
        warnings.push_back(
            "leg " + std::to_string(leg + 1) + " (" + Fixed(LegLength(route, leg) / 1000, 2) +
            " km) is shorter than two steps at speed " + Trimmed(speed, 6) + " (2 x " +
            Fixed(step / 1000, 2) +
            " km), so the camera does not fly it and stays at its start; it is flown at speed " +
            Trimmed(fastest, 2) + " or less");
    }
    return warnings;
}
