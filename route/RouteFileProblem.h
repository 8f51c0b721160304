// Why a route file could not be read or written, for the callers that tell their users.
#pragma once

#include "platform/WinTypes.h"

#include <string>

struct RouteFileProblem {
    // The file could not be opened or read at all; systemError says why. Otherwise the
    // file was read and is no route file (or, on saving, the route cannot be one).
    bool unreadable = false;
    DWORD systemError = 0;
    int line = 0;      // 1-based line of the file where the problem lies; 0 where none does
    std::string what;  // e.g. "point 3: Longitude \"ten\" is not a number"
};

// One line without the file's name: "No such file or directory",
// "line 3: point 3: Longitude \"ten\" is not a number".
std::string DescribeRouteFileProblem(const RouteFileProblem& problem);

// Records a problem where the caller asked for one; returns false for the caller to pass on.
bool ReportProblem(RouteFileProblem* problem, int line, std::string what);
bool ReportSystemError(RouteFileProblem* problem, DWORD error);
