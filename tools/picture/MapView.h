// The picture's projection view: the camera's ground track in an azimuthal equidistant
// projection about the track's centre, which keeps true distances along every line
// through the centre and nearly true ones elsewhere, so the scale bar holds in every
// direction, near the poles and across the antimeridian too. Meridians and parallels are
// drawn as the curves they become.
#pragma once

#include "tools/flight/FlightStatistics.h"
#include "tools/flight/FlightTrack.h"
#include "tools/picture/SvgCanvas.h"

// The view's frame on the page starts at y = top; its height depends on the flight's shape.
double MapViewHeight(const FlightTrack& track);
void DrawMapView(CSvgCanvas& svg, const FlightTrack& track, const FlightStatistics& statistics,
                 double top);
