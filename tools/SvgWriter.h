// The flight as a picture: a plan view (the camera's ground track, the route points
// numbered, start and end marked, each leg in its own colour) above the altitude profile
// against simulated time. Drawn at the end from the track thinned to what it can show.
#pragma once

#include "tools/TrackThinner.h"
#include "tools/TrackWriter.h"

#include <ostream>

class CSvgWriter final : public CTrackWriter {
public:
    // `flight` must outlive the writer.
    CSvgWriter(CTrackOutput& out, const FlightInfo& flight);
    void Add(const FlightSample& sample) override { thinner_.Add(sample); }
    void Finish(const FlightStatistics& statistics) override;

private:
    CTrackOutput& out_;
    const FlightInfo& flight_;
    CTrackThinner thinner_;
};

// Draws the picture of a track (all its samples are drawn) with its figures.
void DrawSvgPicture(std::ostream& out, const FlightTrack& track, const FlightStatistics& statistics);
