/*
 * BearingEndOf turns degrees into the radian terms that BearingBetween passes, with the
 * from-minus-to longitude turn, to globe::Bearing.
 */
#include "geometry/GlobeMath.h"

#include <cmath>

BearingEnd BearingEndOf(double latitude, double longitude) {
    const double phi = DegToRad(latitude);
    return {std::sin(phi), std::cos(phi), DegToRad(longitude)};
}

double BearingBetween(const BearingEnd& from, const BearingEnd& to) {
    return globe::Bearing(from, to, globe::TurnBetween(from.lambda, to.lambda));
}
