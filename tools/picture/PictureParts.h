// Parts the picture's views share: the page's layout, the palette and styles, the lines
// of the legs and the markers that the legend explains.
#pragma once

#include "tools/flight/FlightTrack.h"
#include "tools/picture/SvgCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace picture {

inline constexpr double kWidth = 960;
inline constexpr double kLeft = 92;  // room for the latitude labels
inline constexpr double kRight = 28;
inline constexpr double kPlotWidth = kWidth - kLeft - kRight;
inline constexpr double kDropCloserThan = 0.5;  // pixels between kept points of a line

inline constexpr const char* kStartColour = "#1A9850";
inline constexpr const char* kEndColour = "#B2182B";
inline constexpr const char* kGridStyle = R"(fill="none" stroke="#D9D9D9" stroke-width="1")";
inline constexpr const char* kFrameStyle = R"(fill="none" stroke="#777777" stroke-width="1")";
inline constexpr const char* kTickLabelStyle = R"(font-size="11" fill="#555555")";
inline constexpr const char* kAxisTitleStyle = R"(font-size="13" fill="#333333")";
inline constexpr const char* kPanelTitleStyle =
    R"(font-size="14" font-weight="bold" fill="#333333")";

// How many legs have colours of their own; later legs repeat them.
int LegColourCount();
// The colour of a leg (1-based), and its place in the palette (0-based).
const char* LegColour(int leg);
int LegColourIndex(int leg);
// " M x,y L x,y x,y ..." appended to an SVG path's data.
void AppendSubpath(std::string& data, const std::vector<SvgPoint>& line);
std::string LineStyle(const char* colour, double width);

// Draws the samples as lines, each run of samples of the same leg in that leg's colour,
// the runs of one colour together as one path. Each run starts from the last point of the
// run before: the hop into a leg's first sample is flown in that leg (in a slide flight,
// the jump to the point it comes to), and the drawn line has no gaps. toPixel(i) gives
// sample i's place on the page.
template <class ToPixel>
void DrawLegLines(CSvgCanvas& svg, const FlightTrack& track, ToPixel toPixel, double width) {
    const auto& samples = track.samples;
    std::vector<std::string> paths(static_cast<size_t>(LegColourCount()));
    size_t begin = 0;
    while (begin < samples.size()) {
        size_t end = begin + 1;
        while (end < samples.size() && samples[end].leg == samples[begin].leg) ++end;
        std::vector<SvgPoint> line;
        const size_t first = begin > 0 ? begin - 1 : begin;
        for (size_t i = first; i < end; ++i) {
            const SvgPoint p = toPixel(i);
            if (!line.empty() && i + 1 != end &&
                std::hypot(p.x - line.back().x, p.y - line.back().y) < kDropCloserThan)
                continue;
            line.push_back(p);
        }
        if (line.size() == 1) line.push_back(line.front());  // a dot still shows
        AppendSubpath(paths[static_cast<size_t>(LegColourIndex(samples[begin].leg))], line);
        begin = end;
    }
    for (size_t colour = 0; colour < paths.size(); ++colour)
        if (!paths[colour].empty())
            svg.Path(paths[colour], LineStyle(LegColour(static_cast<int>(colour) + 1), width));
}

// Keeps markers apart: Claim answers whether a marker at p stays at least `spacing`
// pixels from every marker claimed before, and claims its place if so.
class CMarkerSpacing {
public:
    explicit CMarkerSpacing(double spacing) : spacing_(spacing) {}
    bool Claim(SvgPoint p);

private:
    double spacing_;
    std::unordered_map<long long, std::vector<SvgPoint>> cells_;
};

// A route point: its number in a circle.
void DrawPointMarker(CSvgCanvas& svg, SvgPoint at, int number);

// Route points of one view: numbered where there is room, a small dot where the number
// would cover another, and nothing where even the dot would; so a route of any length
// draws in bounded room.
class CPointMarkers {
public:
    // The radius of what was drawn (pixels), or 0 for nothing.
    double Draw(CSvgCanvas& svg, SvgPoint at, int number);

private:
    CMarkerSpacing numbered_{18};
    CMarkerSpacing dots_{4};
};
void DrawStartMarker(CSvgCanvas& svg, SvgPoint at);
void DrawEndMarker(CSvgCanvas& svg, SvgPoint at);
// A small arrowhead pointing where the camera looks (heading in degrees, clockwise from
// north; the map's scales are equal, so the angle is true on the page).
void DrawHeadingArrow(CSvgCanvas& svg, SvgPoint at, double heading);

}  // namespace picture
