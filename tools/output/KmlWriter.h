// The track as KML 2.2: the camera's path as one LineString at absolute altitudes, and
// the route points as numbered Placemarks, for any globe viewer that reads KML.
// Longitudes are folded into [-180, 180].
#pragma once

#include "tools/output/TextFormat.h"
#include "tools/output/TrackWriter.h"

#include <string>

// A position as KML's coordinates give it: "longitude,latitude,altitude".
void PutKmlCoordinates(CTextRow& row, double longitude, double latitude, double altitude);
// The route points as a Folder of numbered Placemarks, indented for a Document.
void WriteKmlRoutePoints(CTrackOutput& out, const RouteSnapshot& route);

// The styles of the camera's path and of the route's points, which both KML forms use.
inline constexpr const char* kKmlTrackStyles =
    "    <Style id=\"camera-path\">\n"
    "      <LineStyle><color>ff1f77ff</color><width>3</width></LineStyle>\n"
    "    </Style>\n"
    "    <Style id=\"route-point\">\n"
    "      <IconStyle><scale>0.8</scale></IconStyle>\n"
    "    </Style>\n";

class CKmlWriter final : public CTrackWriter {
public:
    // `flight` must outlive the writer.
    CKmlWriter(CTrackOutput& out, const FlightInfo& flight);
    void Add(const FlightSample& sample) override;
    void Finish(const FlightStatistics& statistics) override;

private:
    CTrackOutput& out_;
    const FlightInfo& flight_;
    uint64_t descriptionAt_ = 0;  // where the room for the description begins
    CTextRow row_;
};
