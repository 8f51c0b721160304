// Layout, top to bottom: title and legend, plan view, altitude profile.
#include "tools/SvgWriter.h"

#include "tools/FlightStatistics.h"
#include "tools/PlanPicture.h"
#include "tools/PlanView.h"
#include "tools/ProfileView.h"
#include "tools/SvgCanvas.h"
#include "tools/SvgPicture.h"

#include <algorithm>
#include <sstream>
#include <string>

using namespace picture;

namespace {

constexpr double kPlanTop = 104;
constexpr double kBetweenViews = 84;  // room for the plan's axis labels and the profile's title
constexpr double kBelowProfile = 48;

// Draws one legend entry at x and returns where the next one begins. Widths are
// estimated from the character count, which is close enough for these short words.
double LegendWords(CSvgCanvas& svg, double x, double y, const std::string& words) {
    svg.Text({x, y + 4}, words, "start", R"(font-size="12" fill="#333333")");
    return x + 7.0 * static_cast<double>(words.size()) + 18;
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
    for (int leg = 1; leg <= shown; ++leg) {
        svg.Line({x, y}, {x + 22, y}, LineStyle(LegColour(leg), 4));
        x = LegendWords(svg, x + 28, y, (track.plan ? "Segment " : "Leg ") + std::to_string(leg));
    }
    if (legs > shown) LegendWords(svg, x, y, "(colours repeat)");
    if (track.plan) DrawPlanLegend(svg, kLeft + 8, y + 22);  // a row of its own
}

}  // namespace

void DrawSvgPicture(std::ostream& out, const FlightTrack& track, const FlightStatistics& statistics) {
    // The plan's height depends on the flight's shape, and the page's on the plan's.
    // A played plan's legend takes a second row.
    const double planTop = kPlanTop + (track.plan ? 22 : 0);
    const double profileTop = planTop + PlanViewHeight(track) + kBetweenViews;
    const double height = profileTop + kProfileHeight + kBelowProfile;
    CSvgCanvas svg(kWidth, height);
    svg.Rect(0, 0, kWidth, height, R"(fill="white")");
    svg.Comment("Flight of " + track.name + ": " + Headline(track, statistics));
    DrawTitleAndLegend(svg, track, statistics);
    DrawPlanView(svg, track, statistics, planTop);
    DrawAltitudeProfile(svg, track, statistics, profileTop);
    svg.WriteTo(out);
}

void CSvgWriter::WriteThinned(CTrackOutput& out, const FlightTrack& thinned,
                              const FlightStatistics& statistics) {
    std::ostringstream text;
    DrawSvgPicture(text, thinned, statistics);
    out.Write(text.str());
}
