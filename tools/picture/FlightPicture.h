// The flight as a picture: a map view (the camera's ground track, the route points
// numbered, start and end marked, each leg in its own colour) above the altitude profile
// against simulated time. Drawn at the end from the track thinned to what it can show.
#pragma once

#include "tools/picture/ThinnedTrackWriter.h"

#include <ostream>

class CFlightPicture final : public CThinnedTrackWriter {
public:
    using CThinnedTrackWriter::CThinnedTrackWriter;

private:
    void WriteThinned(CTrackOutput& out, const FlightTrack& thinned,
                      const FlightStatistics& statistics) override;
};

// Draws the picture of a track (all its samples are drawn) with its figures.
void DrawFlightPicture(std::ostream& out, const FlightTrack& track,
                       const FlightStatistics& statistics);
