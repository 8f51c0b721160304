#include "host/NBAngle.h"

#include <numbers>

// One multiplication by pi / 180 (or its inverse), not geometry/GlobeMath.h's two steps:
// the motion's positions follow this rounding, and this class lies below that layer.

CNBAngle CNBAngle::FromDegrees(double degrees) {
    return CNBAngle(degrees * (std::numbers::pi / 180.0));
}

double CNBAngle::Degrees() const { return radians_ * (180.0 / std::numbers::pi); }
