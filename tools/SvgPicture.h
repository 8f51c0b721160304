// Parts the picture's views share: the page's layout, the palette and styles, the lines
// of the legs and the markers that the legend explains.
#pragma once

#include "tools/FlightTrack.h"
#include "tools/SvgCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace picture {

inline constexpr double kWidth = 960;
inline constexpr double kLeft = 92;  // room for the latitude labels
inline constexpr double kRight = 28;
inline constexpr double kPlotWidth = kWidth - kLeft - kRight;
inline constexpr double kDropCloserThan = 0.5;  // pixels between kept points of a line

inline constexpr const char* kStartColour = "#1A9850";
inline constexpr const char* kEndColour = "#B2182B";
inline constexpr const char* kGridStyle = R"(stroke="#D9D9D9" stroke-width="1")";
inline constexpr const char* kFrameStyle = R"(fill="none" stroke="#777777" stroke-width="1")";
inline constexpr const char* kTickLabelStyle = R"(font-size="11" fill="#555555")";
inline constexpr const char* kAxisTitleStyle = R"(font-size="13" fill="#333333")";
inline constexpr const char* kPanelTitleStyle = R"(font-size="14" font-weight="bold" fill="#333333")";

// How many legs have colours of their own; later legs repeat them.
int LegColourCount();
// The colour of a leg (1-based).
const char* LegColour(int leg);
std::string LineStyle(const char* colour, double width);

// Draws the samples as lines, one per run of samples of the same leg in that leg's
// colour. Each run starts from the last point of the run before: the hop into a leg's
// first sample is flown in that leg (in a slide flight, the jump to the point it comes
// to), and the drawn line has no gaps. toPixel(i) gives sample i's place on the page.
template <class ToPixel>
void DrawLegLines(CSvgCanvas& svg, const FlightTrack& track, ToPixel toPixel, double width) {
    const auto& samples = track.samples;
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
        svg.Polyline(line, LineStyle(LegColour(samples[begin].leg), width));
        begin = end;
    }
}

// A route point: its number in a circle.
void DrawPointMarker(CSvgCanvas& svg, SvgPoint at, int number);
void DrawStartMarker(CSvgCanvas& svg, SvgPoint at);
void DrawEndMarker(CSvgCanvas& svg, SvgPoint at);
// A small arrowhead pointing where the camera looks (heading in degrees, clockwise from
// north; the plan's scales are equal, so the angle is true on the page).
void DrawHeadingArrow(CSvgCanvas& svg, SvgPoint at, double heading);

}  // namespace picture
