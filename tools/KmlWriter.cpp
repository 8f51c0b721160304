/*
 * Writes a track as KML text straight to the stream in a fixed order: a head with the title and
 * two shared styles, the camera's line, then a folder of route points. Placemarks refer to the
 * styles by id, so the ids in WriteKmlTrack and the styleUrl values in the two helpers have to
 * change together. The name and the descriptions pass through XmlEscaped, while coordinates go out
 * as plain formatted numbers.
 */
#include "tools/KmlWriter.h"

#include "tools/FlightStatistics.h"
#include "tools/TextFormat.h"

namespace {

// KML coordinates: longitude,latitude,altitude.
std::string Coordinates(double longitude, double latitude, double altitude) {
    // No space may follow the commas, because white space separates whole positions in a KML
    // coordinate list.
    return Fixed(longitude, 7) + ',' + Fixed(latitude, 7) + ',' + Fixed(altitude, 2);
}

void WriteCameraPath(std::ostream& out, const FlightTrack& track) {
    // Without the absolute mode, viewers would clamp the line to the ground, which is KML's
    // default, and ignore the altitudes.
    out << "    <Placemark>\n"
           "      <name>Camera path</name>\n"
           "      <styleUrl>#camera-path</styleUrl>\n"
           "      <LineString>\n"
           "        <altitudeMode>absolute</altitudeMode>\n"
           "        <coordinates>\n";
    for (const FlightSample& s : track.samples)
        out << "          " << Coordinates(s.longitude, s.latitude, s.altitude) << '\n';
    out << "        </coordinates>\n"
           "      </LineString>\n"
           "    </Placemark>\n";
}

std::string PointDescription(const RouteSnapshot& route, const FlyPoint3D& p) {
    // The two escaped bytes are the degree sign in UTF-8, matching the encoding declared at the
    // top of the document.
    std::string text = "altitude " + Trimmed(p.Altitude, 2) + " m, tilt " + Trimmed(p.Tilt, 3) +
                       "\xC2\xB0";
    // Follows the same rule as the GeoJSON properties: no heading for a point flight, no speed for
    // a slide flight.
    if (route.mode != FMD_PointFly) text += ", heading " + Trimmed(p.Heading, 3) + "\xC2\xB0";
    if (route.mode != FMD_SlideFly) text += ", speed " + Trimmed(p.Speed, 6);
    return text;
}

void WriteRoutePoints(std::ostream& out, const FlightTrack& track) {
    out << "    <Folder>\n"
           "      <name>Route points</name>\n";
    const auto points = ShownPoints(track.route);
    // Names count from 1 over ShownPoints, so a placemark's number equals the index of the same
    // point in the GeoJSON output.
    for (size_t i = 0; i < points.size(); ++i) {
        const FlyPoint3D& p = points[i];
        out << "      <Placemark>\n"
            << "        <name>" << std::to_string(i + 1) << "</name>\n"
            << "        <description>" << XmlEscaped(PointDescription(track.route, p))
            << "</description>\n"
            << "        <styleUrl>#route-point</styleUrl>\n"
            << "        <Point>\n"
            << "          <altitudeMode>absolute</altitudeMode>\n"
            << "          <coordinates>" << Coordinates(p.Longitude, p.Latitude, p.Altitude)
            << "</coordinates>\n"
            << "        </Point>\n"
            << "      </Placemark>\n";
    }
    out << "    </Folder>\n";
}

}  // namespace

void WriteKmlTrack(std::ostream& out, const FlightTrack& track) {
    const std::string description = Headline(track, StatisticsOf(track));
    // An XML declaration is valid only at the very start, so nothing may be written to the stream
    // before it. KML colours are ordered alpha, blue, green, red, which makes the line's ff1f77ff
    // an opaque orange.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
           "  <Document>\n"
        << "    <name>" << XmlEscaped(track.name) << "</name>\n"
        << "    <description>" << XmlEscaped(description) << "</description>\n"
        << "    <Style id=\"camera-path\">\n"
           "      <LineStyle><color>ff1f77ff</color><width>3</width></LineStyle>\n"
           "    </Style>\n"
           "    <Style id=\"route-point\">\n"
           "      <IconStyle><scale>0.8</scale></IconStyle>\n"
           "    </Style>\n";
    WriteCameraPath(out, track);
    WriteRoutePoints(out, track);
    out << "  </Document>\n"
           "</kml>\n";
}
