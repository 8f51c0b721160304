/*
 * Walks a course that a fixed seed makes pseudo-random, so that the same count gives the same
 * route in every run. PointLines is the one source: WriteLongRoute wraps its lines in the route's
 * tags and LongRoutePoints parses them again, so neither can drift from the other.
 */
#include "LongRoute.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

constexpr double kSpeed = 0.2;

// One point's line of the file, from which its values are read back.
std::string PointLine(double longitude, double latitude, double altitude) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "        <FlyPoint3D Longitude=\"%.6f\" Latitude=\"%.6f\" Altitude=\"%.6f\" "
                  "Tilt=\"60.000000\" Heading=\"0.000000\" Speed=\"%.6f\" />\n",
                  longitude, latitude, altitude, kSpeed);
    return line;
}

std::vector<std::string> PointLines(int count) {
    std::vector<std::string> lines;
    double longitude = 114.3, latitude = 30.55, course = 0;
    unsigned seed = 7;
    for (int i = 0; i < count; ++i) {
        // The altitude swings between 500 and 1500 m, one wave in about 314 points.
        lines.push_back(PointLine(longitude, latitude, 1000 + 500 * std::sin(i / 50.0)));
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 30 of the seed give 0 to 32767, so the course changes by -0.8 to 0.8 radians
        // at each point.
        course += (static_cast<double>(seed >> 16 & 0x7fff) / 32767.0 - 0.5) * 1.6;
        const double step = 980.0 / 6378137.0 * 180 / 3.141592653589793;
        latitude += step * std::cos(course);
        // A degree of longitude shrinks with the cosine of the latitude: near 30.55 degrees the
        // step of 0.0088 becomes 0.0102 to cover the same ground.
        longitude += step * std::sin(course) / std::cos(latitude * 3.141592653589793 / 180);
    }
    return lines;
}

}  // namespace

int LongRoutePointCount() {
    const char* points = std::getenv("DUVOVO_BENCH_POINTS");
    return points != nullptr ? std::atoi(points) : 20000;
}

std::vector<LongRoutePoint> LongRoutePoints(int count) {
    std::vector<LongRoutePoint> points;
    for (const std::string& line : PointLines(count)) {
        LongRoutePoint p;
        if (std::sscanf(line.c_str(),
                        " <FlyPoint3D Longitude=\"%lf\" Latitude=\"%lf\" Altitude=\"%lf\"",
                        &p.longitude, &p.latitude, &p.altitude) == 3)
            points.push_back(p);
    }
    return points;
}

std::string WriteLongRoute(const std::filesystem::path& folder, int count) {
    const std::string path = (folder / "long.xml").string();
    std::ofstream out(path);
    out << "<Root>\n    <FlyRoute Name=\"long\" Mode=\"FMD_PathFly\">\n";
    for (const std::string& line : PointLines(count)) out << line;
    out << "    </FlyRoute>\n</Root>\n";
    return path;
}
