/*
 * Computes positions along the great circle between a leg's ends, with altitude, tilt and heading
 * blended from one end to the other. BuildWholeLeg finds the arc and the count, LegConstants
 * derives what holds for the whole leg, and ComputeBlock fills arrays for up to 256 positions,
 * which are then copied into the list. One table of sines and cosines, made for the first block,
 * serves the later ones through the angle addition formulas, so it must be filled before the loop
 * over the blocks.
 */
#include "WholeLegBuild.h"

#include "host/HostContract.h"
#include "host/NBMath.h"
#include "motion/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kBlock = 256;
constexpr double kDegreesPerRadian = 180.0 / kHalfTurn;

struct Constants {
    double lastIndex, c, invSinCk, angleStep, cotArc, invSinArc;
    double pa[3], pb[3];
    double startAltitude, endAltitude, startTilt, endTilt, startHeading, endHeading;
    double course;
    int turnStart;
    double turnPerPosition, turnBase, turn;
};

struct Block {
    double longitude[kBlock], latitude[kBlock], altitude[kBlock], tilt[kBlock], heading[kBlock];
};

double SmallAngleSine(double x) {
    const double x2 = x * x;
    return x +
           x * x2 *
               (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 +
                                                   x2 * (1.0 / 362880 + x2 * (-1.0 / 39916800)))));
}

double Course(const FlyPoint3D& p, const FlyPoint3D& q) {
    double course =
        CNBMath::Azimuth(CNBAngle::FromDegrees(p.Latitude), CNBAngle::FromDegrees(p.Longitude),
                         CNBAngle::FromDegrees(q.Latitude), CNBAngle::FromDegrees(q.Longitude))
            .Degrees();
    // A full circle either way, within 1e-6, counts as course 0.
    if (std::fabs(std::fabs(course) - 360.0) <= 1e-6) course = 0.0;
    return course;
}

Constants LegConstants(const LegDefinition& leg, long n, double c) {
    const FlyPoint3D& a = leg.start;
    const FlyPoint3D& b = leg.end;
    Constants k{};
    k.lastIndex = static_cast<double>(n) - 1.0;
    k.c = c;
    // The sine of c and lastIndex are divisors, so the leg needs two distinct ends and n of at
    // least 2.
    k.invSinCk = 1.0 / std::sin(c * kDegreeFactor);
    const CNBPoint3D pa = CNBMath::SphericalToCartesianD(
        CNBAngle(a.Latitude * kDegreeFactor), CNBAngle(a.Longitude * kDegreeFactor), kGlobeRadius);
    const CNBPoint3D pb = CNBMath::SphericalToCartesianD(
        CNBAngle(b.Latitude * kDegreeFactor), CNBAngle(b.Longitude * kDegreeFactor), kGlobeRadius);
    k.pa[0] = pa.x, k.pa[1] = pa.y, k.pa[2] = pa.z;
    k.pb[0] = pb.x, k.pb[1] = pb.y, k.pb[2] = pb.z;
    k.angleStep = c / k.lastIndex;
    k.cotArc = std::cos(c) / std::sin(c);
    k.invSinArc = 1.0 / std::sin(c);
    k.course = Course(a, b);
    k.startAltitude = a.Altitude, k.endAltitude = b.Altitude;
    k.startTilt = a.Tilt, k.endTilt = b.Tilt;
    k.startHeading = a.Heading, k.endHeading = b.Heading;
    // This value stands for no turn: ComputeBlock then clamps turnFrom to count and its second
    // loop does nothing.
    k.turnStart = std::numeric_limits<int>::max();
    if (leg.turnsToNext) {
        double turn = Course(b, leg.next) - k.course;
        // Takes the shorter way round: from course 350 to 10 the difference of -340 becomes 20.
        if (turn > 180.0) turn -= 360.0;
        if (turn < -180.0) turn += 360.0;
        k.turn = turn;
        // The product is only a first guess; the loops move j to the first position whose share of
        // the leg exceeds 0.9. With lastIndex 10 the guess 9 gives exactly 0.9, so j becomes 10;
        // turnLength is then 0, and turnBase gives that one position the whole turn.
        int j = static_cast<int>(0.9 * k.lastIndex);
        while (j > 0 && (j - 1) / k.lastIndex > 0.9) --j;
        while (!(j / k.lastIndex > 0.9)) ++j;
        k.turnStart = j;
        const double turnLength = k.lastIndex - j;
        k.turnPerPosition = turnLength > 0.0 ? 1.0 / turnLength : 0.0;
        k.turnBase = turnLength > 0.0 ? 0.0 : 1.0;
    }
    return k;
}

DUVOVO_VECTOR_CLONES
void ComputeBlock(const Constants& constants, const double* sine, const double* cosine, int first,
                  int count, Block& out) {
    const Constants k = constants;
    const double sinFirst = std::sin(first * k.angleStep);
    const double cosFirst = std::cos(first * k.angleStep);
    DUVOVO_SIMD_LOOP
    for (int i = 0; i < count; ++i) {
        const double t = (first + i) / k.lastIndex;
        const double sinTheta = sinFirst * cosine[i] + cosFirst * sine[i];
        const double cosTheta = cosFirst * cosine[i] - sinFirst * sine[i];
        // fa and fb equal sin(c - theta) / sin(c) and sin(theta) / sin(c), so they go from 1 and 0
        // at the start to 0 and 1 at the end.
        const double fa = cosTheta - k.cotArc * sinTheta;
        const double fb = sinTheta * k.invSinArc;
        const double x = k.pa[0] * fa + k.pb[0] * fb;
        const double y = k.pa[1] * fa + k.pb[1] * fb;
        const double z = k.pa[2] * fa + k.pb[2] * fb;
        out.latitude[i] = std::atan2(z, std::sqrt(x * x + y * y)) * kDegreesPerRadian;
        out.longitude[i] = std::atan2(y, x) * kDegreesPerRadian;
        const double wa = SmallAngleSine((1.0 - t) * k.c * kDegreeFactor) * k.invSinCk;
        const double wb = SmallAngleSine(t * k.c * kDegreeFactor) * k.invSinCk;
        out.altitude[i] = (1.0 - t) * k.startAltitude + t * k.endAltitude;
        out.tilt[i] = wa * k.startTilt + wb * k.endTilt;
        out.heading[i] = k.course + (wa * k.startHeading + wb * k.endHeading);
    }
    const int turnFrom = std::clamp(k.turnStart - first, 0, count);
    DUVOVO_SIMD_LOOP
    for (int i = turnFrom; i < count; ++i)
        out.heading[i] += ((first + i - k.turnStart) * k.turnPerPosition + k.turnBase) * k.turn;
}

}  // namespace

long BuildWholeLeg(const LegDefinition& leg, std::vector<FlyPoint3D>& positions) {
    positions.clear();
    const double phiA = leg.start.Latitude * kDegreeFactor;
    const double phiB = leg.end.Latitude * kDegreeFactor;
    const double cosSum = std::cos(phiA) * std::cos(phiB) *
                              std::cos((leg.start.Longitude - leg.end.Longitude) * kDegreeFactor) +
                          std::sin(phiA) * std::sin(phiB);
    // Rounding can push the sum just past 1, where acos would give NaN.
    const double c = std::acos(std::clamp(cosSum, -1.0, 1.0));
    const double meanAltitude = (leg.start.Altitude + leg.end.Altitude) / 2;
    // The cast drops the fraction: an arc of 982 m at speed 0.2 gives 982 * 50 / 200 = 245.5, so
    // 245 positions.
    const auto n =
        static_cast<long>((meanAltitude + kGlobeRadius) * c * 50 / (leg.start.Speed * 1000));
    positions.reserve(static_cast<size_t>(n));
    const Constants k = LegConstants(leg, n, c);
    double sine[kBlock], cosine[kBlock];
    for (int i = 0; i < std::min<long>(kBlock, n); ++i) {
        sine[i] = std::sin(i * k.angleStep);
        cosine[i] = std::cos(i * k.angleStep);
    }
    Block block;
    // The last block may be short: 600 positions come as 256, 256 and 88.
    for (long first = 0; first < n; first += kBlock) {
        const int count = static_cast<int>(std::min<long>(kBlock, n - first));
        ComputeBlock(k, sine, cosine, static_cast<int>(first), count, block);
        for (int i = 0; i < count; ++i)
            positions.push_back({block.longitude[i], block.latitude[i], block.altitude[i],
                                 block.tilt[i], block.heading[i], 0.0, 0.0});
    }
    return n;
}
