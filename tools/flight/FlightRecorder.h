// Makes one sample of the camera per frame, with the simulated time and the leg.
#pragma once

#include "tools/flight/FlightStatistics.h"
#include "tools/flight/FlightTrack.h"
#include "tools/flight/LegTracker.h"

#include <cstdint>

struct CameraPose {
    double longitude = 0;  // degrees
    double latitude = 0;   // degrees
    double altitude = 0;   // metres
    double tilt = 0;       // degrees
    double heading = 0;    // degrees
};

class CFlightRecorder {
public:
    // flight.frameRate: simulated frames per second (> 0).
    explicit CFlightRecorder(const FlightInfo& flight);

    // The sample of the camera after `frame` frames (0: before the first).
    FlightSample Record(int64_t frame, const CameraPose& pose);

    const CLegTracker& Legs() const { return legs_; }
    // FixOf the position of the sample just recorded.
    const GlobeFix& LastFix() const { return fix_; }

private:
    double frameRate_;
    GlobeFix fix_;
    CLegTracker legs_;
};

// One frame's bookkeeping as the flight tool does it: the camera's sample, with its leg,
// counted into the flight's statistics.
FlightSample RecordFrame(CFlightRecorder& recorder, CStatisticsCounter& statistics, int64_t frame,
                         const CameraPose& pose);
