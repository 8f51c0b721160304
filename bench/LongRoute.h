// The long route that the flight tool's benchmarks fly: a wandering path of points about
// 980 m apart at speed 0.2 (4 m a frame, about 245 frames a leg).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct LongRoutePoint {
    double longitude = 0;  // degrees
    double latitude = 0;   // degrees
    double altitude = 0;   // metres
};

// DUVOVO_BENCH_POINTS when set, else 20000.
int LongRoutePointCount();

// The route's points, each as its file gives it (six decimals), so that a route built in
// the program and one loaded from the file hold the same values.
std::vector<LongRoutePoint> LongRoutePoints(int count);

// Writes the route as long.xml in `folder`; its path.
std::string WriteLongRoute(const std::filesystem::path& folder, int count);
