// A program run as a user runs it, for the benchmarks of the flight tool: its output to
// /dev/null, and what it cost.
#pragma once

#include <string>
#include <vector>

struct ChildCost {
    double wallSeconds = 0;
    double processorSeconds = 0;  // user plus system
    double peakMegabytes = 0;     // maximum resident set
    int status = -1;              // the exit status, -1 when it did not exit
};

ChildCost RunChild(const std::string& program, const std::vector<std::string>& arguments);
