#include "segments/CircleFlySegment.h"

#include <cmath>

namespace {

// Metres: a smaller circle is its centre's axis. The circle's points are placed in single
// precision about the globe's centre, half a metre apart at its radius, and a start
// antipodal to the centre is left a radius of some 0.3 m by the rounding of its angle.
constexpr double kNoRadius = 1.0;

}  // namespace

HRESULT CCircleFlySegment::FinalConstruct() {
    sweep = globe::kTwoPi;
    return ConstructSegment(&circle);
}

void CCircleFlySegment::FinalRelease() { ReleaseFreeThreadedMarshaler(); }

HRESULT CCircleFlySegment::SetCenter(double longitude, double latitude, double altitude) {
    return StorePoint(center, longitude, latitude, altitude);
}

HRESULT CCircleFlySegment::GetCenter(double* longitude, double* latitude, double* altitude) {
    return LoadPoint(center, longitude, latitude, altitude);
}

HRESULT CCircleFlySegment::put_Angle(double degrees) {
    return Store(sweep, DegToRad(degrees));
}

void CCircleFlySegment::BuildCurve(double distance) {
    circle.SetCenter(center);
    circle.SetCircleStart(startPoint);
    circle.SetSweep(sweep);
    circle.Prepare();
    // A start on the centre's axis (at the centre, or antipodal to it) makes no circle: it is
    // a curve of length 0, left at the first step.
    const double arc = circle.ArcLength();
    StartCurve(startPoint, std::fabs(arc) < kNoRadius * std::fabs(sweep) ? 0.0 : arc, distance);
}
