/*
 * Turns a thinned flight into one KML document, written front to back in a single pass. The
 * statistics are complete by then, so the description goes straight into the head, with no room to
 * fill in later. The samples are walked twice, first as timed camera steps and then as the
 * coordinates of a line; the route's points come last.
 */
#include "tools/output/KmlTourWriter.h"

#include "tools/flight/FlightStatistics.h"
#include "tools/output/KmlWriter.h"
#include "tools/output/TextFormat.h"

#include <cmath>

namespace {

// Numbers as the CSV prints them; longitudes folded into [-180, 180].
void WriteFlyTo(CTrackOutput& out, const FlightSample& s, double seconds) {
    CTextRow row;
    row.Put("        <gx:FlyTo>\n          <gx:duration>");
    row.PutFixed(seconds, 3);
    row.Put(
        "</gx:duration>\n"
        "          <gx:flyToMode>smooth</gx:flyToMode>\n"
        "          <Camera>\n            <longitude>");
    row.PutFixed(FoldedLongitude(s.longitude), 7);
    row.Put("</longitude>\n            <latitude>");
    row.PutFixed(s.latitude, 7);
    row.Put("</latitude>\n            <altitude>");
    row.PutFixed(s.altitude, 2);
    row.Put("</altitude>\n            <heading>");
    row.PutFixed(CompassHeading(s.heading), 3);
    row.Put("</heading>\n            <tilt>");
    // Tilt is written as the sample holds it, while longitude and heading are converted first.
    row.PutFixed(s.tilt, 3);
    row.Put(
        "</tilt>\n"
        "            <altitudeMode>absolute</altitudeMode>\n"
        "          </Camera>\n"
        "        </gx:FlyTo>\n");
    out.Write(row.View());
}

void WritePath(CTrackOutput& out, const FlightTrack& thinned) {
    out.Write(
        "    <Placemark>\n"
        "      <name>Camera path</name>\n"
        "      <styleUrl>#camera-path</styleUrl>\n"
        "      <LineString>\n"
        "        <altitudeMode>absolute</altitudeMode>\n"
        "        <coordinates>\n");
    CTextRow row;
    for (const FlightSample& s : thinned.samples) {
        // The row is reused, so without this each line would repeat the ones before it.
        row.Clear();
        row.Put("          ");
        PutKmlCoordinates(row, s.longitude, s.latitude, s.altitude);
        row.Put('\n');
        out.Write(row.View());
    }
    out.Write(
        "        </coordinates>\n"
        "      </LineString>\n"
        "    </Placemark>\n");
}

}  // namespace

void CKmlTourWriter::WriteThinned(CTrackOutput& out, const FlightTrack& thinned,
                                  const FlightStatistics& statistics) {
    // The styles go in here because the path and the route points below refer to them by id.
    out.Write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
        "xmlns:gx=\"http://www.google.com/kml/ext/2.2\">\n"
        "  <Document>\n"
        "    <name>" +
        XmlEscaped(thinned.name) +
        "</name>\n"
        "    <description>" +
        XmlEscaped(Headline(thinned, statistics)) + "</description>\n" + kKmlTrackStyles +
        "    <gx:Tour>\n"
        "      <name>Flight of " +
        XmlEscaped(thinned.name) +
        "</name>\n"
        "      <gx:Playlist>\n");
    // The first view is flown to at once; each later one in the time since the one before.
    // The times are taken to the millisecond the durations are written with, so that the
    // durations add up to the flight's time instead of drifting from it.
    const auto millisecond = [](double time) { return std::round(time * 1000) / 1000; };
    // Starting from the first sample's own time makes the first duration 0.000, even when the
    // flight's clock does not begin at zero.
    double previous = thinned.samples.empty() ? 0 : millisecond(thinned.samples.front().time);
    for (const FlightSample& s : thinned.samples) {
        // Times 10, 10.0334 and 10.0668 round to 10, 10.033 and 10.067, giving durations 0, 0.033
        // and 0.034, which add up to 0.067; rounding each gap by itself would give 0.066.
        WriteFlyTo(out, s, millisecond(s.time) - previous);
        previous = millisecond(s.time);
    }
    out.Write(
        "      </gx:Playlist>\n"
        "    </gx:Tour>\n");
    WritePath(out, thinned);
    WriteKmlRoutePoints(out, thinned.route);
    out.Write(
        "  </Document>\n"
        "</kml>\n");
}
