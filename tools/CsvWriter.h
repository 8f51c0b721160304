// The track as CSV: a header row, then one row per sample.
#pragma once

#include "tools/FlightTrack.h"

#include <ostream>

void WriteCsvTrack(std::ostream& out, const FlightTrack& track);
