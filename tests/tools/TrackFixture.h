// A small flight for the writers' tests: three route points and a camera that flies
// through them in six samples, crossing the equator and the prime meridian on the way.
#pragma once

#include "tools/flight/FlightTrack.h"

inline FlyPoint3D RoutePoint(double longitude, double latitude, double altitude, double speed) {
    return {longitude, latitude, altitude, 45.0, 10.0, 0.0, speed};
}

inline FlightTrack SmallTrack() {
    FlightTrack track;
    track.name = "R&D <tour>";
    track.frameRate = 50;
    track.route.mode = FMD_PathFly;
    track.route.points = {RoutePoint(-0.5, -0.25, 1000, 0.2), RoutePoint(0.25, 0.5, 1500, 0.4),
                          RoutePoint(1.0, 0.5, 1200, 0.2)};
    const double longitudes[] = {-0.5, -0.125, 0.25, 0.5, 0.75, 1.0};
    const double latitudes[] = {-0.25, 0.125, 0.5, 0.5, 0.5, 0.5};
    const double altitudes[] = {1000, 1250, 1500, 1400, 1300, 1200};
    for (int i = 0; i < 6; ++i) {
        FlightSample s;
        s.frame = i;
        s.time = i / track.frameRate;
        s.longitude = longitudes[i];
        s.latitude = latitudes[i];
        s.altitude = altitudes[i];
        s.tilt = 45;
        s.heading = 40.0 + 10 * i;
        s.leg = i <= 2 ? 1 : 2;
        track.samples.push_back(s);
    }
    return track;
}
