// Spherical arithmetic in the Earth-centred frame: Z through the north pole, X through
// latitude 0 longitude 0, Y through longitude +90 (right-handed).
#pragma once

#include "host/NBAngle.h"
#include "host/NBPoint3D.h"

class CNBMath {
public:
    // The point at that latitude and longitude on a sphere of that radius (metres).
    static CNBPoint3D SphericalToCartesianD(const CNBAngle& latitude, const CNBAngle& longitude,
                                            double radius);
    // (radius, latitude, longitude), angles in radians: latitude in [-pi/2, pi/2],
    // longitude in (-pi, pi]. The origin gives (0, 0, 0).
    static CNBPoint3D CartesianToSphericalD(double x, double y, double z);
    // Initial great-circle course from point 1 to point 2, clockwise from north, in
    // [0, 2 pi) radians (0 to 360 degrees); 0 for coincident points.
    static CNBAngle Azimuth(const CNBAngle& latitude1, const CNBAngle& longitude1,
                            const CNBAngle& latitude2, const CNBAngle& longitude2);
};
