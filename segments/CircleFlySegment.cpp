/*
 * Supplies the circle, its centre and its sweep to the shared segment base, which does the
 * stepping and locking; setters only store values, and BuildCurve copies them into the circle.
 */
#include "segments/CircleFlySegment.h"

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

// Begin calls this with the lock held. The arc length is read last, once the circle has its
// inputs.
void CCircleFlySegment::BuildCurve(double distance) {
    circle.SetCenter(center);
    circle.SetCircleStart(startPoint);
    circle.SetSweep(sweep);
    circle.Prepare();
    StartCurve(startPoint, circle.ArcLength(), distance);
}
