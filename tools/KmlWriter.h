// The track as KML 2.2: the camera's path as one LineString at absolute altitudes, and
// the route points as numbered Placemarks, for any globe viewer that reads KML.
#pragma once

#include "tools/FlightTrack.h"

#include <ostream>

void WriteKmlTrack(std::ostream& out, const FlightTrack& track);
