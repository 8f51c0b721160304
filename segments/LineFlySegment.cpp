/*
 * Keeps an end point under the base's lock and, when the base begins the segment, turns both
 * points into a measured line.
 */
#include "segments/LineFlySegment.h"

HRESULT CLineFlySegment::FinalConstruct() {
    // A step taken before any Begin reports this heading.
    lineHeading_ = line_.CurveHeading();
    return ConstructSegment(&line_);
}

void CLineFlySegment::FinalRelease() { ReleaseFreeThreadedMarshaler(); }

HRESULT CLineFlySegment::SetEndPoint(double longitude, double latitude, double altitude) {
    return StorePoint(endPoint_, longitude, latitude, altitude);
}

HRESULT CLineFlySegment::GetEndPoint(double* longitude, double* latitude, double* altitude) {
    return LoadPoint(endPoint_, longitude, latitude, altitude);
}

void CLineFlySegment::BuildCurve(double distance) {
    line_.SetStart(startPoint);
    line_.SetEnd(endPoint_);
    StartCurve(startPoint, line_.Length(), distance);
    // Read only after both ends are set; each later step reports this stored value without asking
    // the line.
    lineHeading_ = line_.CurveHeading();
}
