#include "tools/picture/PlanPicture.h"

#include "tools/picture/PictureParts.h"

#include <cmath>

using namespace picture;

namespace {

constexpr const char* kMarkColour = "#333333";
constexpr const char* kCircleOverlay =
    R"(fill="none" stroke="white" stroke-width="1.6" stroke-dasharray="7 6" stroke-linecap="butt")";
constexpr const char* kFreeOverlay =
    R"(fill="none" stroke="white" stroke-width="1.8" stroke-dasharray="0.1 5" stroke-linecap="round")";
constexpr const char* kLabelStyle = R"(font-size="11" fill="#333333")";

const PlayedSegment* SegmentOf(const PlayedPlan& plan, int leg) {
    if (leg < 1 || static_cast<size_t>(leg) > plan.segments.size()) return nullptr;
    return &plan.segments[static_cast<size_t>(leg - 1)];
}

// The first sample at or after the time; the last one when the play ended before it.
size_t SampleAt(const FlightTrack& track, double time) {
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

// A label in a box beside a point of the track, with a leader line to it.
void DrawLabelAt(CSvgCanvas& svg, SvgPoint at, const std::string& label, double dy) {
    const SvgPoint box{at.x + 16, at.y + dy};
    const double width = 6.5 * static_cast<double>(label.size()) + 10;
    svg.Line(at, box, R"(stroke="#333333" stroke-width="1")");
    svg.Rect(box.x, box.y - 9, width, 16,
             R"(fill="white" fill-opacity="0.9" stroke="#333333" stroke-width="0.75" rx="3")");
    svg.Text({box.x + 5, box.y + 3}, label, "start", kLabelStyle);
}

}  // namespace

void DrawPlanOverMapView(CSvgCanvas& svg, const FlightTrack& track, const PlayedPlan& plan,
                          const PlaceToPage& toPage) {
    const auto& samples = track.samples;
    for (size_t begin = 0; begin < samples.size();) {
        size_t end = begin + 1;
        while (end < samples.size() && samples[end].leg == samples[begin].leg) ++end;
        if (const PlayedSegment* segment = SegmentOf(plan, samples[begin].leg)) {
            const std::vector<SvgPoint> line = RunLine(track, begin, end, toPage);
            if (segment->kind == PlanSegmentKind::Circle && line.size() > 1)
                svg.Polyline(line, kCircleOverlay);
            if (segment->kind == PlanSegmentKind::Free && line.size() > 1)
                svg.Polyline(line, kFreeOverlay);
            if (segment->centre)
                DrawCentre(svg, toPage(segment->centre->longitude, segment->centre->latitude),
                           line.front());
        }
        begin = end;
    }
    double dy = -22;  // labels alternate above and below the track
    for (const PlayMark& mark : plan.marks) {
        if (samples.empty()) break;
        const FlightSample& s = samples[SampleAt(track, mark.time)];
        DrawLabelAt(svg, toPage(s.longitude, s.latitude), mark.label, dy);
        dy = -dy;
    }
}

void DrawPlanOverProfile(CSvgCanvas& svg, const FlightTrack& track, const PlayedPlan& plan,
                         const ProfileToPage& toPage, double top, double bottom) {
    if (track.samples.empty()) return;
    const double altitude = track.samples.front().altitude;  // any: only x is used
    double labelY = top + 14;
    for (const PlayMark& mark : plan.marks) {
        const double x = toPage(mark.time, altitude).x;
        if (mark.kind == PlayMarkKind::Pause) {
            const double until = toPage(mark.time + mark.duration, altitude).x;
            svg.Rect(x, top, std::max(until - x, 1.0), bottom - top,
                     R"(fill="#000000" fill-opacity="0.08")");
        } else {
            svg.Line({x, top}, {x, bottom},
                     mark.kind == PlayMarkKind::Speed
                         ? R"(stroke="#333333" stroke-width="1" stroke-dasharray="5 3")"
                         : R"(stroke="#333333" stroke-width="1" stroke-dasharray="1 3")");
        }
        svg.Text({x + 4, labelY}, mark.label, "start", kLabelStyle);
        labelY = labelY > top + 30 ? top + 14 : labelY + 14;  // neighbours stagger
    }
}

double DrawPlanLegend(CSvgCanvas& svg, double x, double y) {
    auto words = [&](double at, const std::string& text) {
        svg.Text({at, y + 4}, text, "start", R"(font-size="12" fill="#333333")");
        return at + 7.0 * static_cast<double>(text.size()) + 18;
    };
    const std::string grey = LineStyle("#777777", 4);
    svg.Line({x, y}, {x + 22, y}, grey);
    x = words(x + 28, "Line");
    svg.Line({x, y}, {x + 22, y}, grey);
    svg.Line({x, y}, {x + 22, y}, kCircleOverlay);
    x = words(x + 28, "Circle");
    svg.Line({x, y}, {x + 22, y}, grey);
    svg.Line({x, y}, {x + 22, y}, kFreeOverlay);
    x = words(x + 28, "Free flight");
    DrawCentre(svg, {x + 6, y}, {x + 6, y});
    return words(x + 18, "Centre");
}
