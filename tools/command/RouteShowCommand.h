// `duvovo route show ROUTE.xml`.
#pragma once

#include "tools/command/CommandLine.h"

#include <ostream>

// Returns the process's exit status; problems go to `errors` as one line.
int RunRouteShow(const RouteShowOptions& options, std::ostream& out, std::ostream& errors);
