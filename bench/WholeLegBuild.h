// The leg build that the motion made before its positions were made as the flight reaches
// them: every position of a leg at once, into a list, in blocks of 256 by one vectorised
// loop. Kept here, frozen, as the reference that the motion's total work for a leg is
// measured against. It covers what the benchmark's legs need: an ordinary leg of two or
// more positions without own values, turning towards a next leg.
#pragma once

#include "motion/PathInterpolation.h"

#include <vector>

// Appends the leg's positions to `positions` (cleared first); their count.
long BuildWholeLeg(const LegDefinition& leg, std::vector<FlyPoint3D>& positions);
