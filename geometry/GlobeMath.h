// Constants and angle conversions shared by the surface curves.
#pragma once

#include "host/HostContract.h"

namespace globe {
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kEarthRadius = kGlobeRadius;  // metres
}  // namespace globe

// Degrees to radians, as d * pi / 180 in that order of operations.
inline constexpr double DegToRad(double degrees) { return degrees * globe::kPi / 180.0; }
// Radians to degrees, as r * 180 / pi in that order of operations.
inline constexpr double RadToDeg(double radians) { return radians * 180.0 / globe::kPi; }
