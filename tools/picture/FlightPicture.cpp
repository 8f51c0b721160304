// Layout, top to bottom: title and legend, map view, altitude profile.
#include "tools/picture/FlightPicture.h"

#include "tools/flight/FlightStatistics.h"
#include "tools/picture/MapView.h"
#include "tools/picture/PictureParts.h"
#include "tools/picture/PlanPicture.h"
#include "tools/picture/ProfileView.h"
#include "tools/picture/SvgCanvas.h"

#include <algorithm>
#include <sstream>
#include <string>

using namespace picture;

namespace {

constexpr double kMapTop = 104;
constexpr double kBetweenViews = 84;  // room for the map's axis labels and the profile's title
constexpr double kBelowProfile = 48;

// Draws one legend entry at x and returns where the next one begins. Widths are
// estimated from the character count, which is close enough for these short words.
double LegendWords(CSvgCanvas& svg, double x, double y, const std::string& words) {
    svg.Text({x, y + 4}, words, "start", R"(font-size="12" fill="#333333")");
    return x + 7.0 * static_cast<double>(words.size()) + 18;
}

// A played plan's legend takes a row of its own.
void DrawPlanRow(CSvgCanvas& svg, const FlightTrack& track, double y) {
    if (track.plan) DrawPlanLegend(svg, kLeft + 8, y + 22);
}

void DrawTitleAndLegend(CSvgCanvas& svg, const FlightTrack& track,
                        const FlightStatistics& statistics) {
    svg.Text({kLeft, 30}, track.name.empty() ? "Flight" : track.name, "start",
             R"(font-size="20" font-weight="bold" fill="#222222")");
    svg.Text({kLeft + kPlotWidth, 30}, Headline(track, statistics), "end",
             R"(font-size="13" fill="#444444")");

    const double y = 58;
    double x = kLeft + 8;
    DrawStartMarker(svg, {x, y});
    x = LegendWords(svg, x + 12, y, "Start");
    DrawEndMarker(svg, {x, y});
    x = LegendWords(svg, x + 12, y, "End");
    DrawPointMarker(svg, {x + 2, y}, 1);
    x = LegendWords(svg, x + 16, y, track.plan ? "Segment start" : "Route point");
    DrawHeadingArrow(svg, {x + 2, y}, 90);
    x = LegendWords(svg, x + 14, y, "View heading");
    // A point flight has one track and no legs to tell apart.
    if (track.route.mode == FMD_PointFly) {
        svg.Line({x, y}, {x + 22, y}, LineStyle(LegColour(1), 4));
        LegendWords(svg, x + 28, y, "Camera track");
        return;
    }
    const int legs = LegCount(track.route);
    const int shown = std::min(legs, LegColourCount());
    // Entries that would run off the page give way to a note that there are more.
    const double edge = kLeft + kPlotWidth;
    for (int leg = 1; leg <= shown; ++leg) {
        const std::string words = (track.plan ? "Segment " : "Leg ") + std::to_string(leg);
        const std::string more = leg < legs ? "(and more)" : "";
        if (x + 28 + 7.0 * static_cast<double>(words.size() + more.size()) + 18 > edge) {
            LegendWords(svg, x, y, "(and more)");
            DrawPlanRow(svg, track, y);
            return;
        }
        svg.Line({x, y}, {x + 22, y}, LineStyle(LegColour(leg), 4));
        x = LegendWords(svg, x + 28, y, words);
    }
    if (legs > shown) LegendWords(svg, x, y, "(colours repeat)");
    DrawPlanRow(svg, track, y);
}

}  // namespace

void DrawFlightPicture(std::ostream& out, const FlightTrack& track,
                       const FlightStatistics& statistics) {
    // The map's height depends on the flight's shape, and the page's on the map's.
    // A played plan's legend takes a second row.
    const double mapTop = kMapTop + (track.plan ? 22 : 0);
    const double profileTop = mapTop + MapViewHeight(track) + kBetweenViews;
    const double height = profileTop + kProfileHeight + kBelowProfile;
    CSvgCanvas svg(kWidth, height);
    svg.Rect(0, 0, kWidth, height, R"(fill="white")");
    svg.Comment("Flight of " + track.name + ": " + Headline(track, statistics));
    DrawTitleAndLegend(svg, track, statistics);
    DrawMapView(svg, track, statistics, mapTop);
    DrawAltitudeProfile(svg, track, statistics, profileTop);
    svg.WriteTo(out);
}

void CFlightPicture::WriteThinned(CTrackOutput& out, const FlightTrack& thinned,
                                  const FlightStatistics& statistics) {
    std::ostringstream text;
    DrawFlightPicture(text, thinned, statistics);
    out.Write(text.str());
}
