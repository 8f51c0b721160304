// The track writers: each output parses with a real parser and carries the flight.
#include "TrackFixture.h"
#include "WrittenTrack.h"

#include "tools/flight/FlightStatistics.h"
#include "tools/flight/GlobeDistance.h"
#include "tools/output/CsvWriter.h"
#include "tools/output/GeoJsonWriter.h"
#include "tools/output/KmlWriter.h"
#include "tools/output/TrackFormat.h"
#include "tools/picture/FlightPicture.h"
#include "tools/picture/TrackThinner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml.h>

#include <cctype>
#include <cmath>
#include <locale>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A separator at the very end adds no empty part, because getline finds nothing after it: "a\nb\n"
// gives two parts. Empty parts in the middle are kept, and empty text gives an empty vector. The
// line counts and the column positions in the tests below rest on this.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

TEST(CsvWriter, writes_a_header_and_one_row_per_sample) {
    const FlightTrack track = SmallTrack();
    const auto lines = Split(Written(TrackFormat::Csv, track), '\n');
    // A header and six samples. A newline after the last row does not count as an eighth line, but
    // a blank line between rows would.
    ASSERT_EQ(7u, lines.size());
    EXPECT_EQ("frame,time_s,longitude_deg,latitude_deg,altitude_m,tilt_deg,heading_deg,leg",
              lines[0]);
    EXPECT_EQ("0,0.000,-0.5000000,-0.2500000,1000.00,45.000,40.000,1", lines[1]);
    EXPECT_EQ("5,0.100,1.0000000,0.5000000,1200.00,45.000,90.000,2", lines[6]);
}

TEST(CsvWriter, writes_the_same_text_under_a_comma_locale) {
    // A locale that differs from the classic one in both signs. The grouping "\1" makes groups of
    // one digit, so 12345 would come out as 1.2.3.4.5 and even a two-digit whole number would show
    // the fault.
    struct CommaGrouping : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\1"; }
    };
    FlightTrack track = SmallTrack();
    // The frame number needs more than one digit, or the thousands separator would have nowhere to
    // appear in the frame column.
    track.samples[1].frame = 12345;
    // Taken before the global locale changes, so it serves as the reference text.
    const std::string expected = Written(TrackFormat::Csv, track);
    // The new locale owns the facet and deletes it with its last copy, so there is no delete here.
    // The call returns the locale that was in force, which is needed to put it back.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaGrouping));
    const std::string written = Written(TrackFormat::Csv, track);  // a stream made now
    // Put back before the checks, so that neither failure messages nor later tests in this process
    // run under the comma locale.
    std::locale::global(previous);
    EXPECT_EQ(expected, written);
    // Equality alone would also hold if both texts were wrong in the same way. The leading newline
    // ties the match to the start of a row, so the frame is ungrouped and the time has a decimal
    // point.
    EXPECT_NE(std::string::npos, written.find("\n12345,0.020,"));
}

TEST(KmlWriter, writes_the_camera_path_and_numbered_route_points) {
    const FlightTrack track = SmallTrack();
    const ParsedXml xml(Written(TrackFormat::Kml, track));
    // ASSERT leaves the test here if the text does not parse, before the lookups below follow
    // pointers into a broken tree.
    ASSERT_EQ("", xml.error);
    const TiXmlElement* root = xml.document.RootElement();
    ASSERT_NE(nullptr, root);
    EXPECT_STREQ("kml", root->Value());
    EXPECT_STREQ("http://www.opengis.net/kml/2.2", root->Attribute("xmlns"));
    // The parser turns entities back into characters, so this name comes out whole only if the
    // writer escaped the ampersand and the angle brackets.
    EXPECT_EQ("R&D <tour>", std::string(AllNamed(root, "name").front()->GetText()));

    const auto lines = AllNamed(root, "LineString");
    ASSERT_EQ(1u, lines.size());
    // KML separates positions by white space, and the extraction below skips blanks and newlines
    // alike. The test thus fixes the positions but not how they are laid out on lines.
    std::istringstream coordinates(lines[0]->FirstChildElement("coordinates")->GetText());
    std::vector<std::string> positions;
    for (std::string position; coordinates >> position;) positions.push_back(position);
    ASSERT_EQ(track.samples.size(), positions.size());
    EXPECT_EQ("-0.5000000,-0.2500000,1000.00", positions.front());  // lon,lat,alt
    EXPECT_EQ("1.0000000,0.5000000,1200.00", positions.back());

    const auto points = AllNamed(root, "Point");
    ASSERT_EQ(3u, points.size());
    EXPECT_STREQ("0.2500000,0.5000000,1500.00",
                 points[1]->FirstChildElement("coordinates")->GetText());
    const auto placemarks = AllNamed(root, "Placemark");
    ASSERT_EQ(4u, placemarks.size());  // the path and three points
    // Placemark 0 is the path, so the third route point is at index 3 and its name is its number
    // counted from 1.
    EXPECT_STREQ("3", placemarks[3]->FirstChildElement("name")->GetText());
}

TEST(KmlWriter, sums_up_the_flight_in_its_description_with_no_line_ending_in_blanks) {
    const FlightTrack track = SmallTrack();
    const std::string text = Written(TrackFormat::Kml, track);
    // The empty() test has to come first, since back() on an empty string is undefined.
    for (const std::string& line : Split(text, '\n'))
        EXPECT_TRUE(line.empty() || line.back() != ' ') << "[" << line << "]";
    const ParsedXml xml(text);
    ASSERT_EQ("", xml.error);
    // The expected text is computed again from the same track, so a change of wording in Headline
    // needs no change here. The lookup goes by way of Document, so a description inside a
    // placemark would not satisfy it.
    EXPECT_EQ(Headline(track, StatisticsOf(track)), xml.document.RootElement()
                                                        ->FirstChildElement("Document")
                                                        ->FirstChildElement("description")
                                                        ->GetText());
}

TEST(CsvWriter, gives_headings_in_one_range) {
    FlightTrack track = SmallTrack();
    // The written range is 0 up to but not including 360, judged after rounding. -7.558 + 360
    // gives 352.442, and -360.25 + 720 gives 359.750. 719.9999 is the hard case: it folds to
    // 359.9999, which three decimals would round to 360.000, yet 0.000 is wanted.
    const double headings[] = {-7.558, 352.442, 360, -360.25, 719.9999, 0.5};
    // One heading for each of the six samples. A longer SmallTrack would need more entries in both
    // arrays.
    for (size_t i = 0; i < track.samples.size(); ++i) track.samples[i].heading = headings[i];
    const auto lines = Split(Written(TrackFormat::Csv, track), '\n');
    const char* expected[] = {"352.442", "352.442", "0.000", "359.750", "0.000", "0.500"};
    // Row i is at lines[i + 1] because of the header, and the heading is column 6 counted from 0.
    for (size_t i = 0; i < track.samples.size(); ++i)
        EXPECT_EQ(expected[i], Split(lines[i + 1], ',')[6]) << lines[i + 1];
}

TEST(GeoJsonWriter, writes_positions_in_longitude_latitude_altitude_order) {
    const FlightTrack track = SmallTrack();
    // parse() throws on malformed text, which gtest reports as a failure, so no separate check for
    // errors is needed.
    const auto json = nlohmann::json::parse(Written(TrackFormat::GeoJson, track));
    EXPECT_EQ("FeatureCollection", json["type"]);
    const auto& features = json["features"];
    ASSERT_EQ(4u, features.size());

    const auto& path = features[0];
    EXPECT_EQ("LineString", path["geometry"]["type"]);
    EXPECT_EQ("R&D <tour>", path["properties"]["route"]);
    // This equals the last sample's frame number, not the number of samples: frames count from 0,
    // so the six samples end at frame 5.
    EXPECT_EQ(5, path["properties"]["frames"]);
    const auto& line = path["geometry"]["coordinates"];
    ASSERT_EQ(track.samples.size(), line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        ASSERT_EQ(3u, line[i].size());
        // EXPECT_DOUBLE_EQ allows only four units in the last place, far less than a fixed number
        // of decimals would lose on an arbitrary coordinate.
        EXPECT_DOUBLE_EQ(track.samples[i].longitude, line[i][0].get<double>());
        EXPECT_DOUBLE_EQ(track.samples[i].latitude, line[i][1].get<double>());
        EXPECT_DOUBLE_EQ(track.samples[i].altitude, line[i][2].get<double>());
    }

    for (size_t i = 0; i < 3; ++i) {
        const auto& point = features[i + 1];
        EXPECT_EQ("Point", point["geometry"]["type"]);
        // The path takes feature 0, so route point i is feature i + 1, and its index property
        // happens to be the same number, counted from 1.
        EXPECT_EQ(i + 1, point["properties"]["index"].get<size_t>());
        const auto& p = track.route.points[i];
        // Comparing whole arrays checks the length as well as the order of the three values.
        EXPECT_EQ(nlohmann::json::array({p.Longitude, p.Latitude, p.Altitude}),
                  point["geometry"]["coordinates"]);
        EXPECT_DOUBLE_EQ(p.Speed, point["properties"]["speed"].get<double>());
    }
}

TEST(GeoJsonWriter, writes_a_single_sample_as_a_point_and_non_finite_numbers_as_null) {
    FlightTrack track = SmallTrack();
    // GeoJSON wants at least two positions in a LineString, so a track of one sample has to become
    // a Point.
    track.samples.resize(1);
    // JSON has no way to write NaN. Printed as it is, it would make parse() throw; as null, it
    // leaves the rest of the file readable.
    track.route.points[0].Tilt = std::numeric_limits<double>::quiet_NaN();
    const auto json = nlohmann::json::parse(Written(TrackFormat::GeoJson, track));
    EXPECT_EQ("Point", json["features"][0]["geometry"]["type"]);
    EXPECT_TRUE(json["features"][1]["properties"]["tilt"].is_null());
}

TEST(GeoJsonWriter, shows_the_fly_point_of_a_point_flight) {
    FlightTrack track = SmallTrack();
    track.route.mode = FMD_PointFly;
    track.route.flyPoint = RoutePoint(114, 30, 800, 0.5);
    const auto json = nlohmann::json::parse(Written(TrackFormat::GeoJson, track));
    // The path and the fly point. The three points still in track.route.points must not appear in
    // this mode.
    ASSERT_EQ(2u, json["features"].size());
    EXPECT_EQ(nlohmann::json::array({114.0, 30.0, 800.0}),
              json["features"][1]["geometry"]["coordinates"]);
    // contains() is the way to ask here, because operator[] on a const json object requires the
    // key to exist.
    EXPECT_FALSE(json["features"][1]["properties"].contains("heading"));
}

TEST(FlightPicture, draws_a_well_formed_picture_with_both_views) {
    const FlightTrack track = SmallTrack();
    const ParsedXml xml(Written(TrackFormat::Svg, track));
    ASSERT_EQ("", xml.error);
    const TiXmlElement* root = xml.document.RootElement();
    ASSERT_NE(nullptr, root);
    EXPECT_STREQ("svg", root->Value());
    EXPECT_STREQ("http://www.w3.org/2000/svg", root->Attribute("xmlns"));

    std::vector<std::string> texts;
    // GetText() returns null for an element without text, and a std::string must not be built from
    // null.
    for (const TiXmlElement* text : AllNamed(root, "text"))
        if (text->GetText() != nullptr) texts.push_back(text->GetText());
    // Whole texts are compared, so "1" is found only as a label of its own and not inside "Leg 1".
    auto shows = [&](const std::string& words) {
        return std::find(texts.begin(), texts.end(), words) != texts.end();
    };
    for (const char* words :
         {"R&D <tour>", "Longitude", "Latitude", "Altitude (m)", "Simulated time (s)",
          "Route point", "Leg 1", "Leg 2", "1", "2", "3", "Start", "End"})
        EXPECT_TRUE(shows(words)) << words;
    // The graticule names the hemispheres: this flight crosses both axes.
    for (const char* label : {"0.4\xC2\xB0W",
                              "0.4\xC2\xB0"
                              "E",
                              "0.2\xC2\xB0S", "0.4\xC2\xB0N", "0\xC2\xB0"})
        EXPECT_TRUE(shows(label)) << label;

    // Two legs in the plan and again in the profile, in two colours.
    const auto lines = AllNamed(root, "path");
    ASSERT_EQ(4u, lines.size());
    // The plan's legs come first, then the profile's: 0 and 1 are legs 1 and 2 in the plan, 2 and
    // 3 the same legs in the profile. A leg keeps its colour in both views.
    EXPECT_STRNE(lines[0]->Attribute("stroke"), lines[1]->Attribute("stroke"));
    EXPECT_STREQ(lines[0]->Attribute("stroke"), lines[2]->Attribute("stroke"));

    // Open lines are strokes only: SVG fills a polyline or path black unless told not to.
    for (const char* name : {"polyline", "path"})
        for (const TiXmlElement* line : AllNamed(root, name))
            EXPECT_STREQ("none", line->Attribute("fill")) << name;
}

TEST(FlightPicture, draws_a_flight_that_stays_in_one_place) {
    FlightTrack track = SmallTrack();
    track.route.mode = FMD_PointFly;
    track.route.flyPoint = RoutePoint(114, 30, 800, 0.5);
    // With all samples in one spot, the spans of longitude, latitude and altitude are zero, and a
    // scale made by dividing by a span would be infinite or NaN.
    for (FlightSample& s : track.samples) {
        s.longitude = 114;
        s.latitude = 30;
        s.altitude = 800;
        s.leg = 1;
    }
    const std::string svg = Written(TrackFormat::Svg, track);
    const ParsedXml xml(svg);
    ASSERT_EQ("", xml.error);
    // An attribute holding "nan" is still well-formed XML, so the parser would not notice it. The
    // search covers the whole text, so the picture's wording must not contain these letters
    // either.
    EXPECT_EQ(std::string::npos, svg.find("nan")) << "degenerate spans reach the coordinates";
    EXPECT_EQ(std::string::npos, svg.find("inf"));
}

// A track through the given places, one sample each, with the legs given.
FlightTrack TrackThrough(LONG mode, const std::vector<FlyPoint3D>& points,
                         const std::vector<std::pair<FlyPoint3D, int>>& samples) {
    FlightTrack track;
    track.name = "t";
    track.frameRate = 60;
    track.route.mode = mode;
    track.route.points = points;
    for (size_t i = 0; i < samples.size(); ++i) {
        FlightSample s;
        s.frame = static_cast<int64_t>(i);
        // Frame i is shown at i / 60 seconds, in step with the frameRate of 60 set above; sample 6
        // is at 0.1 s.
        s.time = static_cast<double>(i) / 60;
        s.longitude = samples[i].first.Longitude;
        s.latitude = samples[i].first.Latitude;
        s.altitude = samples[i].first.Altitude;
        s.heading = 90;
        s.leg = samples[i].second;
        track.samples.push_back(s);
    }
    return track;
}

// Coordinates stay text so that points compare exactly, with no tolerance. A marker and a line end
// match only if both were written with the same digits.
struct PagePoint {
    std::string x, y;  // as written
    friend bool operator==(const PagePoint&, const PagePoint&) = default;
};

// The points of a path's data ("M x,y L x,y x,y ...").
std::vector<PagePoint> PathPoints(const char* data) {
    std::vector<PagePoint> points;
    std::istringstream words(data);
    for (std::string word; words >> word;) {
        // Command letters may stand alone or be joined to the first pair: "M 10,20" and "M10,20"
        // both give the point 10, 20.
        if (word == "M" || word == "L") continue;
        if (word[0] == 'M' || word[0] == 'L') word = word.substr(1);
        const size_t comma = word.find(',');
        points.push_back({word.substr(0, comma), word.substr(comma + 1)});
    }
    return points;
}

// The numbered route markers of the map view, in order.
std::vector<PagePoint> PlanMarkers(const TiXmlElement* root, size_t count) {
    // Markers are told from other circles by their radius of 9. The search stops at count + 1, the
    // legend's and the plan's, so circles of that size further on are left out. If too few are
    // found the result is shorter, which callers check.
    std::vector<PagePoint> markers;
    for (const TiXmlElement* circle : AllNamed(root, "circle"))
        if (std::string(circle->Attribute("r")) == "9" && markers.size() < count + 1)
            markers.push_back({circle->Attribute("cx"), circle->Attribute("cy")});
    markers.erase(markers.begin());  // the legend's
    return markers;
}

TEST(FlightPicture, colours_each_hop_of_a_slide_flight_with_the_leg_it_flies) {
    // A slide flight with moves of one frame: the camera dwells, then jumps.
    const std::vector<FlyPoint3D> points = {
        RoutePoint(10, 40, 1000, 0), RoutePoint(10.1, 40, 1600, 0), RoutePoint(10.1, 40.1, 1200, 0),
        RoutePoint(10, 40.1, 1400, 0)};
    // The leg number changes only on the sample after a jump. Leg 3 has a single sample, at
    // points[3], yet its line must run from marker 3 to marker 4. So a leg's line has to begin at
    // the last sample of the leg before, or the hop would be missing.
    const FlightTrack track = TrackThrough(FMD_SlideFly, points,
                                           {{points[0], 1},
                                            {points[0], 1},
                                            {points[1], 1},
                                            {points[1], 1},
                                            {points[1], 1},
                                            {points[2], 2},
                                            {points[2], 2},
                                            {points[2], 2},
                                            {points[3], 3}});
    const ParsedXml xml(Written(TrackFormat::Svg, track));
    ASSERT_EQ("", xml.error);
    const auto markers = PlanMarkers(xml.document.RootElement(), 4);
    ASSERT_EQ(4u, markers.size());
    const auto paths = AllNamed(xml.document.RootElement(), "path");
    ASSERT_EQ(6u, paths.size());  // three legs in the plan, three in the profile
    for (int leg = 1; leg <= 3; ++leg) {
        // Paths 0 to 2 are the plan's and 3 to 5 the profile's, so leg 1 in the plan is path 0.
        const auto line = PathPoints(paths[static_cast<size_t>(leg - 1)]->Attribute("d"));
        ASSERT_FALSE(line.empty());
        // Leg k goes from point k to point k + 1.
        EXPECT_EQ(markers[static_cast<size_t>(leg - 1)], line.front()) << "leg " << leg;
        EXPECT_EQ(markers[static_cast<size_t>(leg)], line.back()) << "leg " << leg;
    }
}

TEST(GeoJsonWriter, cuts_the_path_at_the_antimeridian_and_folds_longitudes) {
    // Going east, -179.6 is 180.4, so this step is 0.6 degrees long and meets the antimeridian
    // after 0.2. The height there is 1000 + 600 / 3 = 1200.
    const FlyPoint3D west{179.8, 10, 1000, 0, 0, 0, 0.2}, east{-179.6, 10.6, 1600, 0, 0, 0, 0.2};
    const FlyPoint3D farEast{190.2, 11, 1000, 0, 0, 0, 0.2};  // -169.8
    const FlightTrack track =
        TrackThrough(FMD_PathFly, {west, farEast}, {{west, 1}, {east, 1}, {farEast, 1}});
    const auto json = nlohmann::json::parse(Written(TrackFormat::GeoJson, track));
    const auto& path = json["features"][0]["geometry"];
    ASSERT_EQ("MultiLineString", path["type"]);
    const auto& lines = path["coordinates"];
    // One cut only. The next step goes from -179.6 to 190.2, which look 369.8 apart as plain
    // numbers but lie 9.8 degrees apart once folded, with no crossing.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(nlohmann::json::array({179.8, 10.0, 1000.0}), lines[0][0]);
    // A third of the way from 179.8 to 180.4, where latitude and altitude are too.
    EXPECT_EQ(180.0, lines[0][1][0].get<double>());
    EXPECT_NEAR(10.2, lines[0][1][1].get<double>(), 1e-7);
    EXPECT_NEAR(1200, lines[0][1][2].get<double>(), 0.01);
    // The second piece starts at the same place as the first one ends, named from the other side.
    // Both ends must be exactly 180 in size, so that no gap shows at the edge of a map.
    EXPECT_EQ(-180.0, lines[1][0][0].get<double>());
    EXPECT_NEAR(10.2, lines[1][0][1].get<double>(), 1e-7);
    EXPECT_EQ(-179.6, lines[1][1][0].get<double>());
    // A tolerance is needed because 190.2 - 360 is not exactly the double nearest to -169.8. The
    // -179.6 above was in range already and comes through unchanged.
    EXPECT_NEAR(-169.8, lines[1][2][0].get<double>(), 1e-7);
    EXPECT_NEAR(-169.8, json["features"][2]["geometry"]["coordinates"][0].get<double>(), 1e-7);

    // Without a crossing the path stays one LineString.
    const FlightTrack near = TrackThrough(FMD_PathFly, {west, west}, {{west, 1}, {west, 1}});
    EXPECT_EQ("LineString", nlohmann::json::parse(Written(
                                TrackFormat::GeoJson, near))["features"][0]["geometry"]["type"]);
}

TEST(KmlWriter, folds_longitudes_into_the_usual_range) {
    const FlyPoint3D beyond{190.5, 10, 1000, 0, 0, 0, 0.2};
    const std::string kml = Written(
        TrackFormat::Kml, TrackThrough(FMD_PathFly, {beyond, beyond}, {{beyond, 1}, {beyond, 1}}));
    // 190.5 must not be left anywhere in the text, neither in the path nor in the route points.
    EXPECT_EQ(std::string::npos, kml.find("190.5"));
    EXPECT_NE(std::string::npos, kml.find("-169.5000000,10.0000000,1000.00"));
    EXPECT_EQ("", ParsedXml(kml).error);
}

// The points serve as both the route and the samples of one flight; the name goes into the failure
// messages.
struct PlanCase {
    const char* what;
    std::vector<FlyPoint3D> points;
};

// stod reads the number at the front and ignores the rest, so "5 km" gives 5. It throws if the
// text does not begin with a number.
double Number(const std::string& text) { return std::stod(text); }

TEST(FlightPicture, keeps_distances_and_labels_true_near_the_poles_and_across_the_antimeridian) {
    auto at = [](double longitude, double latitude) {
        return FlyPoint3D{longitude, latitude, 1000, 0, 0, 0, 0.2};
    };
    // Places where plain longitude and latitude mislead. The first two points over the south pole
    // differ by 180 degrees of longitude but lie only 0.5 + 0.4 = 0.9 degrees apart, across the
    // pole. Likewise 179.5 and -179.6 are 0.9 degrees apart, not 359.1.
    const PlanCase cases[] = {
        {"round the north pole", {at(0, 89.2), at(120, 89.2), at(240, 89.2)}},
        {"over the south pole", {at(10, -89.5), at(190, -89.6), at(100, -89.0)}},
        {"across the antimeridian", {at(179.5, -0.3), at(-179.6, 0.4), at(-179.2, -0.5)}},
        {"in the middle latitudes", {at(114.3, 30.5), at(114.35, 30.6), at(114.25, 30.58)}},
    };
    for (const PlanCase& c : cases) {
        std::vector<std::pair<FlyPoint3D, int>> samples;
        // Three points make two legs, so the samples get legs 1, 2 and 2.
        for (size_t i = 0; i < c.points.size(); ++i)
            samples.push_back({c.points[i], static_cast<int>(std::min<size_t>(i + 1, 2))});
        const ParsedXml xml(
            Written(TrackFormat::Svg, TrackThrough(FMD_PathFly, c.points, samples)));
        ASSERT_EQ("", xml.error) << c.what;
        const TiXmlElement* root = xml.document.RootElement();

        // The scale bar: its label over its length in pixels.
        double metresPerPixel = 0;
        // The bar is recognised by its stroke width of 2. Its length is taken from x alone, so it
        // has to be horizontal.
        for (const TiXmlElement* line : AllNamed(root, "line"))
            if (std::string(line->Attribute("stroke-width")) == "2") {
                const double length = Number(line->Attribute("x2")) - Number(line->Attribute("x1"));
                // The bar's label is the text that starts with a digit and ends in a unit. For
                // example, "2 km" over a bar of 100 pixels gives 20 metres to the pixel. Marker
                // numbers have no unit, and "Altitude (m)" does not start with a digit.
                for (const TiXmlElement* text : AllNamed(root, "text")) {
                    const std::string words = text->GetText() != nullptr ? text->GetText() : "";
                    // The cast matters: the bytes of a degree sign can be negative as char, and
                    // isdigit is undefined for such values.
                    if (words.empty() || !std::isdigit(static_cast<unsigned char>(words[0])))
                        continue;
                    if (words.size() > 3 && words.compare(words.size() - 3, 3, " km") == 0)
                        metresPerPixel = 1000 * Number(words) / length;
                    else if (words.size() > 2 && words.compare(words.size() - 2, 2, " m") == 0)
                        metresPerPixel = Number(words) / length;
                }
                break;
            }
        // Still 0 if no bar or no label was found, in which case the distances below would mean
        // nothing.
        ASSERT_GT(metresPerPixel, 0) << c.what;

        // Every pair of route points lies as far apart on the page as on the globe.
        const auto markers = PlanMarkers(root, c.points.size());
        ASSERT_EQ(c.points.size(), markers.size()) << c.what;
        for (size_t i = 0; i < markers.size(); ++i)
            for (size_t j = i + 1; j < markers.size(); ++j) {
                const double page = std::hypot(Number(markers[i].x) - Number(markers[j].x),
                                               Number(markers[i].y) - Number(markers[j].y));
                const double globe = SurfaceDistance(c.points[i].Longitude, c.points[i].Latitude,
                                                     c.points[j].Longitude, c.points[j].Latitude);
                // The allowance is 2 % of the true distance, because a flat map cannot keep all
                // distances on a globe exactly and the coordinates are rounded when written.
                EXPECT_NEAR(globe, page * metresPerPixel, 0.02 * globe)
                    << c.what << ", points " << i + 1 << " and " << j + 1;
            }

        // Latitude labels name real latitudes; longitude labels stay within 180 degrees.
        for (const TiXmlElement* text : AllNamed(root, "text")) {
            const std::string words = text->GetText() != nullptr ? text->GetText() : "";
            const size_t degree = words.find("\xC2\xB0");
            if (degree == std::string::npos || degree == 0 ||
                !std::isdigit(static_cast<unsigned char>(words[0])))
                continue;
            // The degree sign takes two bytes, so the letter follows at degree + 2. A bare
            // "0\xC2\xB0" has no letter and falls under the wider limit of 180.
            const char hemisphere = degree + 2 < words.size() ? words[degree + 2] : ' ';
            const double value = Number(words.substr(0, degree));
            if (hemisphere == 'N' || hemisphere == 'S')
                EXPECT_LE(value, 90) << c.what << ": " << words;
            else
                EXPECT_LE(value, 180) << c.what << ": " << words;
        }
    }
}

// A long wandering flight: a hundred legs, 300,000 frames of about 4 m.
std::vector<FlightSample> WanderingFlight() {
    std::vector<FlightSample> all;
    double longitude = 114, latitude = 30, course = 0;
    for (int64_t frame = 0; frame < 300000; ++frame) {
        FlightSample s;
        s.frame = frame;
        s.time = static_cast<double>(frame) / 60;
        // The course is in radians. Its steps add up to about 10 * (1 - cos(frame / 5000)), so it
        // swings between 0 and 20, roughly three full turns each way, and the track curls instead
        // of running straight.
        course += 0.002 * std::sin(static_cast<double>(frame) / 5000);
        // Near latitude 30 a degree of longitude is about 96,000 m, and a degree of latitude about
        // 111,000 m. Each frame therefore moves about 4 m, whatever the course.
        longitude += 4 / 96000.0 * std::sin(course);
        latitude += 4 / 111000.0 * std::cos(course);
        s.longitude = longitude;
        s.latitude = latitude;
        s.altitude = 1000 + 300 * std::sin(static_cast<double>(frame) / 20000);
        // 57.3 turns radians into degrees. fmod keeps the sign of its argument, so 3600, ten full
        // turns, is added to keep the result from going negative.
        s.heading = std::fmod(course * 57.3 + 3600, 360);
        // Legs of 3000 frames: frames 0 to 2999 are leg 1, and the last frame, 299999, is in leg
        // 100.
        s.leg = static_cast<int>(frame / 3000) + 1;
        all.push_back(s);
    }
    return all;
}

TEST(TrackThinner, keeps_what_the_picture_shows_in_bounded_room) {
    const std::vector<FlightSample> all = WanderingFlight();
    double reach = 0;  // the plan spans at least this many metres
    // Measured from the first sample only, so the real extent may be larger but not smaller. That
    // makes the pixel check at the end stricter, not looser.
    for (const FlightSample& s : all)
        reach = std::max(reach, SurfaceDistance(all.front().longitude, all.front().latitude,
                                                s.longitude, s.latitude));
    for (size_t capacity : {CTrackThinner::kDefaultCapacity, size_t{4096}}) {
        CTrackThinner thinner(capacity);
        for (const FlightSample& s : all) thinner.Add(s);
        // Read after the last Add and before Take, so that both values describe the thinning that
        // produced the kept samples.
        const double tolerance = thinner.GroundTolerance();
        const bool coarsened = thinner.Coarseness() > 1;
        const std::vector<FlightSample> kept = thinner.Take();
        ASSERT_LE(kept.size(), capacity);
        // A floor against thinning too hard: keeping little more than the two ends would satisfy
        // the capacity limit as well.
        EXPECT_GT(kept.size(), 100u);
        EXPECT_EQ(all.front().frame, kept.front().frame);
        EXPECT_EQ(all.back().frame, kept.back().frame);
        // Every sample left out lies near the last one kept before it (thinning again
        // adds at most half of the final tolerance, then a quarter, ...); every leg shows.
        size_t k = 0;
        // Both lists are in frame order, so k only moves forward and the comparison takes one
        // pass. kept[k] is the latest kept sample at or before s, which is what the picture shows
        // in its place.
        std::set<int> legs;
        for (const FlightSample& s : all) {
            while (k + 1 < kept.size() && kept[k + 1].frame <= s.frame) ++k;
            legs.insert(kept[k].leg);
            // After repeated thinning the errors add up to 1 + 1/2 + 1/4 + ... of the final
            // tolerance, which stays below 2. Without coarsening a single tolerance is the limit.
            ASSERT_LE(SurfaceDistance(kept[k].longitude, kept[k].latitude, s.longitude, s.latitude),
                      (coarsened ? 2 : 1) * tolerance)
                << "frame " << s.frame << " at capacity " << capacity;
        }
        EXPECT_EQ(100u, legs.size()) << "capacity " << capacity;
        // Room enough: nothing off by half a pixel of the plan, which spans the reach.
        if (capacity == CTrackThinner::kDefaultCapacity) {
            // With the reach spread over 840 pixels, one pixel is reach / 840 metres. For a reach
            // of 84,000 m that is 100 m, so the doubled tolerance may be at most 50 m.
            EXPECT_LE(2 * tolerance, 0.5 * reach / 840);
        }
    }
}

}  // namespace
