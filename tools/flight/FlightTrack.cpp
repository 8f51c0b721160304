/*
 * Words and counts that describe a flight, where a played plan takes precedence over the route's
 * mode in the naming, and a point flight stands apart from those that follow a list of points.
 */
#include "tools/flight/FlightTrack.h"

#include <algorithm>

std::string ModeName(LONG mode) {
    switch (mode) {
    case FMD_PathFly:
        return "path flight";
    case FMD_PointFly:
        return "point flight";
    case FMD_SlideFly:
        return "slide flight";
    default:
        return "mode " + std::to_string(mode);
    }
}

std::string KindName(const FlightInfo& flight) {
    return flight.plan ? "flight plan" : ModeName(flight.route.mode);
}

const char* LegNoun(const FlightInfo& flight) { return flight.plan ? "segment" : "leg"; }

int LegCount(const RouteSnapshot& route) {
    if (route.mode == FMD_PointFly) return 1;
    const size_t points = route.points.size();
    // Tested before subtracting, since points - 1 would wrap round for an empty list; 7 points
    // give 6 legs.
    return points < 2 ? 1 : static_cast<int>(std::min<size_t>(points - 1, INT32_MAX));
}

std::vector<FlyPoint3D> ShownPoints(const RouteSnapshot& route) {
    if (route.mode == FMD_PointFly) return {route.flyPoint};
    return route.points;
}
