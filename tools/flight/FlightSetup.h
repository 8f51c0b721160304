// Deciding a flight before it starts: whether the options suit the route, where the
// host's camera looks first, and how many frames a flight may take.
#pragma once

#include "tools/command/CommandLine.h"
#include "tools/flight/FlightRecorder.h"
#include "tools/flight/FlightTrack.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The frames a path or slide flight takes, from its route: the steps of each leg at its
// speed (or a dwell at each point and the camera's moves between them), every round, and
// the camera's last move. Not finite when a dwell is not.
double ExpectedFrames(const RouteSnapshot& route, const FlyOptions& options, const OwnValues& own);

// How many frames to run at most: --frames when given; one full turn of the view for a
// point flight, which turns for ever; and for path and slide flights, which end by
// themselves, well past the frames they take, so that only a fault stops them.
int64_t FrameLimit(const RouteSnapshot& route, const FlyOptions& options, const OwnValues& own);

// Warnings before the flight: legs too short at their speed to be flown, as lines
// without the program's name.
std::vector<std::string> FlightWarnings(const RouteSnapshot& route, const FlyOptions& options,
                                        const OwnValues& own);
