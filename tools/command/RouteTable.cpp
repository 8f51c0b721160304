/*
 * Prints a route as a short heading followed by a table with one row per point and a last row for
 * the fly point. Cells builds both kinds of row, so they share columns and precision.
 */
#include "tools/command/RouteTable.h"

#include "tools/command/TextTable.h"
#include "tools/output/TextFormat.h"

namespace {

std::string ModeIdentifier(LONG mode) {
    switch (mode) {
    case FMD_PathFly:
        return "FMD_PathFly";
    case FMD_PointFly:
        return "FMD_PointFly";
    case FMD_SlideFly:
        return "FMD_SlideFly";
    // A mode outside the three known ones is shown by its number.
    default:
        return std::to_string(mode);
    }
}

// The file's own precision: six decimals.
std::vector<std::string> Cells(std::string label, const FlyPoint3D& p) {
    return {std::move(label), Fixed(p.Longitude, 6), Fixed(p.Latitude, 6), Fixed(p.Altitude, 6),
            Fixed(p.Tilt, 6), Fixed(p.Heading, 6),   Fixed(p.Speed, 6)};
}

}  // namespace

void WriteRouteTable(std::ostream& out, const std::string& path, const RouteSnapshot& route) {
    out << "Route      " << path << '\n'
        << "Mode       " << ModeName(route.mode) << " (" << ModeIdentifier(route.mode) << ")\n"
        << "Points     " << std::to_string(route.points.size());
    // Legs are counted only for two or more points and not in a point flight.
    if (route.mode != FMD_PointFly && route.points.size() >= 2)
        out << " (" << Counted(LegCount(route), "leg") << ')';
    out << '\n' << "Interval   " << Trimmed(route.timeInterval, 6) << " s\n\n";

    // Cells must return its label and six values in the order of these headings.
    CTextTable table({"point", "longitude", "latitude", "altitude", "tilt", "heading", "speed"});
    for (size_t i = 0; i < route.points.size(); ++i)
        table.AddRow(Cells(std::to_string(i + 1), route.points[i]));
    table.AddRow(Cells("fly point", route.flyPoint));
    table.WriteTo(out, "  ");
    out << "\n  Degrees and metres. Speed: in a path flight each frame flies speed x 20 m;\n"
           "  in a point flight it is the heading change per frame (degrees).\n";
}
