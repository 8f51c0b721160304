// The flight as CZML, for the globe page: a document packet whose clock spans the flight;
// the camera, its position, heading and tilt sampled at the frame (or tick) times of the
// track thinned as the picture thins it, each a sample of the flight with the CSV's
// numbers; the track at altitude and its shadow on the ground, a line for each run of a
// leg in the picture's colour of that leg (a plan's circles dashed, free flights dotted);
// the route points, or a plan's segment starts, circle centres, pauses, speed changes and
// turns of the view.
//
// Times are seconds after kCzmlEpoch. The heading is written unwound (each sample within
// 180 degrees of the one before), so that interpolating between samples turns the short
// way; modulo 360 it is the CSV's heading. The "flight" packet's properties give the count
// of the flight's samples, its kind and its headline.
#pragma once

#include "tools/picture/ThinnedTrackWriter.h"

inline constexpr const char* kCzmlEpoch = "2000-01-01T00:00:00Z";

class CCzmlWriter final : public CThinnedTrackWriter {
public:
    using CThinnedTrackWriter::CThinnedTrackWriter;

private:
    void WriteThinned(CTrackOutput& out, const FlightTrack& thinned,
                      const FlightStatistics& statistics) override;
};
