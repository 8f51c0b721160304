// The flight as a picture: a map view (the camera's ground track, the route points
// numbered, start and end marked, each leg in its own colour) above the altitude profile
// against simulated time. Drawn at the end from the track thinned to what it can show.
#pragma once

#include "tools/output/TrackWriter.h"
#include "tools/picture/TrackThinner.h"

#include <ostream>

class CFlightPicture final : public CTrackWriter {
public:
    // `flight` must outlive the writer.
    CFlightPicture(CTrackOutput& out, const FlightInfo& flight);
    void Add(const FlightSample& sample) override { thinner_.Add(sample); }
    void Finish(const FlightStatistics& statistics) override;

private:
    CTrackOutput& out_;
    const FlightInfo& flight_;
    CTrackThinner thinner_;
};

// Draws the picture of a track (all its samples are drawn) with its figures.
void DrawFlightPicture(std::ostream& out, const FlightTrack& track, const FlightStatistics& statistics);
