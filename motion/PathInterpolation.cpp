// Notation: phi latitude and lambda longitude in radians (degrees times kDegreeFactor k);
// c the leg's central angle; n the position count and t = j / (n - 1) the fraction of
// position j; Pa and Pb the end points in the Earth-centred frame (metres); wa and wb the
// blend weights of tilt and heading offset, sin((1 - t) c k) / sin(c k) and
// sin(t c k) / sin(c k), which stay close to 1 - t and t.
//
// The place of position j is P = Pa sin((1 - t) c) / sin c + Pb sin(t c) / sin c. With
// theta = t c that is Pa (cos theta - cot c sin theta) + Pb sin theta / sin c, and since
// the angles theta are evenly spaced, their sines and cosines follow by the angle-sum
// identity from those of the start of the position's block of 256 and a table of the
// angles within a block, a few products each. Everything that depends only on the end
// points (Pa, Pb, c, sin c, the course, the turn) is computed once per leg, in six parts;
// the table two angles at a time; the positions a slice at a time, in a loop that the
// compiler vectorises.
#include "motion/PathInterpolation.h"

#include "host/HostContract.h"
#include "host/NBMath.h"
#include "motion/VectorMath.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>

namespace {

constexpr double kStepsFactor = 50.0;
constexpr double kMetresPerSpeedUnit = 1000.0;
constexpr double kTurnStart = 0.9;           // fraction of the leg after which the heading turns
constexpr double kFullTurnTolerance = 1e-6;  // degrees
constexpr double kDegreesPerRadian = 180.0 / kHalfTurn;

// sin x for 0 <= x <= pi k (0.0549), where its Taylor series up to x^11 is exact in
// double precision (the first term left out is below 1e-24 x). The blend weights' angles
// t c k lie there.
inline double SmallAngleSine(double x) {
    const double x2 = x * x;
    return x +
           x * x2 *
               (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 +
                                                   x2 * (1.0 / 362880 + x2 * (-1.0 / 39916800)))));
}

// Initial course from p to q (degrees, [0, 360)), a full turn read as 0.
double Course(const FlyPoint3D& p, const FlyPoint3D& q) {
    double course =
        CNBMath::Azimuth(CNBAngle::FromDegrees(p.Latitude), CNBAngle::FromDegrees(p.Longitude),
                         CNBAngle::FromDegrees(q.Latitude), CNBAngle::FromDegrees(q.Longitude))
            .Degrees();
    if (std::fabs(std::fabs(course) - 360.0) <= kFullTurnTolerance) course = 0.0;
    return course;
}

// The central angle, with the cosine sum kept inside acos's domain: coincident points give
// 0 rather than a NaN from a sum that rounds above 1.
double CentralAngle(const LegDefinition& leg) {
    const double phiA = leg.start.Latitude * kDegreeFactor;
    const double lambdaA = leg.start.Longitude * kDegreeFactor;
    const double phiB = leg.end.Latitude * kDegreeFactor;
    const double lambdaB = leg.end.Longitude * kDegreeFactor;
    const double cosSum = std::cos(phiA) * std::cos(phiB) * std::cos(lambdaA - lambdaB) +
                          std::sin(phiA) * std::sin(phiB);
    return std::acos(std::clamp(cosSum, -1.0, 1.0));
}

// n truncated toward zero; none when n is not finite or not a 32-bit number.
std::optional<LONG> TruncatedCount(double n) {
    if (!std::isfinite(n) || n <= -2147483649.0 || n >= 2147483648.0) return std::nullopt;
    return static_cast<LONG>(n);
}

double RawCount(const LegDefinition& leg, double c) {
    if (leg.ownValues)
        return (kGlobeRadius + leg.altitude) * c * kStepsFactor / (leg.speed * kMetresPerSpeedUnit);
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

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct SliceOutputs {
    double* longitude;
    double* latitude;
    double* altitude;
    double* tilt;
    double* heading;
};

// Positions first .. first + count - 1, whose angles within their block are sine[i] and
// cosine[i]. The first loop, which calls the vector maths, has no branches: GCC vectorises
// such calls only in loops without them. Inlined into each of the callers below, each
// with a count of its own, so that the usual slices run loops of a fixed length.
[[gnu::always_inline]] inline void SliceLoop(const CLegPositions::SliceConstants& k, LONG first,
                                             const double* sine, const double* cosine, int count,
                                             const SliceOutputs& out) {
    DUVOVO_SIMD_LOOP
    for (int i = 0; i < count; ++i) {
        const double t = (first + i) / k.lastIndex;
        const double sinTheta = k.sinFirst * cosine[i] + k.cosFirst * sine[i];
        const double cosTheta = k.cosFirst * cosine[i] - k.sinFirst * sine[i];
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
    const int turnFrom = static_cast<int>(std::clamp<LONG>(k.turnStart - first, 0, count));
    DUVOVO_SIMD_LOOP
    for (int i = turnFrom; i < count; ++i)
        out.heading[i] += ((first + i - k.turnStart) * k.turnPerPosition + k.turnBase) * k.turn;
    if (k.ownValues) {
        for (int i = 0; i < count; ++i) out.heading[i] = WrapHeadingOnce(out.heading[i]);
    }
}

DUVOVO_VECTOR_CLONES
void ComputeFullSlice(const CLegPositions::SliceConstants& k, LONG first, const double* sine,
                      const double* cosine, const SliceOutputs& out) {
    SliceLoop(k, first, sine, cosine, CLegPositions::kSliceSize, out);
}

DUVOVO_VECTOR_CLONES
void ComputeShortSlice(const CLegPositions::SliceConstants& k, LONG first, const double* sine,
                       const double* cosine, const SliceOutputs& out) {
    SliceLoop(k, first, sine, cosine, CLegPositions::kShortSliceSize, out);
}

// The last positions of a leg, fewer than a slice.
DUVOVO_VECTOR_CLONES
void ComputeSliceOf(const CLegPositions::SliceConstants& k, LONG first, const double* sine,
                    const double* cosine, int count, const SliceOutputs& out) {
    SliceLoop(k, first, sine, cosine, count, out);
}

}  // namespace

void CLegPositions::Clear() noexcept {
    hasLeg_ = false;
    geometryParts_ = 0;
    layoutReady_ = false;
    ForgetPositions();
    ForgetAngles();
}

void CLegPositions::Begin(const LegDefinition& leg) noexcept {
    if (!hasLeg_ || !SameEndPoints(leg)) {
        Clear();
        hasLeg_ = true;
        leg_ = leg;
        return;
    }
    const bool samePositions = SamePositions(leg);
    leg_ = leg;  // the own altitude and tilt are read with the positions
    if (!layoutReady_) return;
    const LegLayout before = layout_;
    ComputeLayout();
    if (!samePositions || layout_.counted != before.counted || layout_.n != before.n)
        ForgetPositions();
    if (!SameBits(layout_.angleStep, before.angleStep)) ForgetAngles();
}

// The geometry reads the end points' latitudes and longitudes alone.
bool CLegPositions::SameEndPoints(const LegDefinition& leg) const noexcept {
    const auto samePlace = [](const FlyPoint3D& p, const FlyPoint3D& q) {
        return SameBits(p.Latitude, q.Latitude) && SameBits(p.Longitude, q.Longitude);
    };
    return samePlace(leg.start, leg_.start) && samePlace(leg.end, leg_.end) &&
           leg.turnsToNext == leg_.turnsToNext &&
           (!leg.turnsToNext || samePlace(leg.next, leg_.next));
}

// Besides the geometry and the count, positions read the blended values.
bool CLegPositions::SamePositions(const LegDefinition& leg) const noexcept {
    const auto sameBlend = [](const FlyPoint3D& p, const FlyPoint3D& q) {
        return SameBits(p.Altitude, q.Altitude) && SameBits(p.Tilt, q.Tilt) &&
               SameBits(p.Heading, q.Heading);
    };
    return leg.ownValues == leg_.ownValues && sameBlend(leg.start, leg_.start) &&
           sameBlend(leg.end, leg_.end);
}

void CLegPositions::ForgetPositions() noexcept {
    sliceConstantsReady_ = false;
    windowFirst_ = 0;
    windowEnd_ = 0;
    blockFirst_ = -1;
}

void CLegPositions::ForgetAngles() noexcept {
    pairReady_.fill(false);
    nextPair_ = 0;
}

// The parts cost a few calls of the maths library each.
void CLegPositions::ComputeGeometryPart() noexcept {
    LegGeometry& g = geometry_;
    switch (geometryParts_) {
    case 0:
        g.c = CentralAngle(leg_);
        break;
    case 1:
        g.invSinCk = 1.0 / std::sin(g.c * kDegreeFactor);
        g.antipodal = g.c == std::numbers::pi;
        ComputeLayout();
        break;
    case 2:
        PlaceStartPoint();
        break;
    case 3:
        PlaceEndPoint();
        break;
    case 4:
        g.course = g.antipodal ? 0.0 : Course(leg_.start, leg_.end);
        break;
    default:
        g.turn = 0.0;
        if (leg_.turnsToNext) {
            double turn = Course(leg_.end, leg_.next) - g.course;
            if (turn > 180.0) turn -= 360.0;
            if (turn < -180.0) turn += 360.0;
            g.turn = turn;
        }
        break;
    }
    ++geometryParts_;
}

void CLegPositions::PlaceStartPoint() noexcept {
    const CNBPoint3D pa = CNBMath::SphericalToCartesianD(
        CNBAngle(leg_.start.Latitude * kDegreeFactor),
        CNBAngle(leg_.start.Longitude * kDegreeFactor), kGlobeRadius);
    geometry_.pa[0] = pa.x, geometry_.pa[1] = pa.y, geometry_.pa[2] = pa.z;
}

// Antipodal end points lie on every great circle through them. The leg then follows the
// start point's meridian northwards: from Pa through Pm, the point a quarter turn north of
// it (R times the local north direction, which at a pole points along the start
// longitude's meridian, towards longitude + 180 from the north pole), to the antipode.
// That is the slerp from Pa to Pm over a quarter turn, run on to a half turn.
void CLegPositions::PlaceEndPoint() noexcept {
    LegGeometry& g = geometry_;
    const CNBPoint3D pb =
        CNBMath::SphericalToCartesianD(CNBAngle(leg_.end.Latitude * kDegreeFactor),
                                       CNBAngle(leg_.end.Longitude * kDegreeFactor), kGlobeRadius);
    g.pb[0] = pb.x, g.pb[1] = pb.y, g.pb[2] = pb.z;
    g.arc = g.c;
    g.cotArc = std::cos(g.c) / std::sin(g.c);
    g.invSinArc = 1.0 / std::sin(g.c);
    if (!g.antipodal) return;
    const double phiA = leg_.start.Latitude * kDegreeFactor;
    const double lambdaA = leg_.start.Longitude * kDegreeFactor;
    g.pb[0] = -kGlobeRadius * std::sin(phiA) * std::cos(lambdaA);
    g.pb[1] = -kGlobeRadius * std::sin(phiA) * std::sin(lambdaA);
    g.pb[2] = kGlobeRadius * std::cos(phiA);
    g.arc = std::numbers::pi / 2;
    g.cotArc = 0.0;
    g.invSinArc = 1.0;
}

void CLegPositions::ComputeLayout() noexcept {
    LegLayout& l = layout_;
    const std::optional<LONG> n = TruncatedCount(RawCount(leg_, geometry_.c));
    l = LegLayout{};
    layoutReady_ = true;
    l.counted = n.has_value();
    if (!n || *n < 2) {
        l.n = n.value_or(0);
        return;
    }
    l.n = *n;
    l.lastIndex = *n - 1.0;
    l.angleStep = (geometry_.antipodal ? std::numbers::pi : geometry_.c) / l.lastIndex;
    l.turnStart = std::numeric_limits<int>::max();
    if (leg_.turnsToNext) {
        l.turnStart = FirstTurningPosition(l.lastIndex);
        const double turnLength = *n - 1.0 - l.turnStart;
        l.turnPerPosition = turnLength > 0.0 ? 1.0 / turnLength : 0.0;
        l.turnBase = turnLength > 0.0 ? 0.0 : 1.0;
    }
}

const CLegPositions::LegLayout& CLegPositions::Layout() noexcept {
    while (hasLeg_ && !layoutReady_) ComputeGeometryPart();
    return layout_;
}

LONG CLegPositions::StepCount() noexcept {
    if (!hasLeg_) return 0;
    const LegLayout& l = Layout();
    if (!l.counted) return 0;
    return l.n == 0 || l.n == 1 ? 2 : l.n;
}

LONG CLegPositions::Size() noexcept {
    if (!hasLeg_) return 0;
    const LegLayout& l = Layout();
    if (!l.counted || l.n < 0) return 0;
    return l.n < 2 ? 1 : l.n;
}

FlyPoint3D CLegPositions::MakePosition(LONG j) noexcept {
    const LONG size = Size();
    // A leg too short for two positions holds its start point alone, exactly as given.
    if (size == 1 || j < 0 || j >= size) return leg_.start;
    while (!WorkToward(j)) {
    }
    return WindowPosition(j);
}

bool CLegPositions::WorkAhead(LONG next) noexcept {
    if (!hasLeg_) return false;
    if (!layoutReady_) {
        ComputeGeometryPart();
        return true;
    }
    const LONG size = Size();
    if (size < 2 || next < 0 || next >= size) return false;
    if (geometryParts_ < kGeometryParts) {
        ComputeGeometryPart();
        return true;
    }
    if (!InWindow(next)) return !WorkToward(next);
    if (windowEnd_ >= std::min<int64_t>(int64_t{next} + kLookahead, size)) return false;
    return !WorkToward(windowEnd_);
}

bool CLegPositions::FillAngles() noexcept {
    const LONG size = Size();
    if (size < 2 || geometryParts_ < kGeometryParts) return false;
    const int pairs = static_cast<int>((std::min<LONG>(size, kBlockSize) + 1) / 2);
    while (nextPair_ < pairs && pairReady_[nextPair_]) ++nextPair_;
    if (nextPair_ >= pairs) return false;
    ComputeAnglePair(nextPair_);
    return true;
}

// Does one piece of the work that position j needs; true when there was none left.
bool CLegPositions::WorkToward(LONG j) noexcept {
    if (geometryParts_ < kGeometryParts) {
        ComputeGeometryPart();
        return false;
    }
    if (InWindow(j)) return true;
    const LONG first = j - j % kShortSliceSize;
    // Not the slice after the window: the window starts afresh there.
    if (first != windowEnd_) windowFirst_ = windowEnd_ = first;
    MakeSliceAt(first);
    return false;
}

// One piece towards the slice at `first`: its block's first angle, two of its angles, or
// the slice itself.
void CLegPositions::MakeSliceAt(LONG first) noexcept {
    const LegLayout& l = layout_;
    const LONG block = first - first % kBlockSize;
    if (blockFirst_ != block) {
        blockFirst_ = block;
        sinFirst_ = std::sin(block * l.angleStep);
        cosFirst_ = std::cos(block * l.angleStep);
        return;
    }
    const int offset = static_cast<int>(first - block);
    // A window that starts anew opens with a short slice: what the flight needs at once
    // costs the least.
    const bool full = first % kSliceSize == 0 && windowEnd_ > windowFirst_;
    const int size = full ? kSliceSize : kShortSliceSize;
    const int count = static_cast<int>(std::min<LONG>(size, l.n - first));
    for (int pair = offset / 2; pair < (offset + count + 1) / 2; ++pair) {
        if (!pairReady_[pair]) {
            ComputeAnglePair(pair);
            return;
        }
    }
    ComputeSlice(first, offset, count);
    windowEnd_ = first + count;
    windowFirst_ = std::max<LONG>(windowFirst_, windowEnd_ - kWindowSize);
}

void CLegPositions::ComputeAnglePair(int pair) noexcept {
    for (int i = 2 * pair; i < 2 * pair + 2; ++i) {
        sine_[i] = std::sin(i * layout_.angleStep);
        cosine_[i] = std::cos(i * layout_.angleStep);
    }
    pairReady_[pair] = true;
}

void CLegPositions::ComputeSlice(LONG first, int offset, int count) noexcept {
    if (!sliceConstantsReady_) FillSliceConstants();
    sliceConstants_.sinFirst = sinFirst_;
    sliceConstants_.cosFirst = cosFirst_;
    const int r = static_cast<int>(first % kWindowSize);
    const SliceOutputs out{&window_.longitude[r], &window_.latitude[r], &window_.altitude[r],
                           &window_.tilt[r], &window_.heading[r]};
    if (count == kSliceSize)
        ComputeFullSlice(sliceConstants_, first, &sine_[offset], &cosine_[offset], out);
    else if (count == kShortSliceSize)
        ComputeShortSlice(sliceConstants_, first, &sine_[offset], &cosine_[offset], out);
    else
        ComputeSliceOf(sliceConstants_, first, &sine_[offset], &cosine_[offset], count, out);
}

void CLegPositions::FillSliceConstants() noexcept {
    const LegGeometry& g = geometry_;
    const LegLayout& l = layout_;
    SliceConstants& k = sliceConstants_;
    k.lastIndex = l.lastIndex;
    k.c = g.c;
    k.invSinCk = g.invSinCk;
    k.cotArc = g.cotArc;
    k.invSinArc = g.invSinArc;
    std::copy(std::begin(g.pa), std::end(g.pa), k.pa);
    std::copy(std::begin(g.pb), std::end(g.pb), k.pb);
    k.startAltitude = leg_.start.Altitude, k.endAltitude = leg_.end.Altitude;
    k.startTilt = leg_.start.Tilt, k.endTilt = leg_.end.Tilt;
    // With own values the route's heading offsets are not used: they enter as 0.
    k.startHeading = leg_.ownValues ? 0.0 : leg_.start.Heading;
    k.endHeading = leg_.ownValues ? 0.0 : leg_.end.Heading;
    k.course = g.course;
    k.turnStart = l.turnStart;
    k.turnPerPosition = l.turnPerPosition;
    k.turnBase = l.turnBase;
    k.turn = g.turn;
    k.ownValues = leg_.ownValues;
    sliceConstantsReady_ = true;
}
