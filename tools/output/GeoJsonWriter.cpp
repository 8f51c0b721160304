/*
 * Streams a flight as one GeoJSON feature collection, holding on to no sample but the previous
 * one. The constructor opens the collection, Add appends a position for each sample, and Finish
 * closes the path and appends the route points. The path's geometry type follows from samples_ and
 * cuts_, which are final only at the end, so Finish goes back to geometryAt_ and fills in the head
 * there.
 */
#include "tools/output/GeoJsonWriter.h"

#include "tools/output/TextFormat.h"

#include <cmath>

namespace {

// The path's geometry type depends on the whole track, so its head is written last into
// room kept for it; JSON allows the blanks that pad the shorter heads.
constexpr const char* kLineHead = R"({"type":"LineString","coordinates":[)";
constexpr const char* kMultiLineHead = R"({"type":"MultiLineString","coordinates":[[)";
constexpr const char* kPointHead = R"({"type":"Point","coordinates":)";
// The MultiLineString head is the longest at 42 characters; the LineString head has 36 and gets 6
// blanks. A longer head added later must set this size, or the subtraction in Padded wraps round.
constexpr size_t kHeadRoom = std::char_traits<char>::length(kMultiLineHead);

std::string Padded(const char* head) {
    std::string text(head);
    return text + std::string(kHeadRoom - text.size(), ' ');
}

// JSON has no NaN or infinity: such a value is written as null.
void PutNumber(CTextRow& row, double value, int decimals) {
    if (std::isfinite(value))
        row.PutTrimmed(value, decimals);
    else
        row.Put("null");
}

void PutPosition(CTextRow& row, double longitude, double latitude, double altitude) {
    row.Put('[');
    PutNumber(row, FoldedLongitude(longitude), 7);
    row.Put(',');
    PutNumber(row, latitude, 7);
    row.Put(',');
    PutNumber(row, altitude, 2);
    row.Put(']');
}

std::string Number(double value, int decimals) {
    CTextRow row;
    PutNumber(row, value, decimals);
    return std::string(row.View());
}

std::string Position(double longitude, double latitude, double altitude) {
    CTextRow row;
    PutPosition(row, longitude, latitude, altitude);
    return std::string(row.View());
}

std::string RoutePoint(const RouteSnapshot& route, size_t index, const FlyPoint3D& p) {
    std::string text = "{\"type\":\"Feature\",\"properties\":{\"name\":" +
                       JsonQuoted("Route point " + std::to_string(index + 1)) +
                       ",\"index\":" + std::to_string(index + 1) + ",\"tilt\":" + Number(p.Tilt, 6);
    // A point flight's points carry no heading and a slide flight's no speed; other modes get
    // both.
    if (route.mode != FMD_PointFly) text += ",\"heading\":" + Number(p.Heading, 6);
    if (route.mode != FMD_SlideFly) text += ",\"speed\":" + Number(p.Speed, 6);
    return text + "},\"geometry\":{\"type\":\"Point\",\"coordinates\":" +
           Position(p.Longitude, p.Latitude, p.Altitude) + "}}";
}

}  // namespace

CGeoJsonWriter::CGeoJsonWriter(CTrackOutput& out, const FlightInfo& flight)
    : out_(out), flight_(flight) {
    out_.Write("{\"type\":\"FeatureCollection\",\"features\":[\n");
}

void CGeoJsonWriter::Add(const FlightSample& s) {
    row_.Clear();
    if (samples_ == 0) {
        out_.Write("{\"type\":\"Feature\",\"geometry\":");
        geometryAt_ = out_.Size();
        out_.Write(std::string(kHeadRoom, ' '));
        row_.Put('\n');
    } else {
        const double from = FoldedLongitude(previous_.longitude);
        const double to = FoldedLongitude(s.longitude);
        // Folded values more than 180 degrees apart mean that the short way crosses the
        // antimeridian: 179.5 and -179.5 differ by 359 but lie 1 degree apart.
        if (std::fabs(to - from) > 180) CutAtAntimeridian(previous_, s);
        row_.Put(",\n");
    }
    PutPosition(row_, s.longitude, s.latitude, s.altitude);
    out_.Write(row_.View());
    previous_ = s;
    ++samples_;
}

// Ends the line where the hop from `from` to `to` meets the antimeridian and starts the
// next one there, on the other side; latitude and altitude are interpolated linearly.
void CGeoJsonWriter::CutAtAntimeridian(const FlightSample& from, const FlightSample& to) {
    const double a = FoldedLongitude(from.longitude);
    const bool eastward = FoldedLongitude(to.longitude) < a;  // ... through +180
    // Shifting the end by a full turn makes the hop continuous. From 179 at 100 m to -178 at 400
    // m, b is 182 and t is 1/3, so the cut lies at 200 m.
    const double b = FoldedLongitude(to.longitude) + (eastward ? 360 : -360);
    const double edge = eastward ? 180 : -180;
    const double t = (edge - a) / (b - a);
    const double latitude = from.latitude + t * (to.latitude - from.latitude);
    const double altitude = from.altitude + t * (to.altitude - from.altitude);
    row_.Put(",\n");
    PutPosition(row_, edge, latitude, altitude);
    // Closes one line's array and opens the next; the comma that Add puts after this call
    // separates the new line's first position from the sample.
    row_.Put("],\n[\n");
    PutPosition(row_, -edge, latitude, altitude);
    ++cuts_;
}

void CGeoJsonWriter::Finish(const FlightStatistics& statistics) {
    if (samples_ > 0) {
        const char* head = samples_ == 1 ? kPointHead : cuts_ > 0 ? kMultiLineHead : kLineHead;
        // Each tail closes just the brackets its head opened. A lone sample's position is itself
        // the coordinates, so only the object is left to close.
        const char* tail = samples_ == 1 ? "}" : cuts_ > 0 ? "]]}" : "]}";
        out_.Overwrite(geometryAt_, Padded(head));
        out_.Write(std::string(tail) + ",\n\"properties\":{\"name\":\"Camera path\",\"route\":" +
                   JsonQuoted(flight_.name) + ",\"mode\":" + JsonQuoted(KindName(flight_)) +
                   ",\"legs\":" + std::to_string(LegCount(flight_.route)) +
                   ",\"frames\":" + std::to_string(statistics.frames) +
                   ",\"duration_s\":" + Number(statistics.duration, 3) +
                   ",\"distance_m\":" + Number(statistics.distance, 2) + "}}");
    }
    // Without samples no path feature was written, so the first route point must not begin with a
    // comma.
    bool first = samples_ == 0;
    const auto points = ShownPoints(flight_.route);
    for (size_t i = 0; i < points.size(); ++i) {
        out_.Write((first ? "" : ",\n") + RoutePoint(flight_.route, i, points[i]));
        first = false;
    }
    out_.Write("\n]}\n");
}
