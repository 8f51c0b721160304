#include "tools/output/KmlWriter.h"

#include "tools/output/TextFormat.h"

void PutKmlCoordinates(CTextRow& row, double longitude, double latitude, double altitude) {
    row.PutFixed(FoldedLongitude(longitude), 7);
    row.Put(',');
    row.PutFixed(latitude, 7);
    row.Put(',');
    row.PutFixed(altitude, 2);
}

namespace {

// The document's description sums up the whole flight, so room is kept for it at the top
// and filled in at the end; what it leaves over is a comment after it, so that no line
// ends in blanks.
constexpr size_t kDescriptionRoom = 256;

// The description line of exactly kDescriptionRoom bytes, the text shortened if it would
// not fit (it always does for a real flight).
std::string DescriptionLine(std::string text) {
    static constexpr std::string_view kOpen = "<!--", kClose = "-->";
    for (;;) {
        const std::string element = "<description>" + XmlEscaped(text) + "</description>";
        const size_t used = 4 + element.size() + 1;  // its indentation and the newline
        if (used > kDescriptionRoom) {
            text.resize(text.size() / 2);
            continue;
        }
        const size_t left = kDescriptionRoom - used;
        // Too little room for a comment goes into the indentation instead.
        if (left < kOpen.size() + kClose.size() + 1)
            return std::string(4 + left, ' ') + element + '\n';
        return "    " + element + std::string(kOpen) +
               std::string(left - kOpen.size() - kClose.size(), ' ') + std::string(kClose) + '\n';
    }
}

std::string Coordinates(double longitude, double latitude, double altitude) {
    CTextRow row;
    PutKmlCoordinates(row, longitude, latitude, altitude);
    return std::string(row.View());
}

std::string PointDescription(const RouteSnapshot& route, const FlyPoint3D& p) {
    std::string text =
        "altitude " + Trimmed(p.Altitude, 2) + " m, tilt " + Trimmed(p.Tilt, 3) + "\xC2\xB0";
    if (route.mode != FMD_PointFly) text += ", heading " + Trimmed(p.Heading, 3) + "\xC2\xB0";
    if (route.mode != FMD_SlideFly) text += ", speed " + Trimmed(p.Speed, 6);
    return text;
}

}  // namespace

// Written a point at a time: a route may have a hundred thousand of them.
void WriteKmlRoutePoints(CTrackOutput& out, const RouteSnapshot& route) {
    out.Write(
        "    <Folder>\n"
        "      <name>Route points</name>\n");
    const auto points = ShownPoints(route);
    for (size_t i = 0; i < points.size(); ++i) {
        const FlyPoint3D& p = points[i];
        out.Write(
            "      <Placemark>\n"
            "        <name>" +
            std::to_string(i + 1) +
            "</name>\n"
            "        <description>" +
            XmlEscaped(PointDescription(route, p)) +
            "</description>\n"
            "        <styleUrl>#route-point</styleUrl>\n"
            "        <Point>\n"
            "          <altitudeMode>absolute</altitudeMode>\n"
            "          <coordinates>" +
            Coordinates(p.Longitude, p.Latitude, p.Altitude) +
            "</coordinates>\n"
            "        </Point>\n"
            "      </Placemark>\n");
    }
    out.Write("    </Folder>\n");
}

CKmlWriter::CKmlWriter(CTrackOutput& out, const FlightInfo& flight) : out_(out), flight_(flight) {
    out_.Write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
        "  <Document>\n"
        "    <name>" +
        XmlEscaped(flight.name) + "</name>\n");
    descriptionAt_ = out_.Size();
    out_.Write(std::string(kDescriptionRoom - 1, ' ') + '\n');
    out_.Write(std::string(kKmlTrackStyles) +
               "    <Placemark>\n"
               "      <name>Camera path</name>\n"
               "      <styleUrl>#camera-path</styleUrl>\n"
               "      <LineString>\n"
               "        <altitudeMode>absolute</altitudeMode>\n"
               "        <coordinates>\n");
}

void CKmlWriter::Add(const FlightSample& s) {
    row_.Clear();
    row_.Put("          ");
    PutKmlCoordinates(row_, s.longitude, s.latitude, s.altitude);
    row_.Put('\n');
    out_.Write(row_.View());
}

void CKmlWriter::Finish(const FlightStatistics& statistics) {
    out_.Write(
        "        </coordinates>\n"
        "      </LineString>\n"
        "    </Placemark>\n");
    WriteKmlRoutePoints(out_, flight_.route);
    out_.Write(
        "  </Document>\n"
        "</kml>\n");
    out_.Overwrite(descriptionAt_, DescriptionLine(Headline(flight_, statistics)));
}
