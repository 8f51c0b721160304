/*
 * Picks a format from a path's extension and passes a whole track to that format's writer.
 */
#include "tools/TrackFormat.h"

#include "tools/CsvWriter.h"
#include "tools/GeoJsonWriter.h"
#include "tools/KmlWriter.h"
#include "tools/SvgWriter.h"
#include "tools/TextFormat.h"

std::optional<TrackFormat> TrackFormatOf(std::string_view path) {
    // The extension comes back in lower case with its dot, so "out/Tour.KML" gives Kml. A bare
    // ".csv" counts as a name without an extension and gives no format.
    const std::string extension = LowerExtension(path);
    if (extension == ".csv") return TrackFormat::Csv;
    if (extension == ".kml") return TrackFormat::Kml;
    if (extension == ".geojson") return TrackFormat::GeoJson;
    if (extension == ".svg") return TrackFormat::Svg;
    return std::nullopt;
}

void WriteTrack(TrackFormat format, std::ostream& out, const FlightTrack& track) {
    switch (format) {
    case TrackFormat::Csv: WriteCsvTrack(out, track); break;
    case TrackFormat::Kml: WriteKmlTrack(out, track); break;
    case TrackFormat::GeoJson: WriteGeoJsonTrack(out, track); break;
    case TrackFormat::Svg: WriteSvgPicture(out, track); break;
    }
}
