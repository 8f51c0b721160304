// Haversine form: well conditioned for the short hops between frames, where the cosine
// form loses all its digits.
#include "tools/flight/GlobeDistance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Written here on purpose (geometry/GlobeMath.h lists the conversions): the tool sees the
// component only through its public header.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

double Haversine(double angle) {
    const double s = std::sin(angle / 2);
    return s * s;
}

}  // namespace

GlobeFix FixOf(double longitude, double latitude) {
    const double phi = latitude * kRadiansPerDegree;
    return {longitude, phi, std::cos(phi)};
}

double SurfaceHaversine(const GlobeFix& a, const GlobeFix& b) {
    return Haversine(b.phi - a.phi) +
           a.cosPhi * b.cosPhi * Haversine((b.longitude - a.longitude) * kRadiansPerDegree);
}

// With x the half-angles, sin^2 x <= x^2 and sin^2 x >= x^2 (1 - x^2 / 3) (from
// sin x >= x - x^3 / 6, for x^2 <= 3); the haversine weighs the two by cosines that are
// not negative for latitudes within +-90. Beyond that, or for NaN, the bounds say nothing.
HaversineBounds BoundsOfHaversine(const GlobeFix& a, const GlobeFix& b) {
    const double cosines = a.cosPhi * b.cosPhi;
    if (!(cosines >= 0)) return {0, std::numeric_limits<double>::infinity()};
    const double x1 = (b.phi - a.phi) / 2;
    const double x2 = (b.longitude - a.longitude) * kRadiansPerDegree / 2;
    const double square1 = x1 * x1, square2 = x2 * x2;
    return {square1 * (1 - square1 / 3) + cosines * (square2 * (1 - square2 / 3)),
            square1 + cosines * square2};
}

double SurfaceDistanceOf(double haversine) {
    // Rounding can push h just past 1 for antipodal points.
    return 2 * kGlobeRadius * std::asin(std::sqrt(std::clamp(haversine, 0.0, 1.0)));
}

double SurfaceDistance(const GlobeFix& a, const GlobeFix& b) {
    return SurfaceDistanceOf(SurfaceHaversine(a, b));
}

double SurfaceDistance(double longitude1, double latitude1, double longitude2, double latitude2) {
    return SurfaceDistance(FixOf(longitude1, latitude1), FixOf(longitude2, latitude2));
}

double FlownDistance(const GlobeFix& a, double altitude1, const GlobeFix& b, double altitude2) {
    const double meanRadius = kGlobeRadius + (altitude1 + altitude2) / 2;
    const double arc = SurfaceDistance(a, b) * meanRadius / kGlobeRadius;
    const double climb = altitude2 - altitude1;
    // hypot(x, 0) is |x| exactly; arc is never negative.
    if (climb == 0 && std::isfinite(arc)) return arc;
    return std::hypot(arc, climb);
}

double FlownDistance(double longitude1, double latitude1, double altitude1, double longitude2,
                     double latitude2, double altitude2) {
    return FlownDistance(FixOf(longitude1, latitude1), altitude1, FixOf(longitude2, latitude2),
                         altitude2);
}

double InitialCourse(double longitude1, double latitude1, double longitude2, double latitude2) {
    const double phi1 = latitude1 * kRadiansPerDegree;
    const double phi2 = latitude2 * kRadiansPerDegree;
    const double dLambda = (longitude2 - longitude1) * kRadiansPerDegree;
    const double y = std::sin(dLambda) * std::cos(phi2);
    const double x =
        std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda);
    if (x == 0 && y == 0) return 0;
    const double course = std::atan2(y, x) / kRadiansPerDegree;
    return course < 0 ? course + 360 : course;
}

GlobePoint Destination(double longitude, double latitude, double course, double distance) {
    const double phi1 = latitude * kRadiansPerDegree;
    const double theta = course * kRadiansPerDegree;
    const double delta = distance / kGlobeRadius;
    const double sinPhi2 = std::clamp(
        std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta), -1.0,
        1.0);
    const double phi2 = std::asin(sinPhi2);
    const double lambda = std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                     std::cos(delta) - std::sin(phi1) * sinPhi2);
    return {std::remainder(longitude + lambda / kRadiansPerDegree, 360.0),
            phi2 / kRadiansPerDegree};
}
