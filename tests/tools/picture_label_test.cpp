// The picture's words and marks stay readable: the timeline's labels cover neither each
// other nor the track, in the plan view and in the profile; the graticule's names do not
// run into each other where meridians converge, and the axes say what a curved grid's
// names mean; a slide flight's heading arrows are not hidden under the point markers.
#include "TrackFixture.h"
#include "WrittenTrack.h"

#include "tools/flight/GlobeDistance.h"
#include "tools/flight/PlayedPlan.h"
#include "tools/picture/LabelPlacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using picture::SvgBox;

namespace {

double Attribute(const TiXmlElement* e, const char* name) {
    const char* value = e->Attribute(name);
    return value ? std::strtod(value, nullptr) : std::nan("");
}

bool Is(const TiXmlElement* e, const char* name, const char* value) {
    const char* found = e->Attribute(name);
    return found && std::string(found) == value;
}

// The lines of every path drawn with this stroke width: the track's legs, in one view.
std::vector<std::vector<SvgPoint>> TrackLines(const TiXmlElement* root, const char* width) {
    std::vector<std::vector<SvgPoint>> lines;
    for (const TiXmlElement* path : AllNamed(root, "path")) {
        if (!Is(path, "stroke-width", width) || !Is(path, "fill", "none")) continue;
        std::istringstream data(path->Attribute("d"));
        for (std::string word; data >> word;) {  // "M x,y L x,y x,y M x,y ..."
            if (word[0] == 'M') lines.emplace_back();
            if (word[0] == 'M' || word[0] == 'L') word.erase(0, 1);
            if (word.empty()) continue;
            const size_t comma = word.find(',');
            lines.back().push_back(
                {std::stod(word.substr(0, comma)), std::stod(word.substr(comma + 1))});
        }
    }
    return lines;
}

// Whether any line passes through the box (shrunk by half a pixel), looked at every
// half pixel along each piece.
bool Crosses(const std::vector<std::vector<SvgPoint>>& lines, const SvgBox& box) {
    const SvgBox inner = box.Grown(-0.5);
    for (const auto& line : lines)
        for (size_t i = 1; i < line.size(); ++i) {
            const SvgPoint a = line[i - 1], b = line[i];
            const int steps = 1 + static_cast<int>(2 * std::hypot(b.x - a.x, b.y - a.y));
            for (int k = 0; k <= steps; ++k) {
                const double t = static_cast<double>(k) / steps;
                const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
                if (x > inner.left && x < inner.right && y > inner.top && y < inner.bottom)
                    return true;
            }
        }
    return false;
}

// No two boxes meet, nor come closer than twice the margin (a negative one lets them
// touch).
void ExpectApart(const std::vector<SvgBox>& boxes, const char* what, double margin = -0.5) {
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].Grown(margin).Meets(boxes[j].Grown(margin)))
                << what << " " << i << " and " << j;
}

SvgBox TextBoxOf(const TiXmlElement* text) {
    const char* anchor = text->Attribute("text-anchor");
    return picture::TextBox({Attribute(text, "x"), Attribute(text, "y")},
                            text->GetText() ? text->GetText() : "", Attribute(text, "font-size"),
                            anchor ? anchor : "start");
}

// A played plan round a square of four lines, 0.1 degrees a side, with a crowded
// timeline: 32 actions, in pairs a second apart.
FlightTrack CrowdedPlan() {
    FlightTrack track;
    track.name = "crowded";
    track.route.mode = FMD_PathFly;
    const double corners[][2] = {
        {114.3, 30.5}, {114.4, 30.5}, {114.4, 30.6}, {114.3, 30.6}, {114.3, 30.5}};
    auto plan = std::make_shared<PlayedPlan>();
    constexpr int kPerLeg = 200;
    for (int leg = 0; leg < 4; ++leg) {
        track.route.points.push_back(RoutePoint(corners[leg][0], corners[leg][1], 1200, 0));
        plan->segments.push_back({PlanSegmentKind::Line, std::nullopt});
        for (int k = leg == 0 ? 0 : 1; k <= kPerLeg; ++k) {
            const double t = static_cast<double>(k) / kPerLeg;
            FlightSample s;
            s.frame = static_cast<int64_t>(track.samples.size());
            s.time = 0.2 * static_cast<double>(s.frame);
            s.longitude = corners[leg][0] + t * (corners[leg + 1][0] - corners[leg][0]);
            s.latitude = corners[leg][1] + t * (corners[leg + 1][1] - corners[leg][1]);
            s.altitude = 1200 + 300 * std::sin(s.time / 20);
            s.heading = 90.0 * leg;
            s.leg = leg + 1;
            track.samples.push_back(s);
        }
    }
    track.route.points.push_back(RoutePoint(corners[4][0], corners[4][1], 1200, 0));
    const double duration = track.samples.back().time;
    const char* labels[] = {"pause 3 s", "720 km/h", "view", "1440 km/h"};
    for (int m = 0; m < 32; ++m) {
        const double at = duration * (m / 2) / 16.5 + (m % 2);
        plan->marks.push_back({static_cast<PlayMarkKind>(m % 3), at, 1, labels[m % 4]});
    }
    track.plan = plan;
    return track;
}

}  // namespace

TEST(PictureLabels, keep_clear_of_each_other_and_of_the_track_in_both_views) {
    const FlightTrack track = CrowdedPlan();
    const ParsedXml svg(Written(TrackFormat::Svg, track));
    ASSERT_EQ("", svg.error);
    const TiXmlElement* root = svg.document.RootElement();

    std::vector<SvgBox> map, profile;
    for (const TiXmlElement* rect : AllNamed(root, "rect"))
        if (Is(rect, "class", "mark-label"))
            map.push_back({Attribute(rect, "x"), Attribute(rect, "y"),
                           Attribute(rect, "x") + Attribute(rect, "width"),
                           Attribute(rect, "y") + Attribute(rect, "height")});
    for (const TiXmlElement* text : AllNamed(root, "text"))
        if (Is(text, "class", "mark-label")) profile.push_back(TextBoxOf(text));
    // Most labels find a place; those that cannot are left out rather than piled up.
    EXPECT_GE(map.size(), 24u);
    EXPECT_GE(profile.size(), 24u);
    ExpectApart(map, "plan view labels");
    ExpectApart(profile, "profile labels");
    const auto mapTrack = TrackLines(root, "3"), profileTrack = TrackLines(root, "2.5");
    ASSERT_FALSE(mapTrack.empty());
    ASSERT_FALSE(profileTrack.empty());
    for (const SvgBox& box : map)
        EXPECT_FALSE(Crosses(mapTrack, box)) << box.left << "," << box.top;
    for (const SvgBox& box : profile)
        EXPECT_FALSE(Crosses(profileTrack, box)) << box.left << "," << box.top;
}

TEST(PictureLabels, name_converging_meridians_apart_and_say_what_a_curved_grid_s_names_mean) {
    FlightTrack continental;
    continental.name = "continental";
    continental.route.points = {RoutePoint(-120, 70, 9000, 1), RoutePoint(20, 72, 9000, 1)};
    // Along the great circle, over the Arctic, where the meridians crowd together.
    const double course = InitialCourse(-120, 70, 20, 72);
    const double length = SurfaceDistance(-120, 70, 20, 72);
    for (int i = 0; i <= 400; ++i) {
        const GlobePoint p = Destination(-120, 70, course, length * i / 400);
        FlightSample s;
        s.frame = i;
        s.time = i;
        s.longitude = p.longitude;
        s.latitude = p.latitude;
        s.altitude = 9000;
        continental.samples.push_back(s);
    }
    const struct {
        FlightTrack track;
        bool curved;
    } cases[] = {{continental, true}, {SmallTrack(), false}};
    for (const auto& c : cases) {
        const ParsedXml svg(Written(TrackFormat::Svg, c.track));
        ASSERT_EQ("", svg.error);
        std::vector<SvgBox> names;
        std::string titles;
        for (const TiXmlElement* text : AllNamed(svg.document.RootElement(), "text")) {
            if (Is(text, "fill", "#555555") && Is(text, "font-size", "11"))
                names.push_back(TextBoxOf(text));
            if (text->GetText()) titles += std::string(text->GetText()) + "|";
        }
        EXPECT_GE(names.size(), 8u) << c.track.name;
        ExpectApart(names, c.track.name.c_str(), 1);  // a gap between names, so they read apart
        EXPECT_EQ(c.curved, titles.find("|Meridians' longitude at the edge|") != std::string::npos)
            << titles;
        EXPECT_EQ(c.curved, titles.find("|Parallels' latitude at the edge|") != std::string::npos)
            << titles;
        EXPECT_EQ(!c.curved, titles.find("|Longitude|") != std::string::npos) << titles;
    }
}

TEST(PictureLabels, show_a_slide_flight_s_headings_beside_its_point_markers) {
    FlightTrack track;
    track.name = "slide";
    track.route.mode = FMD_SlideFly;
    const double points[][3] = {
        {114.30, 30.55, 30}, {114.35, 30.59, 90}, {114.32, 30.61, 180}, {114.27, 30.58, 270}};
    for (const auto& p : points) track.route.points.push_back({p[0], p[1], 1500, 50, p[2], 0, 0});
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 30; ++i) {  // a dwell at each point, then a hop to the next
            FlightSample s;
            s.frame = static_cast<int64_t>(track.samples.size());
            s.time = static_cast<double>(s.frame) / 60;
            s.longitude = points[k][0];
            s.latitude = points[k][1];
            s.altitude = 1500;
            s.tilt = 50;
            s.heading = points[k][2];
            s.leg = std::max(k, 1);
            track.samples.push_back(s);
        }
    const ParsedXml svg(Written(TrackFormat::Svg, track));
    ASSERT_EQ("", svg.error);
    const TiXmlElement* root = svg.document.RootElement();
    std::vector<SvgPoint> markers;
    for (const TiXmlElement* circle : AllNamed(root, "circle"))
        if (Is(circle, "r", "9"))
            markers.push_back({Attribute(circle, "cx"), Attribute(circle, "cy")});
    int seen = 0;
    for (const TiXmlElement* polygon : AllNamed(root, "polygon")) {
        if (!Is(polygon, "fill", "#333333") || !Is(polygon, "stroke-width", "0.75")) continue;
        std::istringstream data(polygon->Attribute("points"));
        double x = 0, y = 0, n = 0;
        for (std::string word; data >> word; ++n) {
            x += std::stod(word.substr(0, word.find(',')));
            y += std::stod(word.substr(word.find(',') + 1));
        }
        bool clear = true;
        for (const SvgPoint& m : markers)
            clear = clear && std::hypot(x / n - m.x, y / n - m.y) > 10;
        if (clear) ++seen;
    }
    EXPECT_GE(seen, 3 + 1);  // the legend's arrow and those at the second to fourth points
}

TEST(PictureLabels, keep_the_legend_on_the_page_however_many_legs) {
    FlightTrack track;
    track.name = "many legs";
    for (int k = 0; k < 13; ++k) {
        track.route.points.push_back(RoutePoint(10 + 0.01 * k, 20, 1000, 0.2));
        FlightSample s;
        s.frame = k;
        s.time = k;
        s.longitude = 10 + 0.01 * k;
        s.latitude = 20;
        s.altitude = 1000;
        s.leg = std::min(k + 1, 12);
        track.samples.push_back(s);
    }
    const ParsedXml svg(Written(TrackFormat::Svg, track));
    ASSERT_EQ("", svg.error);
    int entries = 0;
    for (const TiXmlElement* text : AllNamed(svg.document.RootElement(), "text")) {
        if (!Is(text, "y", "62")) continue;  // the legend's row
        ++entries;
        EXPECT_LE(TextBoxOf(text).right, 960) << text->GetText();
    }
    EXPECT_GE(entries, 6);
}
