// The summary a flight of a route ends with.
#pragma once

#include "tools/flight/FlightSetup.h"
#include "tools/flight/FlightStatistics.h"
#include "tools/flight/FlightTrack.h"
#include "tools/output/Summary.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

enum class FlightEnd {
    Stopped,       // the motion stopped by itself
    HostNotified,  // ... and told the host (FlightEnded and the window message)
    LastPoint,     // a slide flight reached its last point, which it tells no one
    FullTurn,      // a point flight turned the view once round
    FrameLimit,    // --frames ran out first
};

struct FlightOutcome {
    std::string routePath;
    int rounds = 1;  // rounds flown (a path flight with --loop)
    FlightEnd end = FlightEnd::Stopped;
    std::optional<OwnValues> own;  // the motion's own values, when it flew with them
    std::vector<std::string> writtenFiles;
};

// The lines every flight has: its duration, the distance flown, the altitudes.
void AddFigures(CSummary& summary, const FlightStatistics& statistics);

CSummary FlightSummary(const FlightInfo& flight, const FlightStatistics& statistics,
                       const FlightOutcome& outcome);
