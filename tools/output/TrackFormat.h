// Output formats, chosen by the file name's extension (case ignored).
#pragma once

#include "tools/flight/FlightTrack.h"
#include "tools/output/TrackOutput.h"
#include "tools/output/TrackWriter.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

enum class TrackFormat { Csv, Kml, KmlTour, GeoJson, Czml, Svg };

// .csv, .kml, .tour.kml, .geojson, .czml, .svg; anything else has no format.
std::optional<TrackFormat> TrackFormatOf(std::string_view path);

// A writer of the format into `out`; `flight` must outlive it.
std::unique_ptr<CTrackWriter> CreateTrackWriter(TrackFormat format, CTrackOutput& out,
                                                const FlightInfo& flight);

// Writes a whole track at once, as a flight writes it: every sample, then the figures
// they add up to.
void WriteTrack(TrackFormat format, std::ostream& out, const FlightTrack& track);
