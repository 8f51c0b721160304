#include "tools/output/CzmlWriter.h"

#include "tools/flight/FlightStatistics.h"
#include "tools/flight/PlayedPlan.h"
#include "tools/output/KmlWriter.h"
#include "tools/output/TextFormat.h"
#include "tools/picture/PictureParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using picture::LegColour;

namespace {

// "#0072B2" as CZML's [r, g, b, a].
std::string Rgba(const char* colour, int alpha = 255) {
    const long value = std::strtol(colour + 1, nullptr, 16);
    return "[" + std::to_string((value >> 16) & 0xFF) + "," + std::to_string((value >> 8) & 0xFF) +
           "," + std::to_string(value & 0xFF) + "," + std::to_string(alpha) + "]";
}

constexpr std::time_t kEpochSeconds = 946'684'800;  // kCzmlEpoch as a Unix time

// The ISO 8601 time `seconds` after kCzmlEpoch, to the millisecond.
std::string TimeAfterEpoch(double seconds) {
    // Guards the conversion: a flight lasts far less than a century.
    const double clamped = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, 3e9);
    const long long millis = std::llround(clamped * 1000);
    const std::time_t whole = kEpochSeconds + static_cast<std::time_t>(millis / 1000);
    std::tm utc{};
    gmtime_r(&whole, &utc);
    char text[40];
    const size_t used = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + used, sizeof text - used, ".%03lldZ", millis % 1000);
    return text;
}

std::string Interval(const FlightTrack& track) {
    return TimeAfterEpoch(track.samples.front().time) + "/" +
           TimeAfterEpoch(track.samples.back().time);
}

void WriteNumbers(CTrackOutput& out, const std::vector<FlightSample>& samples,
                  double (*value)(const FlightSample&, double previous), int decimals) {
    CTextRow row;
    double previous = 0;
    bool first = true;
    for (const FlightSample& s : samples) {
        row.Clear();
        if (!first) row.Put(',');
        row.PutFixed(s.time, 3);
        row.Put(',');
        previous = value(s, first ? value(s, 0) : previous);
        row.PutFixed(previous, decimals);
        out.Write(row.View());
        first = false;
    }
}

// The heading within 180 degrees of the one before it.
double UnwoundHeading(const FlightSample& s, double previous) {
    const double heading = CompassHeading(s.heading);
    return heading + 360 * std::round((previous - heading) / 360);
}
double Tilt(const FlightSample& s, double) { return s.tilt; }

// As KML gives positions: "longitude,latitude,altitude", the longitude folded.
void PutPosition(CTextRow& row, double longitude, double latitude, double altitude) {
    PutKmlCoordinates(row, longitude, latitude, altitude);
}

void WriteDocument(CTrackOutput& out, const FlightTrack& track) {
    const double start = track.samples.empty() ? 0 : track.samples.front().time;
    const double end = track.samples.empty() ? 0 : track.samples.back().time;
    out.Write("[\n{\"id\":\"document\",\"name\":" + JsonQuoted(track.name) +
              ",\"version\":\"1.0\",\"clock\":{\"interval\":\"" + TimeAfterEpoch(start) + "/" +
              TimeAfterEpoch(end) + "\",\"currentTime\":\"" + TimeAfterEpoch(start) +
              "\",\"multiplier\":1,\"range\":\"CLAMPED\",\"step\":\"SYSTEM_CLOCK_MULTIPLIER\"}}");
}

void WriteFlight(CTrackOutput& out, const FlightTrack& track, const FlightStatistics& statistics) {
    out.Write(",\n{\"id\":\"flight\",\"name\":" + JsonQuoted(track.name) +
              ",\"properties\":{\"samples\":" + std::to_string(statistics.frames + 1) +
              ",\"kind\":" + JsonQuoted(KindName(track)) +
              ",\"legNoun\":" + JsonQuoted(LegNoun(track)) +
              ",\"headline\":" + JsonQuoted(Headline(track, statistics)) + "}}");
}

void WriteCamera(CTrackOutput& out, const FlightTrack& track) {
    const std::string epoch = std::string("\"epoch\":\"") + kCzmlEpoch + "\"";
    out.Write(",\n{\"id\":\"camera\",\"name\":\"Camera\",\"availability\":\"" + Interval(track) +
              "\",\"position\":{" + epoch + ",\"cartographicDegrees\":[");
    CTextRow row;
    bool first = true;
    for (const FlightSample& s : track.samples) {
        row.Clear();
        if (!first) row.Put(',');
        row.PutFixed(s.time, 3);
        row.Put(',');
        PutPosition(row, s.longitude, s.latitude, s.altitude);
        out.Write(row.View());
        first = false;
    }
    out.Write("]},\"properties\":{\"heading\":{" + epoch + ",\"number\":[");
    WriteNumbers(out, track.samples, UnwoundHeading, 3);
    out.Write("]},\"tilt\":{" + epoch + ",\"number\":[");
    WriteNumbers(out, track.samples, Tilt, 3);
    out.Write(
        "]}},\"point\":{\"pixelSize\":13,\"color\":{\"rgba\":[255,255,255,255]},"
        "\"outlineColor\":{\"rgba\":[20,20,20,255]},\"outlineWidth\":3,"
        "\"disableDepthTestDistance\":1e12}}");
}

// The material of a leg's line: a plan's circles dashed and free flights dotted, as drawn
// in the picture.
std::string LegMaterial(const FlightTrack& track, int leg, int alpha) {
    const std::string colour = "{\"rgba\":" + Rgba(LegColour(leg), alpha) + "}";
    const auto index = static_cast<size_t>(leg - 1);
    if (track.plan && index < track.plan->segments.size()) {
        switch (track.plan->segments[index].kind) {
        case PlanSegmentKind::Circle:
            return "{\"polylineDash\":{\"color\":" + colour + ",\"dashLength\":18}}";
        case PlanSegmentKind::Free:
            return "{\"polylineDash\":{\"color\":" + colour + ",\"dashLength\":6}}";
        case PlanSegmentKind::Line:
            break;
        }
    }
    return "{\"solidColor\":{\"color\":" + colour + "}}";
}

// One line of the samples [first, end) at their altitudes, or on the ground.
void WriteRun(CTrackOutput& out, const FlightTrack& track, size_t first, size_t end, bool ground,
              int number) {
    const int leg = track.samples[end - 1].leg;
    out.Write(std::string(",\n{\"id\":\"") + (ground ? "ground-" : "track-") +
              std::to_string(number) + "\",\"name\":" +
              JsonQuoted(std::string(ground ? "Ground track of " : "") + LegNoun(track) + " " +
                         std::to_string(leg)) +
              ",\"polyline\":{\"arcType\":\"NONE\",\"width\":" + (ground ? "3" : "5") +
              ",\"material\":" + LegMaterial(track, leg, ground ? 200 : 255) +
              ",\"positions\":{\"cartographicDegrees\":[");
    CTextRow row;
    for (size_t i = first; i < end; ++i) {
        const FlightSample& s = track.samples[i];
        row.Clear();
        if (i != first) row.Put(',');
        PutPosition(row, s.longitude, s.latitude, ground ? 0 : s.altitude);
        out.Write(row.View());
    }
    if (end - first == 1) {  // a run of one sample still shows as a dot
        row.Clear();
        row.Put(',');
        const FlightSample& s = track.samples[first];
        PutPosition(row, s.longitude, s.latitude, ground ? 0 : s.altitude);
        out.Write(row.View());
    }
    out.Write("]}}}");
}

// Each run of one leg starts from the last sample of the run before, as in the picture.
void WriteTrack(CTrackOutput& out, const FlightTrack& track) {
    const auto& samples = track.samples;
    int number = 0;
    for (size_t begin = 0; begin < samples.size();) {
        size_t end = begin + 1;
        while (end < samples.size() && samples[end].leg == samples[begin].leg) ++end;
        const size_t first = begin > 0 ? begin - 1 : begin;
        ++number;
        WriteRun(out, track, first, end, false, number);
        WriteRun(out, track, first, end, true, number);
        begin = end;
    }
}

struct Marker {
    std::string id;
    std::string name;
    std::string label;
    double longitude, latitude, altitude;
    const char* colour;
};

void WriteMarker(CTrackOutput& out, const Marker& m) {
    CTextRow row;
    PutPosition(row, m.longitude, m.latitude, m.altitude);
    out.Write(",\n{\"id\":" + JsonQuoted(m.id) + ",\"name\":" + JsonQuoted(m.name) +
              ",\"position\":{\"cartographicDegrees\":[" + std::string(row.View()) +
              "]},\"point\":{\"pixelSize\":9,\"color\":{\"rgba\":" + Rgba(m.colour) +
              "},\"outlineColor\":{\"rgba\":[255,255,255,255]},\"outlineWidth\":2,"
              "\"disableDepthTestDistance\":1e12},\"label\":{\"text\":" +
              JsonQuoted(m.label) +
              ",\"font\":\"13px sans-serif\",\"style\":\"FILL_AND_OUTLINE\",\"outlineWidth\":3,"
              "\"fillColor\":{\"rgba\":[255,255,255,255]},\"outlineColor\":{\"rgba\":[0,0,0,255]},"
              "\"pixelOffset\":{\"cartesian2\":[10,-10]},\"horizontalOrigin\":\"LEFT\","
              "\"disableDepthTestDistance\":1e12}}");
}

// The sample the camera was at when a timeline action came: the last one at or before it.
const FlightSample& SampleAt(const std::vector<FlightSample>& samples, double time) {
    const auto after = std::upper_bound(samples.begin(), samples.end(), time,
                                        [](double t, const FlightSample& s) { return t < s.time; });
    return after == samples.begin() ? samples.front() : *(after - 1);
}

void WritePoints(CTrackOutput& out, const FlightTrack& track) {
    const auto points = ShownPoints(track.route);
    const std::string noun = track.plan ? "Segment start " : "Route point ";
    for (size_t i = 0; i < points.size(); ++i) {
        const FlyPoint3D& p = points[i];
        const std::string number = std::to_string(i + 1);
        const bool end = track.plan && i + 1 == points.size();
        WriteMarker(out, {"point-" + number, end ? "End of the play" : noun + number, number,
                          p.Longitude, p.Latitude, p.Altitude, "#333333"});
    }
    if (!track.plan) return;
    const auto& segments = track.plan->segments;
    for (size_t k = 0; k < segments.size(); ++k) {
        if (!segments[k].centre) continue;
        const PlanPoint& c = *segments[k].centre;
        const std::string number = std::to_string(k + 1);
        WriteMarker(out, {"centre-" + number, "Centre of circle " + number, "\xC3\x97 " + number,
                          c.longitude, c.latitude, c.altitude, LegColour(static_cast<int>(k) + 1)});
    }
    const auto& marks = track.plan->marks;
    for (size_t m = 0; m < marks.size() && !track.samples.empty(); ++m) {
        const FlightSample& s = SampleAt(track.samples, marks[m].time);
        WriteMarker(out, {"mark-" + std::to_string(m + 1),
                          marks[m].label + " at " + Trimmed(marks[m].time, 3) + " s",
                          marks[m].label, s.longitude, s.latitude, s.altitude, "#7B3294"});
    }
}

// A sampled property holds one value a time: of samples at the same time (a plan's start
// and its first tick), the later one, the view the camera went on from.
FlightTrack OneSampleATime(const FlightTrack& thinned) {
    FlightTrack track;
    static_cast<FlightInfo&>(track) = thinned;
    for (const FlightSample& s : thinned.samples) {
        if (!track.samples.empty() && track.samples.back().time == s.time) track.samples.pop_back();
        track.samples.push_back(s);
    }
    return track;
}

}  // namespace

void CCzmlWriter::WriteThinned(CTrackOutput& out, const FlightTrack& track,
                               const FlightStatistics& statistics) {
    const FlightTrack thinned = OneSampleATime(track);
    WriteDocument(out, thinned);
    WriteFlight(out, thinned, statistics);
    if (!thinned.samples.empty()) {
        WriteCamera(out, thinned);
        WriteTrack(out, thinned);
    }
    WritePoints(out, thinned);
    out.Write("\n]\n");
}
