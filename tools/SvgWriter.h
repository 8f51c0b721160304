// The flight as a picture: a plan view (the camera's ground track over a longitude and
// latitude graticule, the route points numbered, start and end marked, each leg in its
// own colour) above the altitude profile against simulated time.
#pragma once

#include "tools/FlightTrack.h"

#include <ostream>

void WriteSvgPicture(std::ostream& out, const FlightTrack& track);
