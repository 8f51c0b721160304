/*
 * Chooses an output format from a path's ending, creates its writer and can run a whole track
 * through one. The angle folds bring longitudes and headings into one range.
 */
#include "tools/output/TrackFormat.h"

#include "tools/output/CsvWriter.h"
#include "tools/output/CzmlWriter.h"
#include "tools/output/GeoJsonWriter.h"
#include "tools/output/KmlTourWriter.h"
#include "tools/output/KmlWriter.h"
#include "tools/output/TextFormat.h"
#include "tools/picture/FlightPicture.h"

#include <cmath>

// Both -180 and 180 stay as they are. Others go to the nearest multiple of 360: 190 gives -170.
// NaN fails the comparisons and stays NaN; an infinity becomes NaN.
double FoldedLongitude(double longitude) {
    if (longitude >= -180 && longitude <= 180) return longitude;
    return std::remainder(longitude, 360.0);
}

double CompassHeading(double heading) {
    if (!std::isfinite(heading)) return heading;
    // Rounding the quotient down handles negative headings too: -90 / 360 floors to -1, which
    // gives 270.
    double folded =
        heading >= 0 && heading < 360 ? heading : heading - 360 * std::floor(heading / 360);
    if (folded >= 359.9995 || folded < 0) folded = 0;  // -1e-17 folds to 360 - 1e-17
    return folded;
}

std::optional<TrackFormat> TrackFormatOf(std::string_view path) {
    const std::string extension = LowerExtension(path);
    if (extension == ".csv") return TrackFormat::Csv;
    // Only the last extension is found at first, so ".kml" is cut off and the rest examined again:
    // "a.tour.kml" leaves "a.tour". A file named just ".tour.kml" is plain KML, since a leading
    // dot starts no extension.
    if (extension == ".kml")
        return LowerExtension(path.substr(0, path.size() - extension.size())) == ".tour"
                   ? TrackFormat::KmlTour
                   : TrackFormat::Kml;
    if (extension == ".czml") return TrackFormat::Czml;
    if (extension == ".geojson") return TrackFormat::GeoJson;
    if (extension == ".svg") return TrackFormat::Svg;
    return std::nullopt;
}

std::unique_ptr<CTrackWriter> CreateTrackWriter(TrackFormat format, CTrackOutput& out,
                                                const FlightInfo& flight) {
    switch (format) {
    case TrackFormat::Csv:
        return std::make_unique<CCsvWriter>(out);
    case TrackFormat::Kml:
        return std::make_unique<CKmlWriter>(out, flight);
    case TrackFormat::KmlTour:
        return std::make_unique<CKmlTourWriter>(out, flight);
    case TrackFormat::Czml:
        return std::make_unique<CCzmlWriter>(out, flight);
    case TrackFormat::GeoJson:
        return std::make_unique<CGeoJsonWriter>(out, flight);
    case TrackFormat::Svg:
        return std::make_unique<CFlightPicture>(out, flight);
    }
    return nullptr;
}

void WriteTrack(TrackFormat format, std::ostream& out, const FlightTrack& track) {
    // Held in memory because a writer may overwrite earlier bytes; the stream gets the text only
    // after Finish.
    CStringOutput text;
    const auto writer = CreateTrackWriter(format, text, track);
    for (const FlightSample& sample : track.samples) writer->Add(sample);
    writer->Finish(StatisticsOf(track));
    out << text.Text();
}
