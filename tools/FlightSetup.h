// Deciding a flight before it starts: whether the options suit the route, where the
// host's camera looks first, and how many frames a flight may take.
#pragma once

#include "tools/CommandLine.h"
#include "tools/FlightRecorder.h"
#include "tools/FlightTrack.h"

#include <cstdint>
#include <optional>
#include <string>

// A flight that does not end by itself within this many frames is a fault of its route
// (its track would also no longer fit in memory comfortably).
inline constexpr int64_t kMaxFlightFrames = 1'000'000;

// The motion's own values after the options are applied (the motion's defaults where
// an option is not given).
struct OwnValues {
    double altitude = 2000;
    double tilt = 0;
    double speed = 0.2;
    double heading = 0;
};

// Why this route cannot be flown with these options, as one line; nothing when it can.
std::optional<std::string> FlightUnfit(const RouteSnapshot& route, const FlyOptions& options,
                                       const OwnValues& own);

// The view the host starts its camera at: the first view the motion will send (in a point
// flight, the fly point seen with the heading the flight starts from).
CameraPose StartView(const RouteSnapshot& route, const FlyOptions& options, const OwnValues& own);

// How many frames to run at most. Path and slide flights end by themselves; a point flight
// turns for ever, so without --frames it makes one full turn of the view.
int64_t FrameLimit(const RouteSnapshot& route, const FlyOptions& options, const OwnValues& own);
