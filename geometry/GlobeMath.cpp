#include "geometry/GlobeMath.h"

#include <cmath>

BearingEnd BearingEndOf(double latitude, double longitude) {
    const double phi = DegToRad(latitude);
    return {std::sin(phi), std::cos(phi), DegToRad(longitude)};
}

double BearingBetween(const BearingEnd& from, const BearingEnd& to) {
    // w runs anticlockwise from north, hence the final 2 pi - w.
    const double y = to.cosPhi * std::sin(from.lambda - to.lambda);
    const double x =
        from.cosPhi * to.sinPhi - from.sinPhi * to.cosPhi * std::cos(from.lambda - to.lambda);
    double w = std::atan2(y, x);
    if (w < 0.0) w += globe::kTwoPi;
    const double bearing = globe::kTwoPi - w;
    // A w a hair below 0 rounds up to a full turn: that is north, which is 2 pi here.
    return bearing == 0.0 ? globe::kTwoPi : bearing;
}
