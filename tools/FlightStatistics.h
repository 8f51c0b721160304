// The figures a flight is summed up by.
#pragma once

#include "tools/FlightTrack.h"

#include <cstdint>
#include <string>

struct FlightStatistics {
    int64_t frames = 0;    // frames run (the samples after the initial view)
    double duration = 0;   // simulated seconds
    double distance = 0;   // metres flown by the camera
    double lowest = 0;     // altitude range (metres)
    double highest = 0;
};

FlightStatistics StatisticsOf(const FlightTrack& track);

// One line for titles: "path flight, 6 legs, 4213 frames, 70.2 s, 17.34 km".
std::string Headline(const FlightTrack& track, const FlightStatistics& statistics);
