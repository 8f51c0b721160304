// The track as GeoJSON (RFC 7946): a FeatureCollection of the camera's path (a LineString,
// or a Point when the track holds a single sample) and one Point per route point.
// Positions are [longitude, latitude, altitude].
#pragma once

#include "tools/FlightTrack.h"

#include <ostream>

void WriteGeoJsonTrack(std::ostream& out, const FlightTrack& track);
