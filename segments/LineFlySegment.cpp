#include "segments/LineFlySegment.h"

HRESULT CLineFlySegment::FinalConstruct() {
    surface = &line;
    lineHeading = line.CurveHeading();
    return CreateFreeThreadedMarshaler(GetControllingUnknown());
}

void CLineFlySegment::FinalRelease() { ReleaseFreeThreadedMarshaler(); }

HRESULT CLineFlySegment::SetEndPoint(double longitude, double latitude, double altitude) {
    Guard guard(this);
    endPoint.Set(longitude, latitude, altitude);
    return S_OK;
}

HRESULT CLineFlySegment::GetEndPoint(double* longitude, double* latitude, double* altitude) {
    Guard guard(this);
    return WritePoint(endPoint, longitude, latitude, altitude);
}

void CLineFlySegment::BuildCurve(double distance) {
    line.SetStart(startPoint);
    line.SetEnd(endPoint);
    StartCurve(startPoint, line.Length(), distance);
    lineHeading = line.CurveHeading();
}
