// Collects one sample of the camera per frame, with the simulated time and the leg.
#pragma once

#include "tools/FlightTrack.h"
#include "tools/LegTracker.h"

#include <cstdint>
#include <string>

struct CameraPose {
    double longitude = 0;  // degrees
    double latitude = 0;   // degrees
    double altitude = 0;   // metres
    double tilt = 0;       // degrees
    double heading = 0;    // degrees
};

class CFlightRecorder {
public:
    // frameRate: simulated frames per second (> 0).
    CFlightRecorder(std::string name, RouteSnapshot route, double frameRate);

    // The camera after `frame` frames (0: before the first).
    void Record(int64_t frame, const CameraPose& pose);

    const CLegTracker& Legs() const { return legs_; }
    const FlightTrack& Track() const { return track_; }

private:
    FlightTrack track_;
    CLegTracker legs_;
};
