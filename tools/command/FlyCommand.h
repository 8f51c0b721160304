// `duvovo fly ROUTE.xml [options]`: the tool as a host. It loads the route through a route
// object, creates a motion, hands it the simulated viewer's camera, starts it and runs the
// viewer's frame loop, recording the camera after every frame.
#pragma once

#include "tools/command/CommandLine.h"

#include <ostream>

// Returns the process's exit status; problems go to `errors` as one line.
int RunFly(const FlyOptions& options, std::ostream& out, std::ostream& errors);
