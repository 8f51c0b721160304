// Angles and bearings on the globe, in one place: the constants, the conversions between
// degrees and radians, and the great-circle bearing.
//
// The convention: a bearing (course, azimuth) is the initial direction of the great
// circle from one point to another, clockwise from north. The component has it in three
// ranges, each kept bit for bit for the callers that depend on it:
//  - BearingBetween (below): radians in (0, 2 pi], north as 2 pi. The surface curves' and
//    so the segments' headings, which the controller sends to the camera.
//  - CNBMath::Azimuth (host/, below this layer): radians in [0, 2 pi), north as 0. The
//    motion's course along a leg.
//  - InitialCourse (tools/flight/GlobeDistance.h): degrees in [0, 360), for the tool.
// The three take the same products and the same atan2 but round the fold into their range
// differently, so none can stand for another without moving the last bit.
#pragma once

#include "host/HostContract.h"

#include <cmath>

namespace globe {
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kEarthRadius = kGlobeRadius;  // metres
}  // namespace globe

// Degrees to radians, as d * pi / 180 in that order of operations: the surface curves',
// the segments' and the controller's form. Two conversions elsewhere multiply by pi / 180
// in one step instead, which rounds differently, and are written where they stand on
// purpose: CNBAngle's (host/, below this layer; the motion's positions follow it) and the
// tool's distances (tools/ sees only the public header).
inline constexpr double DegToRad(double degrees) { return degrees * globe::kPi / 180.0; }
// Radians to degrees, as r * 180 / pi in that order of operations.
inline constexpr double RadToDeg(double radians) { return radians * 180.0 / globe::kPi; }

// What a bearing takes of one of its ends: the latitude's sine and cosine and the longitude
// in radians. A curve that keeps one end fixed works these out once.
struct BearingEnd {
    double sinPhi, cosPhi, lambda;
};
BearingEnd BearingEndOf(double latitude, double longitude);  // degrees
// The initial great-circle bearing from one end to the other, radians in (0, 2 pi]: due
// north and a point to itself give 2 pi.
double BearingBetween(const BearingEnd& from, const BearingEnd& to);

// What the two bearings share.
namespace globe {

// The sine and cosine of the longitude difference from - to.
struct LongitudeTurn {
    double sinDelta, cosDelta;
};

inline LongitudeTurn TurnBetween(double fromLambda, double toLambda) {
    const double delta = fromLambda - toLambda;
    return {std::sin(delta), std::cos(delta)};
}

inline double Bearing(const BearingEnd& from, const BearingEnd& to, const LongitudeTurn& turn) {
    // w runs anticlockwise from north, hence the final 2 pi - w.
    const double y = to.cosPhi * turn.sinDelta;
    const double x = from.cosPhi * to.sinPhi - from.sinPhi * to.cosPhi * turn.cosDelta;
    double w = std::atan2(y, x);
    if (w < 0.0) w += kTwoPi;
    const double bearing = kTwoPi - w;
    // A w a hair below 0 rounds up to a full turn: that is north, which is 2 pi here.
    return bearing == 0.0 ? kTwoPi : bearing;
}

}  // namespace globe

// BearingBetween(BearingEndOf(latitude, longitude), to), bit for bit, from a point in
// degrees to an end worked out before; inline, as a curve asks for it at every step.
inline double BearingFrom(double latitude, double longitude, const BearingEnd& to) {
    // The longitude's turn first: a point's longitude is often ready before its latitude.
    const double lambda = DegToRad(longitude);
    const globe::LongitudeTurn turn = globe::TurnBetween(lambda, to.lambda);
    const double phi = DegToRad(latitude);
    return globe::Bearing({std::sin(phi), std::cos(phi), lambda}, to, turn);
}
