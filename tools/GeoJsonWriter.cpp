/*
 * Streams a track as one JSON text, written piece by piece without building a document in memory.
 * WriteGeoJsonTrack puts the camera path first, if there are samples, then one feature per shown
 * route point. Each helper writes a complete feature without a separator, and the caller places
 * the commas. Measured values pass through Number and names through JsonQuoted, which keeps them
 * valid JSON.
 */
#include "tools/GeoJsonWriter.h"

#include "tools/FlightStatistics.h"
#include "tools/TextFormat.h"

#include <cmath>

namespace {

// JSON has no NaN or infinity: such a value is written as null.
std::string Number(double value, int decimals) {
    return std::isfinite(value) ? Trimmed(value, decimals) : "null";
}

// Seven decimals of a degree are about a centimetre on the ground, in line with the two decimals
// of the altitude in metres.
std::string Position(double longitude, double latitude, double altitude) {
    return '[' + Number(longitude, 7) + ',' + Number(latitude, 7) + ',' + Number(altitude, 2) +
           ']';
}

void WriteCameraPath(std::ostream& out, const FlightTrack& track) {
    const FlightStatistics statistics = StatisticsOf(track);
    out << "{\"type\":\"Feature\",\"properties\":{\"name\":\"Camera path\",\"route\":"
        << JsonQuoted(track.name) << ",\"mode\":" << JsonQuoted(ModeName(track.route.mode))
        << ",\"legs\":" << std::to_string(LegCount(track.route))
        << ",\"frames\":" << std::to_string(statistics.frames)
        << ",\"duration_s\":" << Number(statistics.duration, 3)
        << ",\"distance_m\":" << Number(statistics.distance, 2) << "},\n\"geometry\":";
    const auto& samples = track.samples;
    // A LineString needs at least two positions, so a single sample becomes a Point. The caller
    // leaves out empty tracks.
    if (samples.size() == 1) {
        const FlightSample& s = samples.front();
        out << "{\"type\":\"Point\",\"coordinates\":"
            << Position(s.longitude, s.latitude, s.altitude) << "}}";
        return;
    }
    out << "{\"type\":\"LineString\",\"coordinates\":[";
    for (size_t i = 0; i < samples.size(); ++i) {
        const FlightSample& s = samples[i];
        // The comma goes before each position but the first, since JSON allows none after the
        // last.
        out << (i == 0 ? "\n" : ",\n") << Position(s.longitude, s.latitude, s.altitude);
    }
    out << "]}}";
}

void WriteRoutePoint(std::ostream& out, const RouteSnapshot& route, size_t index,
                     const FlyPoint3D& p) {
    out << "{\"type\":\"Feature\",\"properties\":{\"name\":"
        << JsonQuoted("Route point " + std::to_string(index + 1)) << ",\"index\":" << std::to_string(index + 1)
        << ",\"tilt\":" << Number(p.Tilt, 6);
    // Keys that are not shown for a mode are left out, not written as null: a point flight has no
    // heading key, a slide flight no speed key, and a path flight has both.
    if (route.mode != FMD_PointFly) out << ",\"heading\":" << Number(p.Heading, 6);
    if (route.mode != FMD_SlideFly) out << ",\"speed\":" << Number(p.Speed, 6);
    out << "},\"geometry\":{\"type\":\"Point\",\"coordinates\":"
        << Position(p.Longitude, p.Latitude, p.Altitude) << "}}";
}

}  // namespace

void WriteGeoJsonTrack(std::ostream& out, const FlightTrack& track) {
    out << "{\"type\":\"FeatureCollection\",\"features\":[\n";
    // Shared by the path and the points, so that without samples the first route point gets no
    // leading comma.
    bool first = true;
    if (!track.samples.empty()) {
        WriteCameraPath(out, track);
        first = false;
    }
    const auto points = ShownPoints(track.route);
    for (size_t i = 0; i < points.size(); ++i) {
        if (!first) out << ",\n";
        WriteRoutePoint(out, track.route, i, points[i]);
        first = false;
    }
    out << "\n]}\n";
}
