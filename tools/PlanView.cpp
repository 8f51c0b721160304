#include "tools/PlanView.h"

#include "tools/FlightStatistics.h"
#include "tools/GlobeDistance.h"
#include "tools/PlotAxis.h"
#include "tools/SvgPicture.h"
#include "tools/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace picture;

namespace {

constexpr double kMinimumSpan = 0.002;  // degrees (about 200 m), for flights that stay put
constexpr double kArrowSpacing = 75;    // pixels of track between heading arrows

double NearLongitude(double longitude, double reference) {
    while (longitude - reference > 180) longitude -= 360;
    while (longitude - reference < -180) longitude += 360;
    return longitude;
}

struct GeoPoint {
    double longitude = 0;
    double latitude = 0;
};

struct Flight {
    std::vector<GeoPoint> track;   // one per sample
    std::vector<GeoPoint> points;  // the route points shown
};

// Longitudes made continuous along the track, so a flight across 180 degrees stays in
// one piece; route points are brought next to the track's start.
Flight Unwrapped(const FlightTrack& source) {
    Flight flight;
    double previous = source.samples.empty() ? 0 : source.samples.front().longitude;
    for (const FlightSample& s : source.samples) {
        previous = NearLongitude(s.longitude, previous);
        flight.track.push_back({previous, s.latitude});
    }
    const double reference = flight.track.empty() ? 0 : flight.track.front().longitude;
    for (const FlyPoint3D& p : ShownPoints(source.route))
        flight.points.push_back({NearLongitude(p.Longitude, reference), p.Latitude});
    return flight;
}

class CPlanProjection {
public:
    CPlanProjection(const Flight& flight, double top) : top_(top) {
        double west = 1e300, east = -1e300, south = 1e300, north = -1e300;
        auto include = [&](const GeoPoint& p) {
            west = std::min(west, p.longitude);
            east = std::max(east, p.longitude);
            south = std::min(south, p.latitude);
            north = std::max(north, p.latitude);
        };
        for (const GeoPoint& p : flight.track) include(p);
        for (const GeoPoint& p : flight.points) include(p);
        if (west > east) west = east = south = north = 0;  // nothing to show

        const double middle = (south + north) / 2;
        // Near the poles the cosine vanishes; keep the picture finite.
        squeeze_ = std::max(std::cos(middle * std::numbers::pi / 180), 0.05);
        const double centreX = (west + east) / 2 * squeeze_;
        // Margins of a tenth on every side so markers and labels stay inside the frame.
        const double spanX = std::max((east - west) * squeeze_, kMinimumSpan) * 1.2;
        const double spanY = std::max(north - south, kMinimumSpan) * 1.2;
        height_ = std::clamp(kPlotWidth * spanY / spanX, 280.0, 620.0);
        scale_ = std::min(kPlotWidth / spanX, height_ / spanY);
        originX_ = centreX - kPlotWidth / 2 / scale_;
        originY_ = middle + height_ / 2 / scale_;
    }

    SvgPoint operator()(const GeoPoint& p) const {
        return {kLeft + (p.longitude * squeeze_ - originX_) * scale_,
                top_ + (originY_ - p.latitude) * scale_};
    }

    double Top() const { return top_; }
    double Bottom() const { return top_ + height_; }
    double Height() const { return height_; }
    double West() const { return originX_ / squeeze_; }
    double East() const { return (originX_ + kPlotWidth / scale_) / squeeze_; }
    double North() const { return originY_; }
    double South() const { return originY_ - height_ / scale_; }
    double MetresPerPixel() const { return kGlobeRadius * std::numbers::pi / 180 / scale_; }

private:
    double top_;
    double squeeze_ = 1;  // cosine of the middle latitude
    double scale_ = 1;    // pixels per degree of latitude
    double originX_ = 0;  // squeezed longitude at the left edge
    double originY_ = 0;  // latitude at the top edge
    double height_ = 0;
};

std::string DegreeLabel(double value, int decimals, char positive, char negative) {
    const double wrapped = NearLongitude(value, 0);  // labels in -180..180 (latitudes stay)
    const std::string magnitude = Fixed(std::abs(wrapped), decimals);
    // The equator and the prime meridian belong to neither hemisphere.
    if (magnitude.find_first_not_of("0.") == std::string::npos) return "0\xC2\xB0";
    return magnitude + "\xC2\xB0" + (wrapped < 0 ? negative : positive);
}

void DrawGraticule(CSvgCanvas& svg, const CPlanProjection& plan) {
    const AxisTicks longitudes = NiceTicks(plan.West(), plan.East(), 7);
    for (double lon : longitudes.values) {
        const double x = plan({lon, plan.North()}).x;
        svg.Line({x, plan.Top()}, {x, plan.Bottom()}, kGridStyle);
        svg.Text({x, plan.Bottom() + 16}, DegreeLabel(lon, longitudes.decimals, 'E', 'W'),
                 "middle", kTickLabelStyle);
    }
    const AxisTicks latitudes = NiceTicks(plan.South(), plan.North(), 6);
    for (double lat : latitudes.values) {
        const double y = plan({plan.West(), lat}).y;
        svg.Line({kLeft, y}, {kLeft + kPlotWidth, y}, kGridStyle);
        svg.Text({kLeft - 6, y + 4}, DegreeLabel(lat, latitudes.decimals, 'N', 'S'), "end",
                 kTickLabelStyle);
    }
    svg.Rect(kLeft, plan.Top(), kPlotWidth, plan.Height(), kFrameStyle);
    svg.Text({kLeft + kPlotWidth / 2, plan.Bottom() + 36}, "Longitude", "middle",
             kAxisTitleStyle);
    svg.VerticalText({22, plan.Top() + plan.Height() / 2}, "Latitude", kAxisTitleStyle);
}

void DrawScaleBar(CSvgCanvas& svg, const CPlanProjection& plan) {
    const double metres = NiceStep(plan.MetresPerPixel() * kPlotWidth / 5, 1);
    const double length = metres / plan.MetresPerPixel();
    const double x = kLeft + 14;
    const double y = plan.Bottom() - 14;
    constexpr const char* kBarStyle = R"(stroke="#333333" stroke-width="2")";
    svg.Rect(x - 6, y - 20, length + 12, 28, R"(fill="white" fill-opacity="0.85")");
    svg.Line({x, y}, {x + length, y}, kBarStyle);
    svg.Line({x, y - 4}, {x, y + 4}, kBarStyle);
    svg.Line({x + length, y - 4}, {x + length, y + 4}, kBarStyle);
    const std::string label = metres >= 1000 ? Trimmed(metres / 1000, 3) + " km"
                                             : Trimmed(metres, 3) + " m";
    svg.Text({x + length / 2, y - 7}, label, "middle", R"(font-size="11" fill="#333333")");
}

// Start and end sit on route points as a rule, so they are drawn beside them, with
// their words, rather than on top of the numbers.
void DrawStartAndEnd(CSvgCanvas& svg, SvgPoint start, SvgPoint end) {
    const SvgPoint startMark{start.x - 20, start.y - 16};
    svg.Line(start, startMark, R"(stroke="#333333" stroke-width="1")");
    DrawStartMarker(svg, startMark);
    svg.Text({startMark.x - 10, startMark.y + 4}, "Start", "end",
             std::string(R"(font-size="12" font-weight="bold" fill=")") + kStartColour + "\"");
    const SvgPoint endMark{end.x + 20, end.y + 16};
    svg.Line(end, endMark, R"(stroke="#333333" stroke-width="1")");
    DrawEndMarker(svg, endMark);
    svg.Text({endMark.x + 10, endMark.y + 4}, "End", "start",
             std::string(R"(font-size="12" font-weight="bold" fill=")") + kEndColour + "\"");
}

// Arrows along the track at even spacing on the page, showing the view's heading.
void DrawHeadingArrows(CSvgCanvas& svg, const FlightTrack& track, const Flight& flight,
                       const CPlanProjection& plan) {
    double travelled = kArrowSpacing / 2;
    for (size_t i = 1; i < flight.track.size(); ++i) {
        const SvgPoint a = plan(flight.track[i - 1]);
        const SvgPoint b = plan(flight.track[i]);
        travelled += std::hypot(b.x - a.x, b.y - a.y);
        if (travelled < kArrowSpacing) continue;
        travelled = 0;
        DrawHeadingArrow(svg, b, track.samples[i].heading);
    }
}

// The signed change from one heading to the next the short way round (degrees).
double HeadingChange(double from, double to) {
    double change = std::fmod(to - from, 360.0);
    if (change > 180) change -= 360;
    if (change <= -180) change += 360;
    return change;
}

// A camera that stays in one place (a point flight) only turns: a dial round it shows
// where it looked, an arrow for each twelfth of the flight, and how far it turned.
void DrawHeadingDial(CSvgCanvas& svg, const FlightTrack& track, SvgPoint centre) {
    constexpr double kRadius = 70;
    constexpr size_t kArrows = 12;
    const auto& samples = track.samples;
    svg.Circle(centre, kRadius,
               R"(fill="none" stroke="#AAAAAA" stroke-width="1" stroke-dasharray="4 4")");
    for (size_t k = 0; k <= kArrows; ++k) {
        const FlightSample& s = samples[k * (samples.size() - 1) / kArrows];
        const double radians = s.heading * std::numbers::pi / 180;
        DrawHeadingArrow(
            svg, {centre.x + kRadius * std::sin(radians), centre.y - kRadius * std::cos(radians)},
            s.heading);
    }
    double turned = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        turned += HeadingChange(samples[i - 1].heading, samples[i].heading);
    const std::string sense = turned >= 0 ? "clockwise" : "anticlockwise";
    svg.Text({centre.x, centre.y + kRadius + 24},
             "The view turned " + Fixed(std::abs(turned), 0) + "\xC2\xB0 " + sense + " in " +
                 Fixed(StatisticsOf(track).duration, 1) + " s",
             "middle", R"(font-size="12" fill="#333333")");
}

// Whether the whole track fits within a few pixels of the plan.
bool StaysInPlace(const Flight& flight, const CPlanProjection& plan) {
    if (flight.track.empty()) return true;
    const SvgPoint first = plan(flight.track.front());
    for (const GeoPoint& p : flight.track) {
        const SvgPoint at = plan(p);
        if (std::hypot(at.x - first.x, at.y - first.y) > 3) return false;
    }
    return true;
}

}  // namespace

double PlanViewHeight(const FlightTrack& track) { return CPlanProjection(Unwrapped(track), 0).Height(); }

void DrawPlanView(CSvgCanvas& svg, const FlightTrack& track, double top) {
    const Flight flight = Unwrapped(track);
    const CPlanProjection plan(flight, top);
    svg.Text({kLeft, top - 10}, "Plan view: the camera's ground track", "start", kPanelTitleStyle);
    DrawGraticule(svg, plan);
    if (!flight.track.empty()) {
        DrawLegLines(svg, track, [&](size_t i) { return plan(flight.track[i]); }, 3);
        if (flight.track.size() > 1 && StaysInPlace(flight, plan))
            DrawHeadingDial(svg, track, plan(flight.track.front()));
        else
            DrawHeadingArrows(svg, track, flight, plan);
    }
    for (size_t i = 0; i < flight.points.size(); ++i)
        DrawPointMarker(svg, plan(flight.points[i]), static_cast<int>(i + 1));
    if (!flight.track.empty())
        DrawStartAndEnd(svg, plan(flight.track.front()), plan(flight.track.back()));
    DrawScaleBar(svg, plan);
}
