#include "segments/FreeFlySegment.h"

#include <cmath>

namespace {

// Headings closer than this count as unchanged; single precision, as the turn rule's
// constants are.
constexpr double kSameHeading = static_cast<double>(1e-8f);
static_assert(kSameHeading == 9.99999993922529e-09);

constexpr double kBeginSpan = 3.0;  // degrees of longitude east planned by Begin
constexpr double kTurnSpan = 0.3;   // degrees of longitude planned by a turn
constexpr double kNorthSpan = 3.0;  // degrees of latitude planned by a turn due north

}  // namespace

HRESULT CFreeFlySegment::FinalConstruct() {
    climb = 0.0;
    slope = 0.0;
    return ConstructSegment(&line);
}

void CFreeFlySegment::FinalRelease() { ReleaseFreeThreadedMarshaler(); }

HRESULT CFreeFlySegment::Advance(VARIANT time, double speed, double* remaining) {
    if (remaining == nullptr) return E_POINTER;
    Guard guard(this);
    const COleDateTime now = DateOf(time);
    if (!IsTime(now)) return Refuse(remaining);
    const double metres = StepDistance(now, speed);
    StepAlongCurve(metres);
    if (HasLength()) {
        // The climb of one step never exceeds the distance flown.
        double gain = metres * slope;
        if (metres <= gain) gain = metres;
        climb += gain;
        currentPoint.z += climb;
    }
    *remaining = Remaining();
    lastTime = now;
    return S_OK;
}

HRESULT CFreeFlySegment::put_Heading(double value) {
    Guard guard(this);
    const bool same = std::fabs(headingDegrees - value) < kSameHeading;
    headingDegrees = value;
    if (same) return S_OK;

    const CPoint3D from = line.GetCurrent();
    // The plan leaves at bearing heading + 90, towards a target 0.3 degrees of longitude
    // to the east or to the west, whichever side that bearing points to...
    const double turn = value - 90.0;
    target.x = (-180.0 <= turn && turn < 0.0) ? from.x + kTurnSpan : from.x - kTurnSpan;
    target.y = line.GreatCircleLatitude(turn, from.y, from.x, target.x, nullptr);
    // ...and due north near a turn of 0, where the great circle has no finite slope.
    if (std::fabs(turn) < 1.0) {
        target.x = from.x;
        target.y = from.y + kNorthSpan;
    }
    PlanLine(from, 0.0);
    return S_OK;
}

HRESULT CFreeFlySegment::get_Heading(double* value) { return Load(headingDegrees, value); }

HRESULT CFreeFlySegment::put_Tilt(double value) {
    Guard guard(this);
    tilt = value;
    if (value != 0.0) slope = std::tan(DegToRad(value - 90.0));
    return S_OK;
}

void CFreeFlySegment::BuildCurve(double distance) {
    target.x = startPoint.x + kBeginSpan;
    target.y = line.GreatCircleLatitude(headingDegrees, startPoint.y, startPoint.x, target.x, nullptr);
    PlanLine(startPoint, distance);
    // The line's last point is where the segment begins, so a turn made before the first
    // step plans from there.
    line.PointAt(0.0);
}

void CFreeFlySegment::PlanLine(const CPoint3D& from, double distance) {
    line.SetStart(from);
    line.SetEnd(target);
    StartCurve(from, line.Length(), distance);
}
