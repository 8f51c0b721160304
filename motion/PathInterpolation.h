// The positions of one leg of a path flight: evenly spaced in angle along the great circle
// from the leg's start point to its end point on a sphere of radius kGlobeRadius, with
// altitude, tilt and heading blended between the two, and the heading turned towards the
// next leg over the last tenth of the leg.
//
// A leg is never held whole: its positions are made a few at a time as the flight reaches
// them, from constants computed once per leg, and only a short window of them is kept.
// The work is cut into pieces of bounded cost (a part of the constants, two angles, a few
// positions) so that a caller can spread it over the steps of a flight.
#pragma once

#include "DADuvovo.h"

#include <array>

// The flight's own constants are single-precision values, kept exactly as such: a
// deliberate copy beside geometry/GlobeMath.h's double conversions, which they are not.
// kDegreeFactor multiplies degrees into radians; kHalfTurn is pi, half a turn in radians,
// which radians are multiplied by 180 and divided by to give degrees.
inline constexpr double kDegreeFactor = static_cast<double>(0.017453292f);
inline constexpr double kHalfTurn = static_cast<double>(3.1415927f);
static_assert(kDegreeFactor == 0.01745329238474369 && kHalfTurn == 3.1415927410125732);

// What a leg is built from.
struct LegDefinition {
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

// The positions of one leg. Its count follows the rule
//  - n = arc length (metres, on the sphere raised by the mean altitude) * 50 / (speed * 1000),
//    truncated; a leg of fewer than 2 positions (n of 0 or 1) holds the start point alone,
//    unchanged, and takes 2 steps;
//  - n negative, not finite or beyond 32 bits (speed 0 or negative, say): no position, and
//    the leg takes n steps (0 where n is not a 32-bit number).
// Headings are the leg's course plus the blended offsets without own values, and the course
// wrapped into [-180, 180] with them. Antipodal end points (no unique great circle) are
// flown along the start point's meridian, northwards over the pole, with course 0.
//
// A position is a pure function of the leg and its index: made early or late, in a window
// or again after a jump, it is the same to the bit.
class CLegPositions {
public:
    static constexpr int kBlockSize = 256;  // positions whose angles share one table
    // Positions made in one piece of work: a slice, or a short one that opens a window
    // (at a leg's start, or where a speed change moved the flight) and leads it to a
    // slice's start.
    static constexpr int kSliceSize = 8;
    static constexpr int kShortSliceSize = 4;
    static constexpr int kWindowSize = 64;  // positions kept
    static constexpr int kLookahead = 2 * kSliceSize;
    static_assert(kBlockSize % kSliceSize == 0 && kSliceSize % kShortSliceSize == 0);
    static_assert(kWindowSize % kSliceSize == 0 && kWindowSize >= kLookahead + kSliceSize);

    // No leg: no positions.
    void Clear() noexcept;
    // Takes up a leg. What an earlier leg of the same end points computed is kept: all of
    // it when the positions come out the same, the end points' constants otherwise.
    void Begin(const LegDefinition& leg) noexcept;
    bool HasLeg() const noexcept { return hasLeg_; }
    // Holds a leg between the same points (its constants are known or being computed).
    bool HasEndPointsOf(const LegDefinition& leg) const noexcept {
        return hasLeg_ && SameEndPoints(leg);
    }
    const LegDefinition& Leg() const noexcept { return leg_; }

    // The steps the leg takes (see above), and how many positions it has: 0, 1 (the start
    // point alone) or n. Both compute what they need of the leg's constants.
    LONG StepCount() noexcept;
    LONG Size() noexcept;
    // Position j, 0 <= j < Size(), made now if it has not been made yet.
    FlyPoint3D Position(LONG j) noexcept {
        return InWindow(j) ? WindowPosition(j) : MakePosition(j);
    }
    // Position(j) has nothing to make: j is made, or is the start point alone.
    bool IsAtHand(LONG j) const noexcept {
        return InWindow(j) || (layoutReady_ && layout_.counted && layout_.n < 2);
    }

    // One piece of the work still to do before the flight, now at position `next`, needs
    // it: the leg's constants, then the positions a little ahead of `next`. False when
    // there was nothing to do.
    bool WorkAhead(LONG next) noexcept;
    // One piece of the work on the angle table that later positions need; false when it is
    // complete.
    bool FillAngles() noexcept;

    // What every position of a leg is made from, gathered for the loop that makes them.
    struct SliceConstants {
        double lastIndex;
        double c, invSinCk;
        double cotArc, invSinArc;
        double pa[3], pb[3];
        double sinFirst, cosFirst;  // of the block's first angle
        double startAltitude, endAltitude;
        double startTilt, endTilt;
        double startHeading, endHeading;
        double course;
        int turnStart;
        double turnPerPosition, turnBase, turn;
        bool ownValues;
    };

private:
    // What depends on the end points alone.
    struct LegGeometry {
        double c = 0.0;         // central angle (radians)
        double invSinCk = 0.0;  // 1 / sin(c k), the blend weights' divisor
        bool antipodal = false;
        // The place is P = Pa sin(arc - theta) / sin(arc) + Pb sin(theta) / sin(arc) with
        // theta = j * angleStep: on an ordinary leg the great-circle formula itself
        // (arc = c); on an antipodal one a quarter turn to the point north of Pa, run on.
        double arc = 0.0;
        double cotArc = 0.0;
        double invSinArc = 0.0;
        double pa[3] = {};
        double pb[3] = {};
        double course = 0.0;  // degrees
        double turn = 0.0;    // degrees towards the next leg's course
    };
    // What depends on the count too.
    struct LegLayout {
        bool counted = false;  // n is a 32-bit number
        LONG n = 0;
        double lastIndex = 0.0;  // n - 1
        double angleStep = 0.0;
        // Position j >= turnStart carries ((j - turnStart) * turnPerPosition + turnBase)
        // of the turn: 0 at turnStart and all of it at the last position, which carries
        // all of it also when it is the only position past the turn start.
        int turnStart = 0;
        double turnPerPosition = 0.0;
        double turnBase = 0.0;
    };
    struct PositionWindow {
        double longitude[kWindowSize];
        double latitude[kWindowSize];
        double altitude[kWindowSize];
        double tilt[kWindowSize];
        double heading[kWindowSize];
    };
    static constexpr int kGeometryParts = 6;
    static constexpr int kAnglePairs = kBlockSize / 2;

    bool SameEndPoints(const LegDefinition& leg) const noexcept;
    bool SamePositions(const LegDefinition& leg) const noexcept;
    void ForgetPositions() noexcept;
    void ForgetAngles() noexcept;
    void ComputeGeometryPart() noexcept;
    void PlaceStartPoint() noexcept;
    void PlaceEndPoint() noexcept;
    void ComputeLayout() noexcept;
    const LegLayout& Layout() noexcept;
    bool InWindow(LONG j) const noexcept { return j >= windowFirst_ && j < windowEnd_; }
    FlyPoint3D WindowPosition(LONG j) const noexcept {
        const int r = static_cast<int>(j % kWindowSize);
        FlyPoint3D p{window_.longitude[r],
                     window_.latitude[r],
                     window_.altitude[r],
                     window_.tilt[r],
                     window_.heading[r],
                     0.0,
                     0.0};
        if (leg_.ownValues) {
            p.Altitude = leg_.altitude;
            p.Tilt = leg_.tilt;
        }
        return p;
    }
    FlyPoint3D MakePosition(LONG j) noexcept;
    bool WorkToward(LONG j) noexcept;
    void MakeSliceAt(LONG first) noexcept;
    void ComputeAnglePair(int pair) noexcept;
    void ComputeSlice(LONG first, int offset, int count) noexcept;
    void FillSliceConstants() noexcept;

    bool hasLeg_ = false;
    LegDefinition leg_{};
    int geometryParts_ = 0;  // parts of the geometry computed
    LegGeometry geometry_{};
    bool layoutReady_ = false;
    LegLayout layout_{};
    // sin and cos of i * angleStep for the offsets i of a block, filled two at a time.
    std::array<double, kBlockSize> sine_{};
    std::array<double, kBlockSize> cosine_{};
    std::array<bool, kAnglePairs> pairReady_{};
    int nextPair_ = 0;  // no pair below it is missing
    // sin and cos of first * angleStep for the block that starts at blockFirst_.
    LONG blockFirst_ = -1;
    double sinFirst_ = 0.0;
    double cosFirst_ = 0.0;
    // Positions [windowFirst_, windowEnd_), at their index modulo the window size.
    LONG windowFirst_ = 0;
    LONG windowEnd_ = 0;
    PositionWindow window_{};
    bool sliceConstantsReady_ = false;
    SliceConstants sliceConstants_{};
};

// Subtracts or adds one full turn when the heading lies beyond +-180 degrees.
inline double WrapHeadingOnce(double heading) {
    if (heading > 180.0) heading -= 360.0;
    if (heading < -180.0) heading += 360.0;
    return heading;
}
