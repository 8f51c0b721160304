// The picture's altitude profile: the camera's altitude against simulated time, each leg
// in its colour, with the route points where the camera passed them.
#pragma once

#include "tools/flight/FlightStatistics.h"
#include "tools/flight/FlightTrack.h"
#include "tools/picture/SvgCanvas.h"

inline constexpr double kProfileHeight = 190;  // of the view's frame (pixels)

// The view's frame on the page starts at y = top.
void DrawAltitudeProfile(CSvgCanvas& svg, const FlightTrack& track,
                         const FlightStatistics& statistics, double top);
