// Layout, top to bottom: title and legend, plan view, altitude profile. The plan view is
// an equirectangular projection scaled by the cosine of the middle latitude, with equal
// scales along both axes, so that turns keep their true angles.
#include "tools/SvgWriter.h"

#include "tools/FlightStatistics.h"
#include "tools/GlobeDistance.h"
#include "tools/PlotAxis.h"
#include "tools/SvgCanvas.h"
#include "tools/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr double kWidth = 960;
constexpr double kLeft = 92;  // room for the latitude labels
constexpr double kRight = 28;
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kPlanTop = 104;
constexpr double kProfileInset = 14;  // keeps markers at the ends clear of the frame
constexpr double kProfileHeight = 190;
constexpr double kMinimumSpan = 0.002;  // degrees (about 200 m), for flights that stay put
constexpr double kDropCloserThan = 0.5;  // pixels between kept points of a line

// Okabe and Ito's palette, told apart also by most colour-blind readers.
constexpr const char* kLegColours[] = {"#0072B2", "#E69F00", "#009E73", "#CC79A7",
                                       "#56B4E9", "#D55E00", "#6A3D9A", "#999933"};
constexpr size_t kColourCount = std::size(kLegColours);
constexpr const char* kStartColour = "#1A9850";
constexpr const char* kEndColour = "#B2182B";
constexpr const char* kGridStyle = R"(stroke="#D9D9D9" stroke-width="1")";
constexpr const char* kFrameStyle = R"(fill="none" stroke="#777777" stroke-width="1")";
constexpr const char* kTickLabelStyle = R"(font-size="11" fill="#555555")";
constexpr const char* kAxisTitleStyle = R"(font-size="13" fill="#333333")";
constexpr const char* kPanelTitleStyle = R"(font-size="14" font-weight="bold" fill="#333333")";

const char* LegColour(int leg) {
    return kLegColours[static_cast<size_t>(std::max(leg - 1, 0)) % kColourCount];
}

std::string LineStyle(const char* colour, double width) {
    return std::string(R"(fill="none" stroke=")") + colour + R"(" stroke-width=")" + Px(width) +
           R"(" stroke-linejoin="round" stroke-linecap="round")";
}

// Longitudes made continuous along the track, so a flight across 180 degrees stays in
// one piece; route points are brought next to the track's start.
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

// ---- Plan view ----

class CPlanProjection {
public:
    explicit CPlanProjection(const Flight& flight) {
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
        const double centreY = middle;
        // Margins of a tenth on every side so markers and labels stay inside the frame.
        const double spanX = std::max((east - west) * squeeze_, kMinimumSpan) * 1.2;
        const double spanY = std::max(north - south, kMinimumSpan) * 1.2;
        height_ = std::clamp(kPlotWidth * spanY / spanX, 280.0, 620.0);
        scale_ = std::min(kPlotWidth / spanX, height_ / spanY);
        originX_ = centreX - kPlotWidth / 2 / scale_;
        originY_ = centreY + height_ / 2 / scale_;
    }

    SvgPoint operator()(const GeoPoint& p) const {
        return {kLeft + (p.longitude * squeeze_ - originX_) * scale_,
                kPlanTop + (originY_ - p.latitude) * scale_};
    }

    double Height() const { return height_; }
    double West() const { return originX_ / squeeze_; }
    double East() const { return (originX_ + kPlotWidth / scale_) / squeeze_; }
    double North() const { return originY_; }
    double South() const { return originY_ - height_ / scale_; }
    double MetresPerPixel() const { return kGlobeRadius * std::numbers::pi / 180 / scale_; }

private:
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
    const double top = kPlanTop;
    const double bottom = kPlanTop + plan.Height();
    const AxisTicks longitudes = NiceTicks(plan.West(), plan.East(), 7);
    for (double lon : longitudes.values) {
        const double x = plan({lon, plan.North()}).x;
        svg.Line({x, top}, {x, bottom}, kGridStyle);
        svg.Text({x, bottom + 16}, DegreeLabel(lon, longitudes.decimals, 'E', 'W'), "middle",
                 kTickLabelStyle);
    }
    const AxisTicks latitudes = NiceTicks(plan.South(), plan.North(), 6);
    for (double lat : latitudes.values) {
        const double y = plan({plan.West(), lat}).y;
        svg.Line({kLeft, y}, {kLeft + kPlotWidth, y}, kGridStyle);
        svg.Text({kLeft - 6, y + 4}, DegreeLabel(lat, latitudes.decimals, 'N', 'S'), "end",
                 kTickLabelStyle);
    }
    svg.Rect(kLeft, top, kPlotWidth, plan.Height(), kFrameStyle);
    svg.Text({kLeft + kPlotWidth / 2, bottom + 36}, "Longitude", "middle", kAxisTitleStyle);
    svg.VerticalText({22, top + plan.Height() / 2}, "Latitude", kAxisTitleStyle);
}

void DrawScaleBar(CSvgCanvas& svg, const CPlanProjection& plan) {
    const double metres = NiceStep(plan.MetresPerPixel() * kPlotWidth / 5, 1);
    const double length = metres / plan.MetresPerPixel();
    const double x = kLeft + 14;
    const double y = kPlanTop + plan.Height() - 14;
    svg.Rect(x - 6, y - 20, length + 12, 28, R"(fill="white" fill-opacity="0.85")");
    svg.Line({x, y}, {x + length, y}, R"(stroke="#333333" stroke-width="2")");
    svg.Line({x, y - 4}, {x, y + 4}, R"(stroke="#333333" stroke-width="2")");
    svg.Line({x + length, y - 4}, {x + length, y + 4}, R"(stroke="#333333" stroke-width="2")");
    const std::string label = metres >= 1000 ? Trimmed(metres / 1000, 3) + " km"
                                             : Trimmed(metres, 3) + " m";
    svg.Text({x + length / 2, y - 7}, label, "middle", R"(font-size="11" fill="#333333")");
}

// Splits the samples into runs of one leg; each run ends with the next run's first
// point so that the drawn line has no gaps.
template <class ToPixel>
void DrawLegLines(CSvgCanvas& svg, const FlightTrack& track, ToPixel toPixel, double width) {
    const auto& samples = track.samples;
    size_t begin = 0;
    while (begin < samples.size()) {
        size_t end = begin + 1;
        while (end < samples.size() && samples[end].leg == samples[begin].leg) ++end;
        std::vector<SvgPoint> line;
        const size_t last = std::min(end, samples.size() - 1);
        for (size_t i = begin; i <= last; ++i) {
            const SvgPoint p = toPixel(i);
            if (!line.empty() && i != last &&
                std::hypot(p.x - line.back().x, p.y - line.back().y) < kDropCloserThan)
                continue;
            line.push_back(p);
        }
        if (line.size() == 1) line.push_back(line.front());  // a dot still shows
        svg.Polyline(line, LineStyle(LegColour(samples[begin].leg), width));
        begin = end;
    }
}

void DrawPointMarker(CSvgCanvas& svg, SvgPoint at, int number) {
    svg.Circle(at, 9, R"(fill="white" stroke="#333333" stroke-width="1.5")");
    svg.Text({at.x, at.y + 4}, std::to_string(number), "middle",
             R"(font-size="11" font-weight="bold" fill="#333333")");
}

void DrawStartMarker(CSvgCanvas& svg, SvgPoint at) {
    svg.Polygon({{at.x, at.y - 8}, {at.x - 7, at.y + 5}, {at.x + 7, at.y + 5}},
                std::string(R"(fill=")") + kStartColour + R"(" stroke="white" stroke-width="1")");
}

void DrawEndMarker(CSvgCanvas& svg, SvgPoint at) {
    svg.Rect(at.x - 6, at.y - 6, 12, 12,
             std::string(R"(fill=")") + kEndColour + R"(" stroke="white" stroke-width="1")");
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

// A small arrowhead pointing where the camera looks (heading in degrees, clockwise
// from north; the plan's scales are equal, so the angle is true on the page).
void DrawHeadingArrow(CSvgCanvas& svg, SvgPoint at, double heading) {
    const double radians = heading * std::numbers::pi / 180;
    const SvgPoint ahead{std::sin(radians), -std::cos(radians)};
    const SvgPoint side{-ahead.y, ahead.x};
    svg.Polygon({{at.x + 8 * ahead.x, at.y + 8 * ahead.y},
                 {at.x - 5 * ahead.x + 5 * side.x, at.y - 5 * ahead.y + 5 * side.y},
                 {at.x - 2 * ahead.x, at.y - 2 * ahead.y},
                 {at.x - 5 * ahead.x - 5 * side.x, at.y - 5 * ahead.y - 5 * side.y}},
                R"(fill="#333333" stroke="white" stroke-width="0.75")");
}

// Arrows along the track at even spacing on the page, showing the view's heading.
void DrawHeadingArrows(CSvgCanvas& svg, const FlightTrack& track, const Flight& flight,
                       const CPlanProjection& plan) {
    constexpr double kSpacing = 75;  // pixels of track between arrows
    double travelled = kSpacing / 2;
    for (size_t i = 1; i < flight.track.size(); ++i) {
        const SvgPoint a = plan(flight.track[i - 1]);
        const SvgPoint b = plan(flight.track[i]);
        travelled += std::hypot(b.x - a.x, b.y - a.y);
        if (travelled < kSpacing) continue;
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
    const auto& samples = track.samples;
    svg.Circle(centre, kRadius, R"(fill="none" stroke="#AAAAAA" stroke-width="1" stroke-dasharray="4 4")");
    constexpr size_t kArrows = 12;
    for (size_t k = 0; k <= kArrows; ++k) {
        const FlightSample& s = samples[k * (samples.size() - 1) / kArrows];
        const double radians = s.heading * std::numbers::pi / 180;
        DrawHeadingArrow(svg, {centre.x + kRadius * std::sin(radians), centre.y - kRadius * std::cos(radians)},
                         s.heading);
    }
    double turned = 0;
    for (size_t i = 1; i < samples.size(); ++i) turned += HeadingChange(samples[i - 1].heading, samples[i].heading);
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

void DrawPlan(CSvgCanvas& svg, const FlightTrack& track, const Flight& flight) {
    const CPlanProjection plan(flight);
    svg.Text({kLeft, kPlanTop - 10}, "Plan view: the camera's ground track", "start",
             kPanelTitleStyle);
    DrawGraticule(svg, plan);
    if (!flight.track.empty()) {
        DrawLegLines(svg, track, [&](size_t i) { return plan(flight.track[i]); }, 3);
        if (StaysInPlace(flight, plan) && flight.track.size() > 1)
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

// ---- Altitude profile ----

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
        if (d < best - 1e-3) {  // the earliest of equally close samples
            best = d;
            closest = i;
        }
    }
    return closest;
}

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
        if (point >= 1 && static_cast<size_t>(point) <= points.size())
            marks.push_back({ClosestSample(track, runStart, i + 1, points[point - 1]), point});
        runStart = i;
    }
    if (track.route.mode != FMD_PointFly && points.size() > 1) {
        const FlyPoint3D& end = points.back();
        const size_t last = ClosestSample(track, runStart, samples.size(), end);
        const FlightSample& s = samples[last];
        if (SurfaceDistance(s.longitude, s.latitude, end.Longitude, end.Latitude) < 1)
            marks.push_back({last, static_cast<int>(points.size())});
    }
    return marks;
}

void DrawProfile(CSvgCanvas& svg, const FlightTrack& track, double top) {
    const double bottom = top + kProfileHeight;
    svg.Text({kLeft, top - 10}, "Altitude profile", "start", kPanelTitleStyle);
    const auto& samples = track.samples;
    const FlightStatistics statistics = StatisticsOf(track);
    const double duration = statistics.duration > 0 ? statistics.duration : 1;
    const double start = samples.empty() ? 0 : samples.front().time;
    const double pad = std::max((statistics.highest - statistics.lowest) * 0.12, 10.0);
    const double low = statistics.lowest - pad;
    const double high = statistics.highest + pad;
    auto toPixel = [&](double time, double altitude) {
        return SvgPoint{kLeft + kProfileInset +
                            (time - start) / duration * (kPlotWidth - 2 * kProfileInset),
                        bottom - (altitude - low) / (high - low) * kProfileHeight};
    };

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

    if (samples.empty()) return;
    DrawLegLines(svg, track,
                 [&](size_t i) { return toPixel(samples[i].time, samples[i].altitude); }, 2.5);
    for (const ProfileMark& mark : PointPassages(track)) {
        const FlightSample& s = samples[mark.sample];
        DrawPointMarker(svg, toPixel(s.time, s.altitude), mark.point);
    }
}

// ---- Title and legend ----

// Draws one legend entry at x and returns where the next one begins. Widths are
// estimated from the character count, which is close enough for these short words.
double LegendWords(CSvgCanvas& svg, double x, double y, const std::string& words) {
    svg.Text({x, y + 4}, words, "start", R"(font-size="12" fill="#333333")");
    return x + 7.0 * static_cast<double>(words.size()) + 18;
}

void DrawTitleAndLegend(CSvgCanvas& svg, const FlightTrack& track) {
    svg.Text({kLeft, 30}, track.name.empty() ? "Flight" : track.name, "start",
             R"(font-size="20" font-weight="bold" fill="#222222")");
    svg.Text({kLeft + kPlotWidth, 30}, Headline(track, StatisticsOf(track)), "end",
             R"(font-size="13" fill="#444444")");

    const double y = 58;
    double x = kLeft + 8;
    DrawStartMarker(svg, {x, y});
    x = LegendWords(svg, x + 12, y, "Start");
    DrawEndMarker(svg, {x, y});
    x = LegendWords(svg, x + 12, y, "End");
    DrawPointMarker(svg, {x + 2, y}, 1);
    x = LegendWords(svg, x + 16, y, "Route point");
    DrawHeadingArrow(svg, {x + 2, y}, 90);
    x = LegendWords(svg, x + 14, y, "View heading");
    const int legs = LegCount(track.route);
    const int shown = std::min(legs, static_cast<int>(kColourCount));
    for (int leg = 1; leg <= shown; ++leg) {
        svg.Line({x, y}, {x + 22, y}, LineStyle(LegColour(leg), 4));
        x = LegendWords(svg, x + 28, y, "Leg " + std::to_string(leg));
    }
    if (legs > shown) LegendWords(svg, x, y, "(colours repeat)");
}

}  // namespace

void WriteSvgPicture(std::ostream& out, const FlightTrack& track) {
    const Flight flight = Unwrapped(track);
    // The plan's height depends on the flight's shape, so the canvas is sized after a
    // first projection.
    const double planBottom = kPlanTop + CPlanProjection(flight).Height();
    const double profileTop = planBottom + 84;
    CSvgCanvas svg(kWidth, profileTop + kProfileHeight + 48);
    svg.Rect(0, 0, kWidth, profileTop + kProfileHeight + 48, R"(fill="white")");
    svg.Comment("Flight of " + track.name + ": " + Headline(track, StatisticsOf(track)));
    DrawTitleAndLegend(svg, track);
    DrawPlan(svg, track, flight);
    DrawProfile(svg, track, profileTop);
    svg.WriteTo(out);
}
