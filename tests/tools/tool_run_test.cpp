// The duvovo executable run as a user runs it: flights of the example routes with every
// output, the summary, and one clear line and a non-zero status for bad input.
#include "ToolProcess.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Runs the duvovo executable on the example routes and on files written by the tests, then reads
// back what it produced. ReadCsv turns a track into rows of numbers, and PointsOf reads the route
// file directly with TinyXML, so a flight is compared with its source and not with the tool's own
// reading of it. The Tool fixture gives each test a folder, which serves as the working folder
// where outputs are named without a path. Most tests check the exit status first, because the
// files are worth reading only after a successful run.
std::string Read(const fs::path& path) { return ReadFile(path.string()); }

// Counts newline characters, so a last line without its newline is not counted: a result of 1 for
// a single message also shows that it was ended properly.
size_t LineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A route point as the file holds it.
struct FilePoint {
    // The zeros stand for attributes a file leaves out, since TinyXML's query leaves its target
    // alone when the attribute is missing.
    double longitude = 0, latitude = 0, altitude = 0, tilt = 0, heading = 0, speed = 0;
};

// Gives the points in document order, or none when the file cannot be loaded, which the callers'
// checks on the number of points catch. A file that loads must hold a FlyRoute directly under its
// root.
std::vector<FilePoint> PointsOf(const std::string& routeFile) {
    TiXmlDocument document(routeFile.c_str());
    std::vector<FilePoint> points;
    if (!document.LoadFile()) return points;
    const TiXmlElement* route = document.RootElement()->FirstChildElement("FlyRoute");
    for (const TiXmlElement* e = route->FirstChildElement("FlyPoint3D"); e;
         e = e->NextSiblingElement("FlyPoint3D")) {
        FilePoint p;
        e->QueryDoubleAttribute("Longitude", &p.longitude);
        e->QueryDoubleAttribute("Latitude", &p.latitude);
        e->QueryDoubleAttribute("Altitude", &p.altitude);
        e->QueryDoubleAttribute("Tilt", &p.tilt);
        e->QueryDoubleAttribute("Heading", &p.heading);
        e->QueryDoubleAttribute("Speed", &p.speed);
        points.push_back(p);
    }
    return points;
}

// The CSV track: its header, then one row of numbers per frame.
struct CsvTrack {
    std::string header;
    std::vector<std::vector<double>> rows;
    // The values index a row, so they must keep the order of the CSV's columns, from Frame at 0 to
    // Leg at 7; the test of the example tour compares the header with the same order.
    enum Column { Frame, Time, Longitude, Latitude, Altitude, Tilt, Heading, Leg };
};

// The first line is kept as the header and every later one must hold numbers only.
CsvTrack ReadCsv(const fs::path& path) {
    CsvTrack track;
    std::istringstream in(Read(path));
    std::getline(in, track.header);
    // A newline at the end of the file makes no empty row, as getline fails when nothing is left
    // to read.
    for (std::string line; std::getline(in, line);) {
        std::vector<double> row;
        std::istringstream cells(line);
        // std::stod throws on an empty or non-numeric cell, which ends the test as a failure
        // instead of giving a wrong number.
        for (std::string cell; std::getline(cells, cell, ',');) row.push_back(std::stod(cell));
        track.rows.push_back(row);
    }
    return track;
}

// Each test gets a fresh fixture, so files of the same name in different tests do not meet.
class Tool : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.Exists()); }

    std::string In(const std::string& name) const { return (directory / name).string(); }
    // Returns the full path, ready to be passed to the tool. The stream is a temporary, so the
    // file is flushed and closed before the path is returned.
    std::string WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream(In(name), std::ios::binary) << text;
        return In(name);
    }

    CTempFolder folder;
    // Must stay below folder: members are initialised in the order they are declared, and this one
    // asks folder for its path.
    fs::path directory{folder.Path()};
};

TEST_F(Tool, flies_the_example_tour_from_its_first_point_to_its_last) {
    const std::string route = Example("tour.xml");
    // The track's bare name is resolved in the working folder given here, and the summary repeats
    // it as it was typed.
    const ToolRun run = RunTool({"fly", route, "--track", "tour.csv"}, directory.string());
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ("", run.err) << "no progress line when stderr is not a terminal";

    const CsvTrack csv = ReadCsv(In("tour.csv"));
    EXPECT_EQ("frame,time_s,longitude_deg,latitude_deg,altitude_m,tilt_deg,heading_deg,leg",
              csv.header);
    const std::vector<FilePoint> points = PointsOf(route);
    // Seven points make six legs, numbered from 1, so the last row must be on leg 6.
    ASSERT_EQ(7u, points.size());
    ASSERT_GT(csv.rows.size(), 1000u);
    const auto& first = csv.rows.front();
    const auto& last = csv.rows.back();
    EXPECT_EQ(0, first[CsvTrack::Frame]);
    // A ten-millionth of a degree of latitude is about a centimetre on the ground; the 1e-5
    // allowed at the end is about a metre.
    EXPECT_NEAR(points.front().longitude, first[CsvTrack::Longitude], 1e-7);
    EXPECT_NEAR(points.front().latitude, first[CsvTrack::Latitude], 1e-7);
    EXPECT_NEAR(points.front().altitude, first[CsvTrack::Altitude], 0.01);
    EXPECT_NEAR(points.front().tilt, first[CsvTrack::Tilt], 1e-3);
    EXPECT_EQ(1, first[CsvTrack::Leg]);
    // The motion's positions reach a point to within its single-precision degree constants.
    EXPECT_NEAR(points.back().longitude, last[CsvTrack::Longitude], 1e-5);
    EXPECT_NEAR(points.back().latitude, last[CsvTrack::Latitude], 1e-5);
    EXPECT_NEAR(points.back().altitude, last[CsvTrack::Altitude], 0.01);
    EXPECT_EQ(6, last[CsvTrack::Leg]);

    // One row per frame at 60 frames per second; legs in order, each one flown.
    std::vector<int> legsSeen;
    for (size_t i = 0; i < csv.rows.size(); ++i) {
        const auto& row = csv.rows[i];
        // Checked before the row is indexed, since a short row would be read past its end.
        ASSERT_EQ(8u, row.size()) << "row " << i;
        ASSERT_EQ(static_cast<double>(i), row[CsvTrack::Frame]);
        // The tolerance leaves room for times rounded to the millisecond: frame 1 is due at
        // 0.016667 s, and 0.017 is off by 0.00033.
        ASSERT_NEAR(static_cast<double>(i) / 60, row[CsvTrack::Time], 5e-4);
        const int leg = static_cast<int>(row[CsvTrack::Leg]);
        // Keeps a leg only when it differs from the one before, so 1, 1, 2, 2 becomes 1, 2. A
        // flight that went back to an earlier leg would list it again and fail the comparison.
        if (legsSeen.empty() || legsSeen.back() != leg) legsSeen.push_back(leg);
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), legsSeen);

    // The summary names the flight's figures.
    for (const char* line : {"mode       path flight", "legs       6", " at 60 fps", "s simulated",
                             "km flown", "Wrote tour.csv"})
        EXPECT_NE(std::string::npos, run.out.find(line)) << line << " in\n" << run.out;
    // The summary counts steps and the track counts views: row 0 is the view before the first
    // step, so 1201 rows go with 1200 frames.
    EXPECT_NE(std::string::npos,
              run.out.find("frames     " + std::to_string(csv.rows.size() - 1) + " at"))
        << run.out;
}

// The summary's figures for scripts: the same numbers as the lines, in the units named.
TEST_F(Tool, writes_the_summary_as_json_too) {
    const ToolRun run = RunTool({"fly", Example("tour.xml"), "--loop", "2", "--altitude", "1500",
                                 "--track", "tour.csv", "--summary", "tour.json"},
                                directory.string());
    ASSERT_EQ(0, run.status) << run.err;
    // parse throws on text that is not JSON, which fails the test here.
    const nlohmann::json summary = nlohmann::json::parse(Read(In("tour.json")));
    const CsvTrack csv = ReadCsv(In("tour.csv"));
    EXPECT_EQ("fly", summary["command"]);
    EXPECT_EQ(Example("tour.xml"), summary["file"]);
    EXPECT_EQ("path flight", summary["mode"]);
    // The legs are those of one round; the rounds are counted apart, not multiplied in.
    EXPECT_EQ(6, summary["legs"]);
    EXPECT_EQ(2, summary["rounds"]);
    EXPECT_EQ(1500, summary["own_values"]["altitude_m"]);
    EXPECT_EQ(static_cast<int>(csv.rows.size()) - 1, summary["frames"]);
    EXPECT_EQ(60, summary["frames_per_second"]);
    // The flight lasts until its last frame, so the duration must agree with the time in the
    // track's last row.
    EXPECT_NEAR(csv.rows.back()[CsvTrack::Time], summary["duration_s"].get<double>(), 1e-3);
    std::ostringstream distance;
    // Rebuilds the printed figure from the JSON's metres: 12345.6 m becomes 12.35 km. The two
    // outputs must agree after this rounding.
    distance << std::fixed << std::setprecision(2) << summary["distance_m"].get<double>() / 1000
             << " km flown";
    EXPECT_NE(std::string::npos, run.out.find("distance   " + distance.str())) << run.out;
    // The given altitude replaces the route's own, which starts at 1200 m, so the lowest one flown
    // is exactly the 1500 asked for.
    EXPECT_EQ(1500, summary["altitude_m"]["lowest"]);
    EXPECT_EQ("the motion stopped and notified the host", summary["end"]);
    // The files are listed as they were named on the command line, the track before the summary.
    EXPECT_EQ((std::vector<std::string>{"tour.csv", "tour.json"}),
              summary["written"].get<std::vector<std::string>>());
    EXPECT_NE(std::string::npos, run.out.find("Wrote tour.csv\nWrote tour.json\n")) << run.out;
}

TEST_F(Tool, writes_kml_geojson_and_svg_that_parse) {
    // --track may be repeated, and the ending of each name chooses its format.
    const ToolRun run = RunTool({"fly", Example("tour.xml"), "--track", "t.csv", "--track", "t.kml",
                                 "--track", "t.geojson", "--picture", "t.svg"},
                                directory.string());
    ASSERT_EQ(0, run.status) << run.err;
    // The CSV's row count is the measure for the GeoJSON line, which must hold one position for
    // each frame.
    const size_t samples = ReadCsv(In("t.csv")).rows.size();

    TiXmlDocument kml(In("t.kml").c_str());
    ASSERT_TRUE(kml.LoadFile()) << kml.ErrorDesc();
    EXPECT_STREQ("kml", kml.RootElement()->Value());

    const auto geojson = nlohmann::json::parse(Read(In("t.geojson")));
    EXPECT_EQ("FeatureCollection", geojson["type"]);
    ASSERT_EQ(8u, geojson["features"].size());  // the path and seven route points
    const auto& line = geojson["features"][0]["geometry"];
    EXPECT_EQ("LineString", line["type"]);
    ASSERT_EQ(samples, line["coordinates"].size());
    // The figures are those of the tour's first point, written out here so that a swap of
    // longitude and latitude shows.
    const auto& start = line["coordinates"][0];
    EXPECT_NEAR(114.3, start[0].get<double>(), 1e-7);  // [longitude, latitude, altitude]
    EXPECT_NEAR(30.55, start[1].get<double>(), 1e-7);
    EXPECT_NEAR(1200, start[2].get<double>(), 0.01);

    TiXmlDocument svg(In("t.svg").c_str());
    ASSERT_TRUE(svg.LoadFile()) << svg.ErrorDesc();
    EXPECT_STREQ("svg", svg.RootElement()->Value());
    for (const char* file : {"Wrote t.csv", "Wrote t.kml", "Wrote t.geojson", "Wrote t.svg"})
        EXPECT_NE(std::string::npos, run.out.find(file)) << file;
}

TEST_F(Tool, flies_a_path_route_for_several_rounds) {
    const ToolRun once =
        RunTool({"fly", Example("tour.xml"), "--track", "once.csv"}, directory.string());
    const ToolRun twice = RunTool(
        {"fly", Example("tour.xml"), "--loop", "2", "--track", "twice.csv"}, directory.string());
    ASSERT_EQ(0, once.status) << once.err;
    ASSERT_EQ(0, twice.status) << twice.err;
    const CsvTrack a = ReadCsv(In("once.csv"));
    const CsvTrack b = ReadCsv(In("twice.csv"));
    // Counts the places where the leg number drops. Two rounds run 1 to 6 and 1 to 6 again, which
    // gives one drop; a third would give another.
    int wraps = 0;
    for (size_t i = 1; i < b.rows.size(); ++i)
        if (b.rows[i][CsvTrack::Leg] < b.rows[i - 1][CsvTrack::Leg]) ++wraps;
    EXPECT_EQ(1, wraps);
    // The second round starts at its first point without an approach.
    EXPECT_NEAR(2.0 * static_cast<double>(a.rows.size()), static_cast<double>(b.rows.size()), 20);
    EXPECT_NE(std::string::npos, twice.out.find("legs       6 x 2 rounds")) << twice.out;
}

TEST_F(Tool, flies_with_its_own_altitude) {
    const ToolRun run =
        RunTool({"fly", Example("tour.xml"), "--altitude", "900", "--track", "own.csv"},
                directory.string());
    ASSERT_EQ(0, run.status) << run.err;
    // The first row is included, so the flight must start at the given altitude and not climb or
    // sink to it from the route's.
    for (const auto& row : ReadCsv(In("own.csv")).rows)
        ASSERT_NEAR(900, row[CsvTrack::Altitude], 0.01) << "frame " << row[CsvTrack::Frame];
}

TEST_F(Tool, turns_the_view_at_the_fly_point_for_the_frames_asked) {
    const ToolRun run = RunTool(
        {"fly", Example("point.xml"), "--frames", "100", "--track", "p.csv"}, directory.string());
    ASSERT_EQ(0, run.status) << run.err;
    const CsvTrack csv = ReadCsv(In("p.csv"));
    // A hundred steps and the view before the first of them.
    ASSERT_EQ(101u, csv.rows.size());
    // A point flight reads its first element alone, so the front of the list is the point flown.
    const FilePoint fly = PointsOf(Example("point.xml")).front();
    for (const auto& row : csv.rows) {
        ASSERT_NEAR(fly.longitude, row[CsvTrack::Longitude], 1e-7);
        ASSERT_NEAR(fly.latitude, row[CsvTrack::Latitude], 1e-7);
    }
    // The fly point's speed is the heading change per frame.
    const double turned = csv.rows.back()[CsvTrack::Heading] - csv.rows.front()[CsvTrack::Heading];
    // Headings start again at 360, so the plain difference can be negative: from 350 to 40 it is
    // -310, and adding 360 gives the 50 degrees really turned. This works because the turn asked
    // for is less than a full circle.
    EXPECT_NEAR(100 * fly.speed, std::fmod(turned + 360, 360), 1e-6);
    EXPECT_NE(std::string::npos, run.out.find("stopped after 100 frames")) << run.out;
}

TEST_F(Tool, makes_one_full_turn_of_a_point_flight_without_frames) {
    const ToolRun run =
        RunTool({"fly", Example("point.xml"), "--track", "p.csv"}, directory.string());
    ASSERT_EQ(0, run.status) << run.err;
    // The turn takes 720 steps, and the starting view adds one row.
    EXPECT_EQ(721u, ReadCsv(In("p.csv")).rows.size());  // 360 degrees at 0.5 a frame
}

TEST_F(Tool, dwells_at_each_slide_point_for_the_interval_in_simulated_time) {
    const std::string route = Example("slide.xml");
    // Half the usual 60 frames per second, so a dwell counted in frames of the usual rate would
    // come out twice as long and fail the limits below.
    const ToolRun run =
        RunTool({"fly", route, "--fps", "30", "--track", "s.csv"}, directory.string());
    ASSERT_EQ(0, run.status) << run.err;
    const CsvTrack csv = ReadCsv(In("s.csv"));
    const std::vector<FilePoint> points = PointsOf(route);
    // Four points leave three legs, and the flight ends on reaching the last point.
    ASSERT_EQ(4u, points.size());
    const auto& last = csv.rows.back();
    EXPECT_NEAR(points.back().longitude, last[CsvTrack::Longitude], 1e-7);
    EXPECT_NEAR(points.back().latitude, last[CsvTrack::Latitude], 1e-7);
    EXPECT_EQ(3, last[CsvTrack::Leg]);
    // Three dwells of three seconds, on the frames' clock.
    EXPECT_GT(last[CsvTrack::Time], 9.0);
    // The upper limit shows that the last point is not dwelt at: a fourth interval would end at 12
    // seconds.
    EXPECT_LT(last[CsvTrack::Time], 10.0);
}

TEST_F(Tool, shows_a_route_as_a_table) {
    const ToolRun run = RunTool({"route", "show", Example("tour.xml")});
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("path flight (FMD_PathFly)")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("7 (6 legs)")) << run.out;
    // The tour's first point, with six decimals in each column.
    EXPECT_NE(std::string::npos, run.out.find("114.300000  30.550000  1200.000000")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("fly point")) << run.out;
    const ToolRun slide = RunTool({"route", "show", Example("slide.xml")});
    ASSERT_EQ(0, slide.status) << slide.err;
    EXPECT_NE(std::string::npos, slide.out.find("Interval   3 s")) << slide.out;
}

// One refused command. Status 2 is expected where the command line alone shows the mistake, and 1
// where the route or an output path has to be looked at first; --loop with a point route is
// therefore 1, as the option itself is valid.
struct BadInput {
    std::vector<std::string> arguments;  // "@name" is a file of the fixture
    int status;
    std::string message;  // a part of the one line on stderr
};

TEST_F(Tool, refuses_bad_input_with_one_line_and_a_failing_status) {
    WriteFile("notes.txt", "not a route at all\n");
    WriteFile("empty.xml", "");
    WriteFile("other.xml", "<Root><Something/></Root>\n");
    WriteFile("unknown.xml",
              "<Root><FlyRoute Name=\"x\" Mode=\"FMD_Hover\"><P/></FlyRoute></Root>\n");
    // The first point has speed 0, from which the flight could not move on, though the second
    // point is sound.
    WriteFile("still.xml",
              "<Root><FlyRoute Name=\"still\" Mode=\"FMD_PathFly\">"
              "<FlyPoint3D Longitude=\"114.3\" Latitude=\"30.5\" Altitude=\"1000\" Tilt=\"0\" "
              "Heading=\"0\" Speed=\"0\" />"
              "<FlyPoint3D Longitude=\"114.4\" Latitude=\"30.5\" Altitude=\"1000\" Tilt=\"0\" "
              "Heading=\"0\" Speed=\"0.2\" />"
              "</FlyRoute></Root>\n");
    // Well formed and with a usable speed, so the number of points is the only thing left to
    // refuse.
    WriteFile("single.xml",
              "<Root><FlyRoute Name=\"single\" Mode=\"FMD_PathFly\">"
              "<FlyPoint3D Longitude=\"114.3\" Latitude=\"30.5\" Altitude=\"1000\" Tilt=\"0\" "
              "Heading=\"0\" Speed=\"0.2\" />"
              "</FlyRoute></Root>\n");
    // The message counts points from 1, so the negative speed of the first element is reported for
    // route point 1.
    WriteFile("backwards.xml",
              "<Root><FlyRoute Name=\"backwards\" Mode=\"FMD_PathFly\">"
              "<FlyPoint3D Longitude=\"114.3\" Latitude=\"30.5\" Altitude=\"1000\" Tilt=\"0\" "
              "Heading=\"0\" Speed=\"-0.2\" />"
              "<FlyPoint3D Longitude=\"114.4\" Latitude=\"30.5\" Altitude=\"1000\" Tilt=\"0\" "
              "Heading=\"0\" Speed=\"0.2\" />"
              "</FlyRoute></Root>\n");
    // The second point has a longitude of 190 as well as a latitude of 95; the line expected is
    // the one about the latitude.
    WriteFile("north.xml",
              "<Root><FlyRoute Name=\"north\" Mode=\"FMD_PathFly\">"
              "<FlyPoint3D Longitude=\"114.3\" Latitude=\"30.5\" Altitude=\"1000\" Tilt=\"0\" "
              "Heading=\"0\" Speed=\"0.2\" />"
              "<FlyPoint3D Longitude=\"190\" Latitude=\"95\" Altitude=\"1000\" Tilt=\"0\" "
              "Heading=\"0\" Speed=\"0.2\" />"
              "</FlyRoute></Root>\n");
    // Folders with the endings of files, so the names pass the check of the ending and the refusal
    // must come from what the path is.
    fs::create_directories(directory / "folder.xml");
    fs::create_directories(directory / "picture.svg");
    // A pipe nobody reads: opening it for writing in the ordinary way would wait for a reader, so
    // the tool has to look at the kind of file first.
    ASSERT_EQ(0, ::mkfifo(In("pipe.csv").c_str(), 0600));
    const std::string tour = Example("tour.xml");
    // The messages are fragments, to be found within the line. Where a command has two mistakes
    // the expected fragment settles which is reported: one name for both track and summary is
    // refused for its ending.
    const BadInput cases[] = {
        {{"fly", "@missing.xml"}, 1, "cannot read @missing.xml: No such file or directory"},
        {{"fly", "@folder.xml"}, 1, "cannot read @folder.xml: Is a directory"},
        {{"fly", "@notes.txt"}, 1, "@notes.txt is not a route file"},
        {{"fly", "@empty.xml"}, 1, "@empty.xml is not a route file"},
        {{"fly", "@other.xml"}, 1, "@other.xml is not a route file"},
        {{"fly", "@unknown.xml"}, 1, "@unknown.xml is not a route file"},
        {{"fly", "@still.xml"}, 1, "@still.xml is not a route file"},
        {{"fly", "@single.xml"}, 1, "needs at least two route points"},
        {{"fly", "@backwards.xml"}, 1, "route point 1 has speed -0.2"},
        {{"fly", "@north.xml"}, 1, "route point 2 has latitude 95, outside -90 to 90"},
        {{"fly", tour, "--tilt", "200"}, 2, "200 is not a tilt from 0 to 90 degrees"},
        {{"fly", tour, "--altitude", "-100"}, 2, "-100 is not an altitude of 0 metres or more"},
        {{"fly", tour, "--track", "@pipe.csv"}, 1, "cannot write @pipe.csv: not a regular file"},
        {{"route", "show", "@missing.xml"}, 1, "cannot read @missing.xml"},
        {{"route", "show", "@notes.txt"}, 1, "is not a route file"},
        {{"fly", tour, "--wings"}, 2, "--wings"},
        {{"fly", tour, "--track", "@t.txt"},
         2,
         "must end in .csv, .kml, .tour.kml, .geojson or .czml"},
        {{"fly", tour, "--picture", "@t.png"}, 2, "must end in .svg"},
        {{"fly", tour, "--summary", "@t.txt"}, 2, "must end in .json"},
        {{"fly", tour, "--summary", "@no/such/dir/s.json"},
         1,
         "cannot write @no/such/dir/s.json: No such file or directory"},
        {{"fly", tour, "--track", "@s.csv", "--summary", "@s.csv"}, 2, "must end in .json"},
        {{"fly", tour, "--fps", "-1"}, 2, "-1 is not a positive number"},
        {{"fly", tour, "--track", "@no/such/dir/t.csv"},
         1,
         "cannot write @no/such/dir/t.csv: No such file or directory"},
        {{"fly", tour, "--picture", "@picture.svg"},
         1,
         "cannot write @picture.svg: Is a directory"},
        {{"fly", tour, "--track", "@t.csv", "--track", "@./t.csv"},
         2,
         "@t.csv and @./t.csv name the same file"},
        {{"fly", Example("point.xml"), "--loop", "2"}, 1, "--loop applies to path flights only"},
        {{"fly", Example("slide.xml"), "--tilt", "30"}, 1, "do not apply to a slide flight"},
        {{"fly", Example("point.xml"), "--speed", "0"}, 1, "never ends: give --frames N"},
        {{"fly", Example("plan.xml")},
         1,
         "plan.xml is a flight plan, not a route file: play it with `duvovo play`"},
        {{"route", "show", Example("plan.xml")}, 1, "is a flight plan, not a route file"},
        {{"fly"}, 2, "ROUTE.xml is required"},
        {{}, 2, "a command is required"},
        {{"hover"}, 2, "unknown command hover"},
    };
    for (const BadInput& c : cases) {
        std::vector<std::string> arguments;
        std::string message = c.message;
        // Taken by value because the mark is replaced in the copy, while the table stays as it is.
        for (std::string a : c.arguments) {
            // Searching backwards from position 0 can match only at the start, so "@notes.txt"
            // becomes a path in the fixture's folder and an @ further on is left alone.
            if (a.rfind('@', 0) == 0) a = In(a.substr(1));
            arguments.push_back(a);
        }
        // A message may hold several marks, as the one for two names of the same file does, and
        // each becomes the folder and a slash. The search starts over after every replacement, so
        // it relies on the folder's own path holding no @.
        for (size_t at = message.find('@'); at != std::string::npos; at = message.find('@'))
            message.replace(at, 1, directory.string() + "/");
        const ToolRun run = RunTool(arguments);
        std::string command = "duvovo";
        for (const auto& a : arguments) command += " " + a;
        EXPECT_EQ(c.status, run.status) << command << "\n" << run.err;
        EXPECT_EQ(0u, run.err.rfind("duvovo: ", 0)) << command << "\n" << run.err;
        EXPECT_NE(std::string::npos, run.err.find(message)) << command << "\n" << run.err;
        // Together with the prefix checked above, this allows one complete line and nothing more,
        // such as a usage text.
        EXPECT_EQ(1u, LineCount(run.err)) << command << "\n" << run.err;
        EXPECT_EQ("", run.out) << command;
    }
    // Names with a wrong ending are refused before a file is created under them.
    EXPECT_FALSE(fs::exists(In("t.txt")));
}

// The route reads a misspelt name as 0 or not at all, as designed; the tool says so, and
// under --strict refuses the file and writes nothing.
TEST_F(Tool, warns_of_route_file_typos_and_refuses_them_when_strict) {
    const std::string route = WriteFile("typo.xml",
                                        "<Root><FlyRoute Name=\"typo\" Mode=\"FMD_SlideFly\">\n"
                                        "<FlyPoint3D Longitude=\"114.3\" Lattitude=\"30.5\" "
                                        "Altitude=\"1000\" Tilt=\"0\" Heading=\"0\"/>\n"
                                        "<FlyPoint3D Longitude=\"114.4\" Latitude=\"30.5\" "
                                        "Altitude=\"1000\" Tilt=\"0\" Heading=\"0\"/>\n"
                                        "<FlyTimeIntervall TimeInterval=\"1\"/>\n"
                                        "</FlyRoute></Root>\n");
    // Two slips give three lines, as the misspelt Latitude is both an unknown attribute and a
    // missing one.
    const std::string lines[] = {
        route +
            ": line 2: <FlyPoint3D>: unknown attribute Lattitude (Longitude, Latitude, Altitude, "
            "Tilt, Heading)\n",
        route + ": line 2: <FlyPoint3D>: missing attribute Latitude, taken as 0\n",
        route +
            ": line 4: <FlyTimeIntervall>: unknown element in <FlyRoute> (FlyPoint3D, "
            "FlyTimeInterval); it is not read\n"};
    // The same findings with two prefixes: warnings let the command go on with status 0, while
    // under --strict the lines lose the word "warning" and the status is 1.
    std::string warnings, errors;
    for (const std::string& line : lines) {
        warnings += "duvovo: warning: " + line;
        errors += "duvovo: " + line;
    }
    const ToolRun flown = RunTool({"fly", route, "--track", In("t.csv")});
    EXPECT_EQ(0, flown.status) << flown.err;
    EXPECT_EQ(warnings, flown.err);
    const ToolRun shown = RunTool({"route", "show", route});
    EXPECT_EQ(0, shown.status) << shown.err;
    EXPECT_EQ(warnings, shown.err);

    // Clears the track of the flight that was allowed, so that the count of files after the strict
    // runs can show whether they wrote one.
    fs::remove(In("t.csv"));
    // --strict stands after the file in one command and before it in the other; both places must
    // work.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"fly", route, "--strict", "--track", In("t.csv")},
          std::vector<std::string>{"route", "show", "--strict", route}}) {
        const ToolRun strict = RunTool(command);
        EXPECT_EQ(1, strict.status) << command[0];
        EXPECT_EQ(errors, strict.err) << command[0];
        EXPECT_EQ("", strict.out) << command[0];
    }
    // The distance between the two iterators is the number of entries, and the one left is
    // typo.xml itself.
    EXPECT_EQ(1u, static_cast<size_t>(
                      std::distance(fs::directory_iterator(directory), fs::directory_iterator())))
        << "a strict refusal wrote something";
    // Strictness refuses only files with findings: an example route is flown as usual and nothing
    // is said.
    const ToolRun example = RunTool({"fly", Example("slide.xml"), "--strict"});
    EXPECT_EQ(0, example.status) << example.err;
    EXPECT_EQ("", example.err);
}

TEST_F(Tool, warns_of_a_leg_too_short_for_its_speed) {
    // 78.73 km along the equator at speed 1969: fewer than two steps.
    WriteFile("far.xml",
              "<Root><FlyRoute Name=\"far\" Mode=\"FMD_PathFly\">"
              "<FlyPoint3D Longitude=\"10\" Latitude=\"0.01\" Altitude=\"1000\" Tilt=\"0\" "
              "Heading=\"0\" Speed=\"1969\" />"
              "<FlyPoint3D Longitude=\"10.70725\" Latitude=\"0.01\" Altitude=\"1000\" Tilt=\"0\" "
              "Heading=\"0\" Speed=\"1969\" />"
              "</FlyRoute></Root>\n");
    const ToolRun run = RunTool({"fly", In("far.xml")});
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_NE(std::string::npos,
              run.err.find("duvovo: warning: " + In("far.xml") +
                           ": leg 1 (78.73 km) is shorter than two steps at speed 1969"))
        << run.err;
    // The figures put a step at about 20 m for each unit of speed. Two steps at 1969 need about
    // 78.76 km, slightly more than the leg's 78.73, and lowering the speed to 1968.5 makes two
    // steps fit.
    EXPECT_NE(std::string::npos, run.err.find("it is flown at speed 1968.5")) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("0.00 km flown")) << run.out;
}

TEST_F(Tool, sums_up_a_point_flight_without_legs_and_names_the_own_values_flown) {
    const ToolRun run = RunTool({"fly", Example("point.xml"), "--tilt", "30", "--frames", "10"});
    ASSERT_EQ(0, run.status) << run.err;
    // A point flight stays in one place, so the summary must leave the legs out altogether and not
    // print a zero.
    EXPECT_EQ(std::string::npos, run.out.find("legs")) << run.out;
    // Only the tilt was given, yet the altitude flown is expected beside it.
    EXPECT_NE(std::string::npos, run.out.find("own values altitude 2000 m, tilt 30 deg"))
        << run.out;
}

TEST_F(Tool, keeps_an_existing_output_when_the_flight_fails) {
    const std::string old = WriteFile("old.csv", "earlier flight\n");
    WriteFile("notes.txt", "not a route\n");
    // The output exists before this failing run, and its old contents must survive.
    EXPECT_EQ(1, RunTool({"fly", In("notes.txt"), "--track", old}).status);
    EXPECT_EQ("earlier flight\n", Read(old));
    ASSERT_EQ(0, RunTool({"fly", Example("point.xml"), "--frames", "3", "--track", old}).status);
    // The header at position 0 shows that the good flight replaced the old contents and did not
    // add to them.
    EXPECT_EQ(0u, Read(old).find("frame,time_s,"));
    // The two entries are old.csv and notes.txt; anything else in the folder would be left over
    // from writing.
    EXPECT_EQ(2u, static_cast<size_t>(
                      std::distance(fs::directory_iterator(directory), fs::directory_iterator())))
        << "a temporary was left behind";
}

TEST_F(Tool, leaves_no_output_behind_when_the_route_is_bad) {
    WriteFile("notes.txt", "not a route\n");
    // Both kinds of output are asked for, and a route that cannot be read must leave neither, not
    // even as an empty file.
    const ToolRun run =
        RunTool({"fly", In("notes.txt"), "--track", In("t.csv"), "--picture", In("t.svg")});
    EXPECT_EQ(1, run.status);
    EXPECT_FALSE(fs::exists(In("t.csv")));
    EXPECT_FALSE(fs::exists(In("t.svg")));
}

}  // namespace
