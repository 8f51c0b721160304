/*
 * Draws a played plan on top of a track that is already on the page, once for the map and once for
 * the altitude profile. On the map, runs of samples with the same leg number are matched to the
 * plan's segments, and white dashes or dots are painted over the coloured leg lines. Timeline
 * marks are tied to the track by time instead: the map looks up a sample, while the profile uses
 * the time axis directly. Labels in both go through a placer that must already know what to keep
 * clear of, so obstacles are registered before the first label.
 */
#include "tools/picture/PlanPicture.h"

#include "tools/picture/PictureParts.h"

#include <algorithm>
#include <cmath>
#include <string_view>

using namespace picture;

namespace {

constexpr const char* kMarkColour = "#333333";
// The white dashes cover parts of the leg's line, which therefore looks dashed and keeps its own
// colour between them. Butt caps keep each dash at 7 pixels and each gap at 6.
constexpr const char* kCircleOverlay =
    R"(fill="none" stroke="white" stroke-width="1.6" stroke-dasharray="7 6" stroke-linecap="butt")";
constexpr const char* kFreeOverlay =
    R"(fill="none" stroke="white" stroke-width="1.8" stroke-dasharray="0.1 5" stroke-linecap="round")";
constexpr const char* kLabelStyle = R"(font-size="11" fill="#333333")";

// Legs count from 1 and segments from 0, so leg 1 is segments[0]. A leg outside the plan gives
// null, and the caller then leaves that run without an overlay. The pointer refers into the plan
// and lasts only as long as its segments stay unchanged.
const PlayedSegment* SegmentOf(const PlayedPlan& plan, int leg) {
    if (leg < 1 || static_cast<size_t>(leg) > plan.segments.size()) return nullptr;
    return &plan.segments[static_cast<size_t>(leg - 1)];
}

// The first sample at or after the time; the last one when the play ended before it.
size_t SampleAt(const FlightTrack& track, double time) {
    // Scans from the start and relies on samples being in order of time. The small tolerance lets
    // a sample match a mark whose time differs only by rounding. An empty track gives 0, which is
    // no valid index, so callers check for that first.
    for (size_t i = 0; i < track.samples.size(); ++i)
        if (track.samples[i].time >= time - 1e-9) return i;
    return track.samples.empty() ? 0 : track.samples.size() - 1;
}

// The samples of one run as a line on the page, points closer than a fraction of a pixel
// left out; the run starts from the sample before it, as the leg lines do.
std::vector<SvgPoint> RunLine(const FlightTrack& track, size_t begin, size_t end,
                              const PlaceToPage& toPage) {
    std::vector<SvgPoint> line;
    for (size_t i = begin > 0 ? begin - 1 : begin; i < end; ++i) {
        const SvgPoint p = toPage(track.samples[i].longitude, track.samples[i].latitude);
        // The run's last sample is kept however close it is, so the line reaches the place where
        // the next run starts. With begin < end the result is never empty, which lets the caller
        // use its front.
        if (!line.empty() && i + 1 != end &&
            std::hypot(p.x - line.back().x, p.y - line.back().y) < kDropCloserThan)
            continue;
        line.push_back(p);
    }
    return line;
}

void DrawCentre(CSvgCanvas& svg, SvgPoint centre, SvgPoint circleStart) {
    const std::string style = std::string(R"(stroke=")") + kMarkColour + R"(" stroke-width="1.5")";
    svg.Line(centre, circleStart, R"(stroke="#777777" stroke-width="1" stroke-dasharray="3 3")");
    svg.Line({centre.x - 6, centre.y}, {centre.x + 6, centre.y}, style);
    svg.Line({centre.x, centre.y - 6}, {centre.x, centre.y + 6}, style);
}

constexpr double kLabelFont = 11;
constexpr double kBoxHeight = 16;

// The places a boxed label may take round the point it names, nearest first: in eight
// directions at growing distances, within the frame.
std::vector<SvgBox> BoxesAround(SvgPoint at, double width, const SvgBox& frame) {
    static constexpr double kDistances[] = {10, 22, 36, 54, 76, 100};
    static constexpr double kDirections[][2] = {{1, -1}, {1, 1},  {-1, -1}, {-1, 1},
                                                {1, 0},  {-1, 0}, {0, -1},  {0, 1}};
    std::vector<SvgBox> boxes;
    for (const double d : kDistances)
        for (const auto& [dx, dy] : kDirections) {
            // The distance is the gap between the point and the box's near edge, not its middle.
            // For a width of 60, d = 10 and direction (1, -1), the middle is 40 right and 18 up,
            // so the box runs from 10 to 70 right and from 10 to 26 up.
            const double cx = at.x + dx * (d + width / 2), cy = at.y + dy * (d + kBoxHeight / 2);
            const SvgBox box{cx - width / 2, cy - kBoxHeight / 2, cx + width / 2,
                             cy + kBoxHeight / 2};
            // Up to 48 places are tried, and those that cross the frame are dropped. Near a corner
            // few remain, and in a narrow frame there may be none.
            if (box.left >= frame.left && box.right <= frame.right && box.top >= frame.top &&
                box.bottom <= frame.bottom)
                boxes.push_back(box);
        }
    return boxes;
}

// The point of the box nearest to `at`, where its leader line ends.
SvgPoint NearestPoint(const SvgBox& box, SvgPoint at) {
    // Clamping each coordinate by itself gives a corner for a diagonal box and a point on the edge
    // for one straight beside or above. If `at` were inside the box, it would come back unchanged.
    return {std::clamp(at.x, box.left, box.right), std::clamp(at.y, box.top, box.bottom)};
}

// A label in a box near a point of the track, with a leader line to it, where it covers
// nothing; where every place would, only the point is marked.
void DrawLabelNear(CSvgCanvas& svg, CLabelPlacer& placer, SvgPoint at, const std::string& label,
                   const SvgBox& frame) {
    svg.Circle(at, 2.5, R"(fill="#333333" stroke="white" stroke-width="0.75")");
    // Measured at the origin because only the width matters here. The 10 added to it is 5 pixels
    // of padding on each side, matching the text's offset from the box's left edge below.
    const SvgBox text = TextBox({0, 0}, label, kLabelFont, "start");
    const auto box = placer.Place(BoxesAround(at, text.right - text.left + 10, frame));
    if (!box) return;
    svg.Line(at, NearestPoint(*box, at), R"(stroke="#333333" stroke-width="1")");
    svg.Rect(
        box->left, box->top, box->right - box->left, kBoxHeight,
        R"(class="mark-label" fill="white" fill-opacity="0.9" stroke="#333333" stroke-width="0.75" rx="3")");
    svg.Text({box->left + 5, box->top + 12}, label, "start", kLabelStyle);
}

}  // namespace

void DrawPlanOverMapView(CSvgCanvas& svg, const FlightTrack& track, const PlayedPlan& plan,
                         const PlaceToPage& toPage) {
    const auto& samples = track.samples;
    for (size_t begin = 0; begin < samples.size();) {
        size_t end = begin + 1;
        while (end < samples.size() && samples[end].leg == samples[begin].leg) ++end;
        // Straight segments get no overlay, so their solid leg line shows as it is.
        if (const PlayedSegment* segment = SegmentOf(plan, samples[begin].leg)) {
            const std::vector<SvgPoint> line = RunLine(track, begin, end, toPage);
            // The very first run has no sample before it to start from, so a run of one sample
            // there gives a single point and nothing to stroke.
            if (segment->kind == PlanSegmentKind::Circle && line.size() > 1)
                svg.Polyline(line, kCircleOverlay);
            if (segment->kind == PlanSegmentKind::Free && line.size() > 1)
                svg.Polyline(line, kFreeOverlay);
            // The dashed radius goes to the first point of the run's line, which after the first
            // run is the last sample of the run before, where the camera entered the segment.
            if (segment->centre)
                DrawCentre(svg, toPage(segment->centre->longitude, segment->centre->latitude),
                           line.front());
        }
        begin = end;
    }
}

void DrawPlanMarksOnMapView(CSvgCanvas& svg, const FlightTrack& track, const PlayedPlan& plan,
                            const PlaceToPage& toPage, CLabelPlacer& placer, const SvgBox& frame) {
    if (track.samples.empty()) return;
    for (const PlayMark& mark : plan.marks) {
        // A mark later than the last sample lands on that last sample, so it is still shown when
        // the play was cut short.
        const FlightSample& s = track.samples[SampleAt(track, mark.time)];
        DrawLabelNear(svg, placer, toPage(s.longitude, s.latitude), mark.label, frame);
    }
}

void DrawPlanOverProfile(CSvgCanvas& svg, const FlightTrack& track, const PlayedPlan& plan,
                         const ProfileToPage& toPage, const ProfileFrame& frame) {
    if (track.samples.empty()) return;
    const double top = frame.top, bottom = frame.bottom;
    const double altitude = track.samples.front().altitude;  // any: only x is used
    // Each label beside its line, in the highest row where it covers neither the profile
    // nor another label; one with no free row is left out, its line stays.
    CLabelPlacer placer;
    std::vector<SvgPoint> profile;
    for (const FlightSample& s : track.samples) profile.push_back(toPage(s.time, s.altitude));
    placer.AvoidPolyline(profile);
    // A numbered marker has a radius of 9, so a box reaching 10 pixels each way covers it with a
    // little to spare. The markers themselves are drawn later, so the placer has to be told of
    // them here.
    for (const SvgPoint& m : frame.markers)
        placer.AvoidBox({m.x - 10, m.y - 10, m.x + 10, m.y + 10});
    for (const PlayMark& mark : plan.marks) {
        const double x = toPage(mark.time, altitude).x;
        if (mark.kind == PlayMarkKind::Pause) {
            // A pause shades its whole duration. It is at least one pixel wide, or a short pause
            // on a long time axis would vanish.
            const double until = toPage(mark.time + mark.duration, altitude).x;
            svg.Rect(x, top, std::max(until - x, 1.0), bottom - top,
                     R"(fill="#000000" fill-opacity="0.08")");
        } else {
            svg.Line({x, top}, {x, bottom},
                     mark.kind == PlayMarkKind::Speed
                         ? R"(stroke="#333333" stroke-width="1" stroke-dasharray="5 3")"
                         : R"(stroke="#333333" stroke-width="1" stroke-dasharray="1 3")");
        }
        std::vector<SvgBox> rows;
        // Each row offers the right side of the line first, then the left. With top 100 and bottom
        // 150 the baselines are 114, 128 and 142, so there are six places at most.
        for (double y = top + 14; y <= bottom - 4; y += 14)
            for (const char* side : {"start", "end"}) {
                const SvgPoint at{std::string_view(side) == "start" ? x + 4 : x - 4, y};
                const SvgBox box = TextBox(at, mark.label, kLabelFont, side).Grown(1);
                // Beside the right edge of the plot the right-hand box fails this test and the
                // left-hand one remains, and the reverse holds at the left edge.
                if (box.left >= kLeft && box.right <= kLeft + kPlotWidth) rows.push_back(box);
            }
        // The box's left edge is known for either side, so the text is anchored at its start in
        // both cases. The offsets undo how the box was made: 1 for the margin and a quarter of the
        // font size up to the baseline, 3.75 pixels in all.
        if (const auto box = placer.Place(rows))
            svg.Text({box->left + 1, box->bottom - 1 - 0.25 * kLabelFont}, mark.label, "start",
                     R"(class="mark-label" font-size="11" fill="#333333")");
    }
}

double DrawPlanLegend(CSvgCanvas& svg, double x, double y) {
    // Estimates the text's width at 7 pixels a character and adds a gap of 18. "Line" begins 28
    // after x, so the next entry starts at x + 28 + 28 + 18 = x + 74.
    auto words = [&](double at, const std::string& text) {
        svg.Text({at, y + 4}, text, "start", R"(font-size="12" fill="#333333")");
        return at + 7.0 * static_cast<double>(text.size()) + 18;
    };
    const std::string grey = LineStyle("#777777", 4);
    svg.Line({x, y}, {x + 22, y}, grey);
    x = words(x + 28, "Line");
    svg.Line({x, y}, {x + 22, y}, grey);
    // The grey line takes the place of a leg's colour, and the overlay is the same constant the
    // map uses, so a changed style shows in the legend too.
    svg.Line({x, y}, {x + 22, y}, kCircleOverlay);
    x = words(x + 28, "Circle");
    svg.Line({x, y}, {x + 22, y}, grey);
    svg.Line({x, y}, {x + 22, y}, kFreeOverlay);
    x = words(x + 28, "Free flight");
    // With both points the same the dashed radius has no length, so only the cross shows.
    DrawCentre(svg, {x + 6, y}, {x + 6, y});
    return words(x + 18, "Centre");
}
