// The figures a flight is summed up by, counted as its samples come.
#pragma once

#include "tools/flight/FlightTrack.h"
#include "tools/flight/GlobeDistance.h"

#include <cstdint>
#include <optional>
#include <string>

struct FlightStatistics {
    int64_t frames = 0;   // frames run (the samples after the initial view)
    double duration = 0;  // simulated seconds
    double distance = 0;  // metres flown by the camera
    double lowest = 0;    // altitude range (metres)
    double highest = 0;
    double turned = 0;  // degrees the view's heading turned, clockwise positive
    // The first sample at altitude 0 or below after one a metre or more above: where the
    // camera reached the ground. One that flies at 0 from the start, where rounding lifts it
    // a hair now and then, never reaches it.
    std::optional<FlightSample> grounded;
};

class CStatisticsCounter {
public:
    void Add(const FlightSample& sample);
    // The same with the sample's fix, FixOf its longitude and latitude, already at hand.
    void Add(const FlightSample& sample, const GlobeFix& fix);
    const FlightStatistics& Statistics() const { return statistics_; }

private:
    FlightStatistics statistics_;
    FlightSample first_;
    FlightSample last_;
    GlobeFix lastFix_;  // of last_
    bool any_ = false;
};

FlightStatistics StatisticsOf(const FlightTrack& track);

// The signed change from one heading to the next the short way round (degrees).
double HeadingChange(double from, double to);

// One line for titles: "path flight, 6 legs, 4213 frames, 70.2 s, 17.34 km" (a point
// flight has no legs to count).
std::string Headline(const FlightInfo& flight, const FlightStatistics& statistics);
