/*
 * Plots altitude against time since the first sample, with axes, leg lines and numbered route
 * points. The statistics fix the scales first, and a single conversion from time and altitude to
 * the page then serves the grid, the lines, the plan's overlay and the markers. Route points are
 * found by splitting the samples at leg changes and searching each run for its closest approach to
 * the point. Marker places are worked out before the plan is drawn, because its labels avoid them,
 * but the markers come last and lie on top.
 */
#include "tools/picture/ProfileView.h"

#include "tools/flight/FlightStatistics.h"
#include "tools/flight/GlobeDistance.h"
#include "tools/output/TextFormat.h"
#include "tools/picture/PictureParts.h"
#include "tools/picture/PlanPicture.h"
#include "tools/picture/PlotAxis.h"

#include <algorithm>

using namespace picture;

namespace {

constexpr double kInset = 14;  // keeps markers at the ends clear of the frame

// Where the camera passes each route point, and its number: for each leg change, the
// sample of the ending leg closest to the point between the legs (in a slide flight the
// arrival, before the dwell), and the end of a completed flight at the last point.
struct ProfileMark {
    size_t sample;
    int point;
};

size_t ClosestSample(const FlightTrack& track, size_t begin, size_t end, const FlyPoint3D& point) {
    size_t closest = begin;
    double best = 1e300;
    for (size_t i = begin; i < end; ++i) {
        const FlightSample& s = track.samples[i];
        const double d = SurfaceDistance(s.longitude, s.latitude, point.Longitude, point.Latitude);
        // A later sample has to be closer by more than this margin to win, so rounding noise while
        // the camera rests at a point does not move the mark along the dwell.
        if (d < best - 1e-3) {  // the earliest of equally close samples
            best = d;
            closest = i;
        }
    }
    return closest;
}

// For a route of three points and samples on legs 1, 1, 2, 2, the first sample marks point 1, the
// change to leg 2 marks point 2 at the closest of the first three samples, and the last run marks
// point 3 if the flight got there.
std::vector<ProfileMark> PointPassages(const FlightTrack& track) {
    std::vector<ProfileMark> marks;
    const auto& samples = track.samples;
    if (samples.empty()) return marks;
    marks.push_back({0, samples.front().leg});
    const auto points = ShownPoints(track.route);
    size_t runStart = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i].leg == samples[i - 1].leg) continue;
        // A looping flight wraps round from its last point to its first.
        if (samples[i].leg < samples[i - 1].leg && points.size() > 1)
            marks.push_back({ClosestSample(track, runStart, i + 1, points.back()),
                             static_cast<int>(points.size())});
        const int point = samples[i].leg;  // leg k begins at point k
        // The range ends at i + 1 so that the first sample of the new leg competes too, since it
        // may be the one nearest the point. The bounds check skips leg numbers that have no shown
        // point.
        if (point >= 1 && static_cast<size_t>(point) <= points.size())
            marks.push_back({ClosestSample(track, runStart, i + 1, points[point - 1]), point});
        runStart = i;
    }
    if (track.route.mode != FMD_PointFly && points.size() > 1) {
        const FlyPoint3D& end = points.back();
        const size_t last = ClosestSample(track, runStart, samples.size(), end);
        const FlightSample& s = samples[last];
        // A flight that stopped short has a closest sample as well, so the last point is marked
        // only when that sample is within 1 of it.
        if (SurfaceDistance(s.longitude, s.latitude, end.Longitude, end.Latitude) < 1)
            marks.push_back({last, static_cast<int>(points.size())});
    }
    return marks;
}

}  // namespace

void DrawAltitudeProfile(CSvgCanvas& svg, const FlightTrack& track,
                         const FlightStatistics& statistics, double top) {
    const double bottom = top + kProfileHeight;
    svg.Text({kLeft, top - 10}, "Altitude profile", "start", kPanelTitleStyle);
    const auto& samples = track.samples;
    // A track with no duration would divide by zero in toPixel, so it gets an axis of one second.
    const double duration = statistics.duration > 0 ? statistics.duration : 1;
    const double start = samples.empty() ? 0 : samples.front().time;
    // Altitudes from 100 to 600 get a pad of 60 and an axis from 40 to 660. The minimum of 10
    // keeps high above low for a level flight, where toPixel would otherwise divide by zero.
    const double pad = std::max((statistics.highest - statistics.lowest) * 0.12, 10.0);
    const double low = statistics.lowest - pad;
    const double high = statistics.highest + pad;
    auto toPixel = [&](double time, double altitude) {
        // The plot is 840 wide, so the first sample sits at x = 92 + 14 = 106 and the last moment
        // at 106 + 812 = 918. Altitude is subtracted from the bottom because the page's y grows
        // downwards.
        return SvgPoint{kLeft + kInset + (time - start) / duration * (kPlotWidth - 2 * kInset),
                        bottom - (altitude - low) / (high - low) * kProfileHeight};
    };

    // Ticks count from the start of the flight, while toPixel expects the track's own time, so
    // start is added back when placing them.
    const AxisTicks times = NiceTicks(0, duration, 10);
    for (double t : times.values) {
        const double x = toPixel(start + t, low).x;
        svg.Line({x, top}, {x, bottom}, kGridStyle);
        svg.Text({x, bottom + 16}, Fixed(t, times.decimals), "middle", kTickLabelStyle);
    }
    const AxisTicks altitudes = NiceTicks(low, high, 5);
    for (double a : altitudes.values) {
        const double y = toPixel(start, a).y;
        svg.Line({kLeft, y}, {kLeft + kPlotWidth, y}, kGridStyle);
        svg.Text({kLeft - 6, y + 4}, Fixed(a, altitudes.decimals), "end", kTickLabelStyle);
    }
    svg.Rect(kLeft, top, kPlotWidth, kProfileHeight, kFrameStyle);
    svg.Text({kLeft + kPlotWidth / 2, bottom + 36}, "Simulated time (s)", "middle",
             kAxisTitleStyle);
    svg.VerticalText({22, top + kProfileHeight / 2}, "Altitude (m)", kAxisTitleStyle);

    // Without samples the titled, empty frame with its axes is still drawn.
    if (samples.empty()) return;
    DrawLegLines(
        svg, track, [&](size_t i) { return toPixel(samples[i].time, samples[i].altitude); }, 2.5);
    const std::vector<ProfileMark> passages = PointPassages(track);
    std::vector<SvgPoint> markerPlaces;
    for (const ProfileMark& mark : passages)
        markerPlaces.push_back(toPixel(samples[mark.sample].time, samples[mark.sample].altitude));
    if (track.plan)
        DrawPlanOverProfile(svg, track, *track.plan, toPixel, {top, bottom, markerPlaces});
    // Points claim room in order of passage, so where passages crowd together the earlier one
    // keeps its number and later ones shrink to a dot or are left out.
    CPointMarkers markers;
    for (size_t i = 0; i < passages.size(); ++i)
        markers.Draw(svg, markerPlaces[i], passages[i].point);
}
