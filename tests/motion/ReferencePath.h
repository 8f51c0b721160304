// The positions of a path leg computed as plainly as the formula reads, position by
// position, every conversion redone through the in-house classes: what the motion's fast
// build is checked and measured against. Ordinary legs only (not antipodal end points).
#pragma once

#include "DADuvovo.h"
#include "host/NBMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The speed comes from a, or from the leg's own speed with ownValues; b.Speed is not read. The
// next pointer is not owned and must stay valid during the computation.
struct ReferenceLeg {
    FlyPoint3D a{};
    FlyPoint3D b{};
    const FlyPoint3D* next = nullptr;  // the next leg's end point, or none
    bool ownValues = false;
    double altitude = 0.0;  // the motion's own values
    double tilt = 0.0;
    double speed = 0.0;
    long limit = -1;  // positions computed at most (the first ones), when not negative
};

// The count can exceed the size of the list: a very short leg has count 2 and one position, and a
// limit cuts the list but not the count.
struct ReferencePath {
    long count = 0;  // the leg's position count
    std::vector<FlyPoint3D> positions;
};

inline double ReferenceCourse(const FlyPoint3D& from, const FlyPoint3D& to) {
    double az = CNBMath::Azimuth(
                    CNBAngle::FromDegrees(from.Latitude), CNBAngle::FromDegrees(from.Longitude),
                    CNBAngle::FromDegrees(to.Latitude), CNBAngle::FromDegrees(to.Longitude))
                    .Degrees();
    // A course such as 359.9999995 counts as due north; otherwise a heading that is not wrapped
    // later would jump by a full turn.
    if (std::fabs(std::fabs(az) - 360.0) <= 1e-6) az = 0.0;
    return az;
}

inline ReferencePath ComputeReferencePath(const ReferenceLeg& leg) {
    // Both constants are single-precision values widened to double, and results depend on their
    // exact digits: a longitude of 114 comes back about 4e-6 degrees lower.
    const double k = 0.01745329238474369;        // 0.017453292f
    const double halfTurn = 3.1415927410125732;  // 3.1415927f
    const double R = 6378137.0;
    const FlyPoint3D& a = leg.a;
    const FlyPoint3D& b = leg.b;

    const double phiA = a.Latitude * k, lambdaA = a.Longitude * k;
    const double phiB = b.Latitude * k, lambdaB = b.Longitude * k;
    const double cosSum = std::cos(phiA) * std::cos(phiB) * std::cos(lambdaA - lambdaB) +
                          std::sin(phiA) * std::sin(phiB);
    // Rounding can push the sum just past 1 for nearly equal points, where acos would give NaN.
    const double c = std::acos(std::clamp(cosSum, -1.0, 1.0));
    const double s = std::sin(c * k);
    // Arc length at the mean altitude, times 50, over 1000 times the speed. For 0.001 degrees of
    // latitude at altitude 1050 and speed 0.2 that is 111.3 * 50 / 200 = 27.8, cut to 27.
    const double rawCount = leg.ownValues
                                ? (R + leg.altitude) * c * 50 / (leg.speed * 1000)
                                : ((a.Altitude + b.Altitude) / 2 + R) * c * 50 / (a.Speed * 1000);
    ReferencePath path;
    // Speed 0 gives infinity or NaN, and a count of 2^31 or more does not fit a 32-bit long; both
    // leave the path empty.
    if (!std::isfinite(rawCount) || std::fabs(rawCount) >= 2147483648.0) return path;
    const long n = static_cast<long>(rawCount);
    // With n at 1 the divisor n - 1 below would be zero, so the start point is returned unchanged.
    if (n == 0 || n == 1) {
        path.count = 2;
        path.positions.push_back(a);
        return path;
    }
    path.count = n;
    long turnLength = 0;
    const long computed = leg.limit < 0 ? n : std::min(n, leg.limit);
    for (long j = 0; j < computed; ++j) {
        const double t = static_cast<double>(j) / static_cast<double>(n - 1);
        const CNBPoint3D pa = CNBMath::SphericalToCartesianD(CNBAngle(phiA), CNBAngle(lambdaA), R);
        const CNBPoint3D pb = CNBMath::SphericalToCartesianD(CNBAngle(phiB), CNBAngle(lambdaB), R);
        const double px =
            pa.x * std::sin((1 - t) * c) / std::sin(c) + pb.x * std::sin(t * c) / std::sin(c);
        const double py =
            pa.y * std::sin((1 - t) * c) / std::sin(c) + pb.y * std::sin(t * c) / std::sin(c);
        const double pz =
            pa.z * std::sin((1 - t) * c) / std::sin(c) + pb.z * std::sin(t * c) / std::sin(c);
        const CNBPoint3D spherical = CNBMath::CartesianToSphericalD(px, py, pz);

        FlyPoint3D p{};
        p.Latitude = spherical.y * 180 / halfTurn;
        p.Longitude = spherical.z * 180 / halfTurn;
        // The angles are so small here that the weights come close to 1 - t and t.
        const double wa = std::sin((1 - t) * c * k) / s;
        const double wb = std::sin(t * c * k) / s;
        p.Altitude = leg.ownValues ? leg.altitude : (1 - t) * a.Altitude + t * b.Altitude;
        p.Tilt = leg.ownValues ? leg.tilt : wa * a.Tilt + wb * b.Tilt;
        const double h0 = wa * a.Heading + wb * b.Heading;

        const double az = ReferenceCourse(a, b);
        double delta = 0.0;
        if (leg.next != nullptr && t > 0.9) {
            // Fixed at the first position past 0.9. With n = 101 that is j = 91, so turnLength is
            // 9 and delta grows from 0 there to the full d at j = 100. Up to n = 11 only the last
            // position qualifies, turnLength stays 0 and delta is d at once.
            if (turnLength == 0) turnLength = n - 1 - j;
            const double az2 = ReferenceCourse(b, *leg.next);
            double d = az2 - az;
            // Turns the shorter way: from course 350 to 10, d is -340 and becomes 20.
            if (d > 180) d -= 360;
            if (d < -180) d += 360;
            delta = turnLength > 0 ? static_cast<double>(j - (n - 1 - turnLength)) * d /
                                         static_cast<double>(turnLength)
                                   : d;
            if (j == n - 1) turnLength = 0;
        }
        if (leg.ownValues) {
            p.Heading = az + delta;
            // One correction is enough, as az lies in [0, 360) and delta within 180 either way.
            if (p.Heading > 180) p.Heading -= 360;
            if (p.Heading < -180) p.Heading += 360;
        } else {
            // The points' headings are offsets from the course, and the sum is not wrapped: 350
            // plus 20 stays 370.
            p.Heading = az + h0 + delta;
        }
        path.positions.push_back(p);
    }
    return path;
}
