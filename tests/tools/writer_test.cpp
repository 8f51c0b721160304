// The track writers: each output parses with a real parser and carries the flight.
#include "TrackFixture.h"

#include "tools/CsvWriter.h"
#include "tools/GeoJsonWriter.h"
#include "tools/KmlWriter.h"
#include "tools/SvgWriter.h"
#include "tools/TrackFormat.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml.h>

#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Written(TrackFormat format, const FlightTrack& track) {
    std::ostringstream out;
    WriteTrack(format, out, track);
    return out.str();
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// Parses XML text; the document is empty when it does not parse.
struct ParsedXml {
    explicit ParsedXml(const std::string& text) {
        document.Parse(text.c_str());
        error = document.Error() ? document.ErrorDesc() : "";
    }
    TiXmlDocument document;
    std::string error;
};

std::vector<const TiXmlElement*> AllNamed(const TiXmlNode* node, const std::string& name) {
    std::vector<const TiXmlElement*> found;
    for (const TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (e->ValueStr() == name) found.push_back(e);
        const auto below = AllNamed(e, name);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

TEST(CsvWriter, writes_a_header_and_one_row_per_sample) {
    const FlightTrack track = SmallTrack();
    const auto lines = Split(Written(TrackFormat::Csv, track), '\n');
    ASSERT_EQ(7u, lines.size());
    EXPECT_EQ("frame,time_s,longitude_deg,latitude_deg,altitude_m,tilt_deg,heading_deg,leg",
              lines[0]);
    EXPECT_EQ("0,0.000,-0.5000000,-0.2500000,1000.00,45.000,40.000,1", lines[1]);
    EXPECT_EQ("5,0.100,1.0000000,0.5000000,1200.00,45.000,90.000,2", lines[6]);
}

TEST(CsvWriter, writes_the_same_text_under_a_comma_locale) {
    struct CommaGrouping : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\1"; }
    };
    FlightTrack track = SmallTrack();
    track.samples[1].frame = 12345;
    const std::string expected = Written(TrackFormat::Csv, track);
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaGrouping));
    const std::string written = Written(TrackFormat::Csv, track);  // a stream made now
    std::locale::global(previous);
    EXPECT_EQ(expected, written);
    EXPECT_NE(std::string::npos, written.find("\n12345,0.020,"));
}

TEST(KmlWriter, writes_the_camera_path_and_numbered_route_points) {
    const FlightTrack track = SmallTrack();
    const ParsedXml xml(Written(TrackFormat::Kml, track));
    ASSERT_EQ("", xml.error);
    const TiXmlElement* root = xml.document.RootElement();
    ASSERT_NE(nullptr, root);
    EXPECT_STREQ("kml", root->Value());
    EXPECT_STREQ("http://www.opengis.net/kml/2.2", root->Attribute("xmlns"));
    EXPECT_EQ("R&D <tour>", std::string(AllNamed(root, "name").front()->GetText()));

    const auto lines = AllNamed(root, "LineString");
    ASSERT_EQ(1u, lines.size());
    std::istringstream coordinates(lines[0]->FirstChildElement("coordinates")->GetText());
    std::vector<std::string> positions;
    for (std::string position; coordinates >> position;) positions.push_back(position);
    ASSERT_EQ(track.samples.size(), positions.size());
    EXPECT_EQ("-0.5000000,-0.2500000,1000.00", positions.front());  // lon,lat,alt
    EXPECT_EQ("1.0000000,0.5000000,1200.00", positions.back());

    const auto points = AllNamed(root, "Point");
    ASSERT_EQ(3u, points.size());
    EXPECT_STREQ("0.2500000,0.5000000,1500.00", points[1]->FirstChildElement("coordinates")->GetText());
    const auto placemarks = AllNamed(root, "Placemark");
    ASSERT_EQ(4u, placemarks.size());  // the path and three points
    EXPECT_STREQ("3", placemarks[3]->FirstChildElement("name")->GetText());
}

TEST(GeoJsonWriter, writes_positions_in_longitude_latitude_altitude_order) {
    const FlightTrack track = SmallTrack();
    const auto json = nlohmann::json::parse(Written(TrackFormat::GeoJson, track));
    EXPECT_EQ("FeatureCollection", json["type"]);
    const auto& features = json["features"];
    ASSERT_EQ(4u, features.size());

    const auto& path = features[0];
    EXPECT_EQ("LineString", path["geometry"]["type"]);
    EXPECT_EQ("R&D <tour>", path["properties"]["route"]);
    EXPECT_EQ(5, path["properties"]["frames"]);
    const auto& line = path["geometry"]["coordinates"];
    ASSERT_EQ(track.samples.size(), line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        ASSERT_EQ(3u, line[i].size());
        EXPECT_DOUBLE_EQ(track.samples[i].longitude, line[i][0].get<double>());
        EXPECT_DOUBLE_EQ(track.samples[i].latitude, line[i][1].get<double>());
        EXPECT_DOUBLE_EQ(track.samples[i].altitude, line[i][2].get<double>());
    }

    for (size_t i = 0; i < 3; ++i) {
        const auto& point = features[i + 1];
        EXPECT_EQ("Point", point["geometry"]["type"]);
        EXPECT_EQ(i + 1, point["properties"]["index"].get<size_t>());
        const auto& p = track.route.points[i];
        EXPECT_EQ(nlohmann::json::array({p.Longitude, p.Latitude, p.Altitude}),
                  point["geometry"]["coordinates"]);
        EXPECT_DOUBLE_EQ(p.Speed, point["properties"]["speed"].get<double>());
    }
}

TEST(GeoJsonWriter, writes_a_single_sample_as_a_point_and_non_finite_numbers_as_null) {
    FlightTrack track = SmallTrack();
    track.samples.resize(1);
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
    ASSERT_EQ(2u, json["features"].size());
    EXPECT_EQ(nlohmann::json::array({114.0, 30.0, 800.0}),
              json["features"][1]["geometry"]["coordinates"]);
    EXPECT_FALSE(json["features"][1]["properties"].contains("heading"));
}

TEST(SvgWriter, draws_a_well_formed_picture_with_both_views) {
    const FlightTrack track = SmallTrack();
    const ParsedXml xml(Written(TrackFormat::Svg, track));
    ASSERT_EQ("", xml.error);
    const TiXmlElement* root = xml.document.RootElement();
    ASSERT_NE(nullptr, root);
    EXPECT_STREQ("svg", root->Value());
    EXPECT_STREQ("http://www.w3.org/2000/svg", root->Attribute("xmlns"));

    std::vector<std::string> texts;
    for (const TiXmlElement* text : AllNamed(root, "text"))
        if (text->GetText() != nullptr) texts.push_back(text->GetText());
    auto shows = [&](const std::string& words) {
        return std::find(texts.begin(), texts.end(), words) != texts.end();
    };
    for (const char* words : {"R&D <tour>", "Longitude", "Latitude", "Altitude (m)",
                              "Simulated time (s)", "Route point", "Leg 1", "Leg 2", "1", "2",
                              "3", "Start", "End"})
        EXPECT_TRUE(shows(words)) << words;
    // The graticule names the hemispheres: this flight crosses both axes.
    for (const char* label : {"0.4\xC2\xB0W", "0.4\xC2\xB0" "E", "0.2\xC2\xB0S", "0.4\xC2\xB0N", "0\xC2\xB0"})
        EXPECT_TRUE(shows(label)) << label;

    // Two legs in the plan and again in the profile, in two colours.
    const auto lines = AllNamed(root, "path");
    ASSERT_EQ(4u, lines.size());
    EXPECT_STRNE(lines[0]->Attribute("stroke"), lines[1]->Attribute("stroke"));
    EXPECT_STREQ(lines[0]->Attribute("stroke"), lines[2]->Attribute("stroke"));
}

TEST(SvgWriter, draws_a_flight_that_stays_in_one_place) {
    FlightTrack track = SmallTrack();
    track.route.mode = FMD_PointFly;
    track.route.flyPoint = RoutePoint(114, 30, 800, 0.5);
    for (FlightSample& s : track.samples) {
        s.longitude = 114;
        s.latitude = 30;
        s.altitude = 800;
        s.leg = 1;
    }
    const std::string svg = Written(TrackFormat::Svg, track);
    const ParsedXml xml(svg);
    ASSERT_EQ("", xml.error);
    EXPECT_EQ(std::string::npos, svg.find("nan")) << "degenerate spans reach the coordinates";
    EXPECT_EQ(std::string::npos, svg.find("inf"));
}

}  // namespace
