// The positions of one leg of a path flight: evenly spaced in angle along the great circle
// from the leg's start point to its end point on a sphere of radius kGlobeRadius, with
// altitude, tilt and heading blended between the two, and the heading turned towards the
// next leg over the last tenth of the leg.
#pragma once

#include "DADuvovo.h"

#include <vector>

// The flight's own constants are single-precision values, kept exactly as such.
inline constexpr double kDegreeFactor = static_cast<double>(0.017453292f);  // degrees to radians
inline constexpr double kHalfTurn = static_cast<double>(3.1415927f);        // radians to degrees
static_assert(kDegreeFactor == 0.01745329238474369 && kHalfTurn == 3.1415927410125732);

// What a leg is built from.
struct CPathLeg {
    FlyPoint3D start{};  // a: its Speed is the leg's speed
    FlyPoint3D end{};    // b
    // The end point of the next leg, when there is one to turn towards.
    bool turnsToNext = false;
    FlyPoint3D next{};
    // The motion's own altitude (metres), tilt (degrees) and speed replace the route's.
    bool ownValues = false;
    double altitude = 0.0;
    double tilt = 0.0;
    double speed = 0.0;
};

// Appends the leg's positions to an empty list and returns the leg's position count, the
// number of steps the leg takes:
//  - n = arc length (metres, on the sphere raised by the mean altitude) * 50 / (speed * 1000),
//    truncated; a leg of fewer than 2 positions (n of 0 or 1) holds the start point alone,
//    unchanged, and takes 2 steps;
//  - n negative, not finite or beyond 32 bits (speed 0 or negative, say): no position, and
//    n (or 0 where it is not a 32-bit number) is returned;
//  - out of memory: the list stays empty and 0 is returned.
// Headings are the leg's course plus the blended offsets without own values, and the course
// wrapped into [-180, 180] with them. Antipodal end points (no unique great circle) are
// flown along the start point's meridian, northwards over the pole, with course 0.
LONG InterpolateLeg(const CPathLeg& leg, std::vector<FlyPoint3D>& positions) noexcept;

// Subtracts or adds one full turn when the heading lies beyond +-180 degrees.
inline double WrapHeadingOnce(double heading) {
    if (heading > 180.0) heading -= 360.0;
    if (heading < -180.0) heading += 360.0;
    return heading;
}
