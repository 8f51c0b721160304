#include "segments/CircleFlySegment.h"

HRESULT CCircleFlySegment::FinalConstruct() {
    sweep = globe::kTwoPi;
    surface = &circle;
    return CreateFreeThreadedMarshaler(GetControllingUnknown());
}

void CCircleFlySegment::FinalRelease() { ReleaseFreeThreadedMarshaler(); }

HRESULT CCircleFlySegment::SetCenter(double longitude, double latitude, double altitude) {
    Guard guard(this);
    center.Set(longitude, latitude, altitude);
    return S_OK;
}

HRESULT CCircleFlySegment::GetCenter(double* longitude, double* latitude, double* altitude) {
    Guard guard(this);
    return WritePoint(center, longitude, latitude, altitude);
}

HRESULT CCircleFlySegment::put_Angle(double degrees) {
    Guard guard(this);
    sweep = DegToRad(degrees);
    return S_OK;
}

void CCircleFlySegment::BuildCurve(double distance) {
    circle.SetCenter(center);
    circle.SetCircleStart(startPoint);
    circle.SetSweep(sweep);
    circle.Prepare();
    StartCurve(startPoint, circle.ArcLength(), distance);
}
