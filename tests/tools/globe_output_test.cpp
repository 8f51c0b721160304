// The outputs that globe programs play: the KML tour and the globe page's CZML. Each is
// read back with a real parser and must give the CSV's numbers for every view it holds.
#include "TrackFixture.h"
#include "WrittenTrack.h"

#include "tools/output/CzmlWriter.h"
#include "tools/flight/PlayedPlan.h"
#include "tools/output/TrackFormat.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

// A missing or empty element gives NaN, and NaN fails every EXPECT_NEAR, so a number the writer
// left out fails the test instead of passing as 0.
double Number(const TiXmlElement* parent, const char* name) {
    const TiXmlElement* e = parent->FirstChildElement(name);
    return e && e->GetText() ? std::strtod(e->GetText(), nullptr) : std::nan("");
}

// A camera flying east along the equator, turning through north on the way.
FlightTrack TurningTrack(int samples) {
    FlightTrack track;
    track.name = "turn";
    track.route.points = {RoutePoint(10, 0, 500, 0.2), RoutePoint(10.5, 0, 500, 0.2)};
    // At least two samples are needed: the longitude and the heading divide by samples - 1, which
    // makes both NaN for a single sample.
    for (int i = 0; i < samples; ++i) {
        FlightSample s;
        s.frame = i;
        // Sixty samples a second: seven samples end at 6 / 60 = 0.1 s, and 20000 end at about
        // 333.3 s.
        s.time = i / 60.0;
        s.longitude = 10 + 0.5 * i / (samples - 1);
        s.altitude = 500;
        s.tilt = 60;
        s.heading = -30 + 60.0 * i / (samples - 1);  // -30 to 30: through 0
        track.samples.push_back(s);
    }
    return track;
}

// Searches the CZML array in order and returns a copy of the first packet with this id. With no
// such packet the result is null, and looking up a key in a const null value throws, which fails
// the calling test.
nlohmann::json Packet(const nlohmann::json& czml, const std::string& id) {
    for (const auto& packet : czml)
        if (packet.value("id", "") == id) return packet;
    return nullptr;
}

}  // namespace

// The tour is told by a whole ".tour.kml" ending in either case. "tour.kml" has no dot before
// "tour", so it is plain KML, and "a.tourkml" has no known ending at all.
TEST(TrackFormat, tells_the_tour_and_the_page_flight_by_their_names) {
    const struct {
        const char* path;
        std::optional<TrackFormat> format;
    } cases[] = {
        {"out/tour.kml", TrackFormat::Kml},
        {"out/a.tour.kml", TrackFormat::KmlTour},
        {"OUT/A.Tour.KML", TrackFormat::KmlTour},
        {"tour.kml", TrackFormat::Kml},
        {"a.b.tour.kml", TrackFormat::KmlTour},
        {"flight.czml", TrackFormat::Czml},
        {"a.tour", std::nullopt},
        {"a.tourkml", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.format, TrackFormatOf(c.path)) << c.path;
}

// Folding has to look at the printed form: 359.9996 would print as 360.000, so it becomes 0, while
// 359.9994 stays as it is, not rounded. -1e-17 is the floating-point trap, since adding 360 to it
// gives exactly 360, which is outside the range.
TEST(CompassHeading, gives_every_heading_in_one_range_as_three_decimals_print_it) {
    const struct {
        double heading, folded;
    } cases[] = {
        {0, 0},    {-7.558, 352.442}, {352.442, 352.442},   {360, 0},      {720.5, 0.5},
        {-360, 0}, {-0.0001, 0},      {359.9994, 359.9994}, {359.9996, 0}, {-1e-17, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.folded, CompassHeading(c.heading), 1e-9) << c.heading;
    EXPECT_TRUE(std::isnan(CompassHeading(std::nan(""))));
}

TEST(KmlTourWriter, flies_to_each_view_in_the_time_since_the_one_before) {
    FlightTrack track = SmallTrack();
    track.samples[2].heading = -15;  // the CSV gives 345
    // The elements found below belong to the document inside xml, so xml has to outlive them.
    const ParsedXml xml(Written(TrackFormat::KmlTour, track));
    ASSERT_EQ("", xml.error);
    const TiXmlElement* root = xml.document.RootElement();
    EXPECT_STREQ("http://www.google.com/kml/ext/2.2", root->Attribute("xmlns:gx"));
    ASSERT_EQ(1u, AllNamed(root, "gx:Tour").size());
    const auto steps = AllNamed(root, "gx:FlyTo");
    // Fatal, because the loop pairs steps[i] with samples[i] by index.
    ASSERT_EQ(track.samples.size(), steps.size());  // a small flight keeps every view
    // Starting from 0 makes the first step last as long as the first sample's own time, so the
    // durations add up to the flight's clock.
    double previous = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const FlightSample& s = track.samples[i];
        const TiXmlElement* camera = steps[i]->FirstChildElement("Camera");
        ASSERT_NE(nullptr, camera);
        EXPECT_NEAR(s.time - previous, Number(steps[i], "gx:duration"), 1e-9) << i;
        EXPECT_NEAR(s.longitude, Number(camera, "longitude"), 1e-9) << i;
        EXPECT_NEAR(s.latitude, Number(camera, "latitude"), 1e-9) << i;
        EXPECT_NEAR(s.altitude, Number(camera, "altitude"), 1e-9) << i;
        // The raw -15 of sample 2 is folded here to -15 + 360 = 345, the value the file must hold.
        EXPECT_NEAR(CompassHeading(s.heading), Number(camera, "heading"), 1e-9) << i;
        EXPECT_NEAR(s.tilt, Number(camera, "tilt"), 1e-9) << i;
        // With "absolute" the altitude counts from sea level and not from the terrain under the
        // camera.
        EXPECT_STREQ("absolute", camera->FirstChildElement("altitudeMode")->GetText());
        previous = s.time;
    }
    EXPECT_EQ(4u, AllNamed(root, "Placemark").size());  // the path and three route points
}

TEST(KmlTourWriter, thins_a_long_flight_as_the_picture_does) {
    const FlightTrack track = TurningTrack(20000);
    const ParsedXml xml(Written(TrackFormat::KmlTour, track));
    ASSERT_EQ("", xml.error);
    const auto steps = AllNamed(xml.document.RootElement(), "gx:FlyTo");
    // The two bounds hold the thinning between its extremes: under 10000 of the 20000 views are
    // left, but more than ten, so the turn isn't reduced to its ends.
    EXPECT_LT(steps.size(), track.samples.size() / 2);
    EXPECT_GT(steps.size(), 10u);
    // A dropped view's time must go into the step of a view that is kept. If durations were taken
    // from frame to frame, the sum would fall far short of the 333.3 s.
    double total = 0;
    for (const TiXmlElement* step : steps) total += Number(step, "gx:duration");
    EXPECT_NEAR(track.samples.back().time, total, 5e-4);  // the tour lasts as long as the flight
    // Thinning must keep the final view whatever it drops: 10 + 0.5 = 10.5 degrees east, heading
    // -30 + 60 = 30.
    const TiXmlElement* last = steps.back()->FirstChildElement("Camera");
    EXPECT_NEAR(10.5, Number(last, "longitude"), 1e-9);
    EXPECT_NEAR(30, Number(last, "heading"), 1e-9);
}

TEST(CzmlWriter, samples_the_camera_with_the_csv_numbers_and_turns_the_short_way) {
    const FlightTrack track = TurningTrack(7);
    const auto czml = nlohmann::json::parse(Written(TrackFormat::Czml, track));
    const auto document = Packet(czml, "document");
    // The clock runs from the epoch to the last sample: 6 / 60 s gives the .100Z at the end.
    EXPECT_EQ("2000-01-01T00:00:00.000Z/2000-01-01T00:00:00.100Z",
              document["clock"]["interval"].get<std::string>());
    EXPECT_EQ(7, Packet(czml, "flight")["properties"]["samples"].get<int>());

    const auto camera = Packet(czml, "camera");
    EXPECT_EQ(kCzmlEpoch, camera["position"]["epoch"].get<std::string>());
    // Both kinds of list are flat. A position takes four numbers (time, longitude, latitude,
    // height) and a heading or tilt takes two (time, value), so seven samples make 28 and 14
    // numbers.
    const auto& positions = camera["position"]["cartographicDegrees"];
    const auto& headings = camera["properties"]["heading"]["number"];
    const auto& tilts = camera["properties"]["tilt"]["number"];
    // The sizes are checked fatally because indexing a const JSON array past its end is undefined.
    ASSERT_EQ(4 * track.samples.size(), positions.size());
    ASSERT_EQ(2 * track.samples.size(), headings.size());
    for (size_t i = 0; i < track.samples.size(); ++i) {
        const FlightSample& s = track.samples[i];
        EXPECT_NEAR(s.time, positions[4 * i].get<double>(), 5e-4);
        // The decimals of the CSV: 7, 7, 2 and 3.
        EXPECT_NEAR(s.longitude, positions[4 * i + 1].get<double>(), 5e-8);
        EXPECT_NEAR(s.latitude, positions[4 * i + 2].get<double>(), 5e-8);
        EXPECT_NEAR(s.altitude, positions[4 * i + 3].get<double>(), 5e-3);
        // -30 to 30 through north: 330 ... 360, 370 ... 390, never back round through 180.
        const double heading = headings[2 * i + 1].get<double>();
        // Both sides are folded, since the written heading may run past 360: 390 and 30 are the
        // same direction.
        EXPECT_NEAR(CompassHeading(s.heading), CompassHeading(heading), 5e-4) << i;
        // 2 * i - 1 is the heading of the sample before. Interpolation takes the numbers as they
        // stand, so a step written as 350 to 0 would swing the camera back through 180; written as
        // 350 to 360 it moves by 10.
        if (i > 0) {
            EXPECT_LT(std::fabs(heading - headings[2 * i - 1].get<double>()), 180) << i;
        }
        EXPECT_NEAR(s.tilt, tilts[2 * i + 1].get<double>(), 1e-9);
    }
}

TEST(CzmlWriter, keeps_one_view_a_time_the_one_the_camera_went_on_from) {
    FlightTrack track = SmallTrack();
    track.samples[1].time = track.samples[0].time;  // a plan's start and its first tick
    const auto czml = nlohmann::json::parse(Written(TrackFormat::Czml, track));
    const auto camera = Packet(czml, "camera");
    const auto& positions = camera["position"]["cartographicDegrees"];
    // Two of the six samples now share a time, so five positions of four numbers remain.
    ASSERT_EQ(4 * (track.samples.size() - 1), positions.size());
    // Index 1 is the longitude of the first position kept. It has to come from sample 1, the later
    // of the pair, not from sample 0.
    EXPECT_NEAR(track.samples[1].longitude, positions[1].get<double>(), 1e-9);
    EXPECT_EQ(6, Packet(czml, "flight")["properties"]["samples"].get<int>());  // all the flight's
}

TEST(CzmlWriter, draws_each_leg_in_the_picture_colour_and_marks_what_the_plan_did) {
    FlightTrack track = SmallTrack();
    auto plan = std::make_shared<PlayedPlan>();
    // Only the circle has a centre; the line's is nullopt. Segments count from 1 in the packet
    // ids, so the circle is leg 2.
    plan->segments = {{PlanSegmentKind::Line, std::nullopt},
                      {PlanSegmentKind::Circle, PlanPoint{1.0, 0.25, 0}}};
    plan->marks = {{PlayMarkKind::Pause, 0.05, 3, "pause 3 s"}};
    track.plan = plan;
    const auto czml = nlohmann::json::parse(Written(TrackFormat::Czml, track));

    // Keyed by id, so count() below tells only whether a packet is there, as 0 or 1. Presence is
    // asserted first where it matters, because operator[] would quietly add a null packet for a
    // missing id.
    std::map<std::string, nlohmann::json> packets;
    for (const auto& packet : czml) packets[packet["id"].get<std::string>()] = packet;
    ASSERT_EQ(1u, packets.count("track-2"));
    const auto& line = packets["track-1"]["polyline"];
    EXPECT_EQ(nlohmann::json::parse("[0,114,178,255]"),
              line["material"]["solidColor"]["color"]["rgba"]);
    // The second leg starts where the first ended, and a circle is dashed.
    const auto& circle = packets["track-2"]["polyline"];
    // Leg 2 is drawn through samples 2 to 5: four points of longitude, latitude and height,
    // without times. Sample 2 belongs to leg 1 and is repeated here, so that no gap shows between
    // the legs.
    ASSERT_EQ(3u * 4, circle["positions"]["cartographicDegrees"].size());
    EXPECT_EQ(track.samples[2].longitude,
              circle["positions"]["cartographicDegrees"][0].get<double>());
    EXPECT_TRUE(circle["material"].contains("polylineDash"));
    // Index 2 is the height of the first point: the ground line lies at 0 while the leg itself is
    // at flight height.
    EXPECT_EQ(0,
              packets["ground-2"]["polyline"]["positions"]["cartographicDegrees"][2].get<double>());

    ASSERT_EQ(1u, packets.count("centre-2"));
    EXPECT_EQ(nlohmann::json::parse("[1.0,0.25,0.0]"),
              packets["centre-2"]["position"]["cartographicDegrees"]);
    ASSERT_EQ(1u, packets.count("mark-1"));
    EXPECT_EQ("pause 3 s", packets["mark-1"]["label"]["text"].get<std::string>());
    // Where the camera was when the pause came: the sample at 0.04 s, the last before it.
    EXPECT_EQ(track.samples[2].longitude,
              packets["mark-1"]["position"]["cartographicDegrees"][0].get<double>());
    // Each count is 0 or 1, so a sum of 3 means that all three route points have a packet.
    EXPECT_EQ(3u, packets.count("point-1") + packets.count("point-2") + packets.count("point-3"));
}
