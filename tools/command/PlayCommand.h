// `duvovo play PLAN.xml [options]`: the tool as a host of the flight controller. It makes
// the plan's segments and a controller through the component's class factories, gives the
// controller the simulated viewer's camera, starts it and, on the simulated clock, lets its
// playback thread run tick by tick while it carries out the plan's timeline; it records
// the camera after every tick and the events the controller fires.
#pragma once

#include "tools/command/CommandLine.h"
#include "tools/input/FlightPlan.h"

#include <optional>
#include <ostream>
#include <string>

// Why this plan cannot be played, as one line; nothing when it can.
std::optional<std::string> PlayUnfit(const FlightPlan& plan);

// Returns the process's exit status; problems go to `errors` as one line.
int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& errors);
