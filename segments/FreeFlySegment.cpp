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
    climb_ = 0.0;
    slope_ = 0.0;
    return ConstructSegment(&line_);
}

void CFreeFlySegment::FinalRelease() { ReleaseFreeThreadedMarshaler(); }

HRESULT CFreeFlySegment::Advance(VARIANT time, double speed, double* remaining) {
    if (remaining == nullptr) return E_POINTER;
    CGuard guard(this);
    const COleDateTime now = DateOf(time);
    if (!IsTime(now)) return Refuse(remaining);
    const double metres = StepDistance(now, speed);
    StepAlongCurve(metres);
    if (HasLength()) {
        // The climb of one step never exceeds the distance flown.
        double gain = metres * slope_;
        if (metres <= gain) gain = metres;
        climb_ += gain;
        currentPoint.z += climb_;
    }
    *remaining = Remaining();
    lastTime = now;
    return S_OK;
}

HRESULT CFreeFlySegment::put_Heading(double value) {
    CGuard guard(this);
    const bool same = std::fabs(headingDegrees_ - value) < kSameHeading;
    headingDegrees_ = value;
    if (same) return S_OK;

    const CPoint3D from = line_.GetCurrent();
    // The plan leaves at bearing heading + 90, towards a target 0.3 degrees of longitude
    // to the east or to the west, whichever side that bearing points to...
    const double turn = value - 90.0;
    target_.x = (-180.0 <= turn && turn < 0.0) ? from.x + kTurnSpan : from.x - kTurnSpan;
    target_.y = line_.GreatCircleLatitude(turn, from.y, from.x, target_.x, nullptr);
    // ...and due north near a turn of 0, where the great circle has no finite slope.
    if (std::fabs(turn) < 1.0) {
        target_.x = from.x;
        target_.y = from.y + kNorthSpan;
    }
    PlanLine(from, 0.0);
    return S_OK;
}

HRESULT CFreeFlySegment::get_Heading(double* value) { return Load(headingDegrees_, value); }

HRESULT CFreeFlySegment::put_Tilt(double value) {
    CGuard guard(this);
    tilt = value;
    if (value != 0.0) slope_ = std::tan(DegToRad(value - 90.0));
    return S_OK;
}

void CFreeFlySegment::BuildCurve(double distance) {
    target_.x = startPoint.x + kBeginSpan;
    target_.y =
        line_.GreatCircleLatitude(headingDegrees_, startPoint.y, startPoint.x, target_.x, nullptr);
    PlanLine(startPoint, distance);
    // The line's last point is where the segment begins, so a turn made before the first
    // step plans from there.
    line_.PointAt(0.0);
}

void CFreeFlySegment::PlanLine(const CPoint3D& from, double distance) {
    line_.SetStart(from);
    line_.SetEnd(target_);
    StartCurve(from, line_.Length(), distance);
}
