#include "geometry/GlobeMath.h"

#include <cmath>

BearingEnd BearingEndOf(double latitude, double longitude) {
    const double phi = DegToRad(latitude);
    return {std::sin(phi), std::cos(phi), DegToRad(longitude)};
}

namespace {

// The sine and cosine of the longitude difference from - to.
struct LongitudeTurn {
    double sinDelta, cosDelta;
};

LongitudeTurn TurnBetween(double fromLambda, double toLambda) {
    const double delta = fromLambda - toLambda;
    return {std::sin(delta), std::cos(delta)};
}

double Bearing(const BearingEnd& from, const BearingEnd& to, const LongitudeTurn& turn) {
    // w runs anticlockwise from north, hence the final 2 pi - w.
    const double y = to.cosPhi * turn.sinDelta;
    const double x = from.cosPhi * to.sinPhi - from.sinPhi * to.cosPhi * turn.cosDelta;
    double w = std::atan2(y, x);
    if (w < 0.0) w += globe::kTwoPi;
    const double bearing = globe::kTwoPi - w;
    // A w a hair below 0 rounds up to a full turn: that is north, which is 2 pi here.
    return bearing == 0.0 ? globe::kTwoPi : bearing;
}

}  // namespace

double BearingBetween(const BearingEnd& from, const BearingEnd& to) {
    return Bearing(from, to, TurnBetween(from.lambda, to.lambda));
}

double BearingFrom(double latitude, double longitude, const BearingEnd& to) {
    // The longitude's turn first: a point's longitude is often ready before its latitude.
    const double lambda = DegToRad(longitude);
    const LongitudeTurn turn = TurnBetween(lambda, to.lambda);
    const double phi = DegToRad(latitude);
    return Bearing({std::sin(phi), std::cos(phi), lambda}, to, turn);
}
