// `duvovo view FOLDER [--port N]`: serves a globe page folder on 127.0.0.1 and prints its
// address; Ctrl-C (or SIGTERM) stops it.
#pragma once

#include "tools/command/CommandLine.h"

#include <ostream>

// Returns the process's exit status once stopped; problems go to `errors` as one line.
int RunView(const ViewOptions& options, std::ostream& out, std::ostream& errors);
