// Notation: phi latitude and lambda longitude (radians), phi0 and lambda0 the projection's
// centre; c the angular distance from the centre; plane coordinates x (east) and y
// (north) in metres, page coordinates in pixels with y pointing down.
#include "tools/picture/MapView.h"

#include "tools/flight/GlobeDistance.h"
#include "tools/output/TextFormat.h"
#include "tools/picture/LabelPlacer.h"
#include "tools/picture/PictureParts.h"
#include "tools/picture/PlanPicture.h"
#include "tools/picture/PlotAxis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

using namespace picture;

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr double kMinimumSpan = 200;  // metres, for flights that stay put
constexpr double kArrowSpacing = 75;  // pixels of track between heading arrows
constexpr int kCurveSteps = 96;       // pieces of each graticule curve

struct PlanePoint {
    double x = 0;  // metres east of the centre
    double y = 0;  // metres north of it
};

// The azimuthal equidistant projection about a centre on the sphere.
class CAzimuthal {
public:
    CAzimuthal(double longitude, double latitude)
        : lambda0_(longitude * kRadiansPerDegree),
          sinPhi0_(std::sin(latitude * kRadiansPerDegree)),
          cosPhi0_(std::cos(latitude * kRadiansPerDegree)) {}

    PlanePoint Forward(double longitude, double latitude) const {
        const double phi = latitude * kRadiansPerDegree;
        const double dLambda = longitude * kRadiansPerDegree - lambda0_;
        const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
        // The orthographic coordinates are sin c times the direction from the centre.
        const double east = cosPhi * std::sin(dLambda);
        const double north = cosPhi0_ * sinPhi - sinPhi0_ * cosPhi * std::cos(dLambda);
        const double sinC = std::hypot(east, north);
        const double cosC = sinPhi0_ * sinPhi + cosPhi0_ * cosPhi * std::cos(dLambda);
        const double c = std::atan2(sinC, cosC);
        const double k = sinC > 1e-15 ? c / sinC : 1;
        return {kGlobeRadius * k * east, kGlobeRadius * k * north};
    }

    // Longitude near the centre's (unwrapped by at most half a turn) and latitude.
    GlobePoint Inverse(PlanePoint p) const {
        const double rho = std::hypot(p.x, p.y);
        const double c = rho / kGlobeRadius;
        if (rho < 1e-9)
            return {lambda0_ / kRadiansPerDegree, std::asin(sinPhi0_) / kRadiansPerDegree};
        const double sinC = std::sin(c), cosC = std::cos(c);
        const double phi =
            std::asin(std::clamp(cosC * sinPhi0_ + p.y * sinC * cosPhi0_ / rho, -1.0, 1.0));
        const double lambda =
            lambda0_ + std::atan2(p.x * sinC, rho * cosPhi0_ * cosC - p.y * sinPhi0_ * sinC);
        return {lambda / kRadiansPerDegree, phi / kRadiansPerDegree};
    }

    double CentreLongitude() const { return lambda0_ / kRadiansPerDegree; }

private:
    double lambda0_;
    double sinPhi0_;
    double cosPhi0_;
};

// The centre of the points on the sphere: the direction of the sum of their unit
// vectors, or the first point when they balance out.
GlobePoint CentreOf(const std::vector<GlobePoint>& points) {
    double x = 0, y = 0, z = 0;
    for (const GlobePoint& p : points) {
        const double phi = p.latitude * kRadiansPerDegree, lambda = p.longitude * kRadiansPerDegree;
        x += std::cos(phi) * std::cos(lambda);
        y += std::cos(phi) * std::sin(lambda);
        z += std::sin(phi);
    }
    const double length = std::sqrt(x * x + y * y + z * z);
    if (points.empty()) return {};
    if (!(length > 1e-9 * static_cast<double>(points.size()))) return points.front();
    return {std::atan2(y, x) / kRadiansPerDegree, std::asin(z / length) / kRadiansPerDegree};
}

struct Flight {
    std::vector<GlobePoint> track;   // one per sample
    std::vector<GlobePoint> points;  // the route points shown
};

Flight PlacesOf(const FlightTrack& source) {
    Flight flight;
    for (const FlightSample& s : source.samples) flight.track.push_back({s.longitude, s.latitude});
    for (const FlyPoint3D& p : ShownPoints(source.route))
        flight.points.push_back({p.Longitude, p.Latitude});
    return flight;
}

class CMapProjection {
public:
    CMapProjection(const Flight& flight, double top)
        : top_(top), azimuthal_(Centre(flight).longitude, Centre(flight).latitude) {
        double west = 1e300, east = -1e300, south = 1e300, north = -1e300;
        auto include = [&](const GlobePoint& g) {
            const PlanePoint p = azimuthal_.Forward(g.longitude, g.latitude);
            west = std::min(west, p.x);
            east = std::max(east, p.x);
            south = std::min(south, p.y);
            north = std::max(north, p.y);
        };
        for (const GlobePoint& p : flight.track) include(p);
        for (const GlobePoint& p : flight.points) include(p);
        if (!(west <= east)) west = east = south = north = 0;  // nothing to show
        // Margins of a tenth on every side so markers and labels stay inside the frame.
        const double spanX = std::max(east - west, kMinimumSpan) * 1.2;
        const double spanY = std::max(north - south, kMinimumSpan) * 1.2;
        height_ = std::clamp(kPlotWidth * spanY / spanX, 280.0, 620.0);
        scale_ = std::min(kPlotWidth / spanX, height_ / spanY);
        middleX_ = (west + east) / 2;
        middleY_ = (south + north) / 2;
    }

    SvgPoint operator()(const GlobePoint& g) const {
        return Page(azimuthal_.Forward(g.longitude, g.latitude));
    }
    SvgPoint Page(PlanePoint p) const {
        return {kLeft + kPlotWidth / 2 + (p.x - middleX_) * scale_,
                top_ + height_ / 2 - (p.y - middleY_) * scale_};
    }
    GlobePoint Place(SvgPoint page) const {
        return azimuthal_.Inverse({(page.x - kLeft - kPlotWidth / 2) / scale_ + middleX_,
                                   (top_ + height_ / 2 - page.y) / scale_ + middleY_});
    }
    bool Shows(SvgPoint p) const {
        return p.x >= kLeft && p.x <= kLeft + kPlotWidth && p.y >= top_ && p.y <= Bottom();
    }

    // The page direction of a heading at a place, as a heading on the page (degrees
    // clockwise from the page's up).
    double PageHeading(const GlobePoint& at, double heading) const {
        const SvgPoint from = (*this)(at);
        const GlobePoint ahead = Destination(at.longitude, at.latitude, heading, 0.5 / scale_);
        const SvgPoint to = (*this)(ahead);
        if (!(std::hypot(to.x - from.x, to.y - from.y) > 0)) return heading;
        return std::atan2(to.x - from.x, from.y - to.y) / kRadiansPerDegree;
    }

    double CentreLongitude() const { return azimuthal_.CentreLongitude(); }
    double Top() const { return top_; }
    double Bottom() const { return top_ + height_; }
    double Height() const { return height_; }
    double MetresPerPixel() const { return 1 / scale_; }

private:
    static GlobePoint Centre(const Flight& flight) {
        std::vector<GlobePoint> all = flight.track;
        all.insert(all.end(), flight.points.begin(), flight.points.end());
        return CentreOf(all);
    }

    double top_;
    CAzimuthal azimuthal_;
    double scale_ = 1;                  // pixels per metre
    double middleX_ = 0, middleY_ = 0;  // plane point at the frame's middle
    double height_ = 0;
};

// The track and the route points where the page shows them, projected once for every
// part of the map that draws or avoids them.
struct FlightOnPage {
    std::vector<SvgPoint> track;
    std::vector<SvgPoint> points;
};

FlightOnPage OnPage(const Flight& flight, const CMapProjection& projection) {
    FlightOnPage page;
    page.track.reserve(flight.track.size());
    for (const GlobePoint& p : flight.track) page.track.push_back(projection(p));
    page.points.reserve(flight.points.size());
    for (const GlobePoint& p : flight.points) page.points.push_back(projection(p));
    return page;
}

std::string DegreeLabel(double value, int decimals, char positive, char negative) {
    const double wrapped = std::remainder(value, 360.0);  // labels in -180..180 (latitudes stay)
    const std::string magnitude = Fixed(std::abs(wrapped), decimals);
    // The equator and the prime meridian belong to neither hemisphere.
    if (magnitude.find_first_not_of("0.") == std::string::npos) return "0\xC2\xB0";
    return magnitude + "\xC2\xB0" + (wrapped < 0 ? negative : positive);
}

// The longitudes and latitudes the frame shows: its border and inside, looked up on the
// sphere; a pole in the frame brings in every longitude.
struct Extent {
    double west = 0, east = 0, south = 0, north = 0;  // degrees, west..east unwrapped
};

Extent ExtentOf(const CMapProjection& projection) {
    Extent e{1e300, -1e300, 1e300, -1e300};
    constexpr int kSteps = 24;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
            const SvgPoint page{kLeft + kPlotWidth * i / kSteps,
                                projection.Top() + projection.Height() * j / kSteps};
            const GlobePoint g = projection.Place(page);
            const double lon = projection.CentreLongitude() +
                               std::remainder(g.longitude - projection.CentreLongitude(), 360.0);
            e.west = std::min(e.west, lon);
            e.east = std::max(e.east, lon);
            e.south = std::min(e.south, g.latitude);
            e.north = std::max(e.north, g.latitude);
        }
    for (double pole : {90.0, -90.0}) {
        if (!projection.Shows(projection({projection.CentreLongitude(), pole}))) continue;
        (pole > 0 ? e.north : e.south) = pole;
        e.west = projection.CentreLongitude() - 180;
        e.east = projection.CentreLongitude() + 180;
    }
    return e;
}

// A graticule curve on the page.
std::vector<SvgPoint> Curve(const CMapProjection& projection, GlobePoint from, GlobePoint to) {
    std::vector<SvgPoint> curve;
    for (int k = 0; k <= kCurveSteps; ++k) {
        const double t = static_cast<double>(k) / kCurveSteps;
        curve.push_back(projection({from.longitude + t * (to.longitude - from.longitude),
                                    from.latitude + t * (to.latitude - from.latitude)}));
    }
    return curve;
}

// Where the curve first meets the frame's edge: the horizontal one at y = at, or the
// vertical one at x = at when `vertical`; none when it does not.
std::optional<SvgPoint> Crossing(const std::vector<SvgPoint>& curve,
                                 const CMapProjection& projection, double at, bool vertical) {
    auto across = [&](SvgPoint p) { return vertical ? p.x : p.y; };
    for (size_t i = 1; i < curve.size(); ++i) {
        const double a = across(curve[i - 1]), b = across(curve[i]);
        if ((a - at) * (b - at) > 0 || a == b) continue;
        const double t = (at - a) / (b - a);
        const SvgPoint p{curve[i - 1].x + t * (curve[i].x - curve[i - 1].x),
                         curve[i - 1].y + t * (curve[i].y - curve[i - 1].y)};
        const bool onEdge = vertical ? p.y >= projection.Top() && p.y <= projection.Bottom()
                                     : p.x >= kLeft && p.x <= kLeft + kPlotWidth;
        if (onEdge) return p;
    }
    return std::nullopt;
}

// Whether a graticule curve strays across the frame by more than a few pixels: a meridian
// sideways (x), a parallel up or down (y, when `parallel`).
bool Bends(const std::vector<SvgPoint>& curve, const CMapProjection& projection, bool parallel) {
    double low = 1e300, high = -1e300;
    for (const SvgPoint& p : curve) {
        if (!projection.Shows(p)) continue;
        low = std::min(low, parallel ? p.y : p.x);
        high = std::max(high, parallel ? p.y : p.x);
    }
    return high - low > 3;
}

void DrawGraticule(CSvgCanvas& svg, const CMapProjection& projection) {
    const Extent e = ExtentOf(projection);
    const AxisTicks longitudes = NiceTicks(e.west, e.east, 7);
    const AxisTicks latitudes = NiceTicks(e.south, e.north, 6);
    svg.BeginClip("projection-frame", kLeft, projection.Top(), kPlotWidth, projection.Height());
    for (double lon : longitudes.values)
        svg.Polyline(Curve(projection, {lon, e.south}, {lon, e.north}), kGridStyle);
    for (double lat : latitudes.values)
        svg.Polyline(Curve(projection, {e.west, lat}, {e.east, lat}), kGridStyle);
    svg.EndClip();
    // Meridians are named below the frame (or just inside its top), parallels to its
    // left (or just inside its right edge), where they meet it; a name that would touch
    // one already written is left out, as where converging meridians crowd together.
    std::vector<SvgBox> named;
    const auto name = [&](SvgPoint at, const std::string& label, const char* anchor) {
        const SvgBox box = TextBox(at, label, 11, anchor).Grown(3);
        for (const SvgBox& other : named)
            if (other.Meets(box)) return;
        named.push_back(box);
        svg.Text(at, label, anchor, kTickLabelStyle);
    };
    bool curved = false;  // whether the lines bend within the frame
    for (double lon : longitudes.values) {
        const auto curve = Curve(projection, {lon, e.south}, {lon, e.north});
        curved = curved || Bends(curve, projection, false);
        const std::string label = DegreeLabel(lon, longitudes.decimals, 'E', 'W');
        if (auto at = Crossing(curve, projection, projection.Bottom(), false))
            name({at->x, projection.Bottom() + 16}, label, "middle");
        else if (auto top = Crossing(curve, projection, projection.Top(), false))
            name({top->x, projection.Top() + 14}, label, "middle");
    }
    for (double lat : latitudes.values) {
        const auto curve = Curve(projection, {e.west, lat}, {e.east, lat});
        curved = curved || Bends(curve, projection, true);
        const std::string label = DegreeLabel(lat, latitudes.decimals, 'N', 'S');
        if (auto at = Crossing(curve, projection, kLeft, true))
            name({kLeft - 6, at->y + 4}, label, "end");
        else if (auto right = Crossing(curve, projection, kLeft + kPlotWidth, true))
            name({kLeft + kPlotWidth - 4, right->y - 4}, label, "end");
    }
    svg.Rect(kLeft, projection.Top(), kPlotWidth, projection.Height(), kFrameStyle);
    // Over a curved grid the edges are no axes: the names say where each line meets them.
    svg.Text({kLeft + kPlotWidth / 2, projection.Bottom() + 36},
             curved ? "Meridians' longitude at the edge" : "Longitude", "middle", kAxisTitleStyle);
    svg.VerticalText({22, projection.Top() + projection.Height() / 2},
                     curved ? "Parallels' latitude at the edge" : "Latitude", kAxisTitleStyle);
}

// The corner of the projection whose scale-bar box the fewest track samples and route points
// fall in, so that the bar hides as little of the flight as it can.
SvgPoint ScaleBarOrigin(const CMapProjection& projection, const FlightOnPage& flight,
                        double length) {
    const SvgPoint corners[] = {{kLeft + 14, projection.Bottom() - 14},
                                {kLeft + kPlotWidth - 14 - length, projection.Bottom() - 14},
                                {kLeft + 14, projection.Top() + 28},
                                {kLeft + kPlotWidth - 14 - length, projection.Top() + 28}};
    const auto covered = [&](SvgPoint at) {
        const auto inBox = [&](SvgPoint p) {
            return p.x >= at.x - 6 && p.x <= at.x + length + 6 && p.y >= at.y - 20 &&
                   p.y <= at.y + 8;
        };
        // Route points weigh like a stretch of track: their markers are what people read.
        return std::count_if(flight.track.begin(), flight.track.end(), inBox) +
               100 * std::count_if(flight.points.begin(), flight.points.end(), inBox);
    };
    SvgPoint best = corners[0];
    auto fewest = covered(best);
    for (const SvgPoint& corner : corners) {
        const auto count = covered(corner);
        if (count < fewest) best = corner, fewest = count;
    }
    return best;
}

void DrawScaleBar(CSvgCanvas& svg, const CMapProjection& projection, const FlightOnPage& flight,
                  CLabelPlacer& placer) {
    const double metres = NiceStep(projection.MetresPerPixel() * kPlotWidth / 5, 1);
    const double length = metres / projection.MetresPerPixel();
    const auto [x, y] = ScaleBarOrigin(projection, flight, length);
    placer.AvoidBox({x - 6, y - 20, x + length + 6, y + 8});
    constexpr const char* kBarStyle = R"(stroke="#333333" stroke-width="2")";
    svg.Rect(x - 6, y - 20, length + 12, 28, R"(fill="white" fill-opacity="0.85")");
    svg.Line({x, y}, {x + length, y}, kBarStyle);
    svg.Line({x, y - 4}, {x, y + 4}, kBarStyle);
    svg.Line({x + length, y - 4}, {x + length, y + 4}, kBarStyle);
    const std::string label =
        metres >= 1000 ? Trimmed(metres / 1000, 3) + " km" : Trimmed(metres, 3) + " m";
    svg.Text({x + length / 2, y - 7}, label, "middle", R"(font-size="11" fill="#333333")");
}

// Start and end sit on route points as a rule, so they are drawn beside them, with
// their words, rather than on top of the numbers.
void DrawStartAndEnd(CSvgCanvas& svg, SvgPoint start, SvgPoint end, CLabelPlacer& placer) {
    const SvgPoint startMark{start.x - 20, start.y - 16};
    const SvgPoint endMark{end.x + 20, end.y + 16};
    placer.AvoidBox({startMark.x - 8, startMark.y - 9, startMark.x + 8, startMark.y + 6});
    placer.AvoidBox(TextBox({startMark.x - 10, startMark.y + 4}, "Start", 12, "end").Grown(1));
    placer.AvoidBox({endMark.x - 7, endMark.y - 7, endMark.x + 7, endMark.y + 7});
    placer.AvoidBox(TextBox({endMark.x + 10, endMark.y + 4}, "End", 12, "start").Grown(1));
    placer.AvoidLine(start, startMark);
    placer.AvoidLine(end, endMark);
    svg.Line(start, startMark, R"(stroke="#333333" stroke-width="1")");
    DrawStartMarker(svg, startMark);
    svg.Text({startMark.x - 10, startMark.y + 4}, "Start", "end",
             std::string(R"(font-size="12" font-weight="bold" fill=")") + kStartColour + "\"");
    svg.Line(end, endMark, R"(stroke="#333333" stroke-width="1")");
    DrawEndMarker(svg, endMark);
    svg.Text({endMark.x + 10, endMark.y + 4}, "End", "start",
             std::string(R"(font-size="12" font-weight="bold" fill=")") + kEndColour + "\"");
}

// The first of the points (not empty) nearest to `to`. A point farther off along either
// axis than the nearest so far cannot be nearer (the distance is at least each offset),
// so only the few close ones have their distance computed.
std::vector<SvgPoint>::const_iterator Nearest(const std::vector<SvgPoint>& points, SvgPoint to) {
    auto nearest = points.begin();
    double least = std::hypot(nearest->x - to.x, nearest->y - to.y);
    for (auto p = points.begin() + 1; p != points.end(); ++p) {
        const double dx = p->x - to.x, dy = p->y - to.y;
        if (std::fabs(dx) >= least || std::fabs(dy) >= least) continue;
        if (const double distance = std::hypot(dx, dy); distance < least)
            nearest = p, least = distance;
    }
    return nearest;
}

// Arrows along the track at even spacing on the page, showing the view's heading. An arrow
// that would fall on a route point's marker, as where a slide flight arrives at a point, is
// moved out of it the way the view looks, so the marker drawn over it leaves it in sight.
void DrawHeadingArrows(CSvgCanvas& svg, const FlightTrack& track, const Flight& flight,
                       const FlightOnPage& page, const CMapProjection& projection,
                       CLabelPlacer& placer) {
    constexpr double kMarker = 11, kClear = 21;  // pixels from a point's centre
    CLabelPlacer markers;
    const std::vector<SvgPoint>& points = page.points;
    for (const SvgPoint& at : points)
        markers.AvoidBox({at.x - kMarker, at.y - kMarker, at.x + kMarker, at.y + kMarker});
    double travelled = kArrowSpacing / 2;
    for (size_t i = 1; i < page.track.size(); ++i) {
        const SvgPoint a = page.track[i - 1];
        SvgPoint b = page.track[i];
        travelled += std::hypot(b.x - a.x, b.y - a.y);
        if (travelled < kArrowSpacing) continue;
        travelled = 0;
        const double heading = projection.PageHeading(flight.track[i], track.samples[i].heading);
        if (!markers.IsFree({b.x - 1, b.y - 1, b.x + 1, b.y + 1})) {
            const auto nearest = Nearest(points, b);
            const double radians = heading * kRadiansPerDegree;
            b = {nearest->x + kClear * std::sin(radians), nearest->y - kClear * std::cos(radians)};
        }
        DrawHeadingArrow(svg, b, heading);
        placer.AvoidBox({b.x - 8, b.y - 8, b.x + 8, b.y + 8});
    }
}

// A camera that stays in one place (a point flight) only turns: a dial round it shows
// where it looked, an arrow for each twelfth of the flight, and how far it turned.
void DrawHeadingDial(CSvgCanvas& svg, const FlightTrack& track, const FlightStatistics& statistics,
                     SvgPoint centre) {
    constexpr double kRadius = 70;
    constexpr int kArrows = 12;
    const auto& samples = track.samples;
    svg.Circle(centre, kRadius,
               R"(fill="none" stroke="#AAAAAA" stroke-width="1" stroke-dasharray="4 4")");
    const int64_t first = samples.front().frame, last = samples.back().frame;
    for (int k = 0; k <= kArrows; ++k) {
        const int64_t frame = first + (last - first) * k / kArrows;
        const auto at =
            std::lower_bound(samples.begin(), samples.end(), frame,
                             [](const FlightSample& s, int64_t f) { return s.frame < f; });
        const FlightSample& s = at == samples.end() ? samples.back() : *at;
        const double radians = s.heading * kRadiansPerDegree;
        DrawHeadingArrow(
            svg, {centre.x + kRadius * std::sin(radians), centre.y - kRadius * std::cos(radians)},
            s.heading);
    }
    const std::string sense = statistics.turned >= 0 ? "clockwise" : "anticlockwise";
    svg.Text({centre.x, centre.y + kRadius + 24},
             "The view turned " + Fixed(std::abs(statistics.turned), 0) + "\xC2\xB0 " + sense +
                 " in " + Fixed(statistics.duration, 1) + " s",
             "middle", R"(font-size="12" fill="#333333")");
}

// Whether the whole track fits within a few pixels on the page.
bool StaysInPlace(const std::vector<SvgPoint>& track) {
    if (track.empty()) return true;
    const SvgPoint first = track.front();
    for (const SvgPoint& at : track)
        if (std::hypot(at.x - first.x, at.y - first.y) > 3) return false;
    return true;
}

}  // namespace

double MapViewHeight(const FlightTrack& track) {
    return CMapProjection(PlacesOf(track), 0).Height();
}

void DrawMapView(CSvgCanvas& svg, const FlightTrack& track, const FlightStatistics& statistics,
                 double top) {
    const Flight flight = PlacesOf(track);
    const CMapProjection projection(flight, top);
    const FlightOnPage page = OnPage(flight, projection);
    svg.Text({kLeft, top - 10}, "Plan view: the camera's ground track", "start", kPanelTitleStyle);
    DrawGraticule(svg, projection);
    // What the timeline's labels keep clear of: the track, the markers and the scale bar.
    CLabelPlacer placer;
    placer.AvoidPolyline(page.track);
    // Under the track, so that its backing never hides where the camera flew.
    DrawScaleBar(svg, projection, page, placer);
    if (!flight.track.empty()) {
        DrawLegLines(
            svg, track, [&](size_t i) { return page.track[i]; }, 3);
        if (track.plan)
            DrawPlanOverMapView(svg, track, *track.plan, [&](double longitude, double latitude) {
                return projection(GlobePoint{longitude, latitude});
            });
        if (flight.track.size() > 1 && StaysInPlace(page.track))
            DrawHeadingDial(svg, track, statistics, page.track.front());
        else
            DrawHeadingArrows(svg, track, flight, page, projection, placer);
    }
    CPointMarkers markers;
    for (size_t i = 0; i < page.points.size(); ++i) {
        const SvgPoint at = page.points[i];
        if (const double radius = markers.Draw(svg, at, static_cast<int>(i + 1)); radius > 0)
            placer.AvoidBox(
                {at.x - radius - 1, at.y - radius - 1, at.x + radius + 1, at.y + radius + 1});
    }
    if (!flight.track.empty()) DrawStartAndEnd(svg, page.track.front(), page.track.back(), placer);
    if (track.plan) {
        for (const PlayedSegment& segment : track.plan->segments)
            if (segment.centre) {
                const SvgPoint c =
                    projection({segment.centre->longitude, segment.centre->latitude});
                placer.AvoidBox({c.x - 7, c.y - 7, c.x + 7, c.y + 7});
            }
        DrawPlanMarksOnMapView(svg, track, *track.plan,
                               [&](double longitude, double latitude) {
                                   return projection(GlobePoint{longitude, latitude});
                               },
                               placer,
                               {kLeft, projection.Top(), kLeft + kPlotWidth, projection.Bottom()});
    }
}
