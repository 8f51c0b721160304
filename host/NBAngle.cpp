/*
 * Scales between degrees and radians without wrapping: 450 degrees becomes 2.5 pi.
 */
#include "host/NBAngle.h"

#include <numbers>

CNBAngle CNBAngle::FromDegrees(double degrees) { return CNBAngle(degrees * (std::numbers::pi / 180.0)); }

double CNBAngle::Degrees() const { return radians_ * (180.0 / std::numbers::pi); }
