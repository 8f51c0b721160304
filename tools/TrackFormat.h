// Output formats, chosen by the file name's extension (case ignored).
#pragma once

#include "tools/FlightTrack.h"

#include <optional>
#include <ostream>
#include <string_view>

enum class TrackFormat { Csv, Kml, GeoJson, Svg };

// .csv, .kml, .geojson, .svg; anything else has no format.
std::optional<TrackFormat> TrackFormatOf(std::string_view path);

void WriteTrack(TrackFormat format, std::ostream& out, const FlightTrack& track);
