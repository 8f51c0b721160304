/*
 * Lends the base class its great-circle line and, at each BuildCurve, hands that line the stored
 * start and end points, so a point set later waits for the next build.
 */
#include "segments/LineFlySegment.h"

HRESULT CLineFlySegment::FinalConstruct() {
    lineHeading = line.CurveHeading();
    return ConstructSegment(&line);
}

void CLineFlySegment::FinalRelease() { ReleaseFreeThreadedMarshaler(); }

HRESULT CLineFlySegment::SetEndPoint(double longitude, double latitude, double altitude) {
    return StorePoint(endPoint, longitude, latitude, altitude);
}

HRESULT CLineFlySegment::GetEndPoint(double* longitude, double* latitude, double* altitude) {
    return LoadPoint(endPoint, longitude, latitude, altitude);
}

void CLineFlySegment::BuildCurve(double distance) {
    line.SetStart(startPoint);
    line.SetEnd(endPoint);
    StartCurve(startPoint, line.Length(), distance);
    // Read after both ends are set, since HeadingAfterStep returns this stored value.
    lineHeading = line.CurveHeading();
}
