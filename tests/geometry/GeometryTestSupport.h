// Shared checks of the surface-geometry suites: points compared field by field with a
// readable message, Earth-centred distances, and the sphere of the globe as a geodesic
// reference.
#pragma once

#include "geometry/GlobeMath.h"
#include "geometry/Point3D.h"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <ostream>

inline void PrintTo(const CPoint3D& p, std::ostream* out) {
    *out << std::setprecision(15) << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

// Longitudes compare modulo a turn: -180 and 180 are the same meridian.
inline double LongitudeDifference(double a, double b) { return std::remainder(a - b, 360.0); }

// Surface points: longitude and latitude within `degrees`, altitude within `metres`. At a
// pole every longitude names the same point.
inline ::testing::AssertionResult SurfacePointNear(const CPoint3D& expected, const CPoint3D& actual,
                                                   double degrees, double metres) {
    const bool atPole = std::fabs(expected.y) == 90.0;
    const bool near = (atPole || std::fabs(LongitudeDifference(expected.x, actual.x)) <= degrees) &&
                      std::fabs(expected.y - actual.y) <= degrees &&
                      std::fabs(expected.z - actual.z) <= metres;
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected " << ::testing::PrintToString(expected) << ", got "
           << ::testing::PrintToString(actual) << " (tolerance " << degrees << " degrees, "
           << metres << " m)";
}

inline double Distance(const CPoint3D& a, const CPoint3D& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// Earth-centred point of a surface point, written independently of the curves.
inline CPoint3D Cartesian(const CPoint3D& p, double r = globe::kEarthRadius) {
    const double lambda = p.x * globe::kPi / 180.0, phi = p.y * globe::kPi / 180.0;
    const double h = r + p.z;
    return CPoint3D(h * std::cos(phi) * std::cos(lambda), h * std::cos(phi) * std::sin(lambda),
                    h * std::sin(phi));
}

inline bool IsFinite(const CPoint3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The globe's sphere, on which geodesics are great circles.
inline const GeographicLib::Geodesic& Sphere() {
    static const GeographicLib::Geodesic sphere(globe::kEarthRadius, 0.0);
    return sphere;
}
