// An output written as the flight goes: Add for each sample in order, then Finish once
// with the flight's figures. Nothing of the track is kept but what a format needs at its
// end (the picture's thinned track), so a flight of any length writes in bounded memory.
#pragma once

#include "tools/flight/FlightStatistics.h"
#include "tools/flight/FlightTrack.h"
#include "tools/output/TextFormat.h"
#include "tools/output/TrackOutput.h"

// Longitude folded into [-180, 180] (degrees), as the exchange formats want it.
double FoldedLongitude(double longitude);
// A heading folded into [0, 360) (degrees clockwise from north), as the tracks give it:
// one range whatever the camera reported. Values that three decimals would print as 360
// are given as 0, so the printed text stays in range too.
double CompassHeading(double heading);

// Aligned so that each writer has its cache lines to itself (see kWriterAlignment).
class alignas(kWriterAlignment) CTrackWriter {
public:
    virtual ~CTrackWriter() = default;
    virtual void Add(const FlightSample& sample) = 0;
    virtual void Finish(const FlightStatistics& statistics) = 0;
};
