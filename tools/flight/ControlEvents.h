// The events a flight controller fired during a play, and their CSV file:
//   time_s,dispid,name,arguments
// one row per event, the arguments in declaration order, separated by spaces.
#pragma once

#include "platform/WinTypes.h"

#include <ostream>
#include <string>
#include <vector>

struct ControlEvent {
    double time = 0;  // simulated seconds since the start of the play
    DISPID id = 0;
    std::vector<double> arguments;  // in declaration order
    friend bool operator==(const ControlEvent&, const ControlEvent&) = default;
};

// "OnStateChanged", "OnSettingsChanged", or "event N" for an identifier the interface lacks.
std::string ControlEventName(DISPID id);

void WriteEventsCsv(std::ostream& out, const std::vector<ControlEvent>& events);
