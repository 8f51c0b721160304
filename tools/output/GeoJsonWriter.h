// The track as GeoJSON (RFC 7946): a FeatureCollection of the camera's path and one Point
// per route point. Positions are [longitude, latitude, altitude], longitudes folded into
// [-180, 180]. The path is a LineString; one that crosses the antimeridian is cut there
// into a MultiLineString (section 3.1.9); a track of a single sample is a Point.
#pragma once

#include "tools/output/TextFormat.h"
#include "tools/output/TrackWriter.h"

#include <string>

class CGeoJsonWriter final : public CTrackWriter {
public:
    // `flight` must outlive the writer.
    CGeoJsonWriter(CTrackOutput& out, const FlightInfo& flight);
    void Add(const FlightSample& sample) override;
    void Finish(const FlightStatistics& statistics) override;

private:
    void CutAtAntimeridian(const FlightSample& from, const FlightSample& to);

    CTrackOutput& out_;
    const FlightInfo& flight_;
    uint64_t geometryAt_ = 0;  // where the room for the geometry's head begins
    int64_t samples_ = 0;
    int64_t cuts_ = 0;
    FlightSample previous_;
    CTextRow row_;
};
