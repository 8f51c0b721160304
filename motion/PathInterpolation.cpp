// Notation: phi latitude and lambda longitude in radians (degrees times kDegreeFactor k);
// c the leg's central angle; n the position count and t = j / (n - 1) the fraction of
// position j; Pa and Pb the end points in the Earth-centred frame (metres); wa and wb the
// blend weights of tilt and heading offset, sin((1 - t) c k) / sin(c k) and
// sin(t c k) / sin(c k), which stay close to 1 - t and t.
//
// The place of position j is P = Pa sin((1 - t) c) / sin c + Pb sin(t c) / sin c. With
// theta = t c that is Pa (cos theta - cot c sin theta) + Pb sin theta / sin c, and since
// the angles theta are evenly spaced, their sines and cosines follow from a table of the
// first block's angles by the angle-sum identity, a few products each. Everything that
// depends only on the end points (Pa, Pb, c, sin c, the course, the turn) is computed once
// per leg; the positions are computed block by block in loops that the compiler
// vectorises, and copied into the list.
#include "motion/PathInterpolation.h"

#include "host/HostContract.h"
#include "host/NBMath.h"
#include "motion/VectorMath.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <numbers>
#include <optional>

namespace {

constexpr double kStepsFactor = 50.0;
constexpr double kMetresPerSpeedUnit = 1000.0;
constexpr double kTurnStart = 0.9;            // fraction of the leg after which the heading turns
constexpr double kFullTurnTolerance = 1e-6;  // degrees
constexpr double kDegreesPerRadian = 180.0 / kHalfTurn;
constexpr int kBlockSize = 256;

// What is constant over a leg.
struct CLegConstants {
    double lastIndex;  // n - 1
    double c;          // central angle (radians)
    double invSinCk;   // 1 / sin(c k), the blend weights' divisor
    // The place is P = Pa sin(arc - theta) / sin(arc) + Pb sin(theta) / sin(arc) with
    // theta = j * angleStep. On an ordinary leg that is the great-circle formula itself
    // (arc = c, angleStep = c / (n - 1)); see AntipodalPlace for the other.
    double arc;
    double angleStep;
    double cotArc;
    double invSinArc;
    double pa[3];
    double pb[3];
    double startAltitude, endAltitude;
    double startTilt, endTilt;
    double startHeading, endHeading;
    bool ownValues;
    double ownAltitude, ownTilt;
    double course;  // degrees
    // The turn towards the next leg by turn degrees, from position turnStart on: position
    // j carries ((j - turnStart) * turnPerPosition + turnBase) of it. That is 0 at
    // turnStart and all of it at the last position, which carries all of it also when it
    // is the only position past the turn start.
    int turnStart;
    double turnPerPosition;
    double turnBase;
    double turn;
};

// Sine and cosine of i * angleStep for the positions i of one block.
struct CAngleTable {
    double sine[kBlockSize];
    double cosine[kBlockSize];
};

struct CPositionBlock {
    double longitude[kBlockSize];
    double latitude[kBlockSize];
    double altitude[kBlockSize];
    double tilt[kBlockSize];
    double heading[kBlockSize];
};

// sin x for 0 <= x <= pi k (0.0549), where its Taylor series up to x^11 is exact in
// double precision (the first term left out is below 1e-24 x). The blend weights' angles
// t c k lie there.
inline double SmallAngleSine(double x) {
    const double x2 = x * x;
    return x + x * x2 *
                   (-1.0 / 6 +
                    x2 * (1.0 / 120 +
                          x2 * (-1.0 / 5040 + x2 * (1.0 / 362880 + x2 * (-1.0 / 39916800)))));
}

// Initial course from p to q (degrees, [0, 360)), a full turn read as 0.
double Course(const FlyPoint3D& p, const FlyPoint3D& q) {
    double course = CNBMath::Azimuth(CNBAngle::FromDegrees(p.Latitude),
                                     CNBAngle::FromDegrees(p.Longitude),
                                     CNBAngle::FromDegrees(q.Latitude),
                                     CNBAngle::FromDegrees(q.Longitude))
                        .Degrees();
    if (std::fabs(std::fabs(course) - 360.0) <= kFullTurnTolerance) course = 0.0;
    return course;
}

// The central angle, with the cosine sum kept inside acos's domain: coincident points give
// 0 rather than a NaN from a sum that rounds above 1.
double CentralAngle(double phiA, double lambdaA, double phiB, double lambdaB) {
    const double cosSum = std::cos(phiA) * std::cos(phiB) * std::cos(lambdaA - lambdaB) +
                          std::sin(phiA) * std::sin(phiB);
    return std::acos(std::clamp(cosSum, -1.0, 1.0));
}

// n truncated toward zero; none when n is not finite or not a 32-bit number.
std::optional<LONG> TruncatedCount(double n) {
    if (!std::isfinite(n) || n <= -2147483649.0 || n >= 2147483648.0) return std::nullopt;
    return static_cast<LONG>(n);
}

double RawCount(const CPathLeg& leg, double c) {
    if (leg.ownValues)
        return (kGlobeRadius + leg.altitude) * c * kStepsFactor /
               (leg.speed * kMetresPerSpeedUnit);
    const double meanAltitude = (leg.start.Altitude + leg.end.Altitude) / 2;
    return (meanAltitude + kGlobeRadius) * c * kStepsFactor /
           (leg.start.Speed * kMetresPerSpeedUnit);
}

// The first position whose fraction lies past the turn start (the last one always does).
int FirstTurningPosition(double lastIndex) {
    int j = static_cast<int>(kTurnStart * lastIndex);
    while (j > 0 && (j - 1) / lastIndex > kTurnStart) --j;
    while (!(j / lastIndex > kTurnStart)) ++j;
    return j;
}

// Antipodal end points lie on every great circle through them. The leg then follows the
// start point's meridian northwards: from Pa through Pm, the point a quarter turn north of
// it (R times the local north direction, which at a pole points along the start
// longitude's meridian, towards longitude + 180 from the north pole), to the antipode.
// That is the slerp from Pa to Pm over a quarter turn, run on to a half turn.
void AntipodalPlace(double phiA, double lambdaA, CLegConstants& k) {
    k.pb[0] = -kGlobeRadius * std::sin(phiA) * std::cos(lambdaA);
    k.pb[1] = -kGlobeRadius * std::sin(phiA) * std::sin(lambdaA);
    k.pb[2] = kGlobeRadius * std::cos(phiA);
    k.arc = std::numbers::pi / 2;
    k.angleStep = std::numbers::pi / k.lastIndex;
    k.cotArc = 0.0;
    k.invSinArc = 1.0;
    k.course = 0.0;
}

CLegConstants LegConstants(const CPathLeg& leg, LONG n, double c) {
    const FlyPoint3D& a = leg.start;
    const FlyPoint3D& b = leg.end;
    const double phiA = a.Latitude * kDegreeFactor;
    const double lambdaA = a.Longitude * kDegreeFactor;
    const double phiB = b.Latitude * kDegreeFactor;
    const double lambdaB = b.Longitude * kDegreeFactor;

    CLegConstants k{};
    k.lastIndex = n - 1.0;
    k.c = c;
    k.invSinCk = 1.0 / std::sin(c * kDegreeFactor);
    const CNBPoint3D pa =
        CNBMath::SphericalToCartesianD(CNBAngle(phiA), CNBAngle(lambdaA), kGlobeRadius);
    const CNBPoint3D pb =
        CNBMath::SphericalToCartesianD(CNBAngle(phiB), CNBAngle(lambdaB), kGlobeRadius);
    k.pa[0] = pa.x, k.pa[1] = pa.y, k.pa[2] = pa.z;
    k.pb[0] = pb.x, k.pb[1] = pb.y, k.pb[2] = pb.z;
    k.arc = c;
    k.angleStep = c / k.lastIndex;
    k.cotArc = std::cos(c) / std::sin(c);
    k.invSinArc = 1.0 / std::sin(c);
    k.course = Course(a, b);
    if (c == std::numbers::pi) AntipodalPlace(phiA, lambdaA, k);

    k.startAltitude = a.Altitude, k.endAltitude = b.Altitude;
    k.startTilt = a.Tilt, k.endTilt = b.Tilt;
    // With own values the route's heading offsets are not used: they enter as 0.
    k.startHeading = leg.ownValues ? 0.0 : a.Heading;
    k.endHeading = leg.ownValues ? 0.0 : b.Heading;
    k.ownValues = leg.ownValues;
    k.ownAltitude = leg.altitude, k.ownTilt = leg.tilt;

    k.turnStart = std::numeric_limits<int>::max();
    if (leg.turnsToNext) {
        double turn = Course(b, leg.next) - k.course;
        if (turn > 180.0) turn -= 360.0;
        if (turn < -180.0) turn += 360.0;
        k.turn = turn;
        k.turnStart = FirstTurningPosition(k.lastIndex);
        const double turnLength = n - 1.0 - k.turnStart;
        k.turnPerPosition = turnLength > 0.0 ? 1.0 / turnLength : 0.0;
        k.turnBase = turnLength > 0.0 ? 0.0 : 1.0;
    }
    return k;
}

CAngleTable AngleTable(double angleStep, LONG n) {
    CAngleTable table{};
    const int size = static_cast<int>(std::min<LONG>(kBlockSize, n));
    for (int i = 0; i < size; ++i) {
        table.sine[i] = std::sin(i * angleStep);
        table.cosine[i] = std::cos(i * angleStep);
    }
    return table;
}

// Positions first .. first + count - 1 of the leg. The first loop, which calls the vector
// maths, has no branches: GCC vectorises such calls only in loops without them.
DUVOVO_VECTOR_CLONES
void ComputeBlock(const CLegConstants& constants, const CAngleTable& table, int first,
                  int count, CPositionBlock& out) {
    const CLegConstants k = constants;  // a local copy, which the stores below cannot alias
    const double sinFirst = std::sin(first * k.angleStep);
    const double cosFirst = std::cos(first * k.angleStep);
DUVOVO_SIMD_LOOP
    for (int i = 0; i < count; ++i) {
        const double t = (first + i) / k.lastIndex;
        const double sinTheta = sinFirst * table.cosine[i] + cosFirst * table.sine[i];
        const double cosTheta = cosFirst * table.cosine[i] - sinFirst * table.sine[i];
        const double fa = cosTheta - k.cotArc * sinTheta;  // sin(arc - theta) / sin(arc)
        const double fb = sinTheta * k.invSinArc;          // sin(theta) / sin(arc)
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
    if (k.ownValues) {
        for (int i = 0; i < count; ++i) {
            out.altitude[i] = k.ownAltitude;
            out.tilt[i] = k.ownTilt;
            out.heading[i] = WrapHeadingOnce(out.heading[i]);
        }
    }
}

void AppendPositions(const CLegConstants& k, LONG n, std::vector<FlyPoint3D>& positions) {
    const CAngleTable table = AngleTable(k.angleStep, n);
    CPositionBlock block;
    for (int64_t first = 0; first < n; first += kBlockSize) {
        const int count = static_cast<int>(std::min<int64_t>(kBlockSize, n - first));
        ComputeBlock(k, table, static_cast<int>(first), count, block);
        for (int i = 0; i < count; ++i)
            positions.push_back({block.longitude[i], block.latitude[i], block.altitude[i],
                                 block.tilt[i], block.heading[i], 0.0, 0.0});
    }
}

}  // namespace

LONG InterpolateLeg(const CPathLeg& leg, std::vector<FlyPoint3D>& positions) noexcept {
    const double c = CentralAngle(leg.start.Latitude * kDegreeFactor,
                                  leg.start.Longitude * kDegreeFactor,
                                  leg.end.Latitude * kDegreeFactor,
                                  leg.end.Longitude * kDegreeFactor);
    const std::optional<LONG> n = TruncatedCount(RawCount(leg, c));
    if (!n) return 0;
    try {
        // A leg needs two steps at least: the start point, and the step that ends the leg.
        if (*n == 0 || *n == 1) {
            positions.push_back(leg.start);
            return 2;
        }
        if (*n < 0) return *n;
        positions.reserve(static_cast<size_t>(*n));
    } catch (const std::bad_alloc&) {
        positions.clear();
        return 0;
    }
    AppendPositions(LegConstants(leg, *n, c), *n, positions);
    return *n;
}
