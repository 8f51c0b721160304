#include "segments/CircleFlySegment.h"

#include <cmath>

namespace {

// Metres: a smaller circle is its centre's axis. The circle's points are placed in single
// precision about the globe's centre, half a metre apart at its radius, and a start
// antipodal to the centre is left a radius of some 0.3 m by the rounding of its angle.
constexpr double kNoRadius = 1.0;

}  // namespace

HRESULT CCircleFlySegment::FinalConstruct() {
    sweep_ = globe::kTwoPi;
    return ConstructSegment(&circle_);
}

void CCircleFlySegment::FinalRelease() { ReleaseFreeThreadedMarshaler(); }

HRESULT CCircleFlySegment::SetCenter(double longitude, double latitude, double altitude) {
    return StorePoint(center_, longitude, latitude, altitude);
}

HRESULT CCircleFlySegment::GetCenter(double* longitude, double* latitude, double* altitude) {
    return LoadPoint(center_, longitude, latitude, altitude);
}

HRESULT CCircleFlySegment::put_Angle(double degrees) { return Store(sweep_, DegToRad(degrees)); }

void CCircleFlySegment::BuildCurve(double distance) {
    circle_.SetCenter(center_);
    circle_.SetCircleStart(startPoint);
    circle_.SetSweep(sweep_);
    circle_.Prepare();
    // A start on the centre's axis (at the centre, or antipodal to it) makes no circle: it is
    // a curve of length 0, left at the first step.
    const double arc = circle_.ArcLength();
    StartCurve(startPoint, std::fabs(arc) < kNoRadius * std::fabs(sweep_) ? 0.0 : arc, distance);
}
