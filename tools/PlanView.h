// The picture's plan view: the camera's ground track over a longitude and latitude
// graticule, in an equirectangular projection scaled by the cosine of the middle latitude,
// with equal scales along both axes so that turns keep their true angles.
#pragma once

#include "tools/FlightTrack.h"
#include "tools/SvgCanvas.h"

// The view's frame on the page starts at y = top; its height depends on the flight's shape.
double PlanViewHeight(const FlightTrack& track);
void DrawPlanView(CSvgCanvas& svg, const FlightTrack& track, double top);
