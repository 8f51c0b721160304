// The flight as a KML 2.2 tour: a gx:Tour whose gx:FlyTo steps carry the camera's views
// as Camera elements (longitude, latitude, altitude, heading, tilt), each reached in the
// simulated time since the one before, so globe programs that play tours replay the
// flight. The views are the track thinned as the picture thins it, so a long flight gives
// a tour of reasonable size; each is a sample of the flight, with the CSV's numbers. The
// document also holds the thinned path and the route points, for readers without tours.
#pragma once

#include "tools/picture/ThinnedTrackWriter.h"

class CKmlTourWriter final : public CThinnedTrackWriter {
public:
    using CThinnedTrackWriter::CThinnedTrackWriter;

private:
    void WriteThinned(CTrackOutput& out, const FlightTrack& thinned,
                      const FlightStatistics& statistics) override;
};
